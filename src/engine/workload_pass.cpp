// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/workload_pass.h"

#include "engine/copy_latencies.h"
#include "engine/workload_lines.h"
#include "engine/workload_plan.h"
#include "platform/clock.h"
#include "platform/copy_check.h"
#include "platform/file_system.h"
#include "platform/monotonic_time.h"
#include "platform/page_cache.h"
#include "platform/portion_barrier.h"
#include "platform/workload_files.h"
#include "platform/writer_threads.h"
#include "trap/vb_error.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvarin {

namespace {

// The folders of the writers and of their shares, as the drive shows them.
const char kWriterFolderStem[] = "Поток";
const char kSubFolderStem[] = "Папка";

// The maker of a file that no writer made (the time limit or a failure came first).
constexpr std::uint16_t kNoMaker = 0xffff;

// Where a writer stood when an operation failed, to name the file in the failure's line.
struct FailurePlace {
    int writer = -1;                   // -1: the pass's own setup
    std::int64_t subFolder = -1;       // -1: the writer's own folder
    std::int64_t file = -1;            // -1: the folder itself
    const char* folderName = nullptr;  // a folder that could not be made or opened
};

// A bad copy a writer read back, and where it lies.
struct WriterFault {
    FailurePlace place;
    CopyCheck check;
};

// One writer's own figures, each slot written by that writer alone.
struct WriterFigures {
    std::vector<std::int64_t> portionNanoseconds;
    std::vector<std::int64_t> portionFiles;
    std::vector<std::int64_t> phaseNanoseconds;
    std::int64_t made = 0;
    std::int64_t subFolder = -1;
    std::int64_t verified = 0;
    std::int64_t bad = 0;
    std::vector<WriterFault> faults;  // its first kNotedCopyFaults, reserved before the copies
};

class WorkloadPassRun {
public:
    WorkloadPassRun(const WorkloadPassJob& job, WorkloadPassServices& services)
        : job_(job),
          s_(job.settings),
          services_(services),
          writers_(s_.writers()),
          perFolder_(s_.filesPerDir > 0) {}

    WorkloadPassEnd run();

private:
    bool prepare();
    bool makeSubFolders();
    FileRange claim(const PlannedPortion& portion);
    void removeFoldersNotReached();
    bool madeBy(int w, std::int64_t file) const {
        return writers_ == 1 || maker_[static_cast<std::size_t>(file)] == w;
    }
    void writerBody(int w) noexcept;
    void copies(int w);
    template <typename Claim>
    std::int64_t copyClaims(int w, Claim claimNext, std::int64_t deadline, std::int64_t& made);
    FileRange claimWearOut();
    // The group's meetings of the round that ends a portion; false when the round is to wait
    // for the wear-out copies first.
    bool meetAtPortionEnd();
    bool meet(bool met) {
        if (!met) {
            groupStopped_ = true;
            stop_ = true;
        }
        return met;
    }
    void phases(int w);
    bool walkPhase(int w, WorkloadPhase phase);
    template <typename Visit>
    bool walkFiles(int w, Visit visit);
    bool verifyCopies(int w);
    void recordVerification(WorkloadPassEnd& end) const;
    bool enterSubFolder(int w, std::int64_t index, bool create);
    void completeRound(std::size_t round) noexcept;
    void watchRounds();
    // Lets the watcher go: the copies are over or the pass ends.
    void endWatch();
    void convertRound(std::size_t round);
    void appendRoundLine(std::size_t round);
    // The pass's own stop (a failure, the time limit) or the user's; raises the former on the
    // latter so that every writer leaves.
    bool stopping() {
        if (stop_.load(std::memory_order_relaxed)) return true;
        if (!services_.stop.load(std::memory_order_relaxed)) return false;
        stop_ = true;
        return true;
    }
    void noteFailure(const FileFailure& failure, const FailurePlace& place);
    QString placeText(const FailurePlace& place) const;
    const char* leaf(std::int64_t file) const { return job_.names.at(file); }
    void finish(WorkloadPassEnd& end);

    const WorkloadPassJob& job_;
    const WorkloadSettings& s_;
    WorkloadPassServices& services_;
    const int writers_;
    const bool perFolder_;

    PassPlan plan_;
    WorkloadSource source_;
    WorkloadFolder passFolder_;
    FolderNames writerFolders_;
    FolderNames subFolders_;
    std::vector<std::unique_ptr<WorkloadWriter>> writer_;
    std::vector<std::unique_ptr<CopyChecker>> checkers_;     // one a writer, when verifying
    std::vector<std::unique_ptr<CopyDurations>> durations_;  // one a writer, when timing copies
    std::vector<WriterFigures> figures_;
    // The subfolders each writer made before the copies: enough for an even share; a writer
    // that claims more makes its further ones as it reaches them.
    std::vector<std::int64_t> subFoldersMade_;
    // The writer that made each file of the pass, for the phases; kept only with several
    // writers and phases to run.
    std::vector<std::uint16_t> maker_;
    // The next file of the portion under way that no writer has claimed; set for each portion
    // by the round that starts it, under the barrier's lock.
    alignas(64) std::atomic<std::int64_t> nextFile_{0};
    std::unique_ptr<PortionBarrier> barrier_;
    WriterThreads threads_;
    double folderSetupSeconds_ = 0;

    // Written by the round's last writer under the barrier's lock; the watcher reads a round's
    // entries only after it has seen the round counted in stampedRounds_.
    std::vector<ClockReading> roundReadings_;
    std::vector<std::int64_t> roundTimes_;  // monotonic
    // The rounds' stamps as date-time values, converted by the watcher outside the copies.
    std::vector<double> roundStamps_;
    std::atomic<std::size_t> stampedRounds_{0};
    std::atomic<bool> copiesOver_{false};
    // The watcher looks at the rounds stamped a few times a second rather than being woken by
    // every round, so that the round's last writer wakes nobody but the other writers.
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchOver_ = false;     // under watchMutex_
    std::int64_t deadline_ = 0;  // monotonic; 0 for none. Set in round 0, read after it.
    bool runPhases_ = false;     // decided when the copies end, read after that round
    // The group met the time limit and this process makes files until it has made the most
    // any process made: set and cleared in rounds, read by the writers after them.
    bool wearOutPending_ = false;
    bool wearOutRan_ = false;
    alignas(64) std::atomic<std::int64_t> wearOutLeft_{0};
    // A group's meeting found another process failed: the pass ends as stopped.
    bool groupStopped_ = false;
    bool phasesGoOn_ = true;
    std::vector<std::int64_t> phaseStart_;
    std::vector<std::int64_t> phaseEnd_;
    std::vector<bool> phaseRun_;
    // Taken in the rounds before the phases and the verification, read after the join.
    std::optional<CacheDrop> phasesCache_;
    CacheDrop verifyCache_ = CacheDrop::Warm;
    std::int64_t verifyStart_ = 0;
    std::int64_t verifyEnd_ = 0;
    bool verified_ = false;

    // Raised by the first failure and by the time limit; every writer leaves its share then.
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> timeLimitReached_{false};
    std::size_t completedRounds_ = 0;  // written under the barrier's lock, read after the join
    std::mutex failureMutex_;
    FileFailure failure_;
    FailurePlace failurePlace_;
};

WorkloadPassEnd WorkloadPassRun::run() {
    WorkloadPassEnd end;
    int& line = services_.line;
    line = 70;
    plan_ = planPass(job_.filesPerPortion, job_.filesPerPass, services_.portionTimes.lastBoundary(),
                     line);
    line = 70;
    const std::size_t portions = plan_.portions.size();
    requireMemory(static_cast<double>(writers_) * static_cast<double>(portions) *
                  (sizeof(double) + sizeof(std::int64_t)));
    roundReadings_.assign(portions + 1, ClockReading{});
    roundTimes_.assign(portions + 1, 0);
    roundStamps_.assign(portions + 1, 0);
    figures_.resize(static_cast<std::size_t>(writers_));
    for (WriterFigures& figures : figures_) {
        figures.portionNanoseconds.assign(portions, 0);
        figures.portionFiles.assign(portions, 0);
        figures.phaseNanoseconds.assign(std::size(kWorkloadPhases), 0);
    }
    subFoldersMade_.assign(static_cast<std::size_t>(writers_), 0);
    phaseStart_.assign(std::size(kWorkloadPhases), 0);
    phaseEnd_.assign(std::size(kWorkloadPhases), 0);
    phaseRun_.assign(std::size(kWorkloadPhases), false);

    // The phases and the reading back go over the files each writer made.
    if (writers_ > 1 && (s_.anyPhase() || job_.readBack.verify)) {
        requireMemory(static_cast<double>(plan_.files) * sizeof(std::uint16_t));
        maker_.assign(static_cast<std::size_t>(plan_.files), kNoMaker);
    }
    if (prepare()) {
        barrier_ = std::make_unique<PortionBarrier>(writers_);
        services_.progress.copying = true;
        struct CopyingFlag {
            std::atomic<bool>& copying;
            ~CopyingFlag() { copying = false; }
        } copyingFlag{services_.progress.copying};
        // Whatever ends the watching early, the writers are let go and joined before the
        // tables they write to go away.
        struct Release {
            WorkloadPassRun& run;
            ~Release() {
                run.stop_ = true;
                if (run.barrier_) run.barrier_->breakBarrier();
                run.threads_.join();
            }
        } release{*this};
        // Several writers each take a descriptor table of their own (see WriterThreads); one
        // writer has nobody to share it with. Not in a group: the writer that ends a round meets
        // the group through MPI, which may open its sockets then, and they must stay open to the
        // process's other threads.
        const bool ownFileTables = writers_ > 1 && &services_.sync == &unsyncedRun();
        threads_.start(
            writers_, [this](int w) { writerBody(w); }, [this] { barrier_->breakBarrier(); },
            ownFileTables);
        watchRounds();
        threads_.join();
        removeFoldersNotReached();
    }
    finish(end);
    return end;
}

// Everything before the timed copies: the source's bytes, the pass's folder, the writers'
// folders and buffers, and the subfolders unless their making is timed.
bool WorkloadPassRun::prepare() {
    FileFailure failure;
    const QByteArray source = job_.sourcePath.toUtf8();
    const QByteArray folder = job_.folder.toUtf8();
    if (!source_.open(source.constData(), failure) ||
        !passFolder_.open(folder.constData(), failure)) {
        noteFailure(failure, FailurePlace{});
        return false;
    }
    const std::int64_t setupStart = monotonicNanoseconds();
    if (s_.threads > 0) writerFolders_.build(kWriterFolderStem, writers_);
    writer_.reserve(static_cast<std::size_t>(writers_));
    for (int w = 0; w < writers_; ++w) {
        writer_.push_back(std::make_unique<WorkloadWriter>(source_, s_.sync));
        WorkloadWriter& writer = *writer_.back();
        bool ready = writer.prepare();
        if (ready && s_.threads > 0) {
            ready = writer.enterBase(passFolder_.fd(), writerFolders_.at(w), true);
        } else if (ready) {
            writer.useFolder(passFolder_.fd());
        }
        if (!ready) {
            FailurePlace place;
            place.writer = w;
            noteFailure(writer.failure(), place);
            return false;
        }
        if (job_.readBack.verify) {
            checkers_.push_back(std::make_unique<CopyChecker>(source_));
            figures_[static_cast<std::size_t>(w)].faults.reserve(kNotedCopyFaults);
            if (!checkers_.back()->prepare()) {
                FileFailure failure;
                failure.error = ENOMEM;
                failure.call = "new";
                FailurePlace place;
                place.writer = w;
                noteFailure(failure, place);
                return false;
            }
        }
    }
    if (services_.latencies != nullptr) {
        services_.latencies->passStarting(writers_);
        // A writer may claim every file of the pass.
        for (int w = 0; w < writers_; ++w) {
            durations_.push_back(std::make_unique<CopyDurations>(
                *services_.latencies, w, static_cast<double>(plan_.files),
                CopyDurations::mostHeldPerWriter(writers_)));
        }
    }
    const bool made = makeSubFolders();
    folderSetupSeconds_ = monotonicSecondsSince(setupStart);
    return made;
}

bool WorkloadPassRun::makeSubFolders() {
    if (!perFolder_) return true;
    // Names for as many folders as one writer could fill, should it claim every file.
    const std::int64_t most = foldersFor(plan_.files, s_.filesPerDir);
    requireMemory(FolderNames::bytesFor(kSubFolderStem, most));
    subFolders_.build(kSubFolderStem, most);
    if (s_.timeMkdir) return true;
    for (int w = 0; w < writers_; ++w) {
        const std::int64_t folders = foldersFor(writerFiles(plan_, w, writers_), s_.filesPerDir);
        for (std::int64_t m = 0; m < folders; ++m) {
            if (!enterSubFolder(w, m, true)) return false;
        }
        // Closed on this thread, which opened it: the writer opens its folders on its own.
        writer_[static_cast<std::size_t>(w)]->leaveSub();
        subFoldersMade_[static_cast<std::size_t>(w)] = folders;
    }
    return true;
}

// After the copies and phases: the folders a writer made before the copies for an even share
// and never came to, having claimed fewer files, go again.
void WorkloadPassRun::removeFoldersNotReached() {
    if (!perFolder_ || s_.timeMkdir) return;
    for (int w = 0; w < writers_; ++w) {
        const std::int64_t made = figures_[static_cast<std::size_t>(w)].made;
        const std::int64_t reached = made > 0 ? (made - 1) / s_.filesPerDir + 1 : 0;
        const std::int64_t folders = subFoldersMade_[static_cast<std::size_t>(w)];
        for (std::int64_t m = reached; m < folders; ++m) {
            writer_[static_cast<std::size_t>(w)]->removeEmptySub(subFolders_.at(m));
        }
    }
}

// The next chunk of the portion's files for one writer; empty once every file is claimed.
FileRange WorkloadPassRun::claim(const PlannedPortion& portion) {
    std::int64_t first = nextFile_.load(std::memory_order_relaxed);
    for (;;) {
        if (first >= portion.end) return {portion.end, portion.end};
        const std::int64_t end = first + chunkToClaim(portion.end - first, writers_);
        if (nextFile_.compare_exchange_weak(first, end, std::memory_order_relaxed)) {
            return {first, end};
        }
    }
}

bool WorkloadPassRun::enterSubFolder(int w, std::int64_t index, bool create) {
    WorkloadWriter& writer = *writer_[static_cast<std::size_t>(w)];
    figures_[static_cast<std::size_t>(w)].subFolder = index;
    if (writer.enterSub(subFolders_.at(index), create)) return true;
    FailurePlace place;
    place.writer = w;
    place.subFolder = index;
    noteFailure(writer.failure(), place);
    return false;
}

void WorkloadPassRun::writerBody(int w) noexcept {
    // The subfolder a writer has open was opened on its own thread, in its own descriptor table
    // when it has one, and is closed there: the writer's base and the pass's folder, opened
    // before the writers started, stay open for the run's thread to use and close.
    struct LeaveSubFolder {
        WorkloadWriter& writer;
        ~LeaveSubFolder() { writer.leaveSub(); }
    } leaveSubFolder{*writer_[static_cast<std::size_t>(w)]};
    try {
        copies(w);
        phases(w);
    } catch (...) {
        // Nothing in a writer's loop throws but a broken promise of the tables; the pass ends
        // as failed rather than hang its other writers.
        FileFailure failure;
        failure.error = EFAULT;
        failure.call = "workload";
        FailurePlace place;
        place.writer = w;
        noteFailure(failure, place);
        barrier_->breakBarrier();
        endWatch();
    }
}

// The timed copies of one writer: the files it claims of every portion, then the round that
// stamps the portion when its last file is done.
void WorkloadPassRun::copies(int w) {
    WriterFigures& figures = figures_[static_cast<std::size_t>(w)];
    if (!barrier_->arriveAndWait([this] { completeRound(0); })) return;
    const std::int64_t deadline = deadline_;
    std::int64_t made = 0;
    for (std::size_t k = 0; k < plan_.portions.size(); ++k) {
        const std::int64_t started = monotonicNanoseconds();
        const PlannedPortion& portion = plan_.portions[k];
        std::int64_t copied = copyClaims(
            w, [this, &portion] { return claim(portion); }, deadline, made);
        figures.portionNanoseconds[k] = monotonicNanoseconds() - started;
        figures.portionFiles[k] = copied;
        figures.made = made;
        if (!barrier_->arriveAndWait([this, k] { completeRound(k + 1); })) return;
        if (wearOutPending_) {
            // The portion's time goes on to its stamp after the wear-out.
            copied += copyClaims(
                w, [this] { return claimWearOut(); }, 0, made);
            figures.portionNanoseconds[k] = monotonicNanoseconds() - started;
            figures.portionFiles[k] = copied;
            figures.made = made;
            if (!barrier_->arriveAndWait([this, k] { completeRound(k + 1); })) return;
        }
        if (copiesOver_.load(std::memory_order_acquire)) break;
    }
    figures.made = made;
}

// One writer's copies of the chunks `claimNext` gives it until one is empty; the copies it made.
// The limit, a failure or a stop ends them early.
template <typename Claim>
std::int64_t WorkloadPassRun::copyClaims(int w, Claim claimNext, std::int64_t deadline,
                                         std::int64_t& made) {
    WorkloadWriter& writer = *writer_[static_cast<std::size_t>(w)];
    WriterFigures& figures = figures_[static_cast<std::size_t>(w)];
    std::int64_t& subFoldersMade = subFoldersMade_[static_cast<std::size_t>(w)];
    // A time limit may have ended the naming before the last file: the files not named are
    // left to the limit as the files not reached before it are. The claims follow the files'
    // order, so a claim past the last name means every later one is too.
    const std::int64_t named = job_.names.named();
    const std::int64_t perFolder = s_.filesPerDir;
    const bool keepMakers = !maker_.empty();
    // Timed copies read the clock once after each, where the next one starts; a claim and a
    // subfolder's making fall into none.
    CopyDurations* const durations =
        durations_.empty() ? nullptr : durations_[static_cast<std::size_t>(w)].get();
    std::int64_t copied = 0;
    bool leave = false;
    while (!leave) {
        const FileRange chunk = claimNext();
        if (chunk.first == chunk.end) break;
        services_.fileSystem.writerClaimed(w, chunk.end - chunk.first);
        std::int64_t copyStart = durations != nullptr ? monotonicNanoseconds() : 0;
        for (std::int64_t file = chunk.first; file < chunk.end; ++file) {
            leave = true;
            if (stopping()) break;
            if (file >= named) {
                // The other writers still copy the named files they claimed; the copies
                // end with the portion.
                timeLimitReached_ = true;
                break;
            }
            // Timed copies have the clock's reading at hand: the one their duration starts
            // from, so the limit's check adds nothing to any copy's time.
            if (deadline != 0 &&
                (durations != nullptr ? copyStart : monotonicNanoseconds()) >= deadline) {
                timeLimitReached_ = true;
                stop_ = true;
                break;
            }
            if (perFolder > 0 && made % perFolder == 0) {
                const std::int64_t folder = made / perFolder;
                // Past the folders made before the copies, a writer makes its next one.
                const bool create = s_.timeMkdir || folder >= subFoldersMade;
                if (!enterSubFolder(w, folder, create)) break;
                if (create) subFoldersMade = folder + 1;
                if (durations != nullptr) copyStart = monotonicNanoseconds();
            }
            const bool wrote = writer.copy(leaf(file));
            if (durations != nullptr) {
                const std::int64_t now = monotonicNanoseconds();
                durations->add(now - copyStart);
                copyStart = now;
            }
            if (!wrote) {
                FailurePlace place;
                place.writer = w;
                place.subFolder = figures.subFolder;
                place.file = file;
                noteFailure(writer.failure(), place);
                break;
            }
            if (keepMakers) maker_[static_cast<std::size_t>(file)] = static_cast<std::uint16_t>(w);
            ++made;
            ++copied;
            leave = false;
        }
    }
    return copied;
}

// The next chunk of the wear-out: the files after the last one claimed, across the portions
// left, until this process has made as many as the group's most.
FileRange WorkloadPassRun::claimWearOut() {
    std::int64_t left = wearOutLeft_.load(std::memory_order_relaxed);
    std::int64_t take = 0;
    do {
        if (left <= 0) return {plan_.files, plan_.files};
        take = chunkToClaim(left, writers_);
    } while (!wearOutLeft_.compare_exchange_weak(left, left - take, std::memory_order_relaxed));
    const std::int64_t first = nextFile_.fetch_add(take, std::memory_order_relaxed);
    if (first >= plan_.files) return {plan_.files, plan_.files};
    return {first, std::min(first + take, plan_.files)};
}

// Under a time limit the processes first tell each other whether one met it; every one ends
// its copies then, or with wear-out first makes up to the most files any made.
bool WorkloadPassRun::meetAtPortionEnd() {
    if (!(s_.timeLimitSeconds > 0) || wearOutRan_) return true;
    PortionSync::LimitCheck check;
    check.reachedHere = timeLimitReached_;
    for (const WriterFigures& figures : figures_) check.madeHere += figures.made;
    if (!meet(services_.sync.limitMeeting(static_cast<int>(job_.pass), check))) return true;
    if (!check.reachedAnywhere) return true;
    timeLimitReached_ = true;
    if (!services_.sync.wearsOut() || services_.stop.load()) return true;
    wearOutRan_ = true;
    wearOutPending_ = true;
    wearOutLeft_ = std::max<std::int64_t>(0, check.mostMade - check.madeHere);
    // The wear-out claims on from where this portion's claims stopped; a lone writer's claim was
    // the whole portion, but its copies are the pass's first files, which the phases walk.
    if (writers_ == 1) nextFile_.store(check.madeHere, std::memory_order_relaxed);
    stop_ = false;
    return false;
}

// Round 0 starts the pass, round k ends portion k: the syncfs of the portion when asked, then
// the stamp in the run's clock. Runs on the round's last writer while the others wait.
void WorkloadPassRun::completeRound(std::size_t round) noexcept {
    try {
        const std::size_t portions = plan_.portions.size();
        if (wearOutPending_) {
            wearOutPending_ = false;
        } else if (round > 0 && !failed_ && !groupStopped_ && !meetAtPortionEnd()) {
            return;
        }
        if (round > 0 && s_.sync == SyncMode::Syncfs && !stop_) {
            FileFailure failure;
            if (!passFolder_.syncFileSystem(failure)) noteFailure(failure, FailurePlace{});
        }
        // Round 0 starts when every process of a group has its folders ready.
        if (round == 0 && !failed_) meet(services_.sync.stepMeeting(static_cast<int>(job_.pass)));
        const bool failed = failed_;
        // The next portion's files, claimed from its first on.
        if (round < portions) {
            nextFile_.store(plan_.portions[round].first, std::memory_order_relaxed);
        }
        const std::int64_t now = monotonicNanoseconds();
        roundTimes_[round] = now;
        completedRounds_ = round + 1;
        if (round == 0) deadline_ = s_.deadlineFrom(now);
        if (!failed && !groupStopped_) {
            const std::int32_t boundary = round == 0 ? plan_.portions.front().startBoundary
                                                     : plan_.portions[round - 1].endBoundary;
            // Only the reading, taken when the group met: the watcher makes it the table's
            // date-time value.
            meet(services_.sync.boundaryReached(static_cast<int>(job_.pass), boundary,
                                                services_.clock, roundReadings_[round]));
            if (!groupStopped_) {
                services_.progress.boundary.store(boundary, std::memory_order_relaxed);
                stampedRounds_.store(round + 1, std::memory_order_release);
            }
        }
        const bool ended = failed || groupStopped_;
        if (ended || (round > 0 && (stop_ || timeLimitReached_ || round == portions))) {
            runPhases_ =
                !ended && (s_.anyPhase() || job_.readBack.verify) && !services_.stop.load();
            // The phases go over every file made, whether or not the limit stopped the copies.
            stop_ = ended;
            copiesOver_.store(true, std::memory_order_release);
            endWatch();
        }
    } catch (...) {
        FileFailure failure;
        failure.error = EFAULT;
        failure.call = "workload";
        noteFailure(failure, FailurePlace{});
        runPhases_ = false;
        copiesOver_.store(true, std::memory_order_release);
        endWatch();
    }
}

void WorkloadPassRun::endWatch() {
    {
        std::lock_guard<std::mutex> lock(watchMutex_);
        watchOver_ = true;
    }
    watchWake_.notify_one();
}

void WorkloadPassRun::phases(int w) {
    if (!runPhases_) return;
    for (std::size_t p = 0; p < std::size(kWorkloadPhases); ++p) {
        const WorkloadPhase phase = kWorkloadPhases[p];
        // The copies are read back before the delete phase, asked or not, takes them.
        if (phase == WorkloadPhase::Delete && job_.readBack.verify && !verifyCopies(w)) return;
        if (!s_.phase(phase)) continue;
        // A group's processes start each phase together and end it with the slowest.
        if (!barrier_->arriveAndWait([this, p, phase] {
                if (phase != WorkloadPhase::Delete && !phasesCache_) {
                    phasesCache_ = job_.readBack.dropCaches
                                       ? dropFromPageCache(passFolder_.fd(), true)
                                       : CacheDrop::Warm;
                }
                phasesGoOn_ = meet(services_.sync.stepMeeting(static_cast<int>(job_.pass)));
                phaseStart_[p] = monotonicNanoseconds();
            })) {
            return;
        }
        if (!phasesGoOn_) return;
        const std::int64_t started = monotonicNanoseconds();
        walkPhase(w, phase);
        figures_[static_cast<std::size_t>(w)].phaseNanoseconds[p] =
            monotonicNanoseconds() - started;
        if (!barrier_->arriveAndWait([this, p] {
                const bool met = meet(services_.sync.stepMeeting(static_cast<int>(job_.pass)));
                phaseEnd_[p] = monotonicNanoseconds();
                phaseRun_[p] = met;
                phasesGoOn_ = !stop_;
            })) {
            return;
        }
        if (!phasesGoOn_) return;
    }
}

// Visits the files this writer made, in the order it made them, each in its folder; false when
// a folder could not be entered (noted as the pass's failure) or `visit` said so.
template <typename Visit>
bool WorkloadPassRun::walkFiles(int w, Visit visit) {
    const std::int64_t made = figures_[static_cast<std::size_t>(w)].made;
    const std::int64_t perFolder = s_.filesPerDir;
    std::int64_t done = 0;
    for (std::int64_t file = 0; file < plan_.files; ++file) {
        if (done == made || stopping()) return true;
        if (!madeBy(w, file)) continue;
        if (perFolder > 0 && done % perFolder == 0 && !enterSubFolder(w, done / perFolder, false)) {
            return false;
        }
        if (!visit(file, leaf(file))) return false;
        ++done;
    }
    return true;
}

// One phase over the files this writer made.
bool WorkloadPassRun::walkPhase(int w, WorkloadPhase phase) {
    WorkloadWriter& writer = *writer_[static_cast<std::size_t>(w)];
    return walkFiles(w, [&](std::int64_t file, const char* name) {
        bool ok = false;
        switch (phase) {
            case WorkloadPhase::Stat:
                ok = writer.statFile(name);
                break;
            case WorkloadPhase::Read:
                ok = writer.readFile(name);
                break;
            case WorkloadPhase::Delete:
                ok = writer.removeFile(name);
                break;
        }
        if (!ok) {
            FailurePlace place;
            place.writer = w;
            place.subFolder = figures_[static_cast<std::size_t>(w)].subFolder;
            place.file = file;
            noteFailure(writer.failure(), place);
        }
        return ok;
    });
}

// This writer's copies read back between two rounds, the first of which drops the cache when
// asked. A bad copy is counted, not failed: the pass goes on. False when the pass ends here.
bool WorkloadPassRun::verifyCopies(int w) {
    if (!barrier_->arriveAndWait([this] {
            verifyCache_ = job_.readBack.dropCaches ? dropFromPageCache(passFolder_.fd(), true)
                                                    : CacheDrop::Warm;
            verifyStart_ = monotonicNanoseconds();
        })) {
        return false;
    }
    WorkloadWriter& writer = *writer_[static_cast<std::size_t>(w)];
    CopyChecker& checker = *checkers_[static_cast<std::size_t>(w)];
    WriterFigures& figures = figures_[static_cast<std::size_t>(w)];
    walkFiles(w, [&](std::int64_t file, const char* name) {
        const CopyCheck check = checker.check(writer.folder(), name);
        ++figures.verified;
        if (check.good()) return true;
        ++figures.bad;
        if (figures.faults.size() < kNotedCopyFaults) {
            FailurePlace place;
            place.writer = w;
            place.subFolder = figures.subFolder;
            place.file = file;
            figures.faults.push_back({place, check});
        }
        return true;
    });
    if (!barrier_->arriveAndWait([this] {
            verifyEnd_ = monotonicNanoseconds();
            verified_ = true;
            phasesGoOn_ = !stop_;
        })) {
        return false;
    }
    return phasesGoOn_;
}

// The run's own thread appends the start and portion lines as the rounds are stamped, so that
// building a line never falls into a portion's time.
void WorkloadPassRun::watchRounds() {
    constexpr std::chrono::milliseconds kLookEvery{20};
    int& line = services_.line;
    std::size_t shown = 0;
    for (;;) {
        bool over = false;
        {
            std::unique_lock<std::mutex> lock(watchMutex_);
            over = watchWake_.wait_for(lock, kLookEvery, [this] { return watchOver_; });
        }
        const std::size_t stamped = stampedRounds_.load(std::memory_order_acquire);
        for (; shown < stamped; ++shown) {
            line = shown == 0 ? 75 : 74;
            convertRound(shown);
            appendRoundLine(shown);
        }
        if (over || barrier_->broken()) break;
    }
    line = 88;
    const std::size_t stamped = stampedRounds_.load(std::memory_order_acquire);
    for (; shown < stamped; ++shown) {
        convertRound(shown);
        appendRoundLine(shown);
    }
    line = 89;
    if (services_.detailedLines) services_.results.writeStampLines();
}

// On the run's own thread, so that no writer looks up the local time of a stamp.
void WorkloadPassRun::convertRound(std::size_t round) {
    const std::int32_t boundary =
        round == 0 ? plan_.portions.front().startBoundary : plan_.portions[round - 1].endBoundary;
    const ClockReading& reading = roundReadings_[round];
    const double stamp = services_.clock.dateValue(reading);
    roundStamps_[round] = stamp;
    services_.portionTimes.at(job_.pass, boundary) = stamp;
    if (round == 0) return;
    const std::int32_t before =
        round == 1 ? plan_.portions.front().startBoundary : plan_.portions[round - 2].endBoundary;
    std::vector<std::int64_t>& nanoseconds = services_.boundaryNanoseconds;
    if (before == boundary - 1 && static_cast<std::size_t>(boundary) < nanoseconds.size()) {
        nanoseconds[static_cast<std::size_t>(boundary)] =
            services_.clock.nanosecondsBetween(roundReadings_[round - 1], reading);
    }
}

void WorkloadPassRun::appendRoundLine(std::size_t round) {
    if (!services_.detailedLines) return;
    const double stamp = roundStamps_[round];
    const std::int64_t pass = job_.pass + 1;
    if (round == 0) {
        services_.results.appendStampLine({pass, 0, stamp, true}, services_.locale);
    } else {
        services_.results.appendStampLine({pass, plan_.portions[round - 1].endNumber, stamp, false},
                                          services_.locale);
    }
}

void WorkloadPassRun::noteFailure(const FileFailure& failure, const FailurePlace& place) {
    std::lock_guard<std::mutex> lock(failureMutex_);
    failed_ = true;
    stop_ = true;
    if (failure_.failed()) return;
    failure_ = failure;
    if (!failure_.failed()) failure_.error = EIO;
    failurePlace_ = place;
}

// A file or folder of the pass, from the pass's folder down.
QString WorkloadPassRun::placeText(const FailurePlace& place) const {
    const int slash = job_.folder.lastIndexOf(QLatin1Char('/'));
    QString where = slash >= 0 ? job_.folder.mid(slash + 1) : job_.folder;
    if (place.writer >= 0 && s_.threads > 0) {
        where += QLatin1Char('/') + QString::fromUtf8(writerFolders_.at(place.writer));
    }
    if (place.subFolder >= 0 && place.subFolder < subFolders_.size()) {
        where += QLatin1Char('/') + QString::fromUtf8(subFolders_.at(place.subFolder));
    }
    if (place.file >= 0) where += QLatin1Char('/') + QString::fromUtf8(leaf(place.file));
    return where;
}

// The writers' read back as one pass's: their first bad copies merged in the order of the
// copies, each writer's being in that order already.
void WorkloadPassRun::recordVerification(WorkloadPassEnd& end) const {
    if (job_.readBack.active()) end.phasesCache = phasesCache_;
    if (!verified_) return;
    VerificationRecord verification;
    verification.pass = static_cast<int>(job_.pass);
    verification.seconds = nanosecondsToSeconds(verifyEnd_ - verifyStart_);
    verification.cache = verifyCache_;
    std::vector<const WriterFault*> faults;
    for (const WriterFigures& figures : figures_) {
        verification.files += figures.verified;
        verification.bad += figures.bad;
        for (const WriterFault& fault : figures.faults) faults.push_back(&fault);
    }
    std::sort(faults.begin(), faults.end(), [](const WriterFault* a, const WriterFault* b) {
        return a->place.file < b->place.file;
    });
    if (faults.size() > kNotedCopyFaults) faults.resize(kNotedCopyFaults);
    for (const WriterFault* fault : faults) {
        verification.faults.push_back({placeText(fault->place), fault->check});
    }
    end.verification = std::move(verification);
}

void WorkloadPassRun::finish(WorkloadPassEnd& end) {
    // The writers are joined: their copies' durations go on outside every timed stretch.
    for (const std::unique_ptr<CopyDurations>& durations : durations_) durations->flush();
    WorkloadPassRecord& record = end.record;
    record.pass = static_cast<int>(job_.pass);
    record.portionsPlanned = static_cast<int>(plan_.portions.size());
    record.folderSetupSeconds = folderSetupSeconds_;
    record.timeLimitReached = timeLimitReached_;

    const std::size_t stamped = stampedRounds_.load(std::memory_order_acquire);
    if (stamped > 0) {
        end.endBoundary = stamped == 1 ? plan_.portions.front().startBoundary
                                       : plan_.portions[stamped - 2].endBoundary;
    }
    // The portions that began: every one the writers arrived at the end of.
    const std::size_t run = completedRounds_ > 0 ? completedRounds_ - 1 : 0;
    for (std::size_t k = 0; k < run; ++k) {
        std::int64_t files = 0;
        for (const WriterFigures& figures : figures_) files += figures.portionFiles[k];
        const std::int64_t nanoseconds = roundTimes_[k + 1] - roundTimes_[k];
        record.portionFiles.push_back(files);
        record.portionNanoseconds.push_back(nanoseconds);
        record.portionSeconds.push_back(nanosecondsToSeconds(nanoseconds));
    }
    for (const WriterFigures& figures : figures_) {
        const auto ended = figures.portionNanoseconds.begin() + static_cast<std::ptrdiff_t>(run);
        record.writerPortionNanoseconds.emplace_back(figures.portionNanoseconds.begin(), ended);
        std::vector<double>& seconds = record.writerPortionSeconds.emplace_back();
        for (auto at = figures.portionNanoseconds.begin(); at != ended; ++at) {
            seconds.push_back(nanosecondsToSeconds(*at));
        }
        record.writerPortionFiles.emplace_back(
            figures.portionFiles.begin(),
            figures.portionFiles.begin() + static_cast<std::ptrdiff_t>(run));
    }
    std::int64_t made = 0;
    for (const WriterFigures& figures : figures_) made += figures.made;
    for (std::size_t p = 0; p < std::size(kWorkloadPhases); ++p) {
        if (!phaseRun_[p]) continue;
        WorkloadPhaseRecord phase;
        phase.phase = kWorkloadPhases[p];
        phase.nanoseconds = phaseEnd_[p] - phaseStart_[p];
        phase.seconds = nanosecondsToSeconds(phase.nanoseconds);
        phase.files = made;
        for (const WriterFigures& figures : figures_) {
            phase.writerNanoseconds.push_back(figures.phaseNanoseconds[p]);
            phase.writerSeconds.push_back(nanosecondsToSeconds(figures.phaseNanoseconds[p]));
        }
        record.phases.push_back(phase);
    }

    recordVerification(end);
    if (failure_.failed()) {
        end.copyFailed = true;
        end.failureDetail = failureDetail(failure_, placeText(failurePlace_));
        record.refused = true;
        record.failure = end.failureDetail;
        return;
    }
    // Stopped, by the user or the group: the run ends without this pass's figures, so it shows
    // none.
    end.groupStopped = groupStopped_;
    if (services_.stop.load() || groupStopped_) return;
    ResultsList& results = services_.results;
    if (record.timeLimitReached) {
        results.append(timeLimitLine(job_.pass, record.filesCreated(), record.portionsRun(),
                                     record.portionsPlanned));
    }
    if (s_.anyPhase()) {
        std::int64_t created = 0;
        for (const std::int64_t nanoseconds : record.portionNanoseconds) created += nanoseconds;
        results.append(
            phaseLine(job_.pass, "create", nanosecondsToSeconds(created), services_.locale));
        for (const WorkloadPhaseRecord& phase : record.phases) {
            results.append(
                phaseLine(job_.pass, phaseName(phase.phase), phase.seconds, services_.locale));
        }
    }
}

}  // namespace

WorkloadPassEnd runWorkloadPass(const WorkloadPassJob& job, WorkloadPassServices& services) {
    WorkloadPassRun run(job, services);
    return run.run();
}

double workloadPassBytes(const WorkloadSettings& settings, double filesPerPortion,
                         double filesPerPass) {
    const std::optional<PassSize> size = passSize(filesPerPortion, filesPerPass);
    if (!size) return 0;
    const auto portions = static_cast<double>(size->portions);
    const double writers = settings.writers();
    // A time and a count per portion: the rounds' stamps and times, the record's portions, and
    // each writer's own figures and their copy in the record.
    constexpr double figure = sizeof(double) + sizeof(std::int64_t);
    double bytes = portions * (sizeof(PlannedPortion) + 2 * figure + writers * 2 * figure);
    if (settings.filesPerDir > 0) {
        // Names for the folders of a writer that claims every file.
        bytes +=
            FolderNames::bytesFor(kSubFolderStem, foldersFor(size->files, settings.filesPerDir));
    }
    // The maker of every file, for the phases of several writers.
    if (settings.writers() > 1 && settings.anyPhase()) {
        bytes += static_cast<double>(size->files) * sizeof(std::uint16_t);
    }
    return bytes;
}

}  // namespace tolvarin
