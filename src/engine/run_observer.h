#pragma once

#include "engine/run_settings.h"

#include <QLocale>

#include <vector>

namespace tolvarin {

enum class RunOutcome;

// The settings as the run read them when it made its tables.
struct RunShape {
    double filesPerPortion = 0;
    int passes = 0;
    int portions = 0;  // portions per pass, as the table of stamps counts them
    double filesPerPass = 0;
};

// Told what a run did, at the points where the run already stands between its steps; a result
// document or a history is built from it. Every call has a do-nothing default. An observer must
// not throw: whatever it does, the run, its lines and its log stay as they are without it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before the settings check, with what the run is about to read.
    virtual void runStarting(const RunSettings& /*settings*/, const ModeFlags& /*flags*/,
                             const QLocale& /*locale*/) {}
    // The tables are made.
    virtual void runShaped(const RunShape& /*shape*/) {}
    // A pass has turned its stamps into durations: its start stamp (a date-time value) and the
    // durations of portions 1 to the portion count, in seconds.
    virtual void passTimed(int /*pass*/, double /*startStamp*/,
                           const std::vector<double>& /*seconds*/) {}
    // The analysis of one portion (2 and up): its average over the passes, the largest straying
    // difference (0 when none exceeded the limit) and whether a warning line was added.
    virtual void portionAnalysed(int /*portion*/, double /*averageSeconds*/,
                                 double /*deltaMaxSeconds*/, bool /*warned*/) {}
    // The overall average that the analysis added.
    virtual void overallAnalysed(double /*averageSeconds*/) {}
    // The log file received `records` records.
    virtual void logWritten(int /*records*/) {}
    // The handler has ended. For an error report, its number and line label; 0 otherwise.
    virtual void runEnded(RunOutcome /*outcome*/, int /*errorNumber*/, int /*errorLine*/) {}
};

// The observer of runs that nobody observes.
inline RunObserver& unobservedRun() {
    static RunObserver nobody;
    return nobody;
}

}  // namespace tolvarin
