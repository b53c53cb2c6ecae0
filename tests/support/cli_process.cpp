// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_process.h"

#include <QProcess>

namespace tolvarin::testing {

// Runs a program to its end for a test and returns its exit code and output as text; a helper
// supplies a copy of the system's environment with the locale overridden.
QProcessEnvironment englishEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // LC_ALL outranks LANG and the other LC_ variables, so an inherited one cannot win.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    return environment;
}

CliResult runProgram(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, const QString& workingFolder) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    // A failed start or a timeout gives the default result, -1 with empty texts; destroying the
    // QProcess on return kills a program still running.
    if (!process.waitForFinished(120000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace tolvarin::testing
