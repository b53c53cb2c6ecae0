// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/date_value.h"

namespace tolvarin {
namespace {

TEST(DateValue, DayZeroAndKnownDates) {
    EXPECT_EQ(dateValueFromLocal(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime)), 0.0);
    EXPECT_EQ(dateValueFromLocal(QDateTime(QDate(1900, 1, 1), QTime(6, 0), Qt::LocalTime)), 2.25);
    EXPECT_EQ(dateValueFromLocal(QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::LocalTime)),
              36526.5);
    // Before day 0 the fraction still counts forward into the day.
    EXPECT_EQ(dateValueFromLocal(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::LocalTime)),
              -1.25);
}

class DateValueRoundTrip : public ::testing::TestWithParam<QDateTime> {};

TEST_P(DateValueRoundTrip, RoundTripsToTheSecond) {
    const QDateTime& local = GetParam();
    EXPECT_EQ(localFromDateValue(dateValueFromLocal(local)), local)
        << local.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    DateValue, DateValueRoundTrip,
    ::testing::Values(QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1), Qt::LocalTime),
                      QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59), Qt::LocalTime),
                      QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0), Qt::LocalTime),
                      QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::LocalTime),
                      QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), Qt::LocalTime),
                      QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::LocalTime)));

TEST(WholeSecondClock, ReadsWholeSecondsOfTheLocalTime) {
    WholeSecondClock clock;
    const double before = dateValueFromLocal(QDateTime::currentDateTime());
    const double now = clock.now();
    const double seconds = (now - std::floor(now)) * kSecondsPerDay;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-4);
    EXPECT_LE(now, before + 1.0 / kSecondsPerDay);
    EXPECT_GE(now, before - 2.0 / kSecondsPerDay);
    EXPECT_EQ(localFromDateValue(now).time().msec(), 0);
}

TEST(PreciseClock, NeverGoesBackAndStartsAtTheWallClock) {
    const double wall = dateValueFromLocal(QDateTime::currentDateTime());
    PreciseClock clock;
    double previous = clock.now();
    EXPECT_NEAR(previous, wall, 5.0 / kSecondsPerDay);
    for (int i = 0; i < 1000; ++i) {
        const double next = clock.now();
        EXPECT_GE(next, previous);
        previous = next;
    }
    clock.Sleep(2);
    EXPECT_GT(clock.now(), previous);
}

}  // namespace
}  // namespace tolvarin
