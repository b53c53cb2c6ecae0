// SPDX-License-Identifier: GPL-3.0-or-later
// The stamps of the timed copies are only the clock's readings there; their local date-time
// values are worked out after the copies (the single loop) or on the run's own thread (the
// writers'), and come out as they always did.
#include "fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tolvarin {
namespace {

using testing::FakeClock;
using testing::ForwardingFileSystem;
using testing::RunRig;

// The real file system, noting at every copy how many conversions the clock has made so far.
class ConversionWatch final : public ForwardingFileSystem {
public:
    explicit ConversionWatch(const FakeClock& clock) : clock_(clock) {}
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        struct Batch final : CopyBatch {
            Batch(std::unique_ptr<CopyBatch> real, ConversionWatch& watch)
                : real_(std::move(real)), watch_(watch) {}
            int CopyFileA(const char* name) override {
                watch_.conversionsAtCopy.back().push_back(watch_.clock_.conversions);
                return real_->CopyFileA(name);
            }
            std::unique_ptr<CopyBatch> real_;
            ConversionWatch& watch_;
        };
        conversionsAtCopy.emplace_back();
        return std::make_unique<Batch>(ForwardingFileSystem::beginCopies(source, folder), *this);
    }

    std::vector<std::vector<int>> conversionsAtCopy;  // per pass, per copy

private:
    const FakeClock& clock_;
};

TEST(StampConversion, TheSingleLoopConvertsNoStampWhileItCopies) {
    RunRig plain;
    plain.clock.stepPerReadingMs = 400;
    ASSERT_EQ(plain.run(), RunOutcome::Completed);

    RunRig rig;
    rig.clock.stepPerReadingMs = 400;
    ConversionWatch watch(rig.clock);
    rig.fileSystem = &watch;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);

    // 2 passes of 3 portions of one file: between a pass's first copy and its last, no stamp
    // became a date-time value, though four were taken around them.
    ASSERT_EQ(watch.conversionsAtCopy.size(), 2u);
    for (const std::vector<int>& pass : watch.conversionsAtCopy) {
        ASSERT_EQ(pass.size(), 3u);
        EXPECT_EQ(pass.front(), pass.back());
    }
    EXPECT_GT(watch.conversionsAtCopy[1].front(), watch.conversionsAtCopy[0].back());
    // The same stamps, lines and log as ever: every reading converted once, in its order.
    EXPECT_EQ(rig.clock.readings, plain.clock.readings);
    EXPECT_EQ(rig.lines(), plain.lines());
    EXPECT_EQ(rig.logBytes(), plain.logBytes());
}

TEST(StampConversion, AFailedCopyStillShowsTheStampsTakenBeforeIt) {
    RunRig rig;
    rig.clock.stepPerReadingMs = 1000;
    testing::FailingCopies failing(5);  // the second copy of the second pass
    rig.fileSystem = &failing;
    ModeFlags flags;
    flags.testMany_Mode = true;
    ASSERT_EQ(rig.run(flags), RunOutcome::CopyFailure);
    const QStringList lines = rig.lines();
    // Pass 2's start and its first portion line, then the failure's line after them.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 3].startsWith(QStringLiteral("Проход 2, старт прохода - ")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Проход 2, порция 1 - ")));
}

TEST(StampConversion, WritersLeaveTheStampsConversionsToTheRunsThread) {
    RunRig plain;
    ASSERT_EQ(plain.run(), RunOutcome::Completed);

    RunRig rig;
    rig.workload.threads = 3;
    ASSERT_EQ(rig.run(), RunOutcome::Completed);
    EXPECT_EQ(rig.clock.conversionsOnOtherThreads.load(), 0);
    EXPECT_GT(rig.clock.conversions, 0);
    EXPECT_EQ(rig.clock.readings, plain.clock.readings);
    EXPECT_EQ(rig.lines(), plain.lines());
}

}  // namespace
}  // namespace tolvarin
