// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/measurement_run.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/random_source.h"
#include "platform/tone.h"
#include "support/forwarding_file_system.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tolvarin::testing {

// A clock in nanoseconds that reads like the whole-second clock, or with `precise` like the
// precise one: Sleep advances it, and each reading may advance it by a fixed step so that
// portions take known times. It counts its readings and, apart, the conversions of a reading
// to a date-time value, which the run makes outside its timed copies.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double startSeconds = 3'900'000'000.0)
        : ns_(std::llround(startSeconds * 1e9)) {}
    double now() override { return dateValue(read()); }
    void Sleep(unsigned milliseconds) override {
        ns_ += static_cast<std::int64_t>(milliseconds) * 1'000'000;
        ++sleeps;
    }
    // The same time, each reading advancing it by its own step.
    std::int64_t steadyNanoseconds() override {
        ns_ += std::llround(stepPerSteadyReadingMs * 1e6);
        ++steadyReadings;
        return ns_;
    }
    ClockReading read() override {
        ClockReading reading;
        reading.wallNanoseconds = ns_;
        reading.steadyNanoseconds = ns_;
        ns_ += std::llround(stepPerReadingMs * 1e6) + stepPerReadingNs;
        ++readings;
        return reading;
    }
    double dateValue(const ClockReading& reading) override {
        ++conversions;
        if (std::this_thread::get_id() != madeOn_) ++conversionsOnOtherThreads;
        if (precise) return static_cast<double>(reading.wallNanoseconds) / 1e9 / kSecondsPerDay;
        // The whole-second clock floors to the second.
        const std::int64_t wholeSeconds = reading.wallNanoseconds / 1'000'000'000;
        return static_cast<double>(wholeSeconds) / kSecondsPerDay;
    }
    std::int64_t packed(const ClockReading& reading) override { return reading.wallNanoseconds; }
    ClockReading unpacked(std::int64_t packed) override {
        ClockReading reading;
        reading.wallNanoseconds = packed;
        reading.steadyNanoseconds = packed;
        return reading;
    }
    std::int64_t nanosecondsBetween(const ClockReading& from, const ClockReading& to) override {
        if (precise) return to.steadyNanoseconds - from.steadyNanoseconds;
        return (to.wallNanoseconds / 1'000'000'000 - from.wallNanoseconds / 1'000'000'000) *
               1'000'000'000;
    }

    double stepPerReadingMs = 0;
    std::int64_t stepPerReadingNs = 0;
    double stepPerSteadyReadingMs = 0;
    bool precise = false;  // date-time values and durations to the nanosecond
    int readings = 0;
    int conversions = 0;
    std::atomic<int> conversionsOnOtherThreads{0};  // than the one that made the clock
    int sleeps = 0;
    int steadyReadings = 0;

private:
    std::int64_t ns_;
    std::thread::id madeOn_ = std::this_thread::get_id();
};

struct Message {
    QString text;
    QString title;
};

class RecordingPrompt final : public Prompt {
public:
    void showMessage(const QString& text, const QString& title) override {
        messages.push_back({text, title});
    }
    void noteFailureDetail(const QString& detail) override {
        details.push_back(detail);
        messagesBeforeDetail.push_back(messages.size());
    }
    std::vector<Message> messages;
    std::vector<QString> details;
    std::vector<std::size_t> messagesBeforeDetail;  // the boxes already shown at each detail
};

class RecordingTone final : public Tone {
public:
    void Beep(unsigned hertz, unsigned milliseconds) override {
        beeps.push_back({hertz, milliseconds});
    }
    std::vector<std::pair<unsigned, unsigned>> beeps;
};

class RecordingWindow final : public RunWindow {
public:
    void setWindowEnabled(bool enabled) override { states.push_back(enabled); }
    std::vector<bool> states;
};

// Deterministic fractions: 0.5, 0.25, 0.125 ... and back, distinct enough for names.
class CountingRandom final : public RandomSource {
public:
    void Randomize() override { ++reseeds; }
    float Rnd() override {
        ++draws;
        return static_cast<float>((draws % 997) / 1000.0);
    }
    int reseeds = 0;
    int draws = 0;
};

// The real file system, with copies that fail from a chosen copy on.
class FailingCopies final : public ForwardingFileSystem {
public:
    explicit FailingCopies(long failFromCopy) : failFrom_(failFromCopy) {}
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override;

    long copies = 0;

private:
    long failFrom_;
};

// Everything a run needs, with fakes and real temporary folders for the drive and the
// program folder.
struct RunRig {
    RunRig();
    RunOutcome run(const ModeFlags& flags = {});
    // The same run with a front-end watching its progress.
    RunOutcome runWatched(RunProgress& progress, const ModeFlags& flags = {});
    QStringList lines() const { return results.lines(); }
    QString logPath() const { return programFolder.path() + QStringLiteral("/Лог.txt"); }
    QByteArray logBytes() const;
    QStringList resultFolders() const;
    // The number of files in each result folder, smallest first.
    std::vector<int> filesPerResultFolder() const;

    QTemporaryDir drive;
    QTemporaryDir programFolder;
    RunSettings settings;
    FakeClock clock;
    RecordingPrompt prompt;
    RecordingTone tone;
    RecordingWindow window;
    CountingRandom random;
    PosixFileSystem posixFileSystem;
    FileSystem* fileSystem = &posixFileSystem;
    ResultsList results;
    QLocale locale{QLocale::Russian, QLocale::Russia};
    std::atomic<bool> stop{false};  // the front-end's stop request
    WorkloadSettings workload;      // none unless a test asks for one
    // The copies are timed when a test gives one.
    CopyLatencySink* latencies = nullptr;
    WorkloadRecord workloadRecord;  // what the run told its observer of the workload
    // The observer of a run of the rig; keeps the workload in workloadRecord and hands every
    // call on to `next` (one a test adds).
    struct Observer final : RunObserver {
        explicit Observer(RunRig& rig) : rig_(rig) {}
        void runStarting(const RunSettings& s, const ModeFlags& f, const QLocale& l) override {
            rig_.next->runStarting(s, f, l);
        }
        void workloadSet(const WorkloadSettings& workload) override {
            rig_.workloadRecord.settings = workload;
            rig_.next->workloadSet(workload);
        }
        void runShaped(const RunShape& shape) override { rig_.next->runShaped(shape); }
        void passTimed(const PassTiming& timing) override { rig_.next->passTimed(timing); }
        void workloadPassDone(const WorkloadPassRecord& pass) override {
            rig_.workloadRecord.passes.push_back(pass);
            rig_.next->workloadPassDone(pass);
        }
        void portionAnalysed(int portion, double average, double delta, bool warned) override {
            rig_.next->portionAnalysed(portion, average, delta, warned);
        }
        void untimedStretch(int pass, UntimedStretch stretch, double seconds) override {
            rig_.next->untimedStretch(pass, stretch, seconds);
        }
        void overallAnalysed(double average) override { rig_.next->overallAnalysed(average); }
        void logWritten(int records) override { rig_.next->logWritten(records); }
        void runEnded(RunOutcome outcome, int number, int line) override {
            rig_.next->runEnded(outcome, number, line);
        }

    private:
        RunRig& rig_;
    };
    Observer observer{*this};
    RunObserver* next = &unobservedRun();
};

// Small settings that make a whole run in a blink: 1 file per portion, 3 portions, 2 passes.
RunSettings smallRunSettings(const QString& drive);

}  // namespace tolvarin::testing
