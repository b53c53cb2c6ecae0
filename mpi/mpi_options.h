// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/cli_options.h"
#include "mpi/group_sync.h"

#include <iosfwd>

namespace tolvarin::mpi {

// The command line of tolvarin-mpi: the option registry's rows of tolvarin-mpi, read as
// tolvarin-cli reads them, among them --drive-per-rank, a comma-separated list of folders with
// one for each process of the job: process k copies below the k-th instead of --drive;
// --shared-folder and --stonewall-wear-out, which go to `layout`. tolvarin-cli's own (the
// history's commands, --latency) are read, left out of the help and refused by name. Help and
// errors go to `out` and `err`, so that the caller decides which process shows them.
// --group-timeout's seconds go to `meetingTimeout`, which stays as it is without it.
frontend::ParseResult parseMpiCommandLine(int argc, char** argv, int rank, int ranks,
                                          std::ostream& out, std::ostream& err, GroupLayout& layout,
                                          double& meetingTimeout);

}  // namespace tolvarin::mpi
