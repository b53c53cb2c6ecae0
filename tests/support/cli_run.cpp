// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_run.h"

#include "support/cli_output.h"

namespace tolvarin::testing {

// Describes a run of the command line by value and carries it out. The modifiers copy the object,
// change one setting in the copy and return it, so calls can be chained and the original stays
// reusable. runCli reads the finished settings, hands them to runProgram and then trims standard
// error.
CliRun CliRun::without(const QString& name) const {
    CliRun run = *this;
    run.environment_.remove(name);
    return run;
}

CliRun CliRun::with(const QString& name, const QString& value) const {
    CliRun run = *this;
    run.environment_.insert(name, value);
    return run;
}

CliRun CliRun::inFolder(const QString& folder) const {
    CliRun run = *this;
    run.workingFolder_ = folder;
    return run;
}

CliRun CliRun::keepingProgramFolderLine() const {
    CliRun run = *this;
    run.keepProgramFolderLine_ = true;
    return run;
}

CliResult runCli(const QStringList& arguments, const CliRun& how) {
    CliResult result = runProgram(QStringLiteral(TOLVARIN_CLI_PATH), arguments, how.environment(),
                                  how.workingFolder());
    // After a timeout err is empty and passes through unchanged.
    if (!how.keepsProgramFolderLine()) result.err = withoutProgramFolderLine(result.err);
    return result;
}

}  // namespace tolvarin::testing
