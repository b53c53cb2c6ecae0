// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/cli_preset_host.h"

#include "frontend/cli_run.h"

#include "platform/stop_signals.h"

#include <algorithm>

#include <signal.h>

namespace tolvarin::frontend {

namespace {

// As a shell tells a program ended by a signal: 128 plus its number.
int exitCodeOfStop() {
    // No signal on record reads as 0, and SIGINT then stands in: 128 + 2 gives 130. A recorded
    // SIGTERM (15) gives 143.
    const int signal = firstStopSignal();
    return 128 + (signal != 0 ? signal : SIGINT);
}

}  // namespace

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
        case RunOutcome::Stopped:
            return exitCodeOfStop();
    }
    // Reached only by a value outside the enumerators, which counts as an error report, not as
    // success.
    return kExitErrorReport;
}

RunOutcome CliPresetHost::clickCommand_Test_One() {
    const RunOutcome outcome = click_(settings_, flags_);
    // Keeping the maximum makes the codes' numeric order their severity: a 3 followed by a
    // completed run stays 3, and a stop, above 128, outranks the codes of the other outcomes.
    worstExitCode_ = std::max(worstExitCode_, exitCodeOf(outcome));
    return outcome;
}

}  // namespace tolvarin::frontend
