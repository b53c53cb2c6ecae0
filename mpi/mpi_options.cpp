#include "mpi/mpi_options.h"

#include "cli/workload_options.h"

#include "platform/mounts.h"
#include "platform/real_path.h"

#include <CLI/CLI.hpp>
#include <QFileInfo>

#include <memory>

namespace tolvarin::mpi {

cli::ParseResult parseMpiCommandLine(int argc, char** argv, int rank, int ranks, std::ostream& out,
                                     std::ostream& err) {
    auto drives = std::make_shared<std::vector<std::string>>();
    cli::ExtraOptions extra;
    extra.out = &out;
    extra.err = &err;
    extra.add = [drives](CLI::App& app) {
        cli::hideWorkloadOptions(app);
        app.add_option("--drive-per-rank", *drives,
                       "one folder for each process of the job, comma-separated: process k "
                       "copies below the k-th instead of --drive")
            ->delimiter(',');
    };
    extra.check = [drives, rank, ranks](cli::CliOptions& options) -> std::optional<std::string> {
        // The history is read with tolvarin-cli; per-copy timing is one process's.
        if (options.command.command != cli::Command::Run) {
            return std::string("runs only: the history and compare are tolvarin-cli's");
        }
        if (options.results.latency) return std::string("--latency is tolvarin-cli's alone");
        // The processes meet at every portion of the one copy loop; the workloads' writers and
        // phases have no such meeting, so a group would time them apart and call it one run.
        if (auto refused = cli::workloadOptionsRefused(options.workload)) {
            return refused;
        }
        if (drives->empty()) return std::nullopt;
        if (drives->size() != static_cast<std::size_t>(ranks)) {
            return "--drive-per-rank names " + std::to_string(drives->size()) + " folders for " +
                   std::to_string(ranks) + " processes";
        }
        const QString drive = QString::fromStdString((*drives)[static_cast<std::size_t>(rank)]);
        if (!QFileInfo(drive).isDir()) {
            return "--drive-per-rank: no such folder: " + drive.toStdString();
        }
        options.settings.Drive = realPath(drive).value_or(QFileInfo(drive).absoluteFilePath());
        options.driveMount = mountIdentityOf(options.settings.Drive);
        return std::nullopt;
    };
    return cli::parseCommandLine(argc, argv, "tolvarin-mpi", extra);
}

}  // namespace tolvarin::mpi
