// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tolvarin::testing {

// What a program run to its end left: its exit code (-1 when it did not end in time) and its
// standard output and error as text.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The system's environment in en_US, so that the programs read and print numbers with a point
// and the system's reasons come in English.
QProcessEnvironment englishEnvironment();

// Runs `program` with `arguments` in `environment` (and in `workingFolder` when one is given)
// and waits up to two minutes for it to end.
CliResult runProgram(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment,
                     const QString& workingFolder = QString());

}  // namespace tolvarin::testing
