// SPDX-License-Identifier: GPL-3.0-or-later
// Where a workload's pass stamps its portions: exactly where the single copy loop stamps, for
// whole and fractional files per portion, and how the writers share a portion's files.
#include "engine/workload_plan.h"
#include "engine/number_conversion.h"
#include "trap/vb_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolvarin {
namespace {

struct PlanCase {
    const char* name;
    double filesPerPortion;
    double portions;
    std::int32_t lastBoundary;
    std::int64_t files;
    std::vector<std::int64_t> firsts;           // the first file of each portion
    std::vector<std::int32_t> startBoundaries;  // stamped before it
    std::int32_t endBoundary;                   // stamped after the last file
    double endNumber;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class PassPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PassPlanTest, StampsWhereTheSingleCopyLoopStamps) {
    const PlanCase& c = GetParam();
    int line = 0;
    const PassPlan plan =
        planPass(c.filesPerPortion, c.filesPerPortion * c.portions, c.lastBoundary, line);
    EXPECT_EQ(plan.files, c.files);
    std::vector<std::int64_t> firsts;
    std::vector<std::int32_t> starts;
    std::int64_t next = 0;
    for (const PlannedPortion& portion : plan.portions) {
        firsts.push_back(portion.first);
        starts.push_back(portion.startBoundary);
        EXPECT_EQ(portion.first, next);  // the portions follow one another without a gap
        next = portion.end;
    }
    EXPECT_EQ(next, c.files);
    EXPECT_EQ(firsts, c.firsts);
    EXPECT_EQ(starts, c.startBoundaries);
    for (std::size_t k = 0; k + 1 < plan.portions.size(); ++k) {
        EXPECT_EQ(plan.portions[k].endBoundary, plan.portions[k + 1].startBoundary);
    }
    EXPECT_EQ(plan.portions.back().endBoundary, c.endBoundary);
    EXPECT_DOUBLE_EQ(plan.portions.back().endNumber, c.endNumber);
}

INSTANTIATE_TEST_SUITE_P(
    WorkloadPlan, PassPlanTest,
    ::testing::Values(
        PlanCase{"OneFileAPortion", 1, 3, 3, 3, {0, 1, 2}, {0, 1, 2}, 3, 3},
        PlanCase{"WholePortions", 10000, 3, 3, 30000, {0, 10000, 20000}, {0, 1, 2}, 3, 3},
        // 30001.2 files: the counter stops at 30000, so a fourth portion of one file begins
        // at boundary 3 and the end stamp lands on that boundary again.
        PlanCase{"FractionalFilesPerPortion",
                 10000.4,
                 3,
                 3,
                 30001,
                 {0, 10000, 20000, 30000},
                 {0, 1, 2, 3},
                 3,
                 30001.2 / 10000.4},
        // 2.5 portions: the end stamp goes to the boundary after the last one stamped.
        PlanCase{
            "FractionalPortionCount", 10000, 2.5, 2, 25000, {0, 10000, 20000}, {0, 1, 2}, 2, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkloadPlan, FilesPerPortionRoundingToNoneFailsAsTheCopyLoopDoes) {
    int line = 0;
    try {
        planPass(0.4, 3, 3, line);
        FAIL() << "no error";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrInvalidCall);
        EXPECT_EQ(line, 71);
    }
}

TEST(WorkloadPlan, ABoundaryPastTheTableFailsAsTheCopyLoopDoes) {
    int line = 0;
    try {
        planPass(1, 5, 3, line);
        FAIL() << "no error";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), kErrSubscriptOutOfRange);
        EXPECT_EQ(line, 72);
    }
}

TEST(WorkloadPlan, WritersShareEveryFileOfAPortionOnceInOrder) {
    for (const std::int64_t length : {0, 1, 7, 10000, 10001}) {
        for (int writers = 1; writers <= 9; ++writers) {
            PlannedPortion portion;
            portion.first = 500;
            portion.end = 500 + length;
            std::int64_t next = portion.first;
            std::int64_t smallest = length, largest = 0;
            for (int w = 0; w < writers; ++w) {
                const FileRange share = writerShare(portion, w, writers);
                EXPECT_EQ(share.first, next);
                next = share.end;
                smallest = std::min(smallest, share.end - share.first);
                largest = std::max(largest, share.end - share.first);
            }
            EXPECT_EQ(next, portion.end) << length << " files, " << writers << " writers";
            EXPECT_LE(largest - smallest, 1) << length << " files, " << writers << " writers";
        }
    }
}

TEST(WorkloadPlan, FoldersHoldAtMostTheirLimit) {
    EXPECT_EQ(foldersFor(0, 100), 1);
    EXPECT_EQ(foldersFor(100, 100), 1);
    EXPECT_EQ(foldersFor(101, 100), 2);
    EXPECT_EQ(foldersFor(15000, 7000), 3);
    EXPECT_EQ(foldersFor(15000, 0), 1);
}

TEST(WorkloadPlan, FolderNamesAreNumberedFromOne) {
    FolderNames names;
    names.build("Поток", 12);
    ASSERT_EQ(names.size(), 12);
    EXPECT_STREQ(names.at(0), "Поток1");
    EXPECT_STREQ(names.at(11), "Поток12");
}

TEST(ChunkToClaim, HalfAnEvenShareOfWhatIsLeftAtMostAFewFilesAndAtLeastOne) {
    EXPECT_EQ(chunkToClaim(10000, 14), kMostFilesAClaim);
    EXPECT_EQ(chunkToClaim(16 * 14, 14), 8);
    EXPECT_EQ(chunkToClaim(100, 14), 3);
    EXPECT_EQ(chunkToClaim(28, 14), 1);
    EXPECT_EQ(chunkToClaim(27, 14), 1);
    EXPECT_EQ(chunkToClaim(1, 4), 1);
    // One writer takes the portion at once.
    EXPECT_EQ(chunkToClaim(10000, 1), 10000);
    // Claimed so until none is left, the chunks cover the portion once, never more than the
    // most a claim takes, shrinking to single files at the end.
    std::int64_t left = 10000;
    int claims = 0;
    std::int64_t last = 0;
    std::int64_t largest = 0;
    while (left > 0) {
        last = chunkToClaim(left, 14);
        largest = std::max(largest, last);
        left -= last;
        ++claims;
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(largest, kMostFilesAClaim);
    EXPECT_LT(claims, 10000 / kMostFilesAClaim + 14 * 20);
}

}  // namespace
}  // namespace tolvarin
