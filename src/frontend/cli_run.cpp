// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/cli_run.h"

#include "engine/measurement_run.h"
#include "engine/run_folders.h"
#include "frontend/cli_preset_host.h"
#include "frontend/kept_results.h"
#include "frontend/run_plot.h"
#include "frontend/terminal_output.h"
#include "frontend/verification_summary.h"
#include "language/user_language.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folder_access.h"
#include "platform/mounts.h"
#include "platform/random_source.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "platform/tone.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace tolvarin::frontend {

namespace {

// A drive taken out or unmounted leaves its empty mount point behind, on the file system
// beneath; a run there would measure, fill and erase a file system the user never named. So
// each run starts only while the drive is on the mount it was on when the command line was read.
bool driveStillOnItsMount(const CliOptions& options) {
    const std::optional<QString> lost = driveLeftItsMount(options);
    if (!lost) return true;
    std::fprintf(stderr, "tolvarin-cli: %s\n", lost->toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
}

QByteArray local(const QString& text) { return text.toLocal8Bit(); }
QString shownFolder(const QString& folder) {
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

// The first line on standard error: where the log goes, and File.tmp when it goes elsewhere.
void showProgramFolder(const CliOptions& options) {
    const QString line =
        !options.scratchFolder
            ? uiText("tolvarin::cli::Run", "tolvarin-cli: папка программы: %1")
                  .arg(shownFolder(options.programFolder))
            : uiText("tolvarin::cli::Run", "tolvarin-cli: папка программы: %1 (File.tmp: %2)")
                  .arg(shownFolder(options.programFolder), shownFolder(*options.scratchFolder));
    std::fprintf(stderr, "%s\n", local(line).constData());
    std::fflush(stderr);
}

// An ordinary user may not create the destination folder at the top of most drives ("/"
// first of all, the drive a run from the home folder gets by default). Such a run would only
// end in an error report, so it is refused before it starts, with the option that measures the
// same drive in the user's home folder. Root, and a drive the user may write, run as ever.
bool destinationCanBeCreated(const RunSettings& settings) {
    if (effectiveUserIsRoot()) return true;
    const int error = destinationCreationError(settings);
    if (error == 0) return true;
    const QString base = destinationBaseFolder(settings.Drive);
    QString message = uiText("tolvarin::cli::Run",
                             "tolvarin-cli: нет права создать папку %1 (%2). Тест не начат.")
                          .arg(base, QString::fromLocal8Bit(std::strerror(error)));
    if (const std::optional<QString> home = writableHomeOnDriveOf(settings.Drive)) {
        message += QLatin1Char(' ') + uiText("tolvarin::cli::Run",
                                             "Чтобы измерить этот диск в своей домашней папке, "
                                             "укажите --drive %1.")
                                          .arg(*home);
    } else {
        message += QLatin1Char(' ') +
                   uiText("tolvarin::cli::Run", "Укажите в --drive папку, в которую можно писать.");
    }
    std::fprintf(stderr, "%s\n", local(message).constData());
    std::fflush(stderr);
    return false;
}

}  // namespace

std::optional<QString> driveLeftItsMount(const CliOptions& options) {
    if (!options.driveMount) return std::nullopt;
    const std::optional<MountIdentity> now = mountIdentityOf(options.settings.Drive);
    if (now && *now == *options.driveMount) return std::nullopt;
    return options.settings.Drive +
           QStringLiteral(
               " уже не на той файловой системе, что при запуске (носитель "
               "отключён или отмонтирован). Тест не начат.");
}

int withStandardOutputChecked(int outputErrno, int exitCode) {
    if (outputErrno == 0) outputErrno = flushStandardOutput();
    if (outputErrno == 0 || outputErrno == EPIPE) return exitCode;
    std::fprintf(stderr, "tolvarin-cli: не удалось записать в стандартный вывод: %s\n",
                 std::strerror(outputErrno));
    std::fflush(stderr);
    return exitCode == kExitCompleted ? kExitOutputFailed : exitCode;
}

int withVerificationSaid(const std::vector<RunRecord>& records, bool quiet, int exitCode) {
    const std::int64_t bad = badCopiesOf(records);
    const QString summary = verificationSummary(records);
    if (!summary.isEmpty() && (bad > 0 || !quiet)) {
        std::fputs(summary.toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
    return bad > 0 ? std::max(exitCode, int{kExitVerificationFailed}) : exitCode;
}

int runFromCommandLine(const CliOptions& options) {
    PosixFileSystem fileSystem;
    return runFromCommandLine(options, fileSystem);
}

int runFromCommandLine(const CliOptions& options, FileSystem& fileSystem) {
    if (!options.quiet) showProgramFolder(options);
    if (!destinationCanBeCreated(options.settings)) return kExitRefused;
    RunProgress progress;
    // Quiet: no progress line is drawn, even on a terminal.
    TerminalOutput terminal(options.quiet ? nullptr : &progress, "tolvarin-cli",
                            options.results.linesOnStandardError());
    // With a document on standard output the lines stay off it.
    ResultsList results(options.results.format == OutputFormat::Text ? &terminal : nullptr);
    KeptResults kept(options.results,
                     options.preciseClock ? ClockKind::Precise : ClockKind::WholeSecond, fileSystem,
                     [&terminal](const QString& warning) { terminal.noteFailureDetail(warning); });
    // Quiet, a script reads the change point from the result document.
    if (!options.quiet) {
        kept.sayChangePoints(
            [&terminal](const QString& sentence) { terminal.noteFailureDetail(sentence); });
    }
    std::unique_ptr<Clock> clock;
    PreciseClock* preciseClock = nullptr;
    if (options.preciseClock) {
        auto precise = std::make_unique<PreciseClock>();
        preciseClock = precise.get();
        clock = std::move(precise);
    } else {
        clock = std::make_unique<WholeSecondClock>();
    }
    std::unique_ptr<Tone> tone;
    if (options.beep) {
        tone = std::make_unique<AlsaTone>();
    } else {
        tone = std::make_unique<SilentTone>();
    }
    SystemRandom random;
    NoWindow window;
    RunEnvironment environment{kept.fileSystem(),
                               *clock,
                               *tone,
                               random,
                               terminal,
                               results,
                               window,
                               options.programFolder,
                               QLocale::system(),
                               progress,
                               stopSignalFlag(),
                               unsyncedRun(),
                               kept.recorder()};
    environment.workload = options.workload;
    environment.readBack = options.readBack;
    environment.scratchFolder = options.scratchFolder;
    environment.latencies = kept.latencies();

    RunPlot plot(options.plotFile, options.plotFilesPerSecond, progress);
    int exitCode = kExitCompleted;
    if (options.preset == Preset::None) {
        RunOutcome outcome = RunOutcome::Refused;
        if (driveStillOnItsMount(options)) {
            plot.runStarting(options.settings);
            outcome = Command_Test_One_Click(options.settings, ModeFlags{}, environment);
            plot.runEnded(outcome);
        }
        exitCode = exitCodeOf(outcome);
    } else {
        // Once the drive has gone, none of the chain's other runs starts either.
        bool driveLost = false;
        CliPresetHost host(
            options.settings, terminal, [&](const RunSettings& settings, const ModeFlags& flags) {
                if (driveLost || !driveStillOnItsMount(options)) {
                    driveLost = true;
                    return RunOutcome::Refused;
                }
                progress.reset();
                if (preciseClock) preciseClock->reanchor();
                plot.runStarting(settings);
                const RunOutcome outcome = Command_Test_One_Click(settings, flags, environment);
                plot.runEnded(outcome);
                return outcome;
            });
        kept.recorder().beginChain();
        const RunOutcome chain = options.preset == Preset::Series ? Command_Test_Many_Click(host)
                                                                  : Command_Test_20GB_Click(host);
        kept.recorder().endChain();
        exitCode = std::max(exitCodeOf(chain), host.worstExitCode());
    }
    terminal.drain();
    exitCode = withVerificationSaid(kept.recorder().records(), options.quiet, exitCode);
    if (!kept.writeDocuments() && exitCode == kExitCompleted) exitCode = kExitOutputFailed;
    // The run, its log and its documents are kept whatever becomes of the picture. Asked to
    // stop, the program ends without drawing.
    if (!stopSignalFlag().load() && !plot.write() && exitCode == kExitCompleted) {
        exitCode = kExitOutputFailed;
    }
    return withStandardOutputChecked(terminal.outputError(), exitCode);
}

}  // namespace tolvarin::frontend
