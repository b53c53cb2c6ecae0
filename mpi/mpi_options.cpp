// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/mpi_options.h"

#include "frontend/option_values.h"
#include "language/user_language.h"
#include "platform/mounts.h"
#include "platform/real_path.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin::mpi {

namespace {

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::mpi::Options", source); }

}  // namespace

// Leaves the parsing to the frontend and adds this program's own rules through a check it hands
// over. The check also fills the two outputs by reference, so `layout` and `meetingTimeout` must
// live until the call returns.
frontend::ParseResult parseMpiCommandLine(int argc, char** argv, int rank, int ranks,
                                          std::ostream& out, std::ostream& err, GroupLayout& layout,
                                          double& meetingTimeout) {
    frontend::ExtraOptions extra;
    extra.program = frontend::kMpiProgram;
    extra.out = &out;
    extra.err = &err;
    // Rank 0 writes the documents and the picture.
    extra.writesFiles = rank == 0;
    // A returned text refuses the command line, while nullopt accepts it.
    extra.check = [rank, ranks, &layout, &meetingTimeout](
                      frontend::CliOptions& options,
                      const frontend::OptionValues& values) -> std::optional<std::string> {
        if (values.given("group-timeout")) {
            const double seconds = values.number("group-timeout");
            // Written as a negated comparison so that NaN is refused along with 0 and negatives;
            // infinity needs the second test.
            if (!(seconds > 0) || !std::isfinite(seconds)) {
                return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                              "--group-timeout принимает число секунд больше 0"))
                    .toStdString();
            }
            // Set before the checks below, so it stands even if one of them refuses: main gives it
            // to the group before the processes agree on the parse.
            meetingTimeout = seconds;
        }
        // The history is read with tolvarin-cli; per-copy timing is one process's.
        if (options.command.command != frontend::Command::Run) {
            return text(
                       QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                         "только прогоны: история и сравнение — дело tolvarin-cli"))
                .toStdString();
        }
        if (options.results.latency) {
            return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "--latency есть только у tolvarin-cli"))
                .toStdString();
        }
        layout.sharedFolder = values.given("shared-folder");
        layout.wearOut = values.given("stonewall-wear-out");
        if (layout.wearOut && !(options.workload.timeLimitSeconds > 0)) {
            return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "--stonewall-wear-out нужен --time-limit"))
                .toStdString();
        }
        const std::vector<std::string>& drives = values.list("drive-per-rank");
        // Without the list every process keeps the drive it already has in `options`.
        if (drives.empty()) return std::nullopt;
        // The count must match exactly, which also keeps the index below in range: with 4
        // processes, 3 folders are refused on every rank, while with 4 folders rank 2 takes
        // drives[2], the third.
        if (drives.size() != static_cast<std::size_t>(ranks)) {
            return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "--drive-per-rank называет папок: %1, а процессов: %2"))
                .arg(drives.size())
                .arg(ranks)
                .toStdString();
        }
        const QString drive = QString::fromStdString(drives[static_cast<std::size_t>(rank)]);
        // Each process looks up its own entry alone, so a missing folder can fail on one rank
        // only; main's agree then ends them all.
        const std::optional<QString> folder = folderRealPath(drive);
        if (!folder) {
            return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Options",
                                          "--drive-per-rank: нет такой папки: %1"))
                .arg(drive)
                .toStdString();
        }
        options.settings.Drive = *folder;
        // Taken anew after the drive is replaced, since a mount noted for the former drive would
        // mislead the check made before each run starts.
        options.driveMount = mountIdentityOf(options.settings.Drive);
        return std::nullopt;
    };
    return frontend::parseCommandLine(argc, argv, "tolvarin-mpi", extra);
}

}  // namespace tolvarin::mpi
