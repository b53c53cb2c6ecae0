// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/rank_report.h"

#include "language/user_language.h"

#include <gtest/gtest.h>

namespace tolvarin::mpi {
namespace {

// Checks that a process's report survives encoding and decoding, and that the group's reports turn
// into the right lines on a failure. The helper builds a report with two ranks to a host, so ranks
// 0 and 1 are on node0 and ranks 2 and 3 on node1. The line tests pass a status and a rank for the
// group's failure, then the reports in rank order. Processes that failed by themselves are named,
// those merely stopped along with them are not, and a closing line counts all of them.
RankReport reportOf(int rank, bool failedByItself, int status, QStringList messages) {
    RankReport report;
    report.rank = rank;
    report.host = QStringLiteral("node%1").arg(rank / 2);
    report.failedByItself = failedByItself;
    report.status = status;
    report.messages = std::move(messages);
    return report;
}

// Uses non-ASCII text and two portions with different values, so damaged encoding, swapped fields
// or a changed order would show. The fractions, such as 0.125 and 2.75, are exact in binary, which
// allows comparing doubles for equality.
TEST(RankReport, TravelsWhole) {
    RankReport report = reportOf(3, true, 4,
                                 {QStringLiteral("openat: No space left on device"),
                                  QStringLiteral("Ошибка функции …, строка 45")});
    report.drive = QStringLiteral("/mnt/общий");
    report.timings.passWaitSeconds = {0.25, 0.5};
    report.timings.portions = {{0, 1, 1.5, 0.125}, {1, 20, 2.75, 0}};
    const RankReport back = decodeReport(encodeReport(report));
    EXPECT_EQ(back.rank, 3);
    EXPECT_EQ(back.host, QStringLiteral("node1"));
    EXPECT_EQ(back.drive, report.drive);
    EXPECT_TRUE(back.failedByItself);
    EXPECT_EQ(back.status, 4);
    EXPECT_EQ(back.messages, report.messages);
    EXPECT_EQ(back.timings.passWaitSeconds, report.timings.passWaitSeconds);
    ASSERT_EQ(back.timings.portions.size(), 2u);
    EXPECT_EQ(back.timings.portions[1].pass, 1);
    EXPECT_EQ(back.timings.portions[1].boundary, 20);
    EXPECT_EQ(back.timings.portions[1].ownSeconds, 2.75);
    EXPECT_EQ(back.timings.portions[0].waitSeconds, 0.125);
}

TEST(GroupFailureLines, NoneWhenTheGroupCompleted) {
    EXPECT_TRUE(groupFailureLines({0, 0}, {reportOf(0, false, 0, {}), reportOf(1, false, 0, {})})
                    .isEmpty());
}

TEST(GroupFailureLines, NameTheFailedProcessItsMessagesAndTheStop) {
    const QString box = QStringLiteral("Ошибка! Файл не записался");
    // All four reports carry status 3, but only rank 2 has failedByItself set, so it alone is
    // named: once with its message and once with the meaning of the status. The closing 4 is the
    // number of reports.
    const QStringList lines =
        groupFailureLines({3, 2}, {reportOf(0, false, 3, {}), reportOf(1, false, 3, {}),
                                   reportOf(2, true, 3, {box}), reportOf(3, false, 3, {})});
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("tolvarin-mpi: ранг 2 (node1): ") + box,
                           QStringLiteral("tolvarin-mpi: ранг 2 (node1): файл не записался"),
                           QStringLiteral("tolvarin-mpi: прогон остановлен на всех рангах (4).")}));
}

TEST(GroupFailureLines, LeaveOutWhatRankZeroShowedItself) {
    // Every process refused the same settings: rank 0 showed the refusal already.
    const QString refusal = QStringLiteral("Порций меньше 3. Не имеет смысла.");
    // Rank 1's message equals rank 0's and is dropped too, yet both processes still get their
    // status line.
    const QStringList lines = groupFailureLines(
        {1, 0}, {reportOf(0, true, 1, {refusal}), reportOf(1, true, 1, {refusal})});
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("tolvarin-mpi: ранг 0 (node0): отказ в прогоне"),
                           QStringLiteral("tolvarin-mpi: ранг 1 (node0): отказ в прогоне"),
                           QStringLiteral("tolvarin-mpi: прогон остановлен на всех рангах (2).")}));
}

TEST(GroupFailureLines, NameTheRanksAStopSignalEndedThemselves) {
    // Rank 1 took SIGTERM; the others were stopped by the group at their next meeting.
    const QStringList lines = groupFailureLines(
        {143, 1},
        {reportOf(0, false, 143, {}), reportOf(1, true, 143, {}), reportOf(2, false, 130, {})});
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("tolvarin-mpi: ранг 1 (node0): остановлен сигналом 15"),
                           QStringLiteral("tolvarin-mpi: прогон остановлен на всех рангах (3).")}));
}

TEST(GroupFailureLines, SpeakTheLanguageChosen) {
    ASSERT_TRUE(useLanguage(Language::English));
    const QStringList lines =
        groupFailureLines({4, 1}, {reportOf(0, false, 4, {}), reportOf(1, true, 4, {})});
    // The language is shared by the whole test program. It is put back before the comparison, so
    // the other tests, which expect Russian text, find it unchanged whatever the outcome here.
    useLanguage(Language::Russian);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("tolvarin-mpi: rank 1 (node0): error report"),
                           QStringLiteral("tolvarin-mpi: the run was stopped on all ranks (2).")}));
}

}  // namespace
}  // namespace tolvarin::mpi
