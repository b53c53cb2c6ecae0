/*
 * Runs each single run of a preset through the click function it holds and keeps the highest exit
 * code so far, so a failed run still counts after later ones complete.
 */
#include "cli/cli_preset_host.h"

#include "cli/cli_run.h"

#include <algorithm>

namespace tolvarin::cli {

int exitCodeOf(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed:
            return kExitCompleted;
        case RunOutcome::Refused:
            return kExitRefused;
        case RunOutcome::CopyFailure:
            return kExitCopyFailure;
        case RunOutcome::ErrorReport:
            return kExitErrorReport;
    }
    // Reached only by a value outside the cases above.
    return kExitErrorReport;
}

RunOutcome CliPresetHost::clickCommand_Test_One() {
    const RunOutcome outcome = click_(settings_, flags_);
    worstExitCode_ = std::max(worstExitCode_, exitCodeOf(outcome));
    return outcome;
}

}  // namespace tolvarin::cli
