// SPDX-License-Identifier: GPL-3.0-or-later
// The workload in a result document: its settings, each writer's and each portion's files and
// times, the phases, and a pass the time limit ended, whose portions past the limit are marked as
// not run and whose rates count the files the portions really hold.
#include "fakes.h"
#include "results/run_csv.h"
#include "results/run_document.h"
#include "results/run_recorder.h"
#include "support/hang_guard.h"
#include "support/tmpfs_mount.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace tolvarin {
namespace {

using testing::RunRig;

QJsonObject recordedDocumentRun(RunRig& rig) {
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::Precise);
    rig.next = &recorder;
    rig.run();
    rig.next = &unobservedRun();
    EXPECT_EQ(recorder.records().size(), 1u);
    if (recorder.records().empty()) return {};
    return runToJson(recorder.records().front());
}

qint64 filesOf(const QJsonValue& timed) {
    return timed.toObject().value(QStringLiteral("files")).toInteger();
}

TEST(WorkloadDocument, ARunWithoutAWorkloadHasNone) {
    RunRig rig;
    EXPECT_TRUE(recordedDocumentRun(rig).value(QStringLiteral("workload")).isNull());
}

TEST(WorkloadDocument, KeepsWritersPortionsPhasesAndTheStonewallOfTheTimeLimit) {
    testing::HangGuard guard(120);
    RunRig rig;
    const auto drive =
        std::make_unique<testing::TmpfsMount>(rig.drive.path().toStdString(), "size=256m");
    rig.settings.Text_Files_Portion = QStringLiteral("10000");
    rig.settings.Text_Portion_Count = QStringLiteral("20");
    rig.settings.Text_Measurement_Count = QStringLiteral("1");
    rig.clock.stepPerReadingMs = 1000;  // every stamp a second after the one before
    rig.workload.threads = 2;
    rig.workload.stat = true;
    rig.workload.timeLimitSeconds = 0.02;  // far less than 200000 copies take
    const QJsonObject run = recordedDocumentRun(rig);
    ASSERT_EQ(run.value(QStringLiteral("outcome")).toObject().value(QStringLiteral("result")),
              QStringLiteral("completed"));

    const QJsonObject workload = run.value(QStringLiteral("workload")).toObject();
    EXPECT_EQ(workload.value(QStringLiteral("threads")).toInt(), 2);
    EXPECT_EQ(workload.value(QStringLiteral("writers")).toInt(), 2);
    EXPECT_EQ(workload.value(QStringLiteral("sync")).toString(), QStringLiteral("none"));
    EXPECT_EQ(workload.value(QStringLiteral("phases")).toArray(),
              QJsonArray{QStringLiteral("stat")});
    EXPECT_EQ(workload.value(QStringLiteral("time_limit_seconds")).toDouble(), 0.02);

    const QJsonArray passes = workload.value(QStringLiteral("passes")).toArray();
    ASSERT_EQ(passes.size(), 1);
    const QJsonObject pass = passes.at(0).toObject();
    EXPECT_TRUE(pass.value(QStringLiteral("stonewall")).toBool());
    EXPECT_TRUE(pass.value(QStringLiteral("failure")).isNull());
    const int portionsRun = pass.value(QStringLiteral("portions_run")).toInt();
    EXPECT_GE(portionsRun, 1);
    EXPECT_LT(portionsRun, 20);
    const qint64 created = filesOf(pass.value(QStringLiteral("create")));

    // Every planned portion is there; those past the limit are not run and hold no file.
    const QJsonArray portions = pass.value(QStringLiteral("portions")).toArray();
    ASSERT_EQ(portions.size(), 20);
    qint64 portionFiles = 0;
    for (int k = 0; k < portions.size(); ++k) {
        const QJsonObject portion = portions.at(k).toObject();
        EXPECT_EQ(portion.value(QStringLiteral("portion")).toInt(), k + 1);
        EXPECT_EQ(portion.value(QStringLiteral("run")).toBool(), k < portionsRun) << k;
        if (k >= portionsRun) {
            EXPECT_EQ(filesOf(portion), 0);
            EXPECT_TRUE(portion.value(QStringLiteral("files_per_second")).isNull());
            EXPECT_FALSE(portion.contains(QStringLiteral("idle_seconds")));
        } else {
            // The writers' own times lie within the portion's.
            EXPECT_GE(portion.value(QStringLiteral("idle_seconds")).toDouble(-1), 0) << k;
            EXPECT_EQ(
                portion.value(QStringLiteral("seconds")).toDouble(),
                static_cast<double>(portion.value(QStringLiteral("nanoseconds")).toInteger()) /
                    1e9);
        }
        portionFiles += filesOf(portion);
    }
    EXPECT_EQ(portionFiles, created);

    // Each writer's own portions add up to the pass's files.
    const QJsonArray writers = pass.value(QStringLiteral("writers")).toArray();
    ASSERT_EQ(writers.size(), 2);
    qint64 writerFiles = 0;
    for (const auto& writer : writers) {
        EXPECT_EQ(writer.toObject().value(QStringLiteral("portions")).toArray().size(),
                  portionsRun);
        writerFiles += filesOf(writer);
    }
    EXPECT_EQ(writerFiles, created);

    // The stat phase went over every file made, each writer over its own.
    const QJsonArray phases = pass.value(QStringLiteral("phases")).toArray();
    ASSERT_EQ(phases.size(), 1);
    const QJsonObject stat = phases.at(0).toObject();
    EXPECT_EQ(stat.value(QStringLiteral("phase")).toString(), QStringLiteral("stat"));
    EXPECT_EQ(filesOf(stat), created);
    EXPECT_EQ(stat.value(QStringLiteral("writers")).toArray().size(), 2);

    // The pass's portion rates count the files each portion holds: a second a portion here.
    const QJsonArray timedPortions = run.value(QStringLiteral("passes"))
                                         .toArray()
                                         .at(0)
                                         .toObject()
                                         .value(QStringLiteral("portions"))
                                         .toArray();
    ASSERT_EQ(timedPortions.size(), 20);
    for (int k = 0; k < portionsRun; ++k) {
        const QJsonObject timed = timedPortions.at(k).toObject();
        const double seconds = timed.value(QStringLiteral("seconds")).toDouble();
        ASSERT_GT(seconds, 0) << k;
        EXPECT_DOUBLE_EQ(timed.value(QStringLiteral("files_per_second")).toDouble(),
                         static_cast<double>(filesOf(portions.at(k))) / seconds)
            << k;
    }
    EXPECT_TRUE(timedPortions.at(19).toObject().value(QStringLiteral("files_per_second")).isNull());

    // The CSV rows carry the portion's files and whether it ran.
    const QStringList rows = QString::fromUtf8(runsToCsv(QJsonArray{run}))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1 + 20);
    EXPECT_TRUE(rows.front().endsWith(QStringLiteral(
        ",writers,files_per_dir,time_mkdir,sync,phases,time_limit_seconds,portion_files,"
        "portion_run,stonewall,stat_seconds,read_seconds,delete_seconds")));
    const QRegularExpression tail(QStringLiteral(",2,0,0,none,stat,0.02,(\\d+),([01]),1,[^,]+,,$"));
    for (int k = 0; k < 20; ++k) {
        const QRegularExpressionMatch match = tail.match(rows[k + 1]);
        ASSERT_TRUE(match.hasMatch()) << rows[k + 1].toStdString();
        EXPECT_EQ(match.captured(1).toLongLong(), filesOf(portions.at(k)));
        EXPECT_EQ(match.captured(2), k < portionsRun ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

}  // namespace
}  // namespace tolvarin
