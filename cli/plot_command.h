// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvarin::cli {

// `tolvarin-cli plot SOURCE... -o FILE`: draws past runs, named by their history ids or by the
// result documents that hold them, into one chart. `argv[1]` is "plot". Returns the exit code.
int runPlotCommand(int argc, char** argv);

}  // namespace tolvarin::cli
