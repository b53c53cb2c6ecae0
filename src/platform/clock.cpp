// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <QDateTime>

#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstring>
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

// A whole second since the epoch in local time: its date-time value and its seconds since the
// epoch of local time. Each thread keeps the last second it converted: stamps come many to a
// second, and the local time lookup (which reads the time zone file's status) is made once for
// them. The rules of the time zone change only at whole seconds, so the kept second converts as
// a new lookup would.
struct LocalSecond {
    qint64 second = 0;
    double dateValue = 0;
    qint64 localSeconds = 0;
    bool known = false;
};

const LocalSecond& localSecond(qint64 second) {
    thread_local LocalSecond last;
    if (!last.known || last.second != second) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(second);
        last = {second, dateValueFromLocal(local), second + local.offsetFromUtc(), true};
    }
    return last;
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

// A clock that reads date-time values directly keeps the value's bits.
std::int64_t Clock::packed(const ClockReading& reading) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &reading.dateValue, sizeof bits);
    return bits;
}

ClockReading Clock::unpacked(std::int64_t packed) {
    ClockReading reading;
    std::memcpy(&reading.dateValue, &packed, sizeof packed);
    return reading;
}

double WholeSecondClock::now() { return dateValue(read()); }

ClockReading WholeSecondClock::read() { return bothClocks(); }

double WholeSecondClock::dateValue(const ClockReading& reading) {
    // Flooring the seconds since the epoch rather than the local time keeps the hour that a
    // change of the clocks repeats in order.
    return localSecond(wholeSeconds(reading)).dateValue;
}

std::int64_t WholeSecondClock::nanosecondsBetween(const ClockReading& from,
                                                  const ClockReading& to) {
    const qint64 toSeconds = localSecond(wholeSeconds(to)).localSeconds;
    return (toSeconds - localSecond(wholeSeconds(from)).localSeconds) * kNanosecondsPerSecond;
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
