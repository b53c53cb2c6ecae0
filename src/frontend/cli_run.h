// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"
#include "frontend/cli_options.h"
#include "results/run_record.h"

#include <QString>

#include <optional>
#include <vector>

namespace tolvarin {
class FileSystem;
}

namespace tolvarin::frontend {

// Exit codes of the command line.
enum ExitCode : int {
    kExitCompleted = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitCopyFailure = 3,
    kExitErrorReport = 4,
    kExitOutputFailed = 5,
    // --verify found a copy missing, short, long or with a wrong byte; the highest, so that it
    // wins over every other end of a chain's runs: the medium cannot be trusted with files.
    kExitVerificationFailed = 6,
};

// The command line has no window to enable or disable.
class NoWindow final : public RunWindow {
public:
    void setWindowEnabled(bool) override {}
};

// The exit code once standard output's fate is known: a failed write of standard output is
// said on standard error and turns a clean exit into kExitOutputFailed. A reader that went away
// (EPIPE, `tolvarin-cli | head`) chose to stop reading and is no failure.
int withStandardOutputChecked(int outputErrno, int exitCode);

// The exit code once the runs' copies read back are known: what reading them back found is
// said on standard error (only the bad copies when `quiet`), and a bad copy turns the code into
// kExitVerificationFailed.
int withVerificationSaid(const std::vector<RunRecord>& records, bool quiet, int exitCode);

// Why no run may start now, when the drive is no longer on the mount it was on when the command
// line was read (a medium taken out leaves its empty mount point behind): a text for the user.
std::optional<QString> driveLeftItsMount(const CliOptions& options);

// Runs one run or the chosen preset with the options, returning the exit code. The stop signals
// (platform/stop_signals.h) stop the run, and a chain with it; the exit code is then 128 plus the
// first signal's number.
int runFromCommandLine(const CliOptions& options);
// The same on a file system of the caller's.
int runFromCommandLine(const CliOptions& options, FileSystem& fileSystem);

}  // namespace tolvarin::frontend
