// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin::testing {

// The line tolvarin-cli writes first on standard error, before a run, unless it is quiet.
inline const QString kProgramFolderLineStart = QStringLiteral("tolvarin-cli: папка программы: ");

// Standard error without that first line, so that tests of the run's own messages compare them
// byte for byte.
inline QString withoutProgramFolderLine(const QString& standardError) {
    if (!standardError.startsWith(kProgramFolderLineStart)) return standardError;
    const qsizetype end = standardError.indexOf(QLatin1Char('\n'));
    return end < 0 ? QString() : standardError.mid(end + 1);
}

}  // namespace tolvarin::testing
