// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace tolvarin {

// Date-time values are days since 1899-12-30 in local time; the fraction is the time of day.
constexpr double kSecondsPerDay = 86400.0;

// The run's clock and its pause. Tests use a fake that advances on Sleep.
class Clock {
public:
    virtual ~Clock() = default;
    // Current local date-time as a date-time value.
    virtual double now() = 0;
    // A pause of `milliseconds`.
    virtual void Sleep(unsigned milliseconds) = 0;
    // A pause that ends at the next turn of the clock's second or a little after; the caller
    // reads the clock to see that it has turned, and pauses again while it has not. A clock
    // that knows no better pauses 1 ms.
    virtual void sleepUntilNextSecond() { Sleep(1); }
    // A reading of a monotonic clock in nanoseconds, for limits on the untimed steps of a pass;
    // only differences of two readings mean anything.
    virtual std::int64_t steadyNanoseconds();
};

// The wall clock floored to whole seconds: equal readings within a second.
class WholeSecondClock final : public Clock {
public:
    double now() override;
    void Sleep(unsigned milliseconds) override;
    // One sleep to the next whole second of the wall clock, which is where now() turns.
    void sleepUntilNextSecond() override;
};

// A monotonic high-resolution clock anchored at the wall clock's time when it was made, so
// durations carry fractions of a second and never jump with the wall clock.
class PreciseClock final : public Clock {
public:
    PreciseClock();
    // Anchors anew at the wall clock's present time; a front-end does it as each run starts.
    void reanchor();
    double now() override;
    void Sleep(unsigned milliseconds) override;

private:
    double anchorDays_;
    std::chrono::steady_clock::time_point anchor_;
};

}  // namespace tolvarin
