// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/cli_process.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tolvarin::testing {

// How a test runs the build's tolvarin-cli. As made: in englishEnvironment(), in the test's own
// working folder, and with standard error less the program folder line that comes before a
// run's own messages, so that tests compare those byte for byte.
class CliRun {
public:
    // The same, without the variable `name` in the environment.
    CliRun without(const QString& name) const;
    // The same, with the variable `name` set to `value`.
    CliRun with(const QString& name, const QString& value) const;
    // The same, in the working folder `folder`.
    CliRun inFolder(const QString& folder) const;
    // The same, with standard error as written, its program folder line included.
    CliRun keepingProgramFolderLine() const;

    const QProcessEnvironment& environment() const { return environment_; }
    const QString& workingFolder() const { return workingFolder_; }
    bool keepsProgramFolderLine() const { return keepProgramFolderLine_; }

private:
    QProcessEnvironment environment_ = englishEnvironment();
    QString workingFolder_;
    bool keepProgramFolderLine_ = false;
};

// Runs the build's tolvarin-cli with `arguments` as `how` says, to its end (see runProgram).
CliResult runCli(const QStringList& arguments, const CliRun& how = CliRun());

}  // namespace tolvarin::testing
