#include "platform/clock.h"

#include <QDateTime>

#include <thread>

#include "platform/date_value.h"

namespace tolvarin {

namespace {

void pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

double WholeSecondClock::now() {
    // Flooring the seconds since the epoch rather than the local time keeps the hour that a
    // change of the clocks repeats in order.
    return dateValueFromLocal(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()));
}

void WholeSecondClock::Sleep(unsigned milliseconds) { pause(milliseconds); }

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
