// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/change_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolvarin {
namespace {

constexpr double kFiles = 10000;

// A pass of portions of kFiles each, written at `rates` (files per second), portion 1 first; a
// rate of 0 stands for a portion the clock saw take no time.
std::vector<double> secondsAt(const std::vector<double>& rates) {
    std::vector<double> seconds;
    seconds.reserve(rates.size());
    for (const double rate : rates) seconds.push_back(rate > 0 ? kFiles / rate : 0.0);
    return seconds;
}

struct Case {
    std::string name;
    std::vector<double> seconds;
    std::vector<double> files;  // empty: kFiles in every portion
    bool found;
    int portion;  // when found
    double rateBefore;
    double rateAfter;
    bool steady;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ChangePointCases : public ::testing::TestWithParam<Case> {};

TEST_P(ChangePointCases, FindsTheSustainedFallAndTheSteadyState) {
    const Case& c = GetParam();
    std::vector<double> files = c.files;
    if (files.empty()) files.assign(c.seconds.size(), kFiles);
    const PassChange change = changePointOf(c.seconds, files);
    EXPECT_EQ(change.found, c.found);
    EXPECT_EQ(change.steady, c.steady);
    EXPECT_EQ(change.steadyRate.has_value(), c.steady);
    if (!c.found || !change.found) return;
    EXPECT_EQ(change.portion, c.portion);
    EXPECT_DOUBLE_EQ(change.filesBefore, (c.portion - 1) * kFiles);
    EXPECT_NEAR(change.rateBefore, c.rateBefore, 1e-6);
    EXPECT_NEAR(change.rateAfter, c.rateAfter, 1e-6);
}

const std::vector<double> kDropAfterSix =
    secondsAt({3000, 9800, 9800, 9900, 9700, 9800, 2100, 2100, 2000, 2200, 2100, 2100, 2100});

INSTANTIATE_TEST_SUITE_P(
    Passes, ChangePointCases,
    ::testing::Values(
        Case{"flat",
             secondsAt({5000, 9000, 9000, 9000, 9000, 9000, 9000, 9000}),
             {},
             false,
             0,
             0,
             0,
             true},
        Case{"drop after six", kDropAfterSix, {}, true, 7, 9800, 2100, true},
        // The first portion is left out: a slow start is no fall.
        Case{"slow first portion",
             secondsAt({900, 9000, 9000, 9000, 9000, 9000, 9000}),
             {},
             false,
             0,
             0,
             0,
             true},
        Case{"dip that recovers",
             secondsAt({9000, 9000, 9000, 9000, 2000, 2000, 2000, 9000, 9000, 9000}),
             {},
             false,
             0,
             0,
             0,
             false},
        Case{"one slow portion is no fall",
             secondsAt({9000, 9000, 9000, 9000, 9000, 9000, 9000, 2000}),
             {},
             false,
             0,
             0,
             0,
             false},
        // Below the share, the noise after the fall does not hide it; above it, nothing fell.
        Case{"noisy fall",
             secondsAt({9000, 8000, 10000, 9500, 8500, 3000, 1500, 2500, 1800, 2200, 2900}),
             {},
             true,
             6,
             9000,
             2350,
             false},
        Case{"noise without a fall",
             secondsAt({9000, 8000, 10000, 6000, 8500, 5500, 9000, 7000, 10000, 6500}),
             {},
             false,
             0,
             0,
             0,
             false},
        // A whole-second clock: the fast portions read 0 seconds and have no rate, so nothing
        // before the 1-second portions can be told and no fall is found.
        Case{"whole-second zeros before", {0, 0, 0, 0, 0, 1, 1, 1, 1}, {}, false, 0, 0, 0, false},
        // A 0-second portion after the fall is no slow portion: the fall is found after it.
        Case{"whole-second zero after the fall",
             {1, 1, 1, 1, 1, 0, 4, 4, 4, 4},
             {},
             true,
             7,
             10000,
             2500,
             false},
        Case{"too few portions",
             secondsAt({9000, 9000, 9000, 2000, 2000}),
             {},
             false,
             0,
             0,
             0,
             false},
        Case{"just enough portions",
             secondsAt({9000, 9000, 9000, 2000, 2000, 2000}),
             {},
             true,
             4,
             9000,
             2000,
             false},
        // The time limit ended the pass in portion 9: the portions it never reached hold no file.
        Case{"time limit",
             secondsAt({9000, 9000, 9000, 9000, 9000, 2000, 2000, 2000, 2000, 0, 0}),
             {kFiles, kFiles, kFiles, kFiles, kFiles, kFiles, kFiles, kFiles, 4000, 0, 0},
             true,
             6,
             9000,
             2000,
             false},
        Case{"steady within a tenth of the mean",
             secondsAt({5000, 9000, 9500, 8600, 9100, 9400, 8800}),
             {},
             false,
             0,
             0,
             0,
             true},
        Case{"not steady beyond a tenth of the mean",
             secondsAt({5000, 10000, 10000, 10000, 10000, 10000, 7800}),
             {},
             false,
             0,
             0,
             0,
             false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace tolvarin
