// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvarin {
namespace {

TEST(SystemRandom, FractionsStayBelowOne) {
    SystemRandom random;
    // Each starts at the far end, so the first value drawn replaces both.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const float value = random.Rnd();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Among 200000 evenly spread values, missing the lowest or highest hundredth is practically
    // impossible.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST(SystemRandom, ReseedsInQuickSuccessionGiveDifferentSequences) {
    SystemRandom random;
    std::vector<std::vector<float>> sequences;
    for (int seed = 0; seed < 5; ++seed) {
        random.Randomize();
        std::vector<float> sequence(4);
        for (float& value : sequence) value = random.Rnd();
        // Each new sequence is compared with all earlier ones, ten pairs in all, so a repeat is
        // caught even when it is not the previous one.
        for (const auto& earlier : sequences) EXPECT_NE(sequence, earlier);
        sequences.push_back(sequence);
    }
}

}  // namespace
}  // namespace tolvarin
