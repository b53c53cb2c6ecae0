// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// The application title: the window caption's first part and the title of every message box
// that names no title of its own.
inline const QString kApplicationTitle = QStringLiteral("Tolvarin v.1.0 FINAL");

// An error trap's report: prefix, number, ", '", description, "', строка ", line label.
QString errorReportText(const QString& prefix, int number, const QString& description, int line);

}  // namespace tolvarin
