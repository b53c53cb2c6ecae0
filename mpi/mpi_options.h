// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/cli_options.h"

#include <iosfwd>

namespace tolvarin::mpi {

// The command line of tolvarin-mpi: tolvarin-cli's options, read as tolvarin-cli reads them,
// and --drive-per-rank, a comma-separated list of folders with one for each process of the
// job: process k copies below the k-th instead of --drive. The history's commands and
// --latency are refused. Help and errors go to `out` and `err`, so that the caller decides
// which process shows them.
frontend::ParseResult parseMpiCommandLine(int argc, char** argv, int rank, int ranks,
                                          std::ostream& out, std::ostream& err);

}  // namespace tolvarin::mpi
