// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <QDateTime>

#include <time.h>

#include <cerrno>
#include <thread>

#include "platform/date_value.h"
#include "platform/monotonic_time.h"

namespace tolvarin {

namespace {

void pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

std::int64_t Clock::steadyNanoseconds() { return monotonicNanoseconds(); }

double WholeSecondClock::now() {
    // Flooring the seconds since the epoch rather than the local time keeps the hour that a
    // change of the clocks repeats in order.
    return dateValueFromLocal(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()));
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

PreciseClock::PreciseClock()
    : anchorDays_(dateValueFromLocal(QDateTime::currentDateTime())),
      anchor_(std::chrono::steady_clock::now()) {}

void PreciseClock::reanchor() {
    anchorDays_ = dateValueFromLocal(QDateTime::currentDateTime());
    anchor_ = std::chrono::steady_clock::now();
}

double PreciseClock::now() {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - anchor_;
    return anchorDays_ + elapsed.count() / kSecondsPerDay;
}

void PreciseClock::Sleep(unsigned milliseconds) { pause(milliseconds); }

}  // namespace tolvarin
