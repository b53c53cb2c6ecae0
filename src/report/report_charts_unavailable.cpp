// SPDX-License-Identifier: GPL-3.0-or-later
// The report of a build without the window program, and so without Qt Charts: tables only.
#include "report/report_page.h"

namespace tolvarin {

ReportCharts reportCharts(const std::vector<ReportRun>&) { return {}; }

}  // namespace tolvarin
