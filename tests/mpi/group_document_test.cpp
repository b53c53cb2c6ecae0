// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group_document.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tolvarin::mpi {
namespace {

// 10 files a portion, 25 a pass: portion 3 holds 5. One pass, finished, in 1, 2 and 0.5 s.
RunRecord recordOfOnePass() {
    RunRecord record;
    record.shape = RunShape{10, 1, 3, 25};
    record.passes.push_back({0, 46000.5, {1.0, 2.0, 0.5}, {}});
    return record;
}

RankReport rank(int k, int status, bool failedByItself,
                std::vector<RankTimings::Portion> portions) {
    RankReport report;
    report.rank = k;
    report.host = QStringLiteral("node%1").arg(k);
    report.drive = QStringLiteral("/mnt/shared");
    report.status = status;
    report.failedByItself = failedByItself;
    report.timings.passWaitSeconds = {0.25};
    report.timings.portions = std::move(portions);
    return report;
}

QJsonObject at(const QJsonObject& object, const char* key, int index) {
    return object.value(QLatin1String(key)).toArray().at(index).toObject();
}

double number(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toDouble();
}

TEST(GroupDocument, SpreadsOverTheProcessesAndAggregatesTheirFiles) {
    const QJsonObject group =
        groupToJson(recordOfOnePass(),
                    {rank(0, 0, false, {{0, 1, 0.5, 0.5}, {0, 2, 2.0, 0}, {0, 3, 0.25, 0.25}}),
                     rank(1, 0, false, {{0, 1, 1.0, 0}, {0, 2, 1.0, 1.0}, {0, 3, 0.5, 0}})},
                    {0, 0});
    EXPECT_EQ(group.value(QStringLiteral("processes")).toInt(), 2);
    EXPECT_TRUE(group.value(QStringLiteral("failed_rank")).isNull());

    // Portion 1: 2 × 10 files in the group's 1 s; own durations 0.5 and 1, waits 0.5 and 0.
    const QJsonObject first = at(group, "portions", 0);
    EXPECT_EQ(number(first, "files"), 20);
    EXPECT_EQ(number(first, "files_per_second"), 20);
    const QJsonObject own = first.value(QStringLiteral("rank_seconds")).toObject();
    EXPECT_EQ(number(own, "count"), 2);
    EXPECT_EQ(number(own, "min"), 0.5);
    EXPECT_EQ(number(own, "mean"), 0.75);
    EXPECT_EQ(number(own, "max"), 1.0);
    EXPECT_EQ(number(first.value(QStringLiteral("rank_wait_seconds")).toObject(), "max"), 0.5);
    // Portion 3 holds the 5 files left of the pass: 2 × 5 in 0.5 s.
    const QJsonObject last = at(group, "portions", 2);
    EXPECT_EQ(number(last, "files"), 10);
    EXPECT_EQ(number(last, "files_per_second"), 20);

    // The pass: 50 files in 3.5 s; each process made 25, and they add up.
    const QJsonObject pass = at(group, "passes", 0);
    EXPECT_EQ(number(pass, "files"), 50);
    EXPECT_DOUBLE_EQ(number(pass, "files_per_second"), 50 / 3.5);
    EXPECT_EQ(number(group, "files"), 50);
    for (int k = 0; k < 2; ++k) {
        const QJsonObject process = at(group, "ranks", k);
        EXPECT_EQ(number(process, "rank"), k);
        EXPECT_EQ(process.value(QStringLiteral("host")).toString(),
                  QStringLiteral("node%1").arg(k));
        EXPECT_EQ(process.value(QStringLiteral("outcome")).toString(), QStringLiteral("completed"));
        EXPECT_EQ(number(process, "files"), 25);
        EXPECT_EQ(process.value(QStringLiteral("pass_wait_seconds")).toArray(), QJsonArray{0.25});
    }
    // A process's own rate: rank 0 made portion 2's 10 files in 2 s.
    EXPECT_EQ(number(at(at(group, "ranks", 0), "portions", 1), "files_per_second"), 5);
}

// Rank 1's copy failed in portion 2: the group stopped rank 0 at that portion's end, and the
// pass never finished.
TEST(GroupDocument, AFailedProcessCountsWhatItFinishedAndTheOthersAreStopped) {
    RunRecord record = recordOfOnePass();
    record.passes.clear();
    const QJsonObject group = groupToJson(record,
                                          {rank(0, 130, false, {{0, 1, 0.5, 0.5}, {0, 2, 2.0, 0}}),
                                           rank(1, 3, true, {{0, 1, 1.0, 0}})},
                                          {3, 1});
    EXPECT_EQ(group.value(QStringLiteral("failed_rank")).toInt(), 1);
    EXPECT_EQ(groupOutcomeName({3, 1}), QStringLiteral("copy-failure"));
    EXPECT_TRUE(group.value(QStringLiteral("passes")).toArray().isEmpty());
    EXPECT_TRUE(group.value(QStringLiteral("portions")).toArray().isEmpty());
    EXPECT_EQ(at(group, "ranks", 0).value(QStringLiteral("outcome")).toString(),
              QStringLiteral("stopped"));
    EXPECT_EQ(at(group, "ranks", 1).value(QStringLiteral("outcome")).toString(),
              QStringLiteral("copy-failure"));
    EXPECT_EQ(number(at(group, "ranks", 0), "files"), 20);
    EXPECT_EQ(number(at(group, "ranks", 1), "files"), 10);
    EXPECT_EQ(number(group, "files"), 30);
}

// A portion that takes no time on the clock has no rate, and a process that never reached a
// portion is left out of its spread.
TEST(GroupDocument, NoRateWithoutTimeAndNoSpreadOverAbsentProcesses) {
    RunRecord record = recordOfOnePass();
    record.passes[0].seconds = {0, 2.0, 0.5};
    const QJsonObject group =
        groupToJson(record,
                    {rank(0, 0, false, {{0, 1, 0, 0}, {0, 2, 2.0, 0}, {0, 3, 0.5, 0}}),
                     rank(1, 0, false, {{0, 2, 1.0, 1.0}, {0, 3, 0.5, 0}})},
                    {0, 0});
    const QJsonObject first = at(group, "portions", 0);
    EXPECT_TRUE(first.value(QStringLiteral("files_per_second")).isNull());
    EXPECT_EQ(number(first.value(QStringLiteral("rank_seconds")).toObject(), "count"), 1);
    EXPECT_TRUE(at(at(group, "ranks", 0), "portions", 0)
                    .value(QStringLiteral("files_per_second"))
                    .isNull());
}

}  // namespace
}  // namespace tolvarin::mpi
