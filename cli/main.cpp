// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_commands.h"
#include "cli/plot_command.h"
#include "cli/report_command.h"
#include "frontend/cli_options.h"
#include "frontend/cli_run.h"
#include "frontend/run_plot.h"
#include "language/user_language.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"

#include <QCoreApplication>

#include <cstring>
#include <exception>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    tolvarin::openClosedStandardStreams();
    tolvarin::ignoreBrokenPipe();
    // Before the options are read: their help is shown in the language chosen.
    tolvarin::useLanguage(tolvarin::chosenLanguage(tolvarin::languageOption(argc, argv)));
    // Drawing past runs and writing their report start no run, so a signal ends them as it
    // ends any program.
    if (argc > 1 && (std::strcmp(argv[1], "plot") == 0 || std::strcmp(argv[1], "report") == 0)) {
        try {
            return std::strcmp(argv[1], "plot") == 0 ? tolvarin::cli::runPlotCommand(argc, argv)
                                                     : tolvarin::cli::runReportCommand(argc, argv);
        } catch (const std::exception& error) {
            std::cerr << "tolvarin-cli: " << error.what() << "\n";
            return tolvarin::frontend::kExitErrorReport;
        }
    }
    // Before the output's writer and progress threads start, so that they inherit the mask.
    tolvarin::watchStopSignals();
    try {
        const tolvarin::frontend::ParseResult parsed =
            tolvarin::frontend::parseCommandLine(argc, argv);
        if (!parsed.options) {
            return tolvarin::frontend::withStandardOutputChecked(parsed.outputErrno,
                                                                 parsed.exitCode);
        }
        // Qt SQL loads its SQLite driver as a plugin, which needs an application object; a
        // chart drawn after the runs needs one that draws widgets.
        const std::unique_ptr<QCoreApplication> application =
            tolvarin::frontend::commandLineApplication(argc, argv,
                                                       !parsed.options->plotFile.isEmpty());
        if (parsed.options->command.command != tolvarin::frontend::Command::Run) {
            return tolvarin::frontend::withStandardOutputChecked(
                0, tolvarin::cli::runHistoryCommand(*parsed.options));
        }
        return tolvarin::frontend::runFromCommandLine(*parsed.options);
    } catch (const std::exception& error) {
        std::cerr << "tolvarin-cli: " << error.what() << "\n";
        return tolvarin::frontend::kExitErrorReport;
    }
}
