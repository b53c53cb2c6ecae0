// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_recorder.h"
#include "engine/run_texts.h"
#include "fakes.h"
#include "results/copy_latency_histograms.h"
#include "results/run_csv.h"
#include "results/run_document.h"
#include "support/forwarding_file_system.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using testing::RunRig;

// Runs the rig's settings as they are at the time of the call, with the given recorder listening.
// The file system is read through the rig's pointer, so a test can put another one in place first.
// The environment is filled by position, so the order of the values must follow its members.
RunOutcome recordedRun(RunRig& rig, RunRecorder& recorder, const ModeFlags& flags = {}) {
    RunEnvironment environment{*rig.fileSystem, rig.clock,
                               rig.tone,        rig.random,
                               rig.prompt,      rig.results,
                               rig.window,      rig.programFolder.path(),
                               rig.locale,      unwatchedRunProgress(),
                               neverStopped(),  unsyncedRun(),
                               recorder};
    return Command_Test_One_Click(rig.settings, flags, environment);
}

// Reads the first captured group as a number in the run's locale, where the decimal sign is a
// comma. An EXPECT is used because ASSERT cannot return from a function with a result; a line that
// does not match fails the test and yields 0.
double numberIn(const QString& line, const QRegularExpression& pattern, const QLocale& locale) {
    const QRegularExpressionMatch match = pattern.match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    return locale.toDouble(match.captured(1));
}

// The same settings are run twice, first without a recorder and then with one. Equal lines and log
// bytes show that recording changes nothing the user sees, and the printed numbers are then
// checked against the record.
TEST(RunRecorder, KeepsWhatTheAnalysisShowedAndLeavesLinesAndLogAsTheyAre) {
    RunRig plain;
    // Typed with a comma as a user of the rig's locale would; the record must hold it as the
    // number 0.5.
    plain.settings.Text_Portion_Difference_Max = QStringLiteral("0,5");
    // Readings 0.7 s apart on a clock of whole seconds differ by 0 or by 1, so the portions do not
    // all take the same time.
    plain.clock.stepPerReadingMs = 700;
    ASSERT_EQ(plain.run(), RunOutcome::Completed);

    RunRig rig;
    rig.settings = plain.settings;
    // The copied settings still name the first rig's drive, so the second run is pointed at a
    // folder of its own.
    rig.settings.Drive = rig.drive.path();
    rig.clock.stepPerReadingMs = 700;
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
    int recorded = 0;
    // The callback must come once for the run, not once for each pass.
    recorder.onRunRecorded([&](const RunRecord&) { ++recorded; });
    ASSERT_EQ(recordedRun(rig, recorder), RunOutcome::Completed);

    EXPECT_EQ(rig.lines(), plain.lines());
    EXPECT_EQ(rig.logBytes(), plain.logBytes());
    EXPECT_EQ(recorded, 1);

    ASSERT_EQ(recorder.records().size(), 1u);
    const RunRecord& r = recorder.records().front();
    EXPECT_EQ(r.outcome, RecordedOutcome::Completed);
    ASSERT_TRUE(r.shape);
    EXPECT_EQ(r.shape->passes, 2);
    EXPECT_EQ(r.shape->portions, 3);
    // Three portions of one file each make 3 files in a pass, 6 in the run.
    EXPECT_EQ(r.shape->filesPerPass, 3);
    EXPECT_EQ(r.maxDifferenceSeconds, 0.5);
    EXPECT_EQ(r.sizeBytes, 16);
    EXPECT_EQ(r.fillByte, 165);
    EXPECT_EQ(r.logRecords, 3 + rig.results.count() - 1);
    ASSERT_EQ(r.passes.size(), 2u);
    for (const PassRecord& pass : r.passes) {
        ASSERT_EQ(pass.seconds.size(), 3u);
        // Whole seconds of the clock, up to the last bits of the days they were taken in.
        for (const double seconds : pass.seconds) {
            EXPECT_TRUE(std::fabs(seconds) < 1e-6 || std::fabs(seconds - 1) < 1e-6) << seconds;
        }
    }

    // Every number of the analysis's lines is the record's, rounded as the lines round it.
    const QRegularExpression average(
        QStringLiteral("^Усредненное время создания порции \\d+: (.*) сек\\.$"));
    const QRegularExpression warning(QStringLiteral("^Но дельта .*\\(максимум - (.*)\\)\\.$"));
    // The patterns are case-sensitive. The capital letter at the end of the word is part of the
    // expected line, and the portion pattern cannot match this line because it requires a number
    // there.
    const QRegularExpression overall(
        QStringLiteral("^Усредненное время создания порциЙ: (.*) сек\\.$"));
    const QStringList averageLines = rig.lines().filter(average);
    // The lines are paired with the record by position, so the counts must agree before the loop
    // indexes them.
    ASSERT_EQ(static_cast<std::size_t>(averageLines.size()), r.analysis.size());
    const QStringList warningLines = rig.lines().filter(warning);
    // Only portions that were warned about have a warning line, so these lines need an index of
    // their own. If portion 3 alone is warned, its line is number 0 while i is 1.
    std::size_t warned = 0;
    for (std::size_t i = 0; i < r.analysis.size(); ++i) {
        // The analysis starts at the second portion: with 3 portions it holds entries for 2 and 3.
        EXPECT_EQ(r.analysis[i].portion, static_cast<int>(i) + 2);
        // The lines show three decimals, so the record's full value is rounded to thousandths
        // before the comparison. nearbyint follows the current rounding mode, by default halves to
        // even: 0.0625 becomes 0.062.
        EXPECT_DOUBLE_EQ(numberIn(averageLines[static_cast<int>(i)], average, rig.locale),
                         std::nearbyint(r.analysis[i].averageSeconds * 1000) / 1000);
        if (r.analysis[i].warned) {
            EXPECT_DOUBLE_EQ(numberIn(warningLines[static_cast<int>(warned)], warning, rig.locale),
                             std::nearbyint(r.analysis[i].deltaMaxSeconds * 1000) / 1000);
            ++warned;
        }
    }
    // Equal counts mean that no warning was printed that the record does not know of.
    EXPECT_EQ(static_cast<int>(warned), warningLines.size());
    ASSERT_TRUE(r.overallAverageSeconds);
    // value(0) gives an empty string when no line matched, so numberIn reports the failure instead
    // of the list being indexed out of range.
    EXPECT_DOUBLE_EQ(numberIn(rig.lines().filter(overall).value(0), overall, rig.locale),
                     std::nearbyint(*r.overallAverageSeconds * 1000) / 1000);
}

// One rig and one recorder go through three runs that end in different ways. Settings stay in the
// rig between runs, so each step first undoes what made the previous one fail.
TEST(RunRecorder, TellsEveryWayARunEnds) {
    RunRig rig;
    RunRecorder recorder(QStringLiteral("window"), ClockKind::Precise);

    rig.settings.Text_Files_Portion = QStringLiteral("9999");
    EXPECT_EQ(recordedRun(rig, recorder), RunOutcome::Refused);

    // The portion size goes back to 1, or this run would be refused like the one before and never
    // reach the error.
    rig.settings.Text_Files_Portion = QStringLiteral("1");
    rig.settings.Text_Measurement_Count = QStringLiteral("0");
    EXPECT_EQ(recordedRun(rig, recorder), RunOutcome::ErrorReport);

    rig.settings.Text_Measurement_Count = QStringLiteral("2");
    // With 3 files in a pass, copies 1 to 3 belong to the first pass and the fifth is the second
    // copy of the second pass. The run thus fails with exactly one whole pass behind it.
    testing::FailingCopies failing(5);
    rig.fileSystem = &failing;
    EXPECT_EQ(recordedRun(rig, recorder), RunOutcome::CopyFailure);

    ASSERT_EQ(recorder.records().size(), 3u);
    const RunRecord& refused = recorder.records()[0];
    EXPECT_EQ(refused.outcome, RecordedOutcome::Refused);
    // A refused run never got as far as a shape or a log record, but it is still kept as a run of
    // its own.
    EXPECT_FALSE(refused.shape);
    EXPECT_EQ(refused.logRecords, 0);
    const RunRecord& error = recorder.records()[1];
    EXPECT_EQ(error.outcome, RecordedOutcome::ErrorReport);
    EXPECT_EQ(error.errorNumber, 9);
    EXPECT_EQ(error.errorLine, 30);
    const RunRecord& failure = recorder.records()[2];
    EXPECT_EQ(failure.outcome, RecordedOutcome::CopyFailure);
    EXPECT_EQ(failure.passes.size(), 1u);  // the second pass failed its second copy
    // The analysis compares the passes of a finished run, so a run broken off by a failed copy has
    // none, even with one pass complete.
    EXPECT_TRUE(failure.analysis.empty());
    // Outside a chain every run gets a chain identifier of its own, although the recorder is the
    // same.
    EXPECT_NE(failure.chainId, error.chainId);
    for (const RunRecord& r : recorder.records()) EXPECT_EQ(r.frontEnd, QStringLiteral("window"));
}

// Every pass's names, source file and deletion, and the clock's synchronisation before the first
// pass, each timed once; what a pass did not do stays empty, and the lines and the log are those
// of a run that nobody records.
TEST(RunRecorder, TimesTheUntimedStretchesOfEveryPass) {
    // One row is one way of running: the erase setting and the failing copy go in, and the outcome
    // with the numbers of passes timed and folders deleted is expected back.
    struct Case {
        const char* name;
        int erase;
        long failFrom;  // the copy that fails, 0 for none
        RunOutcome outcome;
        std::size_t untimedPasses;
        std::size_t deletedPasses;
    };
    // The failing case still expects two untimed passes, because the second one made its names and
    // source file before its copy failed. It expects one deletion, since only the first pass got
    // that far.
    const Case cases[] = {
        {"erased after each pass", 1, 0, RunOutcome::Completed, 2, 2},
        {"kept", 0, 0, RunOutcome::Completed, 2, 0},
        {"the second pass fails", 1, 5, RunOutcome::CopyFailure, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig plain;
        plain.settings.Check_Folder_Erase = c.erase;
        // The plain and the recorded run each have a failing file system of their own, so that
        // both break at the same copy and their lines can be compared. It is put in place only
        // when the case asks for a failure.
        testing::FailingCopies plainFailing(c.failFrom);
        if (c.failFrom > 0) plain.fileSystem = &plainFailing;
        ASSERT_EQ(plain.run(), c.outcome);

        RunRig rig;
        rig.settings = plain.settings;
        rig.settings.Drive = rig.drive.path();
        testing::FailingCopies failing(c.failFrom);
        if (c.failFrom > 0) rig.fileSystem = &failing;
        RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
        ASSERT_EQ(recordedRun(rig, recorder), c.outcome);
        EXPECT_EQ(rig.lines(), plain.lines());
        EXPECT_EQ(rig.logBytes(), plain.logBytes());

        const RunRecord& r = recorder.records().front();
        ASSERT_EQ(r.untimed.size(), c.untimedPasses);
        std::size_t deleted = 0;
        for (std::size_t i = 0; i < r.untimed.size(); ++i) {
            const UntimedRecord& pass = r.untimed[i];
            // The record counts passes from 0, while the document written from it counts from 1,
            // as checked further down.
            EXPECT_EQ(pass.pass, static_cast<int>(i));
            ASSERT_TRUE(pass.namesSeconds);
            ASSERT_TRUE(pass.sourceFileSeconds);
            EXPECT_GT(*pass.namesSeconds, 0);
            EXPECT_GT(*pass.sourceFileSeconds, 0);
            // The clock is synchronised once, before the first pass, so that pass alone carries
            // the time.
            EXPECT_EQ(pass.clockSyncSeconds.has_value(), i == 0);
            if (pass.folderDeletionSeconds) {
                EXPECT_GT(*pass.folderDeletionSeconds, 0);
                ++deleted;
            }
        }
        EXPECT_EQ(deleted, c.deletedPasses);
        if (c.failFrom > 0) {
            // The last pass is the one that failed, so the single deletion counted above must
            // belong to the first.
            EXPECT_FALSE(r.untimed.back().folderDeletionSeconds);
        }

        // From here the same times are checked once more as a reader of the written document finds
        // them, under the first run's untimed object.
        const QJsonObject untimed = QJsonDocument::fromJson(runDocument(recorder.records()))
                                        .object()
                                        .value(QStringLiteral("runs"))
                                        .toArray()
                                        .at(0)
                                        .toObject()
                                        .value(QStringLiteral("untimed"))
                                        .toObject();
        const QJsonArray passes = untimed.value(QStringLiteral("passes")).toArray();
        ASSERT_EQ(static_cast<std::size_t>(passes.size()), c.untimedPasses);
        double total = 0;
        for (const QJsonValue pass : passes) {
            for (const char* key : {"names_seconds", "source_file_seconds", "clock_sync_seconds",
                                    "folder_deletion_seconds"}) {
                total += pass.toObject().value(QLatin1String(key)).toDouble();
            }
        }
        EXPECT_EQ(passes.at(0).toObject().value(QStringLiteral("pass")).toInt(), 1);
        EXPECT_TRUE(passes.at(1).toObject().value(QStringLiteral("clock_sync_seconds")).isNull());
        EXPECT_DOUBLE_EQ(untimed.value(QStringLiteral("seconds")).toDouble(), total);
    }
}

// Two runs fall between beginChain and endChain and one after. The first two share an identifier
// and are numbered 1 and 2; the third starts a new chain at 1.
TEST(RunRecorder, TheRunsOfAChainShareItsIdentifierAndCountOn) {
    RunRig rig;
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
    recorder.beginChain();
    recordedRun(rig, recorder);
    recordedRun(rig, recorder);
    recorder.endChain();
    recordedRun(rig, recorder);
    const std::vector<RunRecord>& r = recorder.records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].chainId, r[1].chainId);
    EXPECT_EQ(r[0].runInChain, 1);
    EXPECT_EQ(r[1].runInChain, 2);
    EXPECT_NE(r[2].chainId, r[1].chainId);
    EXPECT_EQ(r[2].runInChain, 1);
    // The chain's identifier is shared, but each run keeps an identifier of its own.
    EXPECT_NE(r[0].id, r[1].id);
}

// A medium whose cache fills: each pass's first `fastCopies` copies take a second of the fake
// clock, every later one four.
class CacheThatFills final : public testing::ForwardingFileSystem {
public:
    // Holds the clock by reference, so the clock must outlive this file system and must be the one
    // the run reads, or the slow copies would not show in its times.
    CacheThatFills(testing::FakeClock& clock, int fastCopies)
        : clock_(clock), fastCopies_(fastCopies) {}
    // The real batch does the copying and the wrapper adds the time. The count of copies lives in
    // the batch, so each new batch starts fast again.
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        return std::make_unique<Batch>(ForwardingFileSystem::beginCopies(source, folder), *this);
    }

private:
    struct Batch final : CopyBatch {
        Batch(std::unique_ptr<CopyBatch> real, CacheThatFills& medium)
            : real_(std::move(real)), medium_(medium) {}
        int CopyFileA(const char* name) override {
            // The time passes on the fake clock before the real copy is made. The counter is
            // compared before it goes up: with 9 fast copies, counts 0 to 8 take 1 s each and the
            // tenth copy is the first to take 4 s.
            medium_.clock_.Sleep(copies_++ < medium_.fastCopies_ ? 1000 : 4000);
            return real_->CopyFileA(name);
        }
        std::unique_ptr<CopyBatch> real_;
        CacheThatFills& medium_;
        int copies_ = 0;
    };

    testing::FakeClock& clock_;
    int fastCopies_;
};

// Each pass has 20 portions of one file, 9 fast and 11 slow, so there are enough portions on both
// sides of the fall to find it and to see the lower rate settle.
TEST(ChangePoint, LiesWhereTheMediumGaveWayInEveryPassOfARun) {
    constexpr int kFastCopies = 9;
    RunRig rig;
    rig.settings.Text_Portion_Count = QStringLiteral("20");
    CacheThatFills medium(rig.clock, kFastCopies);
    rig.fileSystem = &medium;
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
    ASSERT_EQ(recordedRun(rig, recorder), RunOutcome::Completed);
    ASSERT_EQ(recorder.records().size(), 1u);

    const QJsonArray passes =
        runToJson(recorder.records().front()).value(QStringLiteral("passes")).toArray();
    ASSERT_EQ(passes.size(), 2);
    for (const QJsonValue pass : passes) {
        const QJsonObject point = pass[QStringLiteral("change_point")].toObject();
        // A null change point turns into an empty object here, so this stops the test and prints
        // the pass before its missing fields are read as zeros.
        ASSERT_FALSE(point.isEmpty()) << QJsonDocument(pass.toObject()).toJson().toStdString();
        // One file a portion: the first slow portion is the one after the fast copies, give or
        // take the portion whose stamp the clock read between two copies.
        EXPECT_NEAR(point[QStringLiteral("portion")].toDouble(), kFastCopies + 1, 1);
        EXPECT_NEAR(point[QStringLiteral("files_before")].toDouble(), kFastCopies, 1);
        // Seconds held as days are a hair off whole seconds.
        EXPECT_NEAR(point[QStringLiteral("files_per_second_before")].toDouble(), 1.0, 1e-5);
        // One file in 4 s is 0.25 files per second, against 1 before the fall.
        EXPECT_NEAR(point[QStringLiteral("files_per_second_after")].toDouble(), 0.25, 1e-5);
        const QJsonObject steady = pass[QStringLiteral("steady_state")].toObject();
        EXPECT_TRUE(steady[QStringLiteral("reached")].toBool());
        // The steady rate must be the one after the fall, not an average over the whole pass.
        EXPECT_NEAR(steady[QStringLiteral("files_per_second")].toDouble(), 0.25, 1e-5);
    }
}

TEST(ChangePoint, IsNullInAPassWhoseRateHeldAndAbsentFromNoPass) {
    RunRig rig;
    rig.settings.Text_Portion_Count = QStringLiteral("8");
    // The copies add no time of their own here; the clock moves 1 s at each reading, so the
    // portions come out even and there is no fall to find.
    rig.clock.stepPerReadingMs = 1000;
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
    ASSERT_EQ(recordedRun(rig, recorder), RunOutcome::Completed);
    for (const QJsonValue pass :
         runToJson(recorder.records().front()).value(QStringLiteral("passes")).toArray()) {
        // An absent key would read as undefined, for which isNull is false as well. Asking for the
        // key first tells a missing field apart from one with an unexpected value.
        ASSERT_TRUE(pass.toObject().contains(QStringLiteral("change_point")));
        EXPECT_TRUE(pass[QStringLiteral("change_point")].isNull());
        // A pass that never fell counts as steady from its own rate, so a null change point does
        // not mean an unsettled pass.
        EXPECT_TRUE(pass[QStringLiteral("steady_state")][QStringLiteral("reached")].toBool());
    }
}

TEST(CopyLatencies, TimeEveryCopyOfEachRun) {
    RunRig rig;
    CopyLatencyHistograms latencies;
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::Precise);
    // The same histograms are given twice: here to the recorder, which summarises them for the
    // record, and below to the environment, through which the run fills them.
    recorder.takeLatenciesFrom(&latencies);
    // Built here and not by recordedRun because the latencies have to be set on the environment
    // before the run starts.
    RunEnvironment environment{*rig.fileSystem, rig.clock,
                               rig.tone,        rig.random,
                               rig.prompt,      rig.results,
                               rig.window,      rig.programFolder.path(),
                               rig.locale,      unwatchedRunProgress(),
                               neverStopped(),  unsyncedRun(),
                               recorder};
    environment.latencies = &latencies;
    ASSERT_EQ(Command_Test_One_Click(rig.settings, {}, environment), RunOutcome::Completed);
    const RunRecord& r = recorder.records().front();
    ASSERT_TRUE(r.latency);
    EXPECT_EQ(r.latency->copies, 6u);  // 3 files, 2 passes
    EXPECT_GT(r.latency->max, 0);
    // Percentiles can only rise with their rank, and none may exceed the longest copy. The times
    // are real, so only their order can be checked.
    EXPECT_LE(r.latency->p50, r.latency->p90);
    EXPECT_LE(r.latency->p99, r.latency->max);
    std::uint64_t binned = 0;
    // Each copy falls into one bin, so the bins must add up to the 6 copies.
    for (const LatencySummary::Bin& bin : r.latency->histogram) binned += bin.count;
    EXPECT_EQ(binned, 6u);
    // One writer: no writer of its own in the document.
    EXPECT_TRUE(r.latency->writers.empty());
    EXPECT_FALSE(
        runToJson(r)[QStringLiteral("latency")].toObject().contains(QStringLiteral("writers")));

    // The next run starts from no copies.
    ASSERT_EQ(Command_Test_One_Click(rig.settings, {}, environment), RunOutcome::Completed);
    // Counts carried over from the first run would make this 12. The record is fetched anew,
    // because adding one may have moved the earlier records that r refers to.
    EXPECT_EQ(recorder.records().back().latency->copies, 6u);
}

// Writers' histograms apart, merged for the run's percentiles; each writer's beside them.
TEST(CopyLatencies, KeepEachWritersOwnAndMergeThemForTheRun) {
    CopyLatencyHistograms latencies;
    // Two writers are announced, so the indexes 0 and 1 are valid until the next pass starts.
    latencies.passStarting(2);
    // Times go in as whole nanoseconds and come out as seconds: 3000 becomes 3000e-9.
    const std::int64_t first[] = {1000, 2000, 3000};
    const std::int64_t second[] = {100000, -5};
    latencies.take(0, first, 3);
    latencies.take(1, second, 2);
    latencies.take(2, first, 3);  // no such writer in the pass: nothing to count
    latencies.passStarting(1);    // a later pass of fewer writers keeps the others' counts
    latencies.take(0, first, 1);

    const LatencySummary summary = summariseLatencies(latencies);
    // Writer 0 has 3 copies and 1 from the later pass, writer 1 has 2, and the 3 of the unknown
    // writer are left out: 6 in all.
    EXPECT_EQ(summary.copies, 6u);
    EXPECT_NEAR(summary.max, 100000e-9, 1e-12);
    ASSERT_EQ(summary.writers.size(), 2u);
    EXPECT_EQ(summary.writers[0].copies, 4u);
    // One percent is allowed here, 30 ns on 3000, so a writer's longest copy need not be kept to
    // the nanosecond.
    EXPECT_NEAR(summary.writers[0].max, 3000e-9, 3000e-9 / 100);
    EXPECT_EQ(summary.writers[1].copies, 2u);
    // The second writer holds 0 and 100000, and the median of two values is taken as the lower
    // one.
    EXPECT_EQ(summary.writers[1].p50, 0);  // the faulty negative one counts as 0
    EXPECT_NEAR(summary.writers[1].max, 100000e-9, 1e-12);

    // A record with nothing but its latencies can be written too, so no run is needed to check
    // this part of the document.
    RunRecord record;
    record.latency = summary;
    const QJsonObject latency = runToJson(record)[QStringLiteral("latency")].toObject();
    EXPECT_EQ(latency[QStringLiteral("copies")].toInt(), 6);
    const QJsonArray writers = latency[QStringLiteral("writers")].toArray();
    ASSERT_EQ(writers.size(), 2);
    EXPECT_EQ(writers[0][QStringLiteral("copies")].toInt(), 4);
    EXPECT_EQ(writers[1][QStringLiteral("copies")].toInt(), 2);
    EXPECT_TRUE(writers[1][QStringLiteral("p99_seconds")].isDouble());

    // Clearing drops the writers along with their counts, so the summary afterwards has no empty
    // writers in it.
    latencies.clear();
    EXPECT_EQ(summariseLatencies(latencies).copies, 0u);
    EXPECT_TRUE(summariseLatencies(latencies).writers.empty());
}

TEST(RunDocument, IsLocaleFreeAndReadBackAsTheSameRuns) {
    RunRig rig;
    rig.clock.stepPerReadingMs = 1500;
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
    ASSERT_EQ(recordedRun(rig, recorder), RunOutcome::Completed);
    const QByteArray json = runDocument(recorder.records());
    // The run's locale writes a decimal comma, which JSON does not allow in a number; the document
    // must keep to the point.
    EXPECT_FALSE(json.contains("0,5"));

    QString error;
    const std::optional<QJsonArray> runs = runsOfDocument(json, &error);
    // The error text is printed when reading fails, and the ASSERT keeps the optional from being
    // dereferenced empty.
    ASSERT_TRUE(runs) << error.toStdString();
    ASSERT_EQ(runs->size(), 1);
    const QJsonObject run = runs->at(0).toObject();
    EXPECT_EQ(run.value(QStringLiteral("id")).toString(), recorder.records().front().id);
    EXPECT_EQ(run.value(QStringLiteral("locale")).toString(), QStringLiteral("ru_RU"));
    const QJsonObject typed =
        run.value(QStringLiteral("settings")).toObject().value(QStringLiteral("typed")).toObject();
    // The size stays the text that was typed, while a check box such as log_full is a number.
    EXPECT_EQ(typed.value(QStringLiteral("size")).toString(), QStringLiteral("16"));
    EXPECT_EQ(typed.value(QStringLiteral("log_full")).toInt(), 1);
    const QJsonArray passes = run.value(QStringLiteral("passes")).toArray();
    ASSERT_EQ(passes.size(), 2);
    const QJsonObject portion =
        passes.at(0).toObject().value(QStringLiteral("portions")).toArray().at(1).toObject();
    const double seconds = portion.value(QStringLiteral("seconds")).toDouble();
    // A portion can take 0 s on a clock of whole seconds. Its rate is then null, since 1 / 0 has
    // no JSON number.
    if (seconds > 0) {
        EXPECT_DOUBLE_EQ(portion.value(QStringLiteral("files_per_second")).toDouble(), 1 / seconds);
    } else {
        EXPECT_TRUE(portion.value(QStringLiteral("files_per_second")).isNull());
    }

    // The versions before are read too: version 3 with its columns whole, version 2 with its
    // portions in objects, version 1 without a workload.
    EXPECT_TRUE(runsOfDocument("{\"schema\": \"tolvarin.run/1\", \"runs\": []}", &error));
    // An empty list of runs is still a valid document: the optional holds an empty array, which
    // counts as true.
    EXPECT_TRUE(runsOfDocument("{\"schema\": \"tolvarin.run/2\", \"runs\": []}", &error));
    EXPECT_TRUE(runsOfDocument("{\"schema\": \"tolvarin.run/3\", \"runs\": []}", &error));
    // A schema number that is not known is refused outright, the same as text that is not JSON at
    // all.
    EXPECT_FALSE(runsOfDocument("{\"schema\": \"tolvarin.run/5\", \"runs\": []}", &error));
    EXPECT_FALSE(runsOfDocument("not json", &error));
}

TEST(RunCsv, HasOneRowPerPassAndPortionAndQuotesWhatNeedsIt) {
    RunRig rig;
    // The value has both a comma and a quote, the two characters that force quoting. In the file
    // it becomes \"1,\"\"0\" without the backslashes: wrapped in quotes, with the inner quote
    // doubled.
    rig.settings.Text_Combination = QStringLiteral("1,\"0");
    RunRecorder recorder(QStringLiteral("cli"), ClockKind::WholeSecond);
    ASSERT_EQ(recordedRun(rig, recorder), RunOutcome::Completed);
    QJsonArray runs;
    runs.append(runToJson(recorder.records().front()));
    // Rows end in a carriage return and a line feed, so the split leaves an empty piece after the
    // last row, which is skipped.
    const QStringList rows =
        QString::fromUtf8(runsToCsv(runs)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header and 2 passes of 3 portions each: 7 rows.
    ASSERT_EQ(rows.size(), 1 + 2 * 3);
    const int columns = rows.front().count(QLatin1Char(',')) + 1;
    EXPECT_TRUE(rows.front().startsWith(QStringLiteral("run_id,")));
    EXPECT_TRUE(rows.front().contains(
        QStringLiteral(",pass,pass_started,portion,seconds,files_per_second,writers,")));
    for (const QString& row : rows.mid(1)) {
        EXPECT_TRUE(row.contains(QStringLiteral(",\"1,\"\"0\",")));
        // Another field that starts with rw has commas of its own and must be quoted as well, or
        // the columns after it would shift.
        EXPECT_TRUE(row.contains(QStringLiteral(",\"rw,"))) << row.toStdString();
        // Quoted fields aside, the row has as many fields as the header.
        QString plain = row;
        // Quoted fields are cut out whole, doubled quotes included, so the commas left are
        // separators only and can be counted against the header's.
        plain.remove(QRegularExpression(QStringLiteral("\"([^\"]|\"\")*\"")));
        EXPECT_EQ(plain.count(QLatin1Char(',')) + 1, columns);
    }
}

// The document's durations come from the clock's whole nanoseconds, not from differences of
// date-time values, which near today's dates step by about 0.63 us.
struct ResolutionCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool precise;
    // The step of the clock at each reading is given either here in milliseconds or below in
    // nanoseconds, with the other left at 0. The expected portion is one such step, first in
    // nanoseconds and then in seconds.
    double stepMs;
    std::int64_t stepNs;
    std::int64_t portionNanoseconds;
    double portionSeconds;
};

class ClockResolutionTest : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ClockResolutionTest, DurationsAreTheClocksNanosecondsExactly) {
    const ResolutionCase& c = GetParam();
    // The durations must be the same with the workload's threads at 0 and at 2, so each case runs
    // both ways, each time with a new rig.
    for (const int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        RunRig rig;
        rig.clock.precise = c.precise;
        rig.clock.stepPerReadingMs = c.stepMs;
        rig.clock.stepPerReadingNs = c.stepNs;
        rig.workload.threads = threads;
        RunRecorder recorder(QStringLiteral("cli"),
                             c.precise ? ClockKind::Precise : ClockKind::WholeSecond);
        ASSERT_EQ(recordedRun(rig, recorder), RunOutcome::Completed);
        const std::optional<QJsonArray> runs =
            runsOfDocument(runDocument(recorder.records()), nullptr);
        ASSERT_TRUE(runs);
        const QJsonArray passes = runs->at(0).toObject().value(QStringLiteral("passes")).toArray();
        ASSERT_EQ(passes.size(), 2);
        for (const auto& pass : passes) {
            const QJsonArray portions = pass.toObject().value(QStringLiteral("portions")).toArray();
            ASSERT_EQ(portions.size(), 3);
            for (const auto& portion : portions) {
                const QJsonObject object = portion.toObject();
                // toInteger reads the whole 64-bit number; going through a double could hide a
                // small error in a long time.
                EXPECT_EQ(object.value(QStringLiteral("nanoseconds")).toInteger(),
                          c.portionNanoseconds);
                // Compared exactly, without a tolerance: 250000 ns must be the very double that
                // 0.00025 is.
                EXPECT_EQ(object.value(QStringLiteral("seconds")).toDouble(), c.portionSeconds);
            }
            // The portions follow each other without a gap, so the pass is three of them. For
            // whole seconds that is 3000000000 ns, more than 32 bits with a sign can hold, hence
            // the 64-bit type.
            EXPECT_EQ(pass.toObject().value(QStringLiteral("nanoseconds")).toInteger(),
                      3 * c.portionNanoseconds);
            // Summed in nanoseconds, then made seconds.
            EXPECT_EQ(pass.toObject().value(QStringLiteral("seconds")).toDouble(),
                      static_cast<double>(3 * c.portionNanoseconds) / 1e9);
        }
    }
}

// The three cases run from the smallest step the clock can tell, 1 ns, through 0.25 ms (250000 ns)
// to a whole second (1000000000 ns) on the clock that is not precise.
INSTANTIATE_TEST_SUITE_P(
    RunRecorder, ClockResolutionTest,
    ::testing::Values(ResolutionCase{"one_nanosecond", true, 0, 1, 1, 1e-9},
                      ResolutionCase{"precise_milliseconds", true, 0.25, 0, 250000, 0.00025},
                      ResolutionCase{"whole_seconds", false, 1000, 0, 1000000000, 1.0}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvarin
