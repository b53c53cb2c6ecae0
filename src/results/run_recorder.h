// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/run_observer.h"
#include "results/copy_latency_histograms.h"
#include "results/latency_histogram.h"
#include "results/run_record.h"

#include <functional>
#include <vector>

namespace tolvarin {

// Keeps the record of every run it observes, a preset chain's runs one after the other. Facts
// about the machine and the drive are taken before the run starts and after it ends, outside
// its timing.
class RunRecorder final : public RunObserver {
public:
    RunRecorder(QString frontEnd, ClockKind clock);

    // Per-file latencies are taken from these histograms, which the run's timed copies fill.
    void takeLatenciesFrom(CopyLatencyHistograms* latencies) { latencies_ = latencies; }
    // Called with each run's record once the run has ended.
    void onRunRecorded(std::function<void(const RunRecord&)> callback) {
        onRecorded_ = std::move(callback);
    }

    // The runs from here to endChain() belong to one preset chain; any other run is a chain of
    // its own.
    void beginChain();
    void endChain() { chainOpen_ = false; }

    // A recorder that only hands each record on (a window that runs for days) keeps none.
    void setKeepRecords(bool keep) { keepRecords_ = keep; }
    const std::vector<RunRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // The record of the run going on, as far as the run has told it; null between runs. Read it
    // on the run's thread.
    const RunRecord* runSoFar() const { return running_ ? &records_.back() : nullptr; }
    // The clock the runs from the next one on are timed with, as their records name it.
    void setClock(ClockKind clock) { clock_ = clock; }
    ClockKind clock() const { return clock_; }

    void runStarting(const RunSettings& settings, const ModeFlags& flags,
                     const QLocale& locale) override;
    void workloadSet(const WorkloadSettings& workload) override;
    void readBackSet(const ReadBackSettings& readBack) override;
    void runShaped(const RunShape& shape) override;
    void phasesCacheDropped(int pass, CacheDrop drop) override;
    void copiesVerified(const VerificationRecord& verification) override;
    void workloadPassDone(const WorkloadPassRecord& pass) override;
    void passTimed(const PassTiming& timing) override;
    void portionAnalysed(int portion, double averageSeconds, double deltaMaxSeconds,
                         bool warned) override;
    void untimedStretch(int pass, UntimedStretch stretch, double seconds) override;
    void overallAnalysed(double averageSeconds) override;
    void logWritten(int records) override;
    void runEnded(RunOutcome outcome, int errorNumber, int errorLine) override;

private:
    RunRecord* current();
    // The read back's record of `pass`, made when it is the first word of it; null without one.
    ReadBackPassRecord* readBackPass(int pass);

    QString frontEnd_;
    ClockKind clock_;
    CopyLatencyHistograms* latencies_ = nullptr;
    std::function<void(const RunRecord&)> onRecorded_;
    std::vector<RunRecord> records_;
    bool running_ = false;
    bool keepRecords_ = true;
    bool chainOpen_ = false;
    QString chainId_;
    int chainRuns_ = 0;
};

// The latency summary of a histogram's copies.
LatencySummary summariseLatencies(const LatencyHistogram& latencies);
// The latency summary of a run's copies: all writers' together, and each writer's when there
// were several.
LatencySummary summariseLatencies(const CopyLatencyHistograms& latencies);

}  // namespace tolvarin
