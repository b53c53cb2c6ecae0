// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/pass_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <vector>

namespace tolvarin {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// `passes` passes of three portions of 0.1 s, but for the passes in `slow` (0.3 s) and `fast`
// (0.05 s).
std::vector<std::vector<double>> passesOf(std::size_t passes, std::size_t slow, std::size_t fast) {
    std::vector<std::vector<double>> seconds(passes, std::vector<double>{0.1, 0.1, 0.1});
    seconds[slow] = {0.3, 0.3, 0.3};
    seconds[fast] = {0.05, 0.05, 0.05};
    return seconds;
}

struct ThinningCase {
    const char* name;
    std::size_t passes;
    std::size_t most;
    std::size_t slow;
    std::size_t fast;
};

void PrintTo(const ThinningCase& c, std::ostream* out) { *out << c.name; }

class PassesToDraw : public ::testing::TestWithParam<ThinningCase> {};

TEST_P(PassesToDraw, KeepTheEndsAndTheExtremesWithinTheBound) {
    const ThinningCase& c = GetParam();
    const std::vector<std::size_t> drawn = passesToDraw(passesOf(c.passes, c.slow, c.fast), c.most);
    const std::size_t bound = std::max<std::size_t>(c.most, 4);
    if (c.passes <= bound) {
        EXPECT_EQ(drawn.size(), c.passes);
    } else {
        // The slowest and the fastest may be among those spread evenly.
        EXPECT_LE(drawn.size(), bound);
        EXPECT_GE(drawn.size(), bound - 2);
    }
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
    for (const std::size_t kept : {std::size_t{0}, c.passes - 1, c.slow, c.fast}) {
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), kept), drawn.end()) << kept;
    }
}

INSTANTIATE_TEST_SUITE_P(Thinning, PassesToDraw,
                         ::testing::Values(ThinningCase{"FewerThanTheBound", 5, 24, 1, 3},
                                           ThinningCase{"AsManyAsTheBound", 24, 24, 23, 0},
                                           ThinningCase{"OneMore", 25, 24, 12, 13},
                                           ThinningCase{"TenThousand", 10000, 24, 4321, 7777},
                                           ThinningCase{"ExtremesAtTheEnds", 60000, 24, 0, 59999},
                                           ThinningCase{"BoundBelowFour", 100, 2, 50, 51}),
                         [](const ::testing::TestParamInfo<ThinningCase>& info) {
                             return info.param.name;
                         });

TEST(PassesToDraw, SpreadTheOthersEvenly) {
    std::vector<std::vector<double>> seconds = passesOf(1000, 0, 999);
    const std::vector<std::size_t> drawn = passesToDraw(seconds, 12);
    // Ten evenly from 0 to 999, the slowest and the fastest being the ends.
    EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 111, 222, 333, 444, 555, 666, 777, 888, 999}));
}

TEST(PassesToDraw, CompareAPassInProgressByItsAveragePortion) {
    std::vector<std::vector<double>> seconds = passesOf(100, 10, 20);
    // Pass 31 is the longest in sum, pass 100 (in progress) the slowest by its portions.
    seconds[30] = {0.2, 0.2, 0.2, 0.2, 0.2, 0.2};
    seconds[99] = {0.5};
    // Untimed throughout: neither slowest nor fastest.
    seconds[40] = {kNone, kNone, kNone};
    seconds[50] = {kNone, 0.01, kNone};
    const std::vector<std::size_t> drawn = passesToDraw(seconds, 6);
    EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 33, 50, 66, 99}));
}

TEST(SpreadOfPasses, HoldsEveryPassAtEveryPortionInTheShownQuantity) {
    RunChartData run;
    run.filesPerPortion = 100;
    run.portions = 4;
    run.passSeconds = {{0.2, 0.1, kNone, kNone}, {0.4, 0.5, kNone}, {0.1, 0.25}, {}};
    const std::vector<PortionSpread> seconds =
        spreadOfPasses(run, ChartQuantity::SecondsPerPortion);
    // No pass timed portions 3 and 4: they have no spread.
    ASSERT_EQ(seconds.size(), 2u);
    EXPECT_EQ(seconds[0].portion, 1);
    EXPECT_EQ(seconds[0].low, 0.1);
    EXPECT_EQ(seconds[0].high, 0.4);
    EXPECT_EQ(seconds[1].portion, 2);
    EXPECT_EQ(seconds[1].low, 0.1);
    EXPECT_EQ(seconds[1].high, 0.5);

    // A portion that took no time has no rate; the longest portion is the lowest rate.
    run.passSeconds[2][1] = 0;
    const std::vector<PortionSpread> rates = spreadOfPasses(run, ChartQuantity::FilesPerSecond);
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].low, 100 / 0.4);
    EXPECT_EQ(rates[0].high, 100 / 0.1);
    EXPECT_EQ(rates[1].low, 100 / 0.5);
    EXPECT_EQ(rates[1].high, 100 / 0.1);
}

}  // namespace
}  // namespace tolvarin
