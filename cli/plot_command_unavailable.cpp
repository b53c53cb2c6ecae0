// SPDX-License-Identifier: GPL-3.0-or-later
// `tolvarin-cli plot` of a build without the window program, and so without Qt Charts: it says
// that it draws none.
#include "cli/plot_command.h"

#include "frontend/cli_run.h"
#include "language/user_language.h"

#include <cstdio>

namespace tolvarin::cli {

int runPlotCommand(int, char**) {
    const QString text =
        uiText("tolvarin::cli::Plot", "эта сборка не рисует графиков (собрана без Qt Charts)");
    std::fprintf(stderr, "tolvarin-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    return frontend::kExitUsage;
}

}  // namespace tolvarin::cli
