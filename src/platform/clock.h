// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace tolvarin {

// Date-time values are days since 1899-12-30 in local time; the fraction is the time of day.
constexpr double kSecondsPerDay = 86400.0;

// One reading of a clock as a stamp takes it inside the timed copies: the raw clocks in integer
// nanoseconds, taken through the vDSO without a system call. The clock that took it turns it
// into a date-time value or a duration later, outside the timed stretch; the local time of a
// wall clock's reading is looked up only then.
struct ClockReading {
    std::int64_t wallNanoseconds = 0;    // CLOCK_REALTIME, since 1970-01-01 UTC
    std::int64_t steadyNanoseconds = 0;  // CLOCK_MONOTONIC
    // A clock that knows no raw clocks of its own (a test's) takes its date-time value at once.
    double dateValue = 0;
};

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

    // A stamp's reading, cheap enough for the timed copies. By default the date-time value of
    // now(), for a clock that reads nothing else.
    virtual ClockReading read();
    // The date-time value now() would have given at the moment of `reading`. May be called from
    // any thread, and later than the reading by any time.
    virtual double dateValue(const ClockReading& reading) { return reading.dateValue; }
    // The time from `from` to `to` as this clock counts it, in nanoseconds: what the difference
    // of their date-time values stands for, at the clock's own resolution.
    virtual std::int64_t nanosecondsBetween(const ClockReading& from, const ClockReading& to);
    // A reading in 8 bytes, for keeping one a portion boundary: what of it this clock needs to
    // convert it later, and the reading made of that again.
    virtual std::int64_t packed(const ClockReading& reading);
    virtual ClockReading unpacked(std::int64_t packed);
};

// The wall clock floored to whole seconds: equal readings within a second.
class WholeSecondClock final : public Clock {
public:
    double now() override;
    void Sleep(unsigned milliseconds) override;
    // One sleep to the next whole second of the wall clock, which is where now() turns.
    void sleepUntilNextSecond() override;
    ClockReading read() override;
    double dateValue(const ClockReading& reading) override;
    // The difference of the two readings' local times in whole seconds, as their date-time
    // values differ (an hour more or less across a change of the clocks, as there).
    std::int64_t nanosecondsBetween(const ClockReading& from, const ClockReading& to) override;
    // The wall clock's nanoseconds.
    std::int64_t packed(const ClockReading& reading) override { return reading.wallNanoseconds; }
    ClockReading unpacked(std::int64_t packed) override {
        ClockReading reading;
        reading.wallNanoseconds = packed;
        return reading;
    }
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
    ClockReading read() override;
    double dateValue(const ClockReading& reading) override;
    // The monotonic clock's own nanoseconds.
    std::int64_t nanosecondsBetween(const ClockReading& from, const ClockReading& to) override;
    std::int64_t packed(const ClockReading& reading) override { return reading.steadyNanoseconds; }
    ClockReading unpacked(std::int64_t packed) override {
        ClockReading reading;
        reading.steadyNanoseconds = packed;
        return reading;
    }

private:
    struct Anchor {
        double days = 0;
        std::int64_t steadyNanoseconds = 0;
    };
    Anchor anchor() const;

    // The anchor is read by conversions that a front-end may run on another thread.
    mutable std::mutex mutex_;
    Anchor anchor_;
};

}  // namespace tolvarin
