// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/cli_options.h"

namespace tolvarin::cli {

// `history`, `history show ID`, `history export FILE` and `compare A B`; the exit code.
int runHistoryCommand(const CliOptions& options);

}  // namespace tolvarin::cli
