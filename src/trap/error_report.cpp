// SPDX-License-Identifier: GPL-3.0-or-later
#include "trap/error_report.h"

namespace tolvarin {

// Joins the parts as they come: "E ", 5, "text" and 20 give "E 5, 'text', строка 20".
QString errorReportText(const QString& prefix, int number, const QString& description, int line) {
    return prefix + QString::number(number) + QStringLiteral(", '") + description +
           QStringLiteral("', строка ") + QString::number(line);
}

}  // namespace tolvarin
