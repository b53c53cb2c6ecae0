// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/statistics.h"
#include "results/latency_histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvarin {
namespace {

// Checks the summary figures of a list of doubles and the percentiles, bins and merging of a
// latency histogram. The table of cases feeds one parameterized test, which compares each figure
// with a value worked out by hand; a missing stddev in a case means that none may be returned. The
// histogram tests each fill their own objects with known nanosecond values, so the expected ranks
// and bins follow from the input.
struct StatisticsCase {
    const char* name;
    std::vector<double> values;
    int count;
    double min, median, mean, max;
    std::optional<double> stddev;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatisticsCase; failures then show the case's name.
void PrintTo(const StatisticsCase& c, std::ostream* out) { *out << c.name; }

class StatisticsOf : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticsOf, GivesTheFiveFiguresOfTheFiniteValues) {
    const StatisticsCase& c = GetParam();
    const std::optional<Statistics> s = statisticsOf(c.values);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, c.count);
    EXPECT_DOUBLE_EQ(s->min, c.min);
    EXPECT_DOUBLE_EQ(s->median, c.median);
    EXPECT_DOUBLE_EQ(s->mean, c.mean);
    EXPECT_DOUBLE_EQ(s->max, c.max);
    // Both must have a deviation or both lack one; the assertion ends the test before an empty
    // optional could be dereferenced below.
    ASSERT_EQ(s->stddev.has_value(), c.stddev.has_value());
    if (c.stddev) {
        EXPECT_NEAR(*s->stddev, *c.stddev, 1e-12);
    }
}

const double kInfinity = std::numeric_limits<double>::infinity();

// The deviation divides by n - 1: for 10, 16, 19, 11 the mean is 14, the squares add up to 54, and
// the root of 54 / 3 is 4.2426. A single value would divide by zero, so it has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsOf,
    ::testing::Values(
        StatisticsCase{"one", {4}, 1, 4, 4, 4, 4, std::nullopt},
        StatisticsCase{"odd", {3, 1, 2}, 3, 1, 2, 2, 3, 1.0},
        StatisticsCase{"even", {10, 16, 19, 11}, 4, 10, 13.5, 14, 19, 4.242640687119285},
        StatisticsCase{"equal", {2, 2, 2}, 3, 2, 2, 2, 2, 0.0},
        StatisticsCase{
            "infinite left out", {kInfinity, 1, 3, NAN}, 2, 1, 2, 2, 3, 1.4142135623730951}),
    [](const ::testing::TestParamInfo<StatisticsCase>& info) {
        // GoogleTest allows no spaces in test names, so "infinite left out" becomes
        // "infinite_left_out".
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST(StatisticsOf, NothingFiniteGivesNone) {
    EXPECT_FALSE(statisticsOf({}));
    EXPECT_FALSE(statisticsOf({kInfinity, NAN}));
}

TEST(LatencyHistogram, PercentilesLieWithinOnePerCentOfTheExactOnes) {
    LatencyHistogram h;
    for (std::uint64_t v = 1; v <= 100000; ++v) h.record(v * 1000);  // 1 us to 100 ms
    EXPECT_EQ(h.count(), 100000u);
    EXPECT_EQ(h.max(), 100000u * 1000);
    for (const double q : {0.5, 0.9, 0.99, 0.999}) {
        const double exact = q * 100000 * 1000;
        // The estimate may err upwards only: for q = 0.5 the exact value is 50000000, and up to
        // 50500000 passes.
        EXPECT_GE(static_cast<double>(h.percentile(q)), exact) << q;
        EXPECT_LE(static_cast<double>(h.percentile(q)), exact * 1.01) << q;
    }
    EXPECT_EQ(h.percentile(1.0), h.max());
}

TEST(LatencyHistogram, SmallValuesAreExactAndThePercentileNeverPassesTheMaximum) {
    LatencyHistogram h;
    h.record(0);
    h.record(7);
    h.record(100);
    // Of three values, 0.34 * 3 = 1.02 reaches past the first, so the second, 7, is the answer.
    EXPECT_EQ(h.percentile(0.34), 7u);
    EXPECT_EQ(h.percentile(0.999), 100u);
    h.record(1'000'003);
    EXPECT_EQ(h.percentile(1.0), 1'000'003u);
}

TEST(LatencyHistogram, PowerOfTwoBinsCountEveryCopyFromTheFirstFilledBinToTheLast) {
    LatencyHistogram h;
    h.record(1500);  // 1024..2048
    h.record(1600);
    h.record(9000);  // 8192..16384
    const std::vector<LatencyHistogram::Bin> bins = h.powerOfTwoBins();
    // The bins start at 1024, 2048, 4096 and 8192; the two empty ones between stay in the list.
    ASSERT_EQ(bins.size(), 4u);
    EXPECT_EQ(bins.front().fromNanoseconds, 1024u);
    EXPECT_EQ(bins.front().count, 2u);
    EXPECT_EQ(bins[1].count, 0u);
    EXPECT_EQ(bins[2].count, 0u);
    EXPECT_EQ(bins.back().fromNanoseconds, 8192u);
    EXPECT_EQ(bins.back().toNanoseconds, 16384u);
    EXPECT_EQ(bins.back().count, 1u);

    h.clear();
    EXPECT_EQ(h.count(), 0u);
    EXPECT_EQ(h.percentile(0.5), 0u);
    EXPECT_TRUE(h.powerOfTwoBins().empty());
}

// Two writers' histograms added up give the percentiles of all their copies in one.
TEST(LatencyHistogram, AddedUpHistogramsHoldTheCopiesOfBoth) {
    LatencyHistogram fast;
    LatencyHistogram slow;
    LatencyHistogram both;
    for (std::uint64_t v = 1; v <= 1000; ++v) {
        fast.record(v * 100);
        slow.record(v * 10000);
        both.record(v * 100);
        both.record(v * 10000);
    }
    fast.add(slow);
    EXPECT_EQ(fast.count(), 2000u);
    EXPECT_EQ(fast.max(), slow.max());
    // Compared without tolerance: merging must lose nothing against recording every value
    // directly.
    for (const double q : {0.5, 0.9, 0.99}) EXPECT_EQ(fast.percentile(q), both.percentile(q)) << q;
    EXPECT_EQ(slow.count(), 1000u);  // the one added stays as it was
}

}  // namespace
}  // namespace tolvarin
