// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <cstdint>

#include "platform/date_value.h"

namespace tolvarin {
namespace {

// Checks the conversion between local times and day-number date values, and the two clocks built
// on it. Day 0 is 1899-12-30 and the fraction is the part of the day gone by. One clock gives
// whole seconds of local time, the other a finer time that never runs backwards. Both can also
// take a raw reading and convert it later, which must agree with what now() would have given at
// that moment.
TEST(DateValue, DayZeroAndKnownDates) {
    EXPECT_EQ(dateValueFromLocal(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime)), 0.0);
    // Two days after day 0 and a quarter of a day in: 2 + 6/24 = 2.25.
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

// The first two cases lie one second either side of day 0, where the sign changes and rounding is
// easiest to get wrong. The others cover a leap day, a time around the end of 32-bit seconds and
// the last second of year 9999.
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
    // A date value is a double counted in days, so a whole second is seldom exact in it; the
    // tolerance absorbs that.
    EXPECT_NEAR(seconds, std::round(seconds), 1e-4);
    EXPECT_LE(now, before + 1.0 / kSecondsPerDay);
    // The lower bound is wider because dropping the fraction can put the clock almost a second
    // behind the time taken just before.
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

// A reading of the whole-second clock converted later gives what now() gave at its moment, and
// the time between two readings is that of their local times, in whole seconds.
struct LaterConversionCase {
    const char* name;
    const char* zone;
    std::int64_t fromSecond;  // since the epoch, UTC
    std::int64_t toSecond;
    std::int64_t localSeconds;  // between their local times
};

class WholeSecondReadings : public ::testing::TestWithParam<LaterConversionCase> {};

TEST_P(WholeSecondReadings, ConvertAsTheLocalTimeOfTheirMoment) {
    const LaterConversionCase& c = GetParam();
    const QByteArray zone = qgetenv("TZ");
    // qgetenv returns an empty array both for an unset and for an empty variable, so this flag is
    // needed to restore the right one of the two.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", c.zone);
    // Makes the C library take up the new zone. The checks below are non-fatal so that the
    // restoring at the end is always reached.
    tzset();
    WholeSecondClock clock;
    ClockReading from;
    from.wallNanoseconds = c.fromSecond * 1'000'000'000 + 999'999'999;  // floored
    ClockReading to;
    to.wallNanoseconds = c.toSecond * 1'000'000'000;
    EXPECT_EQ(clock.dateValue(from),
              dateValueFromLocal(QDateTime::fromSecsSinceEpoch(c.fromSecond)));
    EXPECT_EQ(clock.dateValue(to), dateValueFromLocal(QDateTime::fromSecsSinceEpoch(c.toSecond)));
    // Each reading is floored before the difference is taken. In WithinASecond the second reading
    // lies 999,999,999 ns before the first, and the result is still 0.
    EXPECT_EQ(clock.nanosecondsBetween(from, to), c.localSeconds * 1'000'000'000);
    EXPECT_EQ(std::llround((clock.dateValue(to) - clock.dateValue(from)) * kSecondsPerDay),
              c.localSeconds);
    if (hadZone) {
        qputenv("TZ", zone);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

// One real second passes in both clock-change cases: forward gives 1 + 3600 = 3601 local seconds,
// back gives 1 - 3600 = -3599.
INSTANTIATE_TEST_SUITE_P(
    WholeSecondClock, WholeSecondReadings,
    ::testing::Values(
        LaterConversionCase{"WithinASecond", "UTC", 1'700'000'000, 1'700'000'000, 0},
        LaterConversionCase{"NextSecond", "UTC", 1'700'000'000, 1'700'000'001, 1},
        // 2024-03-31 01:59:59 CET to 03:00:00 CEST: one second passed, the local time jumped.
        LaterConversionCase{"ClocksGoForward", "Europe/Berlin", 1'711'846'799, 1'711'846'800, 3601},
        // 2024-10-27 02:59:59 CEST to 02:00:00 CET.
        LaterConversionCase{"ClocksGoBack", "Europe/Berlin", 1'729'990'799, 1'729'990'800, -3599}),
    [](const ::testing::TestParamInfo<LaterConversionCase>& info) { return info.param.name; });

TEST(PreciseClock, AReadingConvertsAsNowAndCountsTheMonotonicNanoseconds) {
    PreciseClock clock;
    const ClockReading first = clock.read();
    const double before = clock.now();
    ClockReading later = first;
    // Only the steady part moves while the wall time stays, so the difference of 1 must come from
    // the steady counter.
    later.steadyNanoseconds += 1;
    EXPECT_EQ(clock.nanosecondsBetween(first, later), 1);
    EXPECT_LE(clock.dateValue(first), before);
    EXPECT_EQ(clock.dateValue(first), clock.dateValue(first));
    // Equality is allowed: near today's dates, neighbouring doubles lie about 630 ns apart, so one
    // nanosecond may vanish in the date value.
    EXPECT_GE(clock.dateValue(later), clock.dateValue(first));
}

}  // namespace
}  // namespace tolvarin
