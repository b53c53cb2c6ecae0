// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/measurement_run.h"

#include "engine/copy_latencies.h"
#include "engine/fill_byte.h"
#include "engine/number_conversion.h"
#include "engine/run_folders.h"
#include "engine/run_log.h"
#include "engine/run_tables.h"
#include "engine/run_texts.h"
#include "engine/settings_check.h"
#include "engine/target_names.h"
#include "engine/text_format.h"
#include "engine/timing_analysis.h"
#include "engine/workload_pass.h"
#include "platform/clock.h"
#include "platform/copy_check.h"
#include "platform/file_system.h"
#include "platform/folder_lock.h"
#include "platform/monotonic_time.h"
#include "platform/output_file.h"
#include "platform/page_cache.h"
#include "platform/random_source.h"
#include "platform/tone.h"
#include "platform/workload_files.h"
#include "trap/error_trap.h"
#include "trap/vb_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tolvarin {

QString destinationBaseFolder(const QString& drive) {
    QString base = drive;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + texts::kDestinationFolder;
}

namespace {

// A table slot that holds no packed reading of the clock yet.
constexpr std::int64_t kNotStamped = std::numeric_limits<std::int64_t>::min();

// A packed reading kept in a slot of the table of stamps, bit for bit, until it is converted.
double tableSlotOf(std::int64_t packed) {
    double slot = 0;
    std::memcpy(&slot, &packed, sizeof slot);
    return slot;
}
std::int64_t packedOf(double slot) {
    std::int64_t packed = 0;
    std::memcpy(&packed, &slot, sizeof packed);
    return packed;
}

// The names built between two looks at the time limit: the clock costs far more than a name.
constexpr std::int64_t kNamesBetweenLimitLooks = 4096;

// The user's locale, writing numbers without grouping.
QLocale ungrouped(const QLocale& locale) {
    QLocale copy = locale;
    copy.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return copy;
}

// One run of the start button: the steps in their order, each setting `line_` to its label
// before it acts, so that the error trap reports the step that failed.
class MeasurementRun {
public:
    MeasurementRun(const RunSettings& settings, const ModeFlags& flags, RunEnvironment& env)
        : s_(settings),
          flags_(flags),
          env_(env),
          results_(env.results),
          locale_(ungrouped(env.locale)),
          nameWriter_(locale_) {}

    RunOutcome execute();
    // The line label of the step in progress, which the error trap reports.
    const int& line() const { return line_; }
    // The run saw the stop request; it ended so even when removing its files failed.
    bool stopped() const { return stopped_; }

private:
    enum class PassEnd { Completed, CopyFailed };
    // Thrown where the run finds the stop request raised; execute() takes it.
    struct StopRequested {};

    // One relaxed load: cheap enough for the timed copy loop, which looks before every copy.
    void stopPoint() const {
        if (env_.stop.load(std::memory_order_relaxed)) throw StopRequested{};
    }

    void detailed(const QString& text) {
        if (s_.Check_Log_Full == 1) results_.append(text);
    }
    double number(const QString& text) const { return textToDouble(text, locale_); }
    RunOutcome measure();
    bool foldersCheck();
    void makeTables();
    PassEnd runPass(double p);
    QString prepareDestinationFolder(int pass);
    void buildTargetNames();
    void writeSourceFile();
    void synchroniseWithClock();
    PassEnd copyLoop(double p, const QString& folder);
    void takeStamp(std::int64_t pass, std::int32_t boundary, bool logged);
    void convertStamps(std::int64_t pass, std::int32_t portionDivisor, bool detailedLines);
    PassEnd workloadCopies(double p, const QString& folder);
    void verifyCopies(int pass, const QString& folder);
    void tellVerification(const VerificationRecord& record);
    void turnStampsIntoDurations(double p);
    void handOverPass(double p);
    void reportCopyFailure();
    RunOutcome ending(RunOutcome outcome);
    RunOutcome endStopped();
    void removeWhatTheRunLeft();

    const RunSettings& s_;
    const ModeFlags& flags_;
    RunEnvironment& env_;
    ResultsList& results_;
    int line_ = 0;
    QLocale locale_;  // the user's, writing numbers without grouping
    TargetNameWriter nameWriter_;

    RunFolders folders_;            // the drive and the program's folders, resolved at the start
    FolderLock programFolderLock_;  // held from the start to the end of the run
    FolderLock scratchFolderLock_;  // likewise, when the scratch folder is a folder of its own
    QString sourcePath_;
    double filesPerPortion_ = 0;  // read as a double: a fraction is kept
    std::int16_t passes_ = 0;
    double filesPerPass_ = 0;       // files per portion times portions per pass
    std::int32_t endBoundary_ = 0;  // the boundary of the current pass's end stamp
    PortionTimes portionTimes_;
    // Per boundary k of the current pass, the time from k - 1 to k in the clock's nanoseconds;
    // -1 where either was not stamped.
    std::vector<std::int64_t> passNanoseconds_;
    // With detailed lines, the single copy loop's stamps in the order taken, packed by the clock:
    // a boundary may be stamped twice, and each stamp has its line.
    std::vector<std::int64_t> stampLog_;
    TargetNames fileNames_;
    PortionAverages portionAverage_;
    // The verification a workload's pass did, told once the pass's durations are.
    std::optional<VerificationRecord> workloadVerification_;

    // What this run created and would leave behind if it ended now. The destination folder
    // counts only while its pass goes on: a finished pass's folder was erased or is the user's
    // result.
    QString createdFolder_;
    bool sourceWritten_ = false;  // File.tmp, from its first writing to its deletion
    bool stopped_ = false;
};

RunOutcome MeasurementRun::execute() {
    if (env_.stop.load()) {
        // Asked to stop before it began (a chain's next run): nothing to do but say so.
        stopped_ = true;
        results_.append(texts::kRunStopped);
        return RunOutcome::Stopped;
    }
    try {
        return measure();
    } catch (const StopRequested&) {
        return endStopped();
    } catch (...) {
        // The error report tells of the failure that ended the run; one while removing the
        // run's files would only hide it.
        const int failedLine = line_;
        try {
            removeWhatTheRunLeft();
        } catch (...) {
        }
        line_ = failedLine;
        throw;
    }
}

RunOutcome MeasurementRun::measure() {
    if (!settingsCheck(s_, flags_, locale_, env_.prompt, line_)) return RunOutcome::Refused;
    if (!foldersCheck()) return RunOutcome::Refused;

    line_ = 21;
    // The large file is the user's, placed beside the log; the source file the run writes goes
    // with the scratch files.
    sourcePath_ = flags_.test20GB_Mode ? folders_.programFolder + texts::kLargeSourceFile
                                       : folders_.scratchFolder + texts::kSourceFile;
    line_ = 22;
    env_.window.setWindowEnabled(false);
    line_ = 23;
    results_.clear();
    line_ = 24;
    results_.append(texts::kRunStarted);
    line_ = 25;
    if (!flags_.test20GB_Mode) {
        results_.append(texts::kSizeLineStart + s_.Text_Size + QStringLiteral("."));
    }
    line_ = 26;
    results_.repaintNow();

    line_ = 27;
    filesPerPortion_ = number(s_.Text_Files_Portion);
    line_ = 28;
    passes_ = textToInt16(s_.Text_Measurement_Count, locale_);
    line_ = 29;
    filesPerPass_ = number(s_.Text_Files_Portion) * number(s_.Text_Portion_Count);
    makeTables();

    env_.progress.passes = passes_;
    env_.progress.portions = portionTimes_.lastBoundary();
    env_.progress.filesPerPortion = static_cast<std::int64_t>(std::min(filesPerPortion_, 9e18));
    env_.observer.runShaped(
        {filesPerPortion_, passes_, portionTimes_.lastBoundary(), filesPerPass_});

    line_ = 33;
    const int lastPass = passes_ - 1;  // in range: the tables were made with it
    for (double p = 0; p <= lastPass; p += 1) {
        if (runPass(p) == PassEnd::CopyFailed) return ending(RunOutcome::CopyFailure);
        line_ = 98;
    }

    analyseTimings(s_, passes_, portionTimes_, portionAverage_, results_, locale_, line_,
                   env_.observer);
    // The last moment to stop: from here on the run's report is in the log.
    stopPoint();
    const int logRecords = kLogSeparatorRecords + results_.count();
    writeRunLog(folders_.programFolder + texts::kLogFile, s_.Check_Log_Erase == 1, results_, line_);
    env_.observer.logWritten(logRecords);
    return ending(RunOutcome::Completed);
}

// Refuses, before anything is made, a run that would harm the program folder or the scratch
// folder: one whose erased fixed destination folder holds either, or one that would share either
// with a run still going on.
bool MeasurementRun::foldersCheck() {
    line_ = 19;
    folders_ = resolveRunFolders(s_.Drive, env_.programFolder,
                                 env_.scratchFolder.value_or(env_.programFolder));
    const bool ownScratchFolder = folders_.scratchFolder != folders_.programFolder;
    if (s_.Check_Folder_Const != 0 && s_.Check_Folder_Erase == 1) {
        const QString erased = destinationBaseFolder(folders_.drive);
        if (folderLiesWithin(folders_.programFolder, erased) ||
            (ownScratchFolder && folderLiesWithin(folders_.scratchFolder, erased))) {
            env_.prompt.showMessage(texts::kRefusedProgramFolderInDestination);
            return false;
        }
    }
    line_ = 20;
    // A folder that cannot hold a lock file cannot take the source file or the log either: the
    // run goes on and the step that writes there reports it.
    if (programFolderLock_.tryLock(folders_.programFolder) == FolderLock::State::HeldElsewhere ||
        (ownScratchFolder &&
         scratchFolderLock_.tryLock(folders_.scratchFolder) == FolderLock::State::HeldElsewhere)) {
        programFolderLock_.release();
        env_.prompt.showMessage(texts::kRefusedProgramFolderBusy);
        return false;
    }
    return true;
}

// The run's three tables. All of them must fit in memory together: that is checked before the
// first is made, so a run too large fails at once instead of after filling gigabytes.
void MeasurementRun::makeTables() {
    line_ = 30;
    const std::int16_t lastPass = toInt16(static_cast<double>(passes_) - 1);
    const std::int32_t lastBoundary = textToInt32(s_.Text_Portion_Count, locale_);
    if (lastPass < 0 || lastBoundary < 0) throw VbError(kErrSubscriptOutOfRange);
    // A bound that cannot be converted leaves its table out: it fails at its own line.
    const auto boundOrNone = [](double value) {
        try {
            return toInt32(value);
        } catch (const VbError&) {
            return std::int32_t{-1};
        }
    };
    const std::int32_t lastName = boundOrNone(filesPerPass_);
    const std::size_t nameLength = nameWriter_.longestName(lastName) + env_.nameMark.size();
    // A workload's pass adds its plan and figures, which grow with the files as the names do.
    const double workloadBytes =
        env_.workload.active() ? workloadPassBytes(env_.workload, filesPerPortion_, filesPerPass_)
                               : 0;
    // Timed copies: each writer's buffer of durations and the sink's figures for it.
    const int writers = env_.workload.active() ? env_.workload.writers() : 1;
    const double latencyBytes = env_.latencies != nullptr
                                    ? CopyDurations::bytesForPass(filesPerPass_, writers) +
                                          env_.latencies->bytesForWriters(writers)
                                    : 0;
    requireMemory(portionTimesBytes(lastPass, lastBoundary) +
                  targetNamesBytes(lastName, nameLength) +
                  portionAveragesBytes(boundOrNone(number(s_.Text_Portion_Count) - 1)) +
                  workloadBytes + latencyBytes);
    portionTimes_ = PortionTimes(lastPass, lastBoundary);
    line_ = 31;
    fileNames_.reset(toInt32(filesPerPass_), nameLength);
    line_ = 32;
    portionAverage_ = PortionAverages(toInt32(number(s_.Text_Portion_Count) - 1));
}

MeasurementRun::PassEnd MeasurementRun::runPass(double p) {
    stopPoint();
    env_.progress.pass = static_cast<int>(p);
    env_.progress.boundary = 0;
    const int pass = static_cast<int>(p);
    const QString folder = prepareDestinationFolder(pass);
    std::int64_t stretchStart = monotonicNanoseconds();
    buildTargetNames();
    env_.observer.untimedStretch(pass, UntimedStretch::Names, monotonicSecondsSince(stretchStart));
    line_ = 52;
    if (!flags_.test20GB_Mode) {
        stretchStart = monotonicNanoseconds();
        writeSourceFile();
        env_.observer.untimedStretch(pass, UntimedStretch::SourceFile,
                                     monotonicSecondsSince(stretchStart));
    }
    if (!env_.sync.passStarting(pass)) throw StopRequested{};
    double syncSeconds = -1;
    if (p == 0) {
        stretchStart = monotonicNanoseconds();
        synchroniseWithClock();
        syncSeconds = monotonicSecondsSince(stretchStart);
    }
    const PassEnd copied = env_.workload.active() ? workloadCopies(p, folder) : copyLoop(p, folder);
    // Told only now: the copies begin at the turn of the second that the synchronisation waited
    // for, and nothing may stand between the two.
    if (syncSeconds >= 0) {
        env_.observer.untimedStretch(pass, UntimedStretch::ClockSync, syncSeconds);
    }
    if (copied == PassEnd::CopyFailed) {
        // The copies made so far stay, even with erasing on: they show where the copying failed.
        createdFolder_.clear();
        return PassEnd::CopyFailed;
    }
    turnStampsIntoDurations(p);
    handOverPass(p);
    if (env_.readBack.verify) {
        // A workload's writers read their own copies back; the single copy loop's are read here.
        if (!env_.workload.active()) verifyCopies(pass, folder);
        if (workloadVerification_) tellVerification(*workloadVerification_);
        workloadVerification_.reset();
    }
    stopPoint();
    line_ = 93;
    if (s_.Check_Folder_Erase == 1) {
        line_ = 94;
        detailed(texts::kDeletingFolder);
        line_ = 95;
        stretchStart = monotonicNanoseconds();
        env_.fileSystem.DeleteFolder(folder);
        env_.observer.untimedStretch(pass, UntimedStretch::FolderDeletion,
                                     monotonicSecondsSince(stretchStart));
    }
    createdFolder_.clear();
    line_ = 97;
    results_.repaintNow();
    return PassEnd::Completed;
}

QString MeasurementRun::prepareDestinationFolder(int pass) {
    line_ = 34;
    QString folder = destinationBaseFolder(folders_.drive);
    line_ = 35;
    if (s_.Check_Folder_Const == 0) {
        line_ = 36;
        env_.random.Randomize();
        line_ = 37;
        const float fraction = env_.random.Rnd();
        line_ = 38;
        folder += formatDouble(static_cast<double>(fraction), locale_);
    }
    line_ = 45;
    folder = env_.sync.copyFolder(folder);
    if (s_.Check_Folder_Const != 0) {
        line_ = 40;
        if (env_.fileSystem.FolderExists(folder) && s_.Check_Folder_Erase == 1) {
            line_ = 41;
            const std::int64_t deletionStart = monotonicNanoseconds();
            env_.fileSystem.DeleteFolder(folder);
            env_.observer.untimedStretch(pass, UntimedStretch::FolderDeletion,
                                         monotonicSecondsSince(deletionStart));
            line_ = 42;
            detailed(texts::kDeletingFolder);
        }
    }
    line_ = 45;
    if (!env_.fileSystem.FolderExists(folder)) {
        env_.fileSystem.CreateFolder(folder);
        createdFolder_ = folder;
    }
    return folder;
}

void MeasurementRun::buildTargetNames() {
    line_ = 46;
    detailed(texts::kFillingNames);
    line_ = 47;
    const std::int32_t lastName = toInt32(filesPerPass_);
    const std::string& mark = env_.nameMark;
    fileNames_.reset(lastName, nameWriter_.longestName(lastName) + mark.size());
    std::string marked = mark;
    line_ = 48;
    const double lastFile = filesPerPass_ - 1;
    // A time limit bounds the naming as it bounds the copies: a pass of more files than its
    // limit can name is cut where the limit falls, and the files left unnamed are not run.
    const WorkloadSettings& workload = env_.workload;
    const std::int64_t deadline =
        workload.timeLimitSeconds > 0 ? workload.deadlineFrom(env_.clock.steadyNanoseconds()) : 0;
    for (double i = 0; i <= lastFile; i += 1) {
        stopPoint();
        const auto index = static_cast<std::int64_t>(i);
        if (deadline != 0 && index % kNamesBetweenLimitLooks == 0 && index > 0 &&
            env_.clock.steadyNanoseconds() >= deadline) {
            break;
        }
        line_ = 49;
        env_.random.Randomize();
        line_ = 50;
        const float fraction = env_.random.Rnd();
        const std::string_view name = nameWriter_.name(fraction, static_cast<std::int64_t>(i));
        if (mark.empty()) {
            fileNames_.set(toInt32(i), name);
        } else {
            marked.resize(mark.size());
            marked.append(name);
            fileNames_.set(toInt32(i), marked);
        }
        line_ = 48;
    }
}

void MeasurementRun::writeSourceFile() {
    line_ = 53;
    detailed(texts::kComputingBits);
    line_ = 54;
    const std::uint8_t fill = byteNumber_Calculate(s_.Text_Combination, env_.prompt);
    line_ = 55;
    detailed(texts::kCreatingSource);
    line_ = 56;
    line_ = 57;
    OutputFile source(sourcePath_);
    sourceWritten_ = true;
    line_ = 58;
    const double size = number(s_.Text_Size);
    for (double q = 1; q <= size; q += 1) {
        stopPoint();
        line_ = 59;
        source.writeByte(static_cast<std::int64_t>(q), fill);
    }
    line_ = 61;
    source.close();
}

void MeasurementRun::synchroniseWithClock() {
    line_ = 63;
    detailed(texts::kSynchronising);
    line_ = 64;
    const double start = env_.clock.now();
    line_ = 65;
    // Normally one sleep to the turn of the second; the reading confirms it, and a sleep cut
    // short (or a clock set back) sleeps to the turn again.
    while (env_.clock.now() == start) {
        stopPoint();
        line_ = 66;
        env_.clock.sleepUntilNextSecond();
        line_ = 65;
    }
}

MeasurementRun::PassEnd MeasurementRun::copyLoop(double p, const QString& folder) {
    line_ = 69;
    detailed(texts::kCopying);
    const bool detailedLines = s_.Check_Log_Full == 1;
    const std::int64_t pass = toInt32(p);
    // Opened before the timed section: the source's bytes and the folder are taken once.
    const std::unique_ptr<CopyBatch> batch = env_.fileSystem.beginCopies(sourcePath_, folder);
    RunProgress& progress = env_.progress;

    line_ = 70;
    const double lastFile = filesPerPass_ - 1;
    std::int32_t portionDivisor = 1;
    if (lastFile >= 0) {
        line_ = 71;
        portionDivisor = toInt32(filesPerPortion_);
        if (portionDivisor == 0) throw VbError(kErrInvalidCall);
    }
    // Room for the stamps' lines made before the clock starts: one before every
    // portionDivisor-th file and the end stamp.
    stampLog_.clear();
    if (detailedLines) {
        stampLog_.reserve(lastFile >= 0
                              ? static_cast<std::size_t>(std::floor(lastFile / portionDivisor)) + 2
                              : 1);
    }
    // Until the stamps are converted the pass's row holds the clock's packed readings, and
    // kNotStamped where no stamp has been taken.
    for (std::int32_t b = 0; b <= portionTimes_.lastBoundary(); ++b) {
        portionTimes_.at(pass, b) = tableSlotOf(kNotStamped);
    }
    progress.copying = true;
    // Cleared however the loop ends, the error trap included.
    struct CopyingFlag {
        std::atomic<bool>& copying;
        ~CopyingFlag() { copying = false; }
    } copyingFlag{progress.copying};
    // However the loop ends, the stamps it took become the table's date-time values and their
    // lines, in their order, before anything the run adds after them.
    struct Stamps {
        MeasurementRun& run;
        std::int64_t pass;
        std::int32_t divisor;
        bool lines;
        bool converted = false;
        void convert() {
            converted = true;
            run.convertStamps(pass, divisor, lines);
        }
        ~Stamps() {
            if (converted) return;
            const int failedLine = run.line_;
            try {
                run.convertStamps(pass, divisor, lines);
            } catch (...) {
                // Leaving through the error trap or a stop: the failure that ended the loop is
                // the one reported.
            }
            run.line_ = failedLine;
        }
    } stamps{*this, pass, portionDivisor, detailedLines};
    // With every copy timed, the clock is read once after each copy, which is where the next one
    // starts: the loop's few steps between two copies fall into the later one, a portion's
    // stamp into none. The durations are held until the loop is over.
    std::optional<CopyDurations> durations;
    if (env_.latencies != nullptr) {
        env_.latencies->passStarting(1);
        durations.emplace(*env_.latencies, 0, filesPerPass_, CopyDurations::mostHeldPerWriter(1));
    }
    std::int64_t copyStart = 0;
    const std::atomic<bool>& stop = env_.stop;
    std::int32_t lastStamped = -1;
    for (double i = 0; i <= lastFile; i += 1) {
        if (stop.load(std::memory_order_relaxed)) throw StopRequested{};
        line_ = 71;
        const std::int32_t file = toInt32(i);
        if (file % portionDivisor == 0) {
            line_ = 72;
            const std::int32_t boundary = toInt32(i / filesPerPortion_);
            takeStamp(pass, boundary, detailedLines);
            lastStamped = boundary;
            line_ = 73;
            if (durations) copyStart = monotonicNanoseconds();
        }
        line_ = 78;
        const auto result = static_cast<std::int16_t>(batch->CopyFileA(fileNames_.at(file)));
        if (durations) {
            const std::int64_t copied = monotonicNanoseconds();
            durations->add(copied - copyStart);
            copyStart = copied;
        }
        line_ = 79;
        if (result != 1) {
            stamps.convert();
            reportCopyFailure();
            return PassEnd::CopyFailed;
        }
    }
    line_ = 88;
    // The boundary after the last file is files per pass over files per portion, the portion
    // count when both are whole. The file counter is no measure of it: it stops on the whole
    // number past a fractional files per pass.
    const double endBoundaryNumber = filesPerPass_ / filesPerPortion_;
    // A fractional portion count may round past the boundary after the last one stamped, or
    // past the table; the stamp then goes to that boundary, so none before it stays unstamped.
    endBoundary_ =
        std::min({toInt32(endBoundaryNumber), lastStamped + 1, portionTimes_.lastBoundary()});
    takeStamp(pass, endBoundary_, detailedLines);
    progress.copying = false;
    line_ = 89;
    stamps.convert();
    if (detailedLines) results_.writeStampLines();
    return PassEnd::Completed;
}

// A boundary's stamp inside the timed copies: only the clock's reading, which becomes a
// date-time value after the loop (convertStamps), so that no local time is looked up here.
void MeasurementRun::takeStamp(std::int64_t pass, std::int32_t boundary, bool logged) {
    double& slot = portionTimes_.at(pass, boundary);
    ClockReading reading;
    if (!env_.sync.boundaryReached(static_cast<int>(pass), boundary, env_.clock, reading)) {
        throw StopRequested{};
    }
    slot = tableSlotOf(env_.clock.packed(reading));
    if (logged) stampLog_.push_back(env_.clock.packed(reading));
    env_.progress.boundary.store(boundary, std::memory_order_relaxed);
    env_.progress.portionStamps.add(pass, boundary, reading, env_.clock);
}

// The stamps the copy loop took as date-time values: the last of each boundary in the table,
// and with detailed lines every one in its line, in their order (stamp j was taken before file
// j * portionDivisor, and the end stamp, if taken, last).
void MeasurementRun::convertStamps(std::int64_t pass, std::int32_t portionDivisor,
                                   bool detailedLines) {
    Clock& clock = env_.clock;
    const std::int32_t lastBoundary = portionTimes_.lastBoundary();
    passNanoseconds_.assign(static_cast<std::size_t>(lastBoundary) + 1, -1);
    std::int64_t before = kNotStamped;
    for (std::int32_t b = 0; b <= lastBoundary; ++b) {
        const std::int64_t packed = packedOf(portionTimes_.at(pass, b));
        if (packed != kNotStamped && before != kNotStamped) {
            passNanoseconds_[static_cast<std::size_t>(b)] =
                clock.nanosecondsBetween(clock.unpacked(before), clock.unpacked(packed));
        }
        before = packed;
    }
    // The stamps' date-time values, and 0 as ever where none was taken.
    for (std::int32_t b = 0; b <= lastBoundary; ++b) {
        double& slot = portionTimes_.at(pass, b);
        const std::int64_t packed = packedOf(slot);
        slot = packed == kNotStamped ? 0 : clock.dateValue(clock.unpacked(packed));
    }
    if (!detailedLines) return;
    const double lastFile = filesPerPass_ - 1;
    for (std::size_t j = 0; j < stampLog_.size(); ++j) {
        const double i = static_cast<double>(j) * portionDivisor;
        const bool endStamp = !(i <= lastFile);
        const double number = endStamp ? filesPerPass_ / filesPerPortion_ : i / filesPerPortion_;
        const double stamp = clock.dateValue(clock.unpacked(stampLog_[j]));
        line_ = endStamp ? 89 : i > 0 ? 74 : 75;
        results_.appendStampLine(
            {pass + 1, endStamp || i > 0 ? number : 0, stamp, !endStamp && i == 0}, locale_);
    }
}

// The copies of a pass under a workload: writers, folders, sync, phases, a time limit. A file
// system that refuses ends the pass as a failed copy, with the system's reason beside it.
MeasurementRun::PassEnd MeasurementRun::workloadCopies(double p, const QString& folder) {
    line_ = 69;
    detailed(texts::kCopying);
    const WorkloadPassJob job{env_.workload, toInt32(p),       folder,        sourcePath_,
                              fileNames_,    filesPerPortion_, filesPerPass_, env_.readBack};
    passNanoseconds_.assign(static_cast<std::size_t>(portionTimes_.lastBoundary()) + 1, -1);
    WorkloadPassServices services{
        env_.fileSystem, env_.clock,    portionTimes_,  passNanoseconds_,
        results_,        env_.progress, locale_,        s_.Check_Log_Full == 1,
        env_.stop,       line_,         env_.latencies, env_.sync};
    WorkloadPassEnd end = runWorkloadPass(job, services);
    // Stopped by the user or the group: what the pass did is no result, and its folder goes.
    stopPoint();
    if (end.groupStopped) throw StopRequested{};
    endBoundary_ = end.endBoundary;
    if (end.phasesCache) env_.observer.phasesCacheDropped(end.record.pass, *end.phasesCache);
    env_.observer.workloadPassDone(end.record);
    workloadVerification_ = std::move(end.verification);
    if (!end.copyFailed) return PassEnd::Completed;
    env_.prompt.noteFailureDetail(end.failureDetail);
    reportCopyFailure();
    return PassEnd::CopyFailed;
}

// The single copy loop's copies read back, one after the other, outside every portion's time.
// A source or folder that cannot be opened again fails as the copies' own step would.
void MeasurementRun::verifyCopies(int pass, const QString& folder) {
    line_ = 92;
    WorkloadSource source;
    WorkloadFolder destination;
    FileFailure failure;
    if (!source.open(sourcePath_.toUtf8().constData(), failure) ||
        !destination.open(folder.toUtf8().constData(), failure)) {
        throwFromErrno(failure.error, failure.call);
    }
    CopyChecker checker(source);
    if (!checker.prepare()) throw VbError(kErrOutOfMemory);
    VerificationRecord record;
    record.pass = pass;
    if (env_.readBack.dropCaches) record.cache = dropFromPageCache(destination.fd(), true);
    const std::int64_t started = monotonicNanoseconds();
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    const QString folderName = folder.mid(slash + 1);
    const std::int64_t copies = fileNames_.named();
    for (std::int64_t file = 0; file < copies; ++file) {
        stopPoint();
        const char* name = fileNames_.at(file);
        const CopyCheck check = checker.check(destination.fd(), name);
        ++record.files;
        if (check.good()) continue;
        ++record.bad;
        if (record.faults.size() < kNotedCopyFaults) {
            record.faults.push_back(
                {folderName + QLatin1Char('/') + QString::fromUtf8(name), check});
        }
    }
    record.seconds = monotonicSecondsSince(started);
    tellVerification(record);
}

void MeasurementRun::tellVerification(const VerificationRecord& record) {
    env_.progress.copiesVerified += record.files;
    env_.progress.badCopies += record.bad;
    env_.observer.copiesVerified(record);
}

void MeasurementRun::turnStampsIntoDurations(double p) {
    line_ = 90;
    const std::int64_t pass = toInt32(p);
    // Downwards, so that each subtraction still finds the stamp of the boundary before it.
    // From the end stamp's boundary (the portion count when it is whole) by whole boundaries:
    // a fractional counter rounded at each step, halves to even, would pair a boundary with
    // itself or skip one and leave stamps where durations belong.
    for (std::int32_t k = endBoundary_; k >= 1; --k) {
        line_ = 91;
        portionTimes_.at(pass, k) = portionTimes_.at(pass, k) - portionTimes_.at(pass, k - 1);
        line_ = 90;
    }
}

// The pass's row of the table as it now stands, for the run's observer, with the durations at
// the clock's own resolution where both of a portion's stamps were read.
void MeasurementRun::handOverPass(double p) {
    const std::int64_t pass = toInt32(p);
    PassTiming timing;
    timing.pass = static_cast<int>(pass);
    timing.startStamp = portionTimes_.at(pass, 0);
    const std::int32_t lastBoundary = portionTimes_.lastBoundary();
    timing.seconds.reserve(static_cast<std::size_t>(std::max(lastBoundary, 0)));
    timing.nanoseconds.reserve(static_cast<std::size_t>(std::max(lastBoundary, 0)));
    for (std::int64_t k = 1; k <= lastBoundary; ++k) {
        const std::int64_t nanoseconds =
            k <= endBoundary_ ? passNanoseconds_[static_cast<std::size_t>(k)] : -1;
        timing.nanoseconds.push_back(nanoseconds);
        timing.seconds.push_back(nanoseconds >= 0 ? nanosecondsToSeconds(nanoseconds)
                                                  : daysToSeconds(portionTimes_.at(pass, k)));
    }
    env_.observer.passTimed(timing);
}

void MeasurementRun::reportCopyFailure() {
    line_ = 80;
    if (flags_.testMany_Mode) {
        line_ = 81;
        results_.append(texts::kCopyFailedSeries);
    } else {
        line_ = 83;
        env_.prompt.showMessage(texts::kCopyFailed, texts::kCopyFailedTitle);
    }
}

RunOutcome MeasurementRun::ending(RunOutcome outcome) {
    line_ = 129;
    if (!flags_.test20GB_Mode) {
        env_.fileSystem.DeleteFile(sourcePath_);
        sourceWritten_ = false;
    }
    line_ = 130;
    env_.window.setWindowEnabled(true);
    line_ = 131;
    results_.takeFocus();
    line_ = 132;
    env_.tone.Beep(2500, 2500);
    return outcome;
}

// Stopped: the run says so first, so that the line is there while the removal goes on, then
// removes its files and gives the window back. No log and no tone: the user ended the run and
// does not wait for it. A removal that fails is reported at its line, and the run still counts
// as stopped.
RunOutcome MeasurementRun::endStopped() {
    stopped_ = true;
    results_.append(texts::kRunStopped);
    removeWhatTheRunLeft();
    line_ = 130;
    env_.window.setWindowEnabled(true);
    line_ = 131;
    results_.takeFocus();
    return RunOutcome::Stopped;
}

// Removes the current pass's destination folder and the source file, as far as this run created
// them; both are tried, and the first failure is rethrown at its line (95 the folder, 129 the
// source file, the lines of the statements that remove them otherwise).
void MeasurementRun::removeWhatTheRunLeft() {
    std::exception_ptr failure;
    int failedLine = 0;
    const auto attempt = [&](int line, auto&& removal) {
        line_ = line;
        try {
            removal();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
                failedLine = line;
            }
        }
    };
    if (!createdFolder_.isEmpty()) {
        const QString folder = std::exchange(createdFolder_, QString());
        attempt(95, [&] {
            // With erasing off the copies are the user's to keep: only a folder left empty goes.
            if (s_.Check_Folder_Erase == 1) {
                env_.fileSystem.DeleteFolder(folder);
            } else {
                env_.fileSystem.DeleteFolderIfEmpty(folder);
            }
        });
    }
    if (std::exchange(sourceWritten_, false)) {
        attempt(129, [&] { env_.fileSystem.DeleteFile(sourcePath_); });
    }
    if (failure) {
        line_ = failedLine;
        std::rethrow_exception(failure);
    }
}

}  // namespace

RunOutcome Command_Test_One_Click(const RunSettings& settings, const ModeFlags& flags,
                                  RunEnvironment& environment) {
    environment.observer.runStarting(settings, flags, environment.locale);
    if (environment.workload.active()) environment.observer.workloadSet(environment.workload);
    if (environment.readBack.active()) environment.observer.readBackSet(environment.readBack);
    MeasurementRun run(settings, flags, environment);
    RunOutcome outcome = RunOutcome::ErrorReport;
    int reportedNumber = 0;
    const bool trapped = !runTrapped(
        environment.prompt, kRunErrorPrefix, run.line(), [&] { outcome = run.execute(); },
        &reportedNumber);
    if (run.stopped()) outcome = RunOutcome::Stopped;
    environment.observer.runEnded(outcome, trapped ? reportedNumber : 0, trapped ? run.line() : 0);
    return outcome;
}

}  // namespace tolvarin
