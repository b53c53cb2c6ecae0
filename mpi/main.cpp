// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/cli_run.h"
#include "frontend/run_plot.h"
#include "language/user_language.h"
#include "mpi/group.h"
#include "mpi/mpi_options.h"
#include "mpi/mpi_run.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"

#include <QCoreApplication>

#include <exception>
#include <iostream>
#include <memory>
#include <sstream>

int main(int argc, char** argv) {
    tolvarin::openClosedStandardStreams();
    tolvarin::ignoreBrokenPipe();
    // Before the options are read, on every process alike: their help and usage errors are
    // shown in the language chosen.
    tolvarin::useLanguage(tolvarin::chosenLanguage(tolvarin::languageOption(argc, argv)));
    // Before MPI starts its threads, so that they inherit the mask: a stop signal, which
    // mpirun sends every process when one has ended or the user stops the job, ends the run
    // as it ends tolvarin-cli's, with what it made removed.
    tolvarin::watchStopSignals();
    tolvarin::mpi::Group group(argc, argv);
    const auto heldStopWatch = tolvarin::mpi::watchForHeldStops(group);
    // Before the options are read: their help is shown in the language chosen.
    tolvarin::useLanguage(tolvarin::chosenLanguage(tolvarin::languageOption(argc, argv)));
    try {
        // Every process reads the command line, each with its own --drive-per-rank entry; rank 0
        // shows what parsing had to say, and any process's usage error stops them all.
        std::ostringstream out;
        std::ostringstream err;
        tolvarin::mpi::GroupLayout layout;
        double meetingTimeout = 0;
        const tolvarin::frontend::ParseResult parsed = tolvarin::mpi::parseMpiCommandLine(
            argc, argv, group.rank(), group.size(), out, err, layout, meetingTimeout);
        group.setMeetingTimeout(meetingTimeout);
        const int parseStatus = parsed.options ? 0 : 1 + parsed.exitCode;
        const tolvarin::mpi::Group::Verdict verdict = group.agree(parseStatus);
        const std::vector<QByteArray> errors =
            group.gatherToLead(QByteArray::fromStdString(err.str()));
        if (group.leads()) {
            std::cout << out.str();
            for (std::size_t k = 0; k < errors.size(); ++k) {
                if (k == 0 || errors[k] != errors[0]) std::cerr << errors[k].toStdString();
            }
        }
        if (group.lost()) {
            group.sayWhoIsMissing();
            return group.lostStatus();
        }
        if (verdict.status != 0) {
            return tolvarin::frontend::withStandardOutputChecked(0, verdict.status - 1);
        }
        // Qt SQL loads its SQLite driver for the history as a plugin, which needs an
        // application object; rank 0 draws the chart of --plot, which needs one that draws.
        const std::unique_ptr<QCoreApplication> application =
            tolvarin::frontend::commandLineApplication(
                argc, argv, group.leads() && !parsed.options->plotFile.isEmpty());
        return tolvarin::mpi::runOnGroup(*parsed.options, layout, group);
    } catch (const std::exception& error) {
        std::cerr << "tolvarin-mpi: " << error.what() << "\n";
        tolvarin::mpi::Group::abortJob(tolvarin::frontend::kExitErrorReport);
    }
}
