#pragma once

#include "cli/cli_options.h"

namespace tolvarin::cli {

// Exit codes of the command line.
enum ExitCode : int {
    kExitCompleted = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitCopyFailure = 3,
    kExitErrorReport = 4,
    kExitOutputFailure = 5,  // the run completed, a result document could not be written
};

// Runs one run or the chosen preset with the options, returning the exit code.
int runFromCommandLine(const CliOptions& options);

}  // namespace tolvarin::cli
