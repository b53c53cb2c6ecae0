// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/mpi_run.h"

#include "engine/measurement_run.h"
#include "engine/preset_runs.h"
#include "engine/run_texts.h"
#include "frontend/cli_preset_host.h"
#include "frontend/cli_run.h"
#include "frontend/run_plot.h"
#include "frontend/terminal_output.h"
#include "language/user_language.h"
#include "mpi/group_random.h"
#include "mpi/group_results.h"
#include "mpi/group_sync.h"
#include "mpi/portion_files_notes.h"
#include "mpi/rank_leftovers.h"
#include "mpi/rank_prompt.h"
#include "mpi/rank_report.h"
#include "mpi/shared_folder_files.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/folder_lock.h"
#include "platform/private_folder.h"
#include "platform/stop_signals.h"
#include "platform/tone.h"
#include "trap/vb_error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

namespace tolvarin::mpi {

namespace {

RunOutcome outcomeOfStatus(int status) {
    switch (status) {
        case 0:
            return RunOutcome::Completed;
        case frontend::kExitRefused:
            return RunOutcome::Refused;
        case frontend::kExitCopyFailure:
            return RunOutcome::CopyFailure;
        default:
            // As a shell tells a program ended by a signal: the group was stopped.
            return status > 128 ? RunOutcome::Stopped : RunOutcome::ErrorReport;
    }
}

// A process other than rank 0 keeps its source file, lock and log in a folder of its own, so
// that processes sharing a program folder (all those of one host) never write one file twice;
// the user's large source file is read there through a link to it in the program folder. A stop
// signal ends the run, which removes what it made, and the folder goes with it.
std::unique_ptr<PrivateFolder> makeProgramFolderOfOwn(const Group& group,
                                                      const QString& programFolder,
                                                      QString& failure) {
    if (group.leads()) return nullptr;
    try {
        auto folder =
            std::make_unique<PrivateFolder>(QStringLiteral("tolvarin-rank%1").arg(group.rank()));
        folder->linkTo(texts::kLargeSourceFile.mid(1), programFolder + texts::kLargeSourceFile);
        return folder;
    } catch (const VbError& error) {
        failure = QStringLiteral("%1: %2").arg(error.description(), error.detail());
        return nullptr;
    }
}

// One process's part in the group's runs.
class RankRun {
public:
    RankRun(const frontend::CliOptions& options, const GroupLayout& layout, const Group& group,
            const QString& programFolder, RankLeftovers& leftovers)
        : options_(options),
          group_(group),
          leftovers_(leftovers),
          // Quiet: no progress line is drawn, even on a terminal.
          terminal_(group.leads() ? std::make_unique<frontend::TerminalOutput>(
                                        options.quiet ? nullptr : &progress_, "tolvarin-mpi",
                                        options.results.linesOnStandardError())
                                  : nullptr),
          prompt_(terminal_.get()),
          // With a document on standard output the lines stay off it.
          results_(terminal_ && options.results.format == frontend::OutputFormat::Text
                       ? static_cast<ResultsListView*>(terminal_.get())
                       : &unshown_),
          kept_(terminal_
                    ? std::make_unique<GroupResults>(
                          options.results, layout,
                          [this](const QString& warning) { terminal_->noteFailureDetail(warning); })
                    : nullptr),
          files_(fileSystem_),
          random_(group.shareLeadValue(std::random_device{}())),
          sync_(group, files_, layout),
          notes_(kept_ ? kept_->observer() : unobservedRun()),
          environment_{files_,           clock_,  tone(),        random_,           prompt_,
                       results_,         window_, programFolder, QLocale::system(), progress_,
                       stopSignalFlag(), sync_,   notes_},
          // The chart is of the group's portions, which rank 0 stamps.
          plot_(group.leads() ? options.plotFile : QString(), options.plotFilesPerSecond,
                progress_) {
        // File.tmp of rank 0 goes where tolvarin-cli's would; the others' stays in their own
        // folder.
        if (group.leads()) environment_.scratchFolder = options.scratchFolder;
        // Each process reads back its own copies; rank 0 says what the group's came to.
        environment_.readBack = options.readBack;
        // Each process runs the workload on its own copies, meeting the others where its
        // figures are taken.
        environment_.workload = options.workload;
        environment_.nameMark = sync_.nameMark();
        sync_.keepLeftoversIn(&leftovers_);
    }

    int run() {
        int exitCode = frontend::kExitCompleted;
        if (options_.preset == frontend::Preset::None) {
            exitCode = frontend::exitCodeOf(click(options_.settings, ModeFlags{}));
        } else {
            frontend::CliPresetHost host(
                options_.settings, prompt_,
                [this](const RunSettings& settings, const ModeFlags& flags) {
                    return click(settings, flags);
                });
            if (kept_) kept_->recorder().beginChain();
            const RunOutcome chain = options_.preset == frontend::Preset::Series
                                         ? Command_Test_Many_Click(host)
                                         : Command_Test_20GB_Click(host);
            if (kept_) kept_->recorder().endChain();
            exitCode = std::max(frontend::exitCodeOf(chain), host.worstExitCode());
        }
        // A lost group has nobody to report to: what this process made is gone, and it ends.
        if (group_.lost()) return group_.lostStatus();
        // Stopped by a signal on any process, every process ends as that one does.
        if (stopStatus_ != 0) exitCode = stopStatus_;
        if (!terminal_) return exitCode;
        terminal_->drain();
        // Every run's copies together: a chain's runs read theirs back one after the other.
        const QStringList verification = groupVerificationLines(verifiedByRank_);
        for (const QString& line : verification) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        }
        std::int64_t bad = 0;
        for (const RankReport& report : verifiedByRank_) bad += report.badCopies;
        if (bad > 0) exitCode = std::max(exitCode, int{frontend::kExitVerificationFailed});
        if (!kept_->writeDocuments() && exitCode == frontend::kExitCompleted) {
            exitCode = frontend::kExitOutputFailed;
        }
        // The run, its log and its documents are kept whatever becomes of the picture. Asked
        // to stop, the program ends without drawing.
        if (!stopSignalFlag().load() && !plot_.write() && exitCode == frontend::kExitCompleted)
            exitCode = frontend::kExitOutputFailed;
        return frontend::withStandardOutputChecked(terminal_->outputError(), exitCode);
    }

private:
    Tone& tone() {
        if (group_.leads() && options_.beep) {
            tone_ = std::make_unique<AlsaTone>();
        } else {
            tone_ = std::make_unique<SilentTone>();
        }
        return *tone_;
    }

    // One press of the start button on every process: the run, then the meeting that tells
    // what became of it everywhere, then rank 0's report. The group's outcome is every
    // process's.
    RunOutcome click(const RunSettings& settings, const ModeFlags& flags) {
        if (group_.lost()) return RunOutcome::ErrorReport;
        sync_.beginRun();
        notes_.clear();
        // Rank 0's source file lies where tolvarin-cli's would; the others' in their private
        // folder, which goes whole.
        leftovers_.runStarting(
            settings.Check_Folder_Erase != 0,
            group_.leads() ? environment_.scratchFolder.value_or(environment_.programFolder) +
                                 texts::kSourceFile
                           : QString());
        progress_.reset();
        clock_.reanchor();
        const bool starts = startsHere();
        if (starts) plot_.runStarting(settings);
        const RunOutcome outcome =
            starts ? Command_Test_One_Click(settings, flags, environment_) : RunOutcome::Refused;
        const Group::Verdict verdict = sync_.finishRun(outcome);
        if (verdict.status > 128) stopStatus_ = verdict.status;
        // The chart takes the group's outcome: its analysis only when every process completed.
        if (starts) plot_.runEnded(outcomeOfStatus(verdict.status));

        std::vector<QByteArray> gathered;
        if (!group_.lost()) {
            RankReport mine;
            mine.rank = group_.rank();
            mine.host = group_.host();
            mine.drive = options_.settings.Drive;
            mine.failedByItself = sync_.failedByItself();
            mine.status = GroupSync::statusOf(outcome);
            mine.messages = prompt_.takeMessages();
            mine.timings = sync_.timings();
            for (RankTimings::Portion& portion : mine.timings.portions) {
                portion.files = notes_.filesOf(portion.pass, portion.boundary);
            }
            mine.copiesVerified = progress_.copiesVerified;
            mine.badCopies = progress_.badCopies;
            gathered = group_.gatherToLead(encodeReport(mine));
            // A process that the group stopped at a portion's meeting removes its copies after
            // that meeting, and a gather does not wait for the others: the pass folders are
            // empty, where they can go, once every process has come here.
            group_.barrier();
        }
        if (group_.lost()) {
            // The pass folders this process made are empty once the others that are still
            // there have removed their copies from them.
            group_.sayWhoIsMissing();
            sync_.removeEmptyFoldersMade();
            leftovers_.runEnded();
            return RunOutcome::ErrorReport;
        }
        sync_.removeEmptyFoldersMade();
        leftovers_.runEnded();
        if (terminal_) {
            std::vector<RankReport> ranks;
            ranks.reserve(gathered.size());
            for (const QByteArray& bytes : gathered) ranks.push_back(decodeReport(bytes));
            const qsizetype kept = kept_->runs().size();
            kept_->keepRun(ranks, verdict);
            // The group's figure beside the lines, which give rank 0's stamps alone.
            if (!options_.quiet && kept_->runs().size() > kept) {
                const QString summary = groupSummaryLine(kept_->runs().last().toObject());
                if (!summary.isEmpty()) terminal_->noteFailureDetail(summary);
            }
            addVerified(ranks);
            for (const QString& line : groupFailureLines(verdict, ranks)) {
                terminal_->showMessage(line, kApplicationTitle);
            }
        }
        return outcomeOfStatus(verdict.status);
    }

    // A run starts here only while this process's drive is on the mount it was on at the
    // start; once it has gone, none of a chain's other runs starts either. The others are
    // stopped at their first meeting.
    bool startsHere() {
        if (driveLost_) return false;
        if (const std::optional<QString> lost = frontend::driveLeftItsMount(options_)) {
            driveLost_ = true;
            prompt_.showMessage(QStringLiteral("tolvarin-mpi: ") + *lost, kApplicationTitle);
            return false;
        }
        return true;
    }

    // The ranks' copies read back in this run, added to those of the chain's runs before.
    void addVerified(const std::vector<RankReport>& ranks) {
        if (verifiedByRank_.size() != ranks.size()) {
            verifiedByRank_ = ranks;
            return;
        }
        for (std::size_t k = 0; k < ranks.size(); ++k) {
            verifiedByRank_[k].copiesVerified += ranks[k].copiesVerified;
            verifiedByRank_[k].badCopies += ranks[k].badCopies;
        }
    }

    const frontend::CliOptions& options_;
    const Group& group_;
    RankLeftovers& leftovers_;
    bool driveLost_ = false;
    int stopStatus_ = 0;  // 128 plus the stop signal that ended the group's run, or 0
    RunProgress progress_;
    std::unique_ptr<frontend::TerminalOutput> terminal_;
    UnshownResults unshown_;
    RankPrompt prompt_;
    ResultsList results_;
    std::unique_ptr<GroupResults> kept_;  // rank 0's alone
    PosixFileSystem fileSystem_;
    SharedFolderFiles files_;
    PreciseClock clock_;
    std::unique_ptr<Tone> tone_;
    GroupRandom random_;
    GroupSync sync_;
    PortionFilesNotes notes_;
    frontend::NoWindow window_;
    RunEnvironment environment_;
    frontend::RunPlot plot_;                  // draws nothing but on rank 0
    std::vector<RankReport> verifiedByRank_;  // rank 0's alone
};

// A call into MPI that has not returned this long after a stop signal is held there; a process
// still waiting for the group this long after mpirun's SIGTERM would meet its SIGKILL, which
// follows by a second, before the group comes.
constexpr double kHeldInsideMpiSeconds = 0.3;
constexpr int kLooksBeforeSigkill = 14;  // of 50 ms each

// What the signal thread removes when MPI holds this process past a stop signal; never
// destroyed, as the detached signal thread may look at it until the process is gone.
RankLeftovers& leftoversOfProcess() {
    static auto* const leftovers = new RankLeftovers;
    return *leftovers;
}

// The group the signal thread looks at, and the lock that keeps it from going while the thread
// looks; never destroyed either.
struct WatchedGroup {
    std::mutex lock;
    const Group* group = nullptr;
};
WatchedGroup& watchedGroup() {
    static auto* const watched = new WatchedGroup;
    return *watched;
}

}  // namespace

HeldStopWatch::~HeldStopWatch() {
    WatchedGroup& watch = watchedGroup();
    const std::lock_guard<std::mutex> hold(watch.lock);
    watch.group = nullptr;
}

std::unique_ptr<HeldStopWatch> watchForHeldStops(const Group& group) {
    {
        WatchedGroup& watch = watchedGroup();
        const std::lock_guard<std::mutex> hold(watch.lock);
        watch.group = &group;
    }
    watchUnansweredStop([](int signal) {
        static int looks = 0;
        WatchedGroup& watch = watchedGroup();
        // Held to the end: the process ends inside, with the group still there.
        const std::lock_guard<std::mutex> hold(watch.lock);
        const Group* const watched = watch.group;
        if (watched == nullptr) return;
        const bool held = watched->secondsInsideMpi() >= kHeldInsideMpiSeconds;
        const bool sigkillNear =
            stopSignalFromParent() && watched->waitingForGroup() && ++looks >= kLooksBeforeSigkill;
        if (!held && !sigkillNear) return;
        leftoversOfProcess().removeAll();
        const QString line =
            QStringLiteral("tolvarin-mpi: ") +
            uiText(
                "tolvarin::mpi::Run",
                "ранг %1 (%2): группа не ответила после сигнала %3; то, что ранг сделал, убрано.")
                .arg(watched->rank())
                .arg(watched->host())
                .arg(signal);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(nullptr);
        std::_Exit(128 + signal);
    });
    return std::make_unique<HeldStopWatch>();
}

int runOnGroup(const frontend::CliOptions& options, const GroupLayout& layout, const Group& group) {
    QString failure;
    const std::unique_ptr<PrivateFolder> ownFolder =
        makeProgramFolderOfOwn(group, options.programFolder, failure);
    RankLeftovers& leftovers = leftoversOfProcess();
    if (ownFolder) leftovers.setPrivateFolder(ownFolder->path());
    // A process that cannot take part says so to rank 0, and no process starts.
    const Group::Verdict ready = group.agree(failure.isEmpty() ? 0 : frontend::kExitErrorReport);
    const std::vector<QByteArray> failures = group.gatherToLead(failure.toUtf8());
    if (group.lost()) {
        group.sayWhoIsMissing();
        return group.lostStatus();
    }
    if (ready.status != 0) {
        for (std::size_t k = 0; k < failures.size(); ++k) {
            if (failures[k].isEmpty()) continue;
            const QString line =
                uiText("tolvarin::mpi::Run", "tolvarin-mpi: ранг %1: нет своей папки программы: %2")
                    .arg(k)
                    .arg(QString::fromUtf8(failures[k]));
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        }
        return ready.status;
    }
    RankRun run(options, layout, group, ownFolder ? ownFolder->path() : options.programFolder,
                leftovers);
    const int exitCode = run.run();
    leftovers.setPrivateFolder(QString());
    return exitCode;
}

}  // namespace tolvarin::mpi
