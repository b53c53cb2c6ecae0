// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_record.h"

#include <QJsonObject>

#include <optional>

namespace tolvarin {

// The run's "read_back" member of the result document: what it asked for, its bad copies in
// all, and per pass how the page cache was dropped before the stat and read phases and what
// reading the copies back found. None for a run that asked for neither, whose document is as
// it always was.
std::optional<QJsonObject> readBackToJson(const RunRecord& record);

}  // namespace tolvarin
