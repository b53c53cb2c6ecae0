// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvarin::mpi {
namespace {

// What a run draws: a re-seed before each fraction, as for a folder and each target name.
std::vector<float> draws(GroupRandom& random, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        random.Randomize();
        values.push_back(random.Rnd());
    }
    return values;
}

TEST(GroupRandom, ProcessesWithTheGroupsSeedDrawAlike) {
    GroupRandom here(12345);
    GroupRandom there(12345);
    EXPECT_EQ(draws(here, 1000), draws(there, 1000));
}

TEST(GroupRandom, AnotherGroupDrawsOtherwiseAndReSeedsGiveNewFractions) {
    GroupRandom one(1);
    GroupRandom other(2);
    const std::vector<float> mine = draws(one, 1000);
    EXPECT_NE(mine, draws(other, 1000));
    int repeats = 0;
    for (std::size_t i = 1; i < mine.size(); ++i) repeats += mine[i] == mine[i - 1];
    EXPECT_LT(repeats, 5);
    for (const float value : mine) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 1.0f);
    }
}

}  // namespace
}  // namespace tolvarin::mpi
