// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvarin::cli {

// `tolvarin-cli report SOURCE... -o FILE.html`: writes past runs, named by their history ids or
// by the result documents that hold them, as one report page. `argv[1]` is "report". Returns
// the exit code.
int runReportCommand(int argc, char** argv);

}  // namespace tolvarin::cli
