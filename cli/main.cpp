#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/history_commands.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"

#include <QCoreApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    tolvarin::openClosedStandardStreams();
    tolvarin::ignoreBrokenPipe();
    // Before the output's writer and progress threads start, so that they inherit the mask.
    tolvarin::watchStopSignals();
    try {
        const tolvarin::cli::ParseResult parsed = tolvarin::cli::parseCommandLine(argc, argv);
        if (!parsed.options) {
            return tolvarin::cli::withStandardOutputChecked(0, parsed.exitCode);
        }
        // Qt SQL loads its SQLite driver as a plugin, which needs an application object.
        QCoreApplication application(argc, argv);
        if (parsed.options->command.command != tolvarin::cli::Command::Run) {
            return tolvarin::cli::withStandardOutputChecked(
                0, tolvarin::cli::runHistoryCommand(*parsed.options));
        }
        return tolvarin::cli::runFromCommandLine(*parsed.options);
    } catch (const std::exception& error) {
        std::cerr << "tolvarin-cli: " << error.what() << "\n";
        return tolvarin::cli::kExitErrorReport;
    }
}
