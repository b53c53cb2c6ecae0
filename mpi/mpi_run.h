// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/cli_options.h"
#include "mpi/group.h"
#include "mpi/group_sync.h"

#include <memory>

namespace tolvarin::mpi {

// Runs one run or the chosen preset on every process of the group, each process copying into
// a folder of its own inside each pass's destination folder; returns the exit code, the same on
// every process. Rank 0 alone prints the lines and writes the log, in the program folder; every
// other process works in a private program folder of its own, removed at the end.
// `layout` says how the copies lie (a folder each or one common folder) and how a time limit
// ends a pass.
int runOnGroup(const frontend::CliOptions& options, const GroupLayout& layout, const Group& group);

// From the first stop signal on, the signal thread looks at `group`: when MPI holds the main
// thread inside one call, or mpirun's SIGKILL is near while it still waits for the group, it
// removes what this process made, says so and ends the process with 128 plus the signal's
// number. Called once, right after the group is made; the watch ends with the object returned,
// which is to go before the group does: a signal after that finds nothing to look at.
class HeldStopWatch {
public:
    HeldStopWatch() = default;
    HeldStopWatch(const HeldStopWatch&) = delete;
    HeldStopWatch& operator=(const HeldStopWatch&) = delete;
    ~HeldStopWatch();
};
[[nodiscard]] std::unique_ptr<HeldStopWatch> watchForHeldStops(const Group& group);

}  // namespace tolvarin::mpi
