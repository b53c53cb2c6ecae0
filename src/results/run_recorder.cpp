// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_recorder.h"

#include "engine/fill_byte.h"
#include "engine/measurement_run.h"
#include "engine/number_conversion.h"
#include "trap/vb_error.h"

#include <QUuid>

namespace tolvarin {

namespace {

// The fill byte is worked out again without showing the report a bad pattern gives: the run
// shows its own.
class QuietPrompt final : public Prompt {
public:
    // Drops the message, so working out the byte for the record shows nothing on screen.
    void showMessage(const QString&, const QString&) override {}
};

// Turns the conversion's own error into "no value". Any other exception passes through to
// runStarting, which then gives up the whole record.
std::optional<double> readNumber(const QString& text, const QLocale& locale) {
    try {
        return textToDouble(text, locale);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

RecordedOutcome recorded(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed:
            return RecordedOutcome::Completed;
        case RunOutcome::Refused:
            return RecordedOutcome::Refused;
        case RunOutcome::CopyFailure:
            return RecordedOutcome::CopyFailure;
        case RunOutcome::ErrorReport:
            return RecordedOutcome::ErrorReport;
        case RunOutcome::Stopped:
            return RecordedOutcome::Stopped;
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so
    // compilers that warn about unhandled enumerators can point out a new outcome.
    return RecordedOutcome::ErrorReport;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

double seconds(std::uint64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

}  // namespace

// Percentiles and bin edges arrive in nanoseconds and are stored in seconds, so 1500000 becomes
// 0.0015. The writers' list stays empty here; the overload for several histograms fills it.
LatencySummary summariseLatencies(const LatencyHistogram& latencies) {
    LatencySummary summary;
    summary.copies = latencies.count();
    summary.p50 = seconds(latencies.percentile(0.50));
    summary.p90 = seconds(latencies.percentile(0.90));
    summary.p99 = seconds(latencies.percentile(0.99));
    summary.p999 = seconds(latencies.percentile(0.999));
    summary.max = seconds(latencies.max());
    for (const LatencyHistogram::Bin& bin : latencies.powerOfTwoBins()) {
        summary.histogram.push_back(
            {seconds(bin.fromNanoseconds), seconds(bin.toNanoseconds), bin.count});
    }
    return summary;
}

// The headline figures come from the merged histogram, since percentiles of separate writers can't
// be combined afterwards. A lone writer gets no entry of its own because it would repeat the
// merged figures. With two or more, the index in the list is the writer's number.
LatencySummary summariseLatencies(const CopyLatencyHistograms& latencies) {
    LatencySummary summary = summariseLatencies(latencies.merged());
    if (latencies.writers().size() < 2) return summary;
    for (const LatencyHistogram& writer : latencies.writers()) {
        summary.writers.push_back({writer.count(), seconds(writer.percentile(0.50)),
                                   seconds(writer.percentile(0.99)), seconds(writer.max())});
    }
    return summary;
}

RunRecorder::RunRecorder(QString frontEnd, ClockKind clock)
    : frontEnd_(std::move(frontEnd)), clock_(clock) {}

void RunRecorder::beginChain() {
    chainOpen_ = true;
    chainId_ = newId();
    // runStarting increments before it assigns, so the first run of the chain gets number 1.
    chainRuns_ = 0;
}

// Null between runs, which makes the callbacks below do nothing when no run is being recorded. The
// pointer is to the last element of records_, so each callback asks for it anew instead of keeping
// it.
RunRecord* RunRecorder::current() { return running_ ? &records_.back() : nullptr; }

// Opens the record that the later callbacks fill in. It is built in a local and stored only when
// complete, so an exception on the way leaves no partial record behind: running_ becomes false and
// the run goes on unrecorded. A chain number already taken is not given back, so the chain's next
// recorded run then shows a gap, such as 1 followed by 3.
void RunRecorder::runStarting(const RunSettings& settings, const ModeFlags& flags,
                              const QLocale& locale) {
    try {
        RunRecord record;
        record.id = newId();
        record.frontEnd = frontEnd_;
        if (chainOpen_) {
            record.chainId = chainId_;
            record.runInChain = ++chainRuns_;
        } else {
            record.chainId = newId();
        }
        record.started = QDateTime::currentDateTime();
        record.localeName = locale.name();
        record.settings = settings;
        record.flags = flags;
        record.clock = clock_;
        // In this mode the size and the fill byte stay empty in the record.
        if (!flags.test20GB_Mode) {
            record.sizeBytes = readNumber(settings.Text_Size, locale);
            QuietPrompt quiet;
            record.fillByte = byteNumber_Calculate(settings.Text_Combination, quiet);
        }
        record.maxDifferenceSeconds = readNumber(settings.Text_Portion_Difference_Max, locale);
        record.machine = probeMachine();
        record.drivePath = settings.Drive;
        record.drive = probeDrive(settings.Drive);
        record.spaceBefore = probeSpace(settings.Drive);
        // The histograms outlive a single run. Emptying them here makes the summary taken in
        // runEnded cover this run's copies alone.
        if (latencies_) latencies_->clear();
        records_.push_back(std::move(record));
        // Set after the push, because current() takes the last record as the running one whenever
        // this is true.
        running_ = true;
    } catch (...) {
        running_ = false;
    }
}

void RunRecorder::runShaped(const RunShape& shape) {
    if (RunRecord* record = current()) record->shape = shape;
}

void RunRecorder::workloadSet(const WorkloadSettings& workload) {
    // Starts with no passes. workloadPassDone adds to this entry and drops its pass when there is
    // none, so this call has to come first; a second call would discard the passes gathered so
    // far.
    if (RunRecord* record = current()) record->workload = WorkloadRecord{workload, {}};
}

void RunRecorder::readBackSet(const ReadBackSettings& readBack) {
    if (RunRecord* record = current()) record->readBack = ReadBackRecord{readBack, {}};
}

// Finds or opens the entry that phasesCacheDropped and copiesVerified share for a pass. Only the
// last entry is compared, so both reports of a pass land together as long as no other pass reports
// in between. Null when no run is open or readBackSet was not called for it. The pointer holds
// only until the next entry is added.
ReadBackPassRecord* RunRecorder::readBackPass(int pass) {
    RunRecord* record = current();
    if (record == nullptr || !record->readBack) return nullptr;
    std::vector<ReadBackPassRecord>& passes = record->readBack->passes;
    if (passes.empty() || passes.back().pass != pass)
        passes.push_back(ReadBackPassRecord{pass, {}, {}});
    return &passes.back();
}

void RunRecorder::phasesCacheDropped(int pass, CacheDrop drop) {
    try {
        if (ReadBackPassRecord* record = readBackPass(pass)) record->phasesCache = drop;
    } catch (...) {
    }
}

void RunRecorder::copiesVerified(const VerificationRecord& verification) {
    try {
        if (ReadBackPassRecord* record = readBackPass(verification.pass)) {
            record->verification = verification;
        }
    } catch (...) {
    }
}

void RunRecorder::workloadPassDone(const WorkloadPassRecord& pass) {
    try {
        RunRecord* record = current();
        if (record && record->workload) record->workload->passes.push_back(pass);
    } catch (...) {
    }
}

void RunRecorder::passTimed(const PassTiming& timing) {
    try {
        if (RunRecord* record = current()) {
            record->passes.push_back(
                {timing.pass, timing.startStamp, timing.seconds, timing.nanoseconds});
        }
    } catch (...) {
    }
}

void RunRecorder::portionAnalysed(int portion, double averageSeconds, double deltaMaxSeconds,
                                  bool warned) {
    try {
        if (RunRecord* record = current()) {
            record->analysis.push_back({portion, averageSeconds, deltaMaxSeconds, warned});
        }
    } catch (...) {
    }
}

// Stretches of the same kind within a pass are added up: 0.2 s and then 0.3 s of names give 0.5 s.
// A kind never reported stays empty, which differs from one that took 0 s. As with the read back,
// only the last entry is compared, so a pass's stretches must arrive together.
void RunRecorder::untimedStretch(int pass, UntimedStretch stretch, double seconds) {
    try {
        RunRecord* record = current();
        if (record == nullptr) return;
        if (record->untimed.empty() || record->untimed.back().pass != pass) {
            record->untimed.push_back(UntimedRecord{pass, {}, {}, {}, {}});
        }
        UntimedRecord& untimed = record->untimed.back();
        // Stays null for a stretch the switch doesn't know, whose time is then left out.
        std::optional<double>* slot = nullptr;
        switch (stretch) {
            case UntimedStretch::Names:
                slot = &untimed.namesSeconds;
                break;
            case UntimedStretch::SourceFile:
                slot = &untimed.sourceFileSeconds;
                break;
            case UntimedStretch::ClockSync:
                slot = &untimed.clockSyncSeconds;
                break;
            case UntimedStretch::FolderDeletion:
                slot = &untimed.folderDeletionSeconds;
                break;
        }
        if (slot) *slot = slot->value_or(0) + seconds;
    } catch (...) {
    }
}

void RunRecorder::overallAnalysed(double averageSeconds) {
    if (RunRecord* record = current()) record->overallAverageSeconds = averageSeconds;
}

void RunRecorder::logWritten(int records) {
    if (RunRecord* record = current()) record->logRecords = records;
}

// Completes the record, hands it to onRecorded_ and closes the run. The pointer is fetched before
// running_ is cleared, since current() gives null afterwards. A second call finds no open run and
// returns early, so it can't remove an earlier run's record.
void RunRecorder::runEnded(RunOutcome outcome, int errorNumber, int errorLine) {
    RunRecord* record = current();
    running_ = false;
    if (record == nullptr) return;
    try {
        record->ended = QDateTime::currentDateTime();
        // The outcome and error numbers are set before the steps that can throw. If probing the
        // drive or summarising fails, a kept record still says how the run ended, but onRecorded_
        // is not called.
        record->outcome = recorded(outcome);
        record->errorNumber = errorNumber;
        record->errorLine = errorLine;
        record->spaceAfter = probeSpace(record->drivePath);
        if (latencies_) record->latency = summariseLatencies(*latencies_);
        // Called last, when every field is filled in. The reference is to the stored record, which
        // may be removed right below, so a receiver that needs it later must copy it.
        if (onRecorded_) onRecorded_(*record);
    } catch (...) {
    }
    // Outside the try block, so the record is removed even when a step above threw.
    if (!keepRecords_) records_.pop_back();
}

}  // namespace tolvarin
