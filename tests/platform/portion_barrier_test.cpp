// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portion_barrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/hang_guard.h"

namespace tolvarin {
namespace {

// Six threads go through 200 rounds together. The count of arrivals noted by each completion shows
// whether it ran too early, too late or more than once.
TEST(PortionBarrier, EachRoundsCompletionRunsOnceAfterEveryThreadHasArrived) {
    testing::HangGuard guard;
    constexpr int kThreads = 6;
    constexpr int kRounds = 200;
    PortionBarrier barrier(kThreads);
    std::atomic<int> arrivals{0};
    // Neither atomic nor locked: this relies on the barrier running one completion at a time and
    // finishing it before any thread is let go.
    std::vector<int> arrivalsAtCompletion;
    std::vector<int> passedEachRound(kRounds, 0);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // Counted before arriving, so the last arrival of a round finds all six counted,
                // and nobody can have counted for the next round yet.
                ++arrivals;
                ASSERT_TRUE(barrier.arriveAndWait(
                    [&] { arrivalsAtCompletion.push_back(arrivals.load()); }));
                // Nobody leaves a round before its completion has run.
                EXPECT_EQ(arrivalsAtCompletion.size(), static_cast<std::size_t>(round) + 1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(arrivalsAtCompletion.size(), static_cast<std::size_t>(kRounds));
    for (int round = 0; round < kRounds; ++round) {
        // Round 0 must have noted 6 arrivals and round 199 must have noted 1200.
        EXPECT_EQ(arrivalsAtCompletion[static_cast<std::size_t>(round)], kThreads * (round + 1));
    }
}

// Early arrivals first watch the round, then sleep: a round that ends long after they stopped
// watching still lets them go, after its completion, and one broken then lets them go with false.
TEST(PortionBarrier, ArrivalsThatStoppedWatchingAreWokenByTheRoundsEndOrItsBreaking) {
    testing::HangGuard guard;
    for (const bool breakIt : {false, true}) {
        // Two threads arrive early; this thread is the third and either ends the round or breaks
        // it.
        PortionBarrier barrier(3);
        std::atomic<int> completions{0};
        std::atomic<int> wentOn{0};
        std::vector<std::thread> threads;
        threads.reserve(2);
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&] {
                if (barrier.arriveAndWait([&] { ++completions; })) {
                    EXPECT_EQ(completions.load(), 1);
                    ++wentOn;
                }
            });
        }
        // Twenty times the watching time gives the two threads ample time to arrive and go to
        // sleep.
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(20 * PortionBarrier::kWatchNanoseconds));
        if (breakIt) {
            barrier.breakBarrier();
        } else {
            EXPECT_TRUE(barrier.arriveAndWait([&] { ++completions; }));
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wentOn.load(), breakIt ? 0 : 2);
        // A broken round never runs its completion.
        EXPECT_EQ(completions.load(), breakIt ? 0 : 1);
    }
}

TEST(PortionBarrier, AWatcherSeesTheRoundsGoByWithoutTakingPart) {
    testing::HangGuard guard;
    // Only the two threads count as parties; the watching test thread does not.
    PortionBarrier barrier(2);
    std::vector<std::thread> threads;
    threads.reserve(2);
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) barrier.arriveAndWait();
        });
    }
    std::uint64_t seen = 0;
    while (seen < 50) {
        // Returns the number of rounds done once it exceeds the one given. Several may pass
        // between two calls: from 0 it may give 3, and the next call then asks for more than 3.
        const std::uint64_t now = barrier.awaitRoundsPast(seen);
        EXPECT_GT(now, seen);
        seen = now;
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(seen, 50u);
}

TEST(PortionBarrier, BreakingLetsTheWaitingAndTheLaterArrivalsGo) {
    testing::HangGuard guard;
    // Only two threads arrive for three places, so the round can end only by being broken.
    PortionBarrier barrier(3);
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    threads.reserve(2);
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            if (!barrier.arriveAndWait()) ++released;
        });
    }
    // This may happen before or after the threads arrive; either way they must get false.
    barrier.breakBarrier();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(barrier.arriveAndWait());
    EXPECT_TRUE(barrier.broken());
    // No round was completed, so the answer stays 0, and on a broken barrier the call returns
    // instead of waiting for one.
    EXPECT_EQ(barrier.awaitRoundsPast(0), 0u);
}

}  // namespace
}  // namespace tolvarin
