// SPDX-License-Identifier: GPL-3.0-or-later
// The timed copies: every copy of the single copy loop and of a workload's create phase is timed
// once, by the writer that made it, and its duration reaches the sink after the copies.
#include "engine/copy_latencies.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <vector>

namespace tolvarin {
namespace {

using testing::RunRig;

// Counts each writer's durations, and those that are not positive; a writer's slot is written
// by that writer's thread alone.
class CountingSink final : public CopyLatencySink {
public:
    void passStarting(int writers) override {
        passWriters.push_back(writers);
        if (copies.size() < static_cast<std::size_t>(writers)) {
            copies.resize(static_cast<std::size_t>(writers), 0);
            notPositive.resize(static_cast<std::size_t>(writers), 0);
            batches.resize(static_cast<std::size_t>(writers));
        }
    }
    void take(int writer, const std::int64_t* nanoseconds, std::size_t count) noexcept override {
        const auto w = static_cast<std::size_t>(writer);
        copies[w] += count;
        batches[w].push_back(count);
        for (std::size_t k = 0; k < count; ++k) {
            if (nanoseconds[k] <= 0) ++notPositive[w];
        }
    }
    std::vector<int> passWriters;
    std::vector<std::size_t> copies;
    std::vector<std::size_t> notPositive;
    std::vector<std::vector<std::size_t>> batches;
};

TEST(CopyDurations, HandsOnAFullBufferAndTheRestAtTheFlush) {
    CountingSink sink;
    sink.passStarting(1);
    {
        CopyDurations durations(sink, 0, 10, 4);
        for (int k = 1; k <= 10; ++k) durations.add(k);
        EXPECT_EQ(sink.batches[0], (std::vector<std::size_t>{4, 4}));
        durations.flush();
        durations.flush();  // nothing held: nothing handed on
        EXPECT_EQ(sink.batches[0], (std::vector<std::size_t>{4, 4, 2}));
        durations.add(5);
    }
    // What is still held when the buffer goes reaches the sink too.
    EXPECT_EQ(sink.batches[0], (std::vector<std::size_t>{4, 4, 2, 1}));
    EXPECT_EQ(sink.copies[0], 11u);
    EXPECT_EQ(sink.notPositive[0], 0u);
}

TEST(CopyDurations, HoldsAPassOfFewFilesWhole) {
    CountingSink sink;
    sink.passStarting(1);
    CopyDurations durations(sink, 0, 2.5, CopyDurations::mostHeldPerWriter(1));
    for (int k = 0; k < 3; ++k) durations.add(1);
    durations.add(1);  // a fourth copy is past the buffer: the three go on first
    EXPECT_EQ(sink.batches[0], (std::vector<std::size_t>{3}));
    EXPECT_GE(CopyDurations::mostHeldPerWriter(1024), 1000u);
}

struct TimedCase {
    const char* name;
    int threads;
    SyncMode sync;
    bool phases;
    std::int64_t filesPerDir;
};

void PrintTo(const TimedCase& c, std::ostream* out) { *out << c.name; }

class TimedCopiesTest : public ::testing::TestWithParam<TimedCase> {};

TEST_P(TimedCopiesTest, EveryCopyIsTimedOnceByTheWriterThatMadeIt) {
    const TimedCase& c = GetParam();
    RunRig rig;
    rig.settings.Text_Portion_Count = QStringLiteral("6");  // of 1 file, 2 passes: 12 copies
    rig.workload.threads = c.threads;
    rig.workload.sync = c.sync;
    rig.workload.stat = c.phases;
    rig.workload.remove = c.phases;
    rig.workload.filesPerDir = c.filesPerDir;
    rig.workload.timeMkdir = c.filesPerDir > 0;
    CountingSink sink;
    rig.latencies = &sink;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    const int writers = std::max(c.threads, 1);
    EXPECT_EQ(sink.passWriters, (std::vector<int>{writers, writers}));
    ASSERT_EQ(sink.copies.size(), static_cast<std::size_t>(writers));
    EXPECT_EQ(std::accumulate(sink.copies.begin(), sink.copies.end(), std::size_t{0}), 12u);
    for (int w = 0; w < writers; ++w) {
        EXPECT_EQ(sink.notPositive[static_cast<std::size_t>(w)], 0u) << "writer " << w;
        if (!rig.workload.active()) continue;
        std::size_t made = 0;
        for (const WorkloadPassRecord& pass : rig.workloadRecord.passes) {
            const std::vector<std::int64_t>& own =
                pass.writerPortionFiles[static_cast<std::size_t>(w)];
            made +=
                static_cast<std::size_t>(std::accumulate(own.begin(), own.end(), std::int64_t{0}));
        }
        EXPECT_EQ(sink.copies[static_cast<std::size_t>(w)], made) << "writer " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CopyLatencies, TimedCopiesTest,
    ::testing::Values(TimedCase{"SingleCopyLoop", 0, SyncMode::None, false, 0},
                      TimedCase{"OneThread", 1, SyncMode::None, false, 0},
                      TimedCase{"ThreeThreads", 3, SyncMode::None, false, 0},
                      TimedCase{"Fsync", 0, SyncMode::Fsync, false, 0},
                      TimedCase{"ThreadsAndSyncfs", 2, SyncMode::Syncfs, false, 0},
                      // The stat and delete phases go over the copies without timing them.
                      TimedCase{"ThreadsAndPhases", 2, SyncMode::None, true, 0},
                      TimedCase{"FoldersMadeInTheTime", 2, SyncMode::None, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarin
