// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <QDateTime>

#include <time.h>

#include <cerrno>
#include <cmath>
#include <thread>

#include "platform/date_value.h"
#include "platform/monotonic_time.h"

namespace tolvarin {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

void pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t wallNanoseconds() {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    return static_cast<std::int64_t>(wall.tv_sec) * kNanosecondsPerSecond + wall.tv_nsec;
}

ClockReading bothClocks() {
    ClockReading reading;
    reading.wallNanoseconds = wallNanoseconds();
    reading.steadyNanoseconds = monotonicNanoseconds();
    return reading;
}

// The whole seconds since the epoch of a wall clock's reading, floored also before 1970.
qint64 wholeSeconds(const ClockReading& reading) {
    qint64 seconds = reading.wallNanoseconds / kNanosecondsPerSecond;
    if (reading.wallNanoseconds % kNanosecondsPerSecond < 0) --seconds;
    return seconds;
}

// The local time of a whole second since the epoch, as seconds since the epoch of local time.
qint64 localSeconds(qint64 seconds) {
    return seconds + QDateTime::fromSecsSinceEpoch(seconds).offsetFromUtc();
}

}  // namespace

std::int64_t Clock::steadyNanoseconds() { return monotonicNanoseconds(); }

ClockReading Clock::read() {
    ClockReading reading;
    reading.dateValue = now();
    return reading;
}

std::int64_t Clock::nanosecondsBetween(const ClockReading& from, const ClockReading& to) {
    return std::llround((dateValue(to) - dateValue(from)) * kSecondsPerDay * 1e9);
}

double WholeSecondClock::now() { return dateValue(read()); }

ClockReading WholeSecondClock::read() { return bothClocks(); }

double WholeSecondClock::dateValue(const ClockReading& reading) {
    // Flooring the seconds since the epoch rather than the local time keeps the hour that a
    // change of the clocks repeats in order.
    return dateValueFromLocal(QDateTime::fromSecsSinceEpoch(wholeSeconds(reading)));
}

std::int64_t WholeSecondClock::nanosecondsBetween(const ClockReading& from,
                                                  const ClockReading& to) {
    return (localSeconds(wholeSeconds(to)) - localSeconds(wholeSeconds(from))) *
           kNanosecondsPerSecond;
}

void WholeSecondClock::Sleep(unsigned milliseconds) { pause(milliseconds); }

void WholeSecondClock::sleepUntilNextSecond() {
    timespec wall{};
    if (clock_gettime(CLOCK_REALTIME, &wall) != 0) {
        pause(1);
        return;
    }
    // An absolute wake-up on the wall clock itself: no rounding of a relative pause, and a
    // clock set forward while asleep ends the sleep at once. An interrupted sleep returns
    // early; the caller sees the old second and sleeps again.
    const timespec nextSecond{wall.tv_sec + 1, 0};
    const int error = clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &nextSecond, nullptr);
    if (error != 0 && error != EINTR) pause(1);
}

PreciseClock::PreciseClock() { reanchor(); }

void PreciseClock::reanchor() {
    const Anchor anchor{dateValueFromLocal(QDateTime::currentDateTime()), monotonicNanoseconds()};
    std::lock_guard<std::mutex> lock(mutex_);
    anchor_ = anchor;
}

PreciseClock::Anchor PreciseClock::anchor() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return anchor_;
}

double PreciseClock::now() { return dateValue(read()); }

ClockReading PreciseClock::read() { return bothClocks(); }

double PreciseClock::dateValue(const ClockReading& reading) {
    const Anchor at = anchor();
    return at.days +
           nanosecondsToSeconds(reading.steadyNanoseconds - at.steadyNanoseconds) / kSecondsPerDay;
}

std::int64_t PreciseClock::nanosecondsBetween(const ClockReading& from, const ClockReading& to) {
    return to.steadyNanoseconds - from.steadyNanoseconds;
}

void PreciseClock::Sleep(unsigned milliseconds) { pause(milliseconds); }

}  // namespace tolvarin
