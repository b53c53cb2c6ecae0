// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/portion_feed.h"
#include "engine/run_progress.h"
#include "fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolvarin {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RunRig;
using ::testing::SizeIs;

// A clock whose readings step by 0.25, 0.5, 1.25, 0.25 ... seconds in turn, so that portions
// take different times, and which keeps every reading it gave.
class SteppingClock final : public Clock {
public:
    double now() override {
        static constexpr double kSteps[] = {250, 500, 1250};
        ms_ += kSteps[readings.size() % 3];
        readings.push_back(ms_ / 1000.0 / kSecondsPerDay);
        return readings.back();
    }
    void Sleep(unsigned milliseconds) override { ms_ += milliseconds; }

    std::vector<double> readings;

private:
    double ms_ = 3'900'000'000'000.0;
};

// The durations a run took from its clock's readings: the run reads the clock only to wait for
// its start and at portion boundaries, so the last passes × (portions + 1) readings are the
// boundaries' stamps, pass by pass.
std::vector<std::vector<double>> durationsOfTheStamps(const std::vector<double>& readings,
                                                      int passes, int portions) {
    const auto stamps = static_cast<std::size_t>(passes) * static_cast<std::size_t>(portions + 1);
    std::vector<std::vector<double>> durations(static_cast<std::size_t>(passes));
    const std::size_t first = readings.size() - stamps;
    for (int p = 0; p < passes; ++p) {
        for (int k = 1; k <= portions; ++k) {
            const std::size_t at = first + static_cast<std::size_t>(p * (portions + 1) + k);
            durations[static_cast<std::size_t>(p)].push_back((readings[at] - readings[at - 1]) *
                                                             kSecondsPerDay);
        }
    }
    return durations;
}

RunOutcome runWith(RunRig& rig, Clock& clock, RunProgress& progress) {
    RunEnvironment environment{*rig.fileSystem, clock,       rig.tone,   rig.random,
                               rig.prompt,      rig.results, rig.window, rig.programFolder.path(),
                               rig.locale,      progress};
    return Command_Test_One_Click(rig.settings, {}, environment);
}

TEST(PortionFeed, HoldsEveryPassesDurationsAsTheRunTookThem) {
    RunRig rig;
    rig.settings.Text_Portion_Count = QStringLiteral("4");
    rig.settings.Text_Measurement_Count = QStringLiteral("3");
    SteppingClock clock;
    RunProgress progress;
    progress.portionStamps.setRecording(true);
    ASSERT_EQ(runWith(rig, clock, progress), RunOutcome::Completed);

    const PortionFeed::Snapshot snapshot = progress.portionStamps.snapshot();
    const std::vector<std::vector<double>> expected = durationsOfTheStamps(clock.readings, 3, 4);
    ASSERT_EQ(snapshot.passSeconds.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        // Bit for bit: the feed subtracts the same stamps in the same way as the run.
        EXPECT_EQ(snapshot.passSeconds[p], expected[p]) << "pass " << p + 1;
    }
    // The steps make the passes differ, so a pass mixed up with another would show.
    EXPECT_NE(snapshot.passSeconds[0], snapshot.passSeconds[1]);
    // Date-time values of today's dates carry durations to about a microsecond.
    EXPECT_NEAR(snapshot.passSeconds[0][0], 0.25, 1e-5);
    EXPECT_NEAR(snapshot.passSeconds[0][1], 0.5, 1e-5);
    EXPECT_NEAR(snapshot.passSeconds[0][2], 1.25, 1e-5);
    EXPECT_EQ(snapshot.firstStamp, clock.readings[clock.readings.size() - 15]);
    // The front-end says how the run ended; the run itself does not.
    EXPECT_FALSE(snapshot.runEnded);
}

TEST(PortionFeed, LeftOffItHoldsNothing) {
    RunRig rig;
    RunProgress progress;
    const std::uint64_t before = progress.portionStamps.version();
    ASSERT_EQ(rig.runWatched(progress), RunOutcome::Completed);
    EXPECT_THAT(progress.portionStamps.snapshot().passSeconds, IsEmpty());
    EXPECT_EQ(progress.portionStamps.version(), before);
}

TEST(PortionFeed, AFailedCopyLeavesThePortionsEndedBeforeIt) {
    RunRig rig;
    rig.clock.stepPerReadingMs = 1000;
    testing::FailingCopies failing(5);  // the second copy of the second pass
    rig.fileSystem = &failing;
    RunProgress progress;
    progress.portionStamps.setRecording(true);
    ModeFlags flags;
    flags.testMany_Mode = true;
    ASSERT_EQ(rig.runWatched(progress, flags), RunOutcome::CopyFailure);
    const PortionFeed::Snapshot snapshot = progress.portionStamps.snapshot();
    const auto second = DoubleNear(1.0, 1e-5);
    EXPECT_THAT(snapshot.passSeconds,
                ElementsAre(ElementsAre(second, second, second), ElementsAre(second)));
}

TEST(PortionFeed, ANewRunStartsEmptyAndStillRecords) {
    RunRig rig;
    rig.clock.stepPerReadingMs = 1000;
    RunProgress progress;
    progress.portionStamps.setRecording(true);
    ASSERT_EQ(rig.runWatched(progress), RunOutcome::Completed);
    progress.portionStamps.endRun(true);
    EXPECT_TRUE(progress.portionStamps.snapshot().analysed);

    progress.reset();
    PortionFeed::Snapshot snapshot = progress.portionStamps.snapshot();
    EXPECT_THAT(snapshot.passSeconds, IsEmpty());
    EXPECT_FALSE(snapshot.runEnded);
    EXPECT_FALSE(snapshot.analysed);
    EXPECT_EQ(snapshot.firstStamp, 0);

    ASSERT_EQ(rig.runWatched(progress), RunOutcome::Completed);
    snapshot = progress.portionStamps.snapshot();
    EXPECT_EQ(snapshot.passSeconds.size(), 2u);
}

TEST(PortionFeed, AReaderOnAnotherThreadSeesTheRunGrowAndEndComplete) {
    RunRig rig;
    rig.settings.Text_Portion_Count = QStringLiteral("50");
    rig.settings.Text_Measurement_Count = QStringLiteral("4");
    rig.clock.stepPerReadingMs = 1000;
    RunProgress progress;
    progress.portionStamps.setRecording(true);

    std::atomic<bool> done{false};
    std::size_t shrank = 0;
    std::size_t looks = 0;
    std::thread reader([&] {
        std::size_t seen = 0;
        while (!done.load()) {
            std::size_t portions = 0;
            for (const auto& pass : progress.portionStamps.snapshot().passSeconds) {
                portions += pass.size();
            }
            if (portions < seen) ++shrank;
            seen = portions;
            ++looks;
        }
    });
    const RunOutcome outcome = rig.runWatched(progress);
    done = true;
    reader.join();
    ASSERT_EQ(outcome, RunOutcome::Completed);
    EXPECT_EQ(shrank, 0u);
    EXPECT_GT(looks, 0u);
    const PortionFeed::Snapshot snapshot = progress.portionStamps.snapshot();
    ASSERT_EQ(snapshot.passSeconds.size(), 4u);
    for (const auto& pass : snapshot.passSeconds) {
        EXPECT_THAT(pass, SizeIs(50));
        EXPECT_THAT(pass, Each(DoubleNear(1.0, 1e-5)));
    }
}

}  // namespace
}  // namespace tolvarin
