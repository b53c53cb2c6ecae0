// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/cli_options.h"

namespace tolvarin::cli {

// `history`, `history show ID`, `history export FILE` and `compare A B`; the exit code.
int runHistoryCommand(const frontend::CliOptions& options);

}  // namespace tolvarin::cli
