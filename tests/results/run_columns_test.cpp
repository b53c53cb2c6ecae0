// SPDX-License-Identifier: GPL-3.0-or-later
// The document's columns: every run reads back as the objects runToJson makes of it, whatever the
// version of its document; parts of older runs the columns would not carry keep their objects;
// a long run stays within its bytes.
#include "results/run_document.h"
#include "support/past_run_document.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvarin {
namespace {

// Durations as a tmpfs gives portions of one file: 6 to 15 µs, every 64th eight times as long.
std::vector<std::int64_t> nanosecondsOf(std::size_t portions, std::uint32_t seed) {
    std::vector<std::int64_t> nanoseconds;
    for (std::size_t k = 0; k < portions; ++k) {
        // A linear congruential step on 32 unsigned bits, whose overflow wraps by definition, so a
        // seed gives the same durations on every run and platform.
        seed = seed * 1664525u + 1013904223u;
        const std::int64_t ns = 6000 + static_cast<std::int64_t>(seed % 9000u);
        // Portions 64, 128 and so on are the slow ones; a run of fewer than 64 portions has none.
        nanoseconds.push_back(k % 64 == 63 ? 8 * ns : ns);
    }
    return nanoseconds;
}

// A pass of the precise clock: its seconds made of its nanoseconds, as the recorder makes them.
PassRecord precisePass(int pass, const std::vector<std::int64_t>& nanoseconds) {
    PassRecord record{pass, 46381.5 + pass, {}, nanoseconds};
    // The seconds are exactly the double of ns / 1e9. The columns can leave seconds out only when
    // that division gives them back, which the cases of forms rely on.
    for (const std::int64_t ns : nanoseconds)
        record.seconds.push_back(static_cast<double>(ns) / 1e9);
    return record;
}

// The analysis of `record`'s passes as the run makes it: averages of durations that are
// differences of date-time values, whole steps of 2^-37 days.
void analyse(RunRecord& record, double limit) {
    // There must be a pass, each pass must have as many seconds as the first, and there must be
    // two portions or more, since the overall average is divided by portions - 1. Cases that spoil
    // a record do so after this has run.
    const std::size_t portions = record.passes.front().seconds.size();
    double overall = 0;
    // The first portion is not analysed, so a run of 6 gives 5 averages, numbered 2 to 6.
    for (std::size_t k = 1; k < portions; ++k) {
        double average = 0;
        double deltaMax = 0;
        for (std::size_t p = 0; p < record.passes.size(); ++p) {
            // Rounds the duration to date-time steps of about 0.63 µs: 10 µs is 15.9 steps,
            // rounded to 16, which comes back as about 10.06 µs.
            const double steps =
                std::round(record.passes[p].seconds[k] / 86400 * std::ldexp(1, 37));
            const double seconds = std::ldexp(steps, -37) * 86400;
            average += seconds;
            // The first pass has none before it, so a run of one pass keeps a difference of 0 and
            // has no warning.
            if (p > 0)
                deltaMax = std::max(deltaMax, std::fabs(seconds - record.passes[p - 1].seconds[k]));
        }
        average /= static_cast<double>(record.passes.size());
        overall += average;
        // A difference equal to the limit is no warning, and one within it is recorded as 0.
        const bool warned = deltaMax > limit;
        record.analysis.push_back(
            {static_cast<int>(k + 1), average, warned ? deltaMax : 0, warned});
    }
    record.overallAverageSeconds = overall / static_cast<double>(portions - 1);
}

// Makes a run with fixed times and seeded durations, so two calls with the same arguments give the
// same record. With no passes the analysis is left out, and a caller that adds passes calls
// analyse itself.
RunRecord runOf(int passes, std::size_t portions, ClockKind clock) {
    RunRecord record;
    record.id = QStringLiteral("r-%1-%2").arg(passes).arg(portions);
    record.frontEnd = QStringLiteral("cli");
    record.chainId = record.id;
    record.started = QDateTime(QDate(2026, 12, 24), QTime(10, 0), Qt::UTC);
    record.ended = record.started.addSecs(30);
    record.clock = clock;
    record.drivePath = QStringLiteral("/mnt/card");
    record.shape = RunShape{1, passes, static_cast<int>(portions), static_cast<double>(portions)};
    record.sizeBytes = 512;
    record.maxDifferenceSeconds = 0.00001;
    for (int p = 0; p < passes; ++p) {
        record.passes.push_back(
            precisePass(p, nanosecondsOf(portions, static_cast<std::uint32_t>(p + 1))));
    }
    if (passes > 0) analyse(record, *record.maxDifferenceSeconds);
    return record;
}

// `writers` writers sharing each portion of each pass; `run` of `planned` portions run, the
// time limit ending the pass there when fewer.
void addWorkload(RunRecord& record, int writers, int planned, std::size_t run) {
    // The passes of `record` must be there first: each gives a workload pass, and its nanoseconds
    // are read up to `run`, which must not exceed them.
    WorkloadRecord workload;
    workload.settings.threads = writers;
    workload.settings.stat = true;
    for (const PassRecord& pass : record.passes) {
        WorkloadPassRecord own;
        own.pass = pass.pass;
        own.portionsPlanned = planned;
        own.timeLimitReached = static_cast<int>(run) < planned;
        own.folderSetupSeconds = 0.0021;
        for (std::size_t k = 0; k < run; ++k) {
            // A portion cut by the time limit has no files: 5 run of 9 planned gives 1, 1, 1, 1,
            // 0.
            own.portionFiles.push_back(k + 1 == run && own.timeLimitReached ? 0 : 1);
            // A fixed 250 ns over the pass, so the column of differences holds small numbers of
            // its own.
            own.portionNanoseconds.push_back(pass.nanoseconds[k] + 250);
        }
        for (int w = 0; w < writers; ++w) {
            std::vector<std::int64_t> files;
            std::vector<std::int64_t> nanoseconds;
            for (std::size_t k = 0; k < run; ++k) {
                // Portions go round the writers: with 3 writers, the fifth (k = 4) is writer 1's.
                // One writer has the portion's files and the others 0, so the writers' files add
                // up to the portion's, and a column of those sums is not needed.
                const bool mine =
                    static_cast<std::size_t>(w) == k % static_cast<std::size_t>(writers);
                files.push_back(mine ? own.portionFiles[k] : 0);
                // A writer without a file still spends a little time, different for each writer,
                // so that mixed-up writers would show.
                nanoseconds.push_back(mine ? pass.nanoseconds[k] : 150 + w * 40);
            }
            own.writerPortionFiles.push_back(files);
            own.writerPortionNanoseconds.push_back(nanoseconds);
        }
        WorkloadPhaseRecord stat;
        stat.phase = WorkloadPhase::Stat;
        stat.files = own.filesCreated();
        stat.nanoseconds = 91234;
        stat.writerNanoseconds.assign(static_cast<std::size_t>(writers), 45678);
        own.phases.push_back(stat);
        workload.passes.push_back(own);
    }
    record.workload = workload;
}

// The latency of `record`'s copies, each writer's beside them when there are several.
void addLatency(RunRecord& record, std::size_t writers) {
    LatencySummary latency{4, 1e-5, 2e-5, 3e-5, 3e-5, 4e-5, {{8e-6, 1.6e-5, 4}}, {}};
    if (writers > 1) latency.writers.assign(writers, {2, 1e-5, 3e-5, 4e-5});
    record.latency = latency;
}

// `writers` writers over 2 passes of 6 portions, with their latency when `latency`.
RunRecord writersRun(int writers, bool latency) {
    RunRecord record = runOf(2, 6, ClockKind::Precise);
    addWorkload(record, writers, 6, 6);
    if (latency) addLatency(record, static_cast<std::size_t>(writers));
    return record;
}

// Holds a function and not a record, so a record is made when its test runs, not while the table
// is set up.
struct ColumnsCase {
    const char* name;
    std::function<RunRecord()> record;
};

const ColumnsCase kColumnsCases[] = {
    {"PreciseClockOnePass", [] { return runOf(1, 7, ClockKind::Precise); }},
    {"PreciseClockThreePassesWithWarnings", [] { return runOf(3, 6, ClockKind::Precise); }},
    {"WholeSecondClock",
     [] {
         // The two passes are alike, so only the rounding to steps separates them, far below the
         // limit of half a second, and nothing is warned of.
         RunRecord record = runOf(0, 0, ClockKind::WholeSecond);
         for (int p = 0; p < 2; ++p) {
             record.passes.push_back(
                 {p, 46381.5 + p, {0, 1, 0, 2}, {0, 1000000000, 0, 2000000000}});
         }
         analyse(record, 0.5);
         return record;
     }},
    {"StampsNeverTaken",
     [] {
         // A fractional portion count skips a boundary: those portions have no nanoseconds.
         RunRecord record = runOf(2, 5, ClockKind::Precise);
         // Three ways for a value to be absent: -1 for one portion, a column cut to 3 of 5, and a
         // second that is not a number, which JSON cannot hold as one. The analysis was made
         // before and stays whole.
         record.passes[0].nanoseconds[2] = -1;
         record.passes[1].nanoseconds.resize(3);
         record.passes[1].seconds[4] = NAN;
         return record;
     }},
    {"FourWriters",
     [] {
         RunRecord record = runOf(2, 8, ClockKind::Precise);
         addWorkload(record, 4, 8, 8);
         return record;
     }},
    {"TimeLimitEndsThePasses",
     [] {
         RunRecord record = runOf(2, 5, ClockKind::Precise);
         // Nine planned and five run, so the pass has to keep its plan apart from the length of
         // its columns.
         addWorkload(record, 3, 9, 5);
         return record;
     }},
    {"LatencyAndNoAnalysisYet",
     [] {
         RunRecord record = runOf(1, 4, ClockKind::Precise);
         record.analysis.clear();
         record.overallAverageSeconds.reset();
         record.latency = LatencySummary{4,
                                         1e-5,
                                         2e-5,
                                         3e-5,
                                         3e-5,
                                         4e-5,
                                         {{8e-6, 1.6e-5, 4}},
                                         {{2, 1e-5, 3e-5, 4e-5}, {2, 1e-5, 2e-5, 2e-5}}};
         return record;
     }},
    {"OneWriter", [] { return writersRun(1, false); }},
    {"TwoWritersWithLatency", [] { return writersRun(2, true); }},
    {"FourWritersWithLatency", [] { return writersRun(4, true); }},
    {"FirstPassFailedBeforeItsEnd",
     [] {
         // No pass of the run ended: the workload's portions have no pass to be told from.
         RunRecord record = runOf(1, 6, ClockKind::Precise);
         addWorkload(record, 2, 6, 4);
         // 4 portions run of 6 made addWorkload set the time limit; here it is the failure that
         // ended the pass.
         record.workload->passes[0].timeLimitReached = false;
         record.workload->passes[0].refused = true;
         record.workload->passes[0].failure = QStringLiteral("No space left on device");
         // Cleared last, because addWorkload makes its passes from those of the record.
         record.passes.clear();
         record.analysis.clear();
         record.overallAverageSeconds.reset();
         return record;
     }},
    {"RefusedBeforeItsShape",
     [] {
         RunRecord record = runOf(0, 0, ClockKind::WholeSecond);
         record.shape.reset();
         record.outcome = RecordedOutcome::Refused;
         return record;
     }},
};

class ColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

// A part that is absent, or no object, counts as holding none, because toObject() then gives an
// empty object.
bool holdsObjects(const QJsonValue& part) {
    return part.toObject().contains(QStringLiteral("portions"));
}

TEST_P(ColumnsTest, ReadBackAsTheRunsObjects) {
    const QJsonObject run = runToJson(GetParam().record());
    const QJsonObject columns = runInColumns(run);
    EXPECT_EQ(runInFull(columns), run);

    // Nothing of the run is left in objects of a portion.
    for (const auto& pass : columns.value(QStringLiteral("passes")).toArray()) {
        EXPECT_FALSE(holdsObjects(pass));
        // One of the two is enough, since the seconds are left out where the nanoseconds give
        // them.
        EXPECT_TRUE(pass.toObject().value(QStringLiteral("portion_seconds")).isArray() ||
                    pass.toObject().value(QStringLiteral("portion_nanoseconds")).isArray());
    }
    if (!run.value(QStringLiteral("passes")).toArray().isEmpty()) {
        EXPECT_FALSE(holdsObjects(columns.value(QStringLiteral("statistics"))));
    }
    EXPECT_FALSE(holdsObjects(columns.value(QStringLiteral("analysis"))));
    for (const auto& pass : columns.value(QStringLiteral("workload"))
                                .toObject()
                                .value(QStringLiteral("passes"))
                                .toArray()) {
        EXPECT_FALSE(holdsObjects(pass));
        EXPECT_FALSE(pass.toObject().contains(QStringLiteral("writers")));
    }

    // The document says the same.
    QString error;
    // runDocument takes the full form and runsOfDocument returns it, so this also takes the
    // numbers through text, where a double that loses a digit would show.
    const std::optional<QJsonArray> read = runsOfDocument(runDocument(QJsonArray{run}), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, QJsonArray{run});
    // Parsed without the reader, the document shows the columns themselves: the runs are stored
    // short and not merely read well.
    EXPECT_EQ(QJsonDocument::fromJson(runDocument(QJsonArray{run}))
                  .object()
                  .value(QStringLiteral("runs"))
                  .toArray(),
              QJsonArray{columns});
}

INSTANTIATE_TEST_SUITE_P(Runs, ColumnsTest, ::testing::ValuesIn(kColumnsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key that is absent gives an empty array, and at(0) of that an undefined value, so a wrong key
// shows as a failed expectation and not as a crash.
QJsonArray arrayAt(const QJsonValue& object, const char* key) {
    return object.toObject().value(QLatin1String(key)).toArray();
}

// The part of a run in columns that `where` names: "pass", "analysis" or "workload pass" (each
// the first).
QJsonObject partOf(const QJsonObject& columns, const std::string& where) {
    // Any other name falls through to the workload pass, so the names in the cases have to match
    // these exactly.
    if (where == "pass") return arrayAt(columns, "passes").at(0).toObject();
    if (where == "analysis") return columns.value(QStringLiteral("analysis")).toObject();
    return arrayAt(columns.value(QStringLiteral("workload")), "passes").at(0).toObject();
}

// The two lists need not be complete: a member in neither is not looked at.
struct FormCase {
    const char* name;
    std::function<RunRecord()> record;
    const char* where;
    std::vector<const char*> held;  // the members the part holds
    std::vector<const char*> left;  // and those it leaves out
};

// A writer whose time passes 2^53 nanoseconds (a clock gone wrong), beyond which a double
// reader loses digits.
RunRecord writerOfAnEndlessPortion() {
    RunRecord record = writersRun(2, false);
    // Writer 1 has no file in the third portion, so its own time there is replaced. 2^53 is
    // 9007199254740992; past it a double cannot tell each whole number from the next.
    record.workload->passes[0].writerPortionNanoseconds[1][2] = std::int64_t{1} << 53;
    return record;
}

// An analysis whose averages are no whole steps of the date-time values, as a run of a
// stamp before 1989 would give.
RunRecord averagesOfNoWholeSteps() {
    RunRecord record = runOf(2, 4, ClockKind::Precise);
    // 0.1 s is about 159072.86 steps, and the sum over the two passes about 318145.73, neither
    // whole; a rounded step would read back as another number.
    record.analysis[1].averageSeconds = 0.1;
    return record;
}

// A workload pass of more files than its writers copied.
RunRecord filesBeyondTheWriters() {
    RunRecord record = writersRun(2, false);
    // The writers' files of this portion add up to 1, so the sum would lose the 7 and the column
    // must stay.
    record.workload->passes[0].portionFiles[3] = 7;
    return record;
}

const FormCase kForms[] = {
    {"SecondsAreTheNanoseconds",
     [] { return runOf(2, 5, ClockKind::Precise); },
     "pass",
     {"portion_nanoseconds"},
     {"portion_seconds"}},
    {"SecondsWithoutNanosecondsKeepTheirColumn",
     [] {
         RunRecord record = runOf(1, 4, ClockKind::Precise);
         // With -1 there is nothing to work the seconds of this portion out from, so both columns
         // stay.
         record.passes[0].nanoseconds[2] = -1;
         return record;
     },
     "pass",
     {"portion_seconds", "portion_nanoseconds"},
     {}},
    {"AveragesInSteps",
     [] { return runOf(3, 6, ClockKind::Precise); },
     "analysis",
     {"average_steps", "strayed", "warnings"},
     {"average_seconds"}},
    {"WholeSecondAveragesInSteps",
     [] {
         RunRecord record = runOf(0, 0, ClockKind::WholeSecond);
         for (int p = 0; p < 3; ++p)
             record.passes.push_back({p, 46381.5 + p, {0, 1, 2}, {0, 1000000000, 2000000000}});
         // Whole seconds are not whole steps: 1 s is about 1590728.63 of them, so the averages
         // come from the rounded 1590729, and the steps column holds them.
         analyse(record, 0.5);
         return record;
     },
     "analysis",
     {"average_steps"},
     {"average_seconds"}},
    {"AveragesOfNoWholeStepsKeepTheirSeconds",
     averagesOfNoWholeSteps,
     "analysis",
     {"average_seconds"},
     {"average_steps"}},
    {"WritersInAColumnAMeasureBesideTheirPass",
     [] { return writersRun(4, true); },
     "workload pass",
     {"portion_nanoseconds_less_pass", "writer_files", "writer_nanoseconds"},
     {"portion_files", "portion_nanoseconds"}},
    {"AFailedFirstPassHasNoPassToDifferFrom",
     [] {
         RunRecord record = writersRun(2, false);
         // The workload was made from these passes; without them its times have nothing to be
         // differences from.
         record.passes.clear();
         record.analysis.clear();
         return record;
     },
     "workload pass",
     {"portion_nanoseconds", "writer_files", "writer_nanoseconds"},
     {"portion_nanoseconds_less_pass"}},
    {"AnEndlessWriterKeepsItsColumns",
     writerOfAnEndlessPortion,
     "workload pass",
     {"writer_files", "writer_nanoseconds"},
     {"portion_files"}},
    {"FilesBeyondTheWritersKeepTheirColumn",
     filesBeyondTheWriters,
     "workload pass",
     {"portion_files"},
     {}},
};

class FormTest : public ::testing::TestWithParam<FormCase> {};

// Each number is kept in the shortest form that gives it back exactly, and the whole one where
// that would not.
TEST_P(FormTest, ShortensOnlyWhatReadsBackExactly) {
    const FormCase& c = GetParam();
    const QJsonObject run = runToJson(c.record());
    const QJsonObject columns = runInColumns(run);
    const QJsonObject part = partOf(columns, c.where);
    for (const char* key : c.held) EXPECT_TRUE(part.contains(QLatin1String(key))) << key;
    for (const char* key : c.left) EXPECT_FALSE(part.contains(QLatin1String(key))) << key;
    EXPECT_EQ(runInFull(columns), run);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// Each writer's files and nanoseconds are columns of their own, a portion's files their sum; a
// portion's nanoseconds are its pass's plus the difference.
TEST(Columns, AScriptReadsTheShortFormsByTheirDescription) {
    RunRecord record = writersRun(2, false);
    WorkloadPassRecord& changed = record.workload->passes[0];
    // The second portion was writer 1's alone, with 1 file. Writer 0 now has 3 there, and the
    // portion's files go up to 4 with it; were only one changed, the sum would not hold and the
    // portion's column would stay.
    changed.writerPortionFiles[0][1] = 3;
    changed.portionFiles[1] = 3 + changed.writerPortionFiles[1][1];
    const QJsonObject columns = runInColumns(runToJson(record));
    const QJsonObject pass = partOf(columns, "workload pass");
    EXPECT_FALSE(pass.contains(QStringLiteral("portion_files")));
    const WorkloadPassRecord& own = record.workload->passes[0];
    const QJsonArray files = arrayAt(pass, "writer_files");
    const QJsonArray nanoseconds = arrayAt(pass, "writer_nanoseconds");
    ASSERT_EQ(files.size(), 2);
    ASSERT_EQ(nanoseconds.size(), 2);
    // Only plain indexing and adding is used here, not runInFull, so the test holds the stored
    // form itself to its meaning.
    for (std::size_t k = 0; k < 6; ++k) {
        qint64 sum = 0;
        for (std::size_t w = 0; w < 2; ++w) {
            const auto writer = static_cast<qsizetype>(w);
            EXPECT_EQ(files.at(writer).toArray().at(k).toInteger(), own.writerPortionFiles[w][k]);
            EXPECT_EQ(nanoseconds.at(writer).toArray().at(k).toInteger(),
                      own.writerPortionNanoseconds[w][k]);
            sum += files.at(writer).toArray().at(k).toInteger();
        }
        EXPECT_EQ(sum, own.portionFiles[k]);
    }
    const QJsonArray less = arrayAt(pass, "portion_nanoseconds_less_pass");
    const QJsonArray timed = arrayAt(partOf(columns, "pass"), "portion_nanoseconds");
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(less.at(k).toInteger() + timed.at(k).toInteger(), own.portionNanoseconds[k]);
    }
    const QJsonArray steps = arrayAt(columns.value(QStringLiteral("analysis")), "average_steps");
    for (std::size_t k = 0; k < record.analysis.size(); ++k) {
        // The column holds the steps of both passes added up, so it stays whole where an average
        // may not: 16 and 19 steps are stored as 35, for an average of 17.5. 137438953472 is 2^37
        // and the last 2 the number of passes. The equality is exact.
        EXPECT_EQ(steps.at(k).toDouble() * 86400 / 137438953472.0 / 2,
                  record.analysis[k].averageSeconds);
    }
}

QJsonObject objectOf(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Runs recorded by older versions, written again: what the columns would not carry exactly stays
// in its objects, and every run reads back as it was.
TEST(Columns, OlderRunsKeepTheObjectsTheColumnsWouldNotCarry) {
    // The passes list portion 2 before portion 1. A column tells a portion by its place, so that
    // order would be lost and the objects stay. The analysis starts at portion 2, as an analysis
    // does, and goes into columns on its own.
    const QJsonObject outOfOrder = objectOf(R"({
      "settings": {"read": {"files_per_portion": 10000}},
      "passes": [{"pass": 1, "portions": [{"portion": 2, "seconds": 0.2, "files_per_second": 50000},
                                          {"portion": 1, "seconds": 0.1, "files_per_second": 100000}]}],
      "analysis": {"portions": [{"portion": 2, "average_seconds": 0.2, "max_delta_seconds": 0,
                                 "warning": false}], "overall_average_seconds": 0.2}})");
    const QJsonObject written = runInColumns(outOfOrder);
    EXPECT_EQ(written.value(QStringLiteral("passes")), outOfOrder.value(QStringLiteral("passes")));
    EXPECT_FALSE(holdsObjects(written.value(QStringLiteral("analysis"))));
    EXPECT_EQ(runInFull(written), outOfOrder);
    // A run already in full comes back unchanged, so the reader can be given either form.
    EXPECT_EQ(runInFull(outOfOrder), outOfOrder);

    // A workload of a version that kept no nanoseconds; the passes' columns carry theirs.
    RunRecord record = runOf(1, 3, ClockKind::Precise);
    addWorkload(record, 2, 3, 3);
    QJsonObject run = runToJson(record);
    QJsonObject workload = run.value(QStringLiteral("workload")).toObject();
    QJsonArray passes = workload.value(QStringLiteral("passes")).toArray();
    QJsonObject pass = passes.at(0).toObject();
    QJsonArray portions = pass.value(QStringLiteral("portions")).toArray();
    QJsonObject first = portions.at(0).toObject();
    // One portion without nanoseconds is enough to keep the whole workload in objects.
    first.remove(QStringLiteral("nanoseconds"));
    portions.replace(0, first);
    pass.insert(QStringLiteral("portions"), portions);
    passes.replace(0, pass);
    workload.insert(QStringLiteral("passes"), passes);
    run.insert(QStringLiteral("workload"), workload);

    const QJsonObject columns = runInColumns(run);
    EXPECT_EQ(columns.value(QStringLiteral("workload")), run.value(QStringLiteral("workload")));
    EXPECT_FALSE(holdsObjects(columns.value(QStringLiteral("passes")).toArray().at(0)));
    EXPECT_EQ(runInFull(columns), run);
}

// A document edited by hand whose columns disagree in length still reads: what is missing counts
// as nothing.
TEST(Columns, ColumnsOfUnequalLengthsRead) {
    RunRecord record = runOf(1, 4, ClockKind::Precise);
    addWorkload(record, 2, 4, 4);
    QJsonObject run = runInColumns(runToJson(record));
    QJsonObject workload = run.value(QStringLiteral("workload")).toObject();
    QJsonObject pass = workload.value(QStringLiteral("passes")).toArray().at(0).toObject();
    // One time for four portions: the fourth reads as 0.
    pass.insert(QStringLiteral("portion_nanoseconds"), QJsonArray{1000});
    // One writer with one portion here, while the times still have two writers; the reader takes
    // the larger count and gives the second writer 0 files.
    pass.insert(QStringLiteral("writer_files"), QJsonArray{QJsonArray{1}});
    workload.insert(QStringLiteral("passes"), QJsonArray{pass});
    run.insert(QStringLiteral("workload"), workload);
    QJsonObject analysis = run.value(QStringLiteral("analysis")).toObject();
    // One entry points far past the run's 4 portions and one is empty; neither may add or remove a
    // portion, so the analysis still gives 3.
    analysis.insert(QStringLiteral("strayed"), QJsonArray{QJsonArray{99, 1}, QJsonArray{}});
    run.insert(QStringLiteral("analysis"), analysis);

    const QJsonObject read = runInFull(run);
    const QJsonObject own =
        arrayAt(read.value(QStringLiteral("workload")), "passes").at(0).toObject();
    EXPECT_EQ(arrayAt(own, "portions").size(), 4);
    EXPECT_EQ(arrayAt(own, "portions").at(3).toObject().value(QStringLiteral("nanoseconds")), 0);
    const QJsonArray writers = arrayAt(own, "writers");
    ASSERT_EQ(writers.size(), 2);
    EXPECT_EQ(arrayAt(writers.at(1), "portions").at(0).toObject().value(QStringLiteral("files")),
              0);
    EXPECT_EQ(arrayAt(read.value(QStringLiteral("analysis")), "portions").size(), 3);
}

// A run of 30 000 portions of one file, the longest the program's settings give in a sensible time:
// about 10 bytes a portion of a pass, 40 with 4 writers, where one object a portion took 1 300.
TEST(Columns, ALongRunTakesAboutFortyBytesAPortionOfAPass) {
    const std::size_t portions = 30000;
    const auto bytesPerPortion = [&](const RunRecord& record) {
        // Measured on the whole document, so the fixed part is shared out too; over 30000 portions
        // it hardly counts.
        const double bytes =
            static_cast<double>(runDocument(std::vector<RunRecord>{record}).size());
        return bytes / static_cast<double>(portions * record.passes.size());
    };
    RunRecord one = runOf(1, portions, ClockKind::Precise);
    one.latency =
        LatencySummary{portions, 1e-5, 2e-5, 3e-5, 3e-5, 4e-5, {{8e-6, 1.6e-5, portions}}, {}};
    // 12 bytes leave room for the digits of a time: 30000 portions must fit in 360000 bytes.
    EXPECT_LE(bytesPerPortion(one), 12);
    EXPECT_LE(bytesPerPortion(runOf(2, portions, ClockKind::Precise)), 12);
    // Each writer adds its own files and time a portion, in one number of a few digits.
    RunRecord writers = runOf(1, portions, ClockKind::Precise);
    addWorkload(writers, 4, static_cast<int>(portions), portions);
    EXPECT_LE(bytesPerPortion(writers), 40);
}

// `writers` is looked at only when there is a workload.
struct PastDocumentCase {
    const char* name;
    const char* file;
    const char* sameRunsIn;  // the same runs in a document of the other version
    bool workload;
    int writers = 2;
};

// Each pair of files stands here both ways, so each file is checked by itself and not only against
// its pair.
const PastDocumentCase kPastDocuments[] = {
    {"Version2Workload", "run-2-workload.json", "run-3-workload.json", true},
    {"Version2Plain", "run-2-plain.json", "run-3-plain.json", false},
    {"Version3Workload", "run-3-workload.json", "run-2-workload.json", true},
    {"Version3Plain", "run-3-plain.json", "run-2-plain.json", false},
    {"Version3Writers", "run-3-writers.json", "run-4-writers.json", true, 4},
    {"Version4Writers", "run-4-writers.json", "run-3-writers.json", true, 4},
};

class PastDocumentTest : public ::testing::TestWithParam<PastDocumentCase> {};

// A failed read is reported here with the file's name, but the test goes on; the caller has to
// check before it looks inside.
std::optional<QJsonArray> runsOfFile(const char* name) {
    QString error;
    const std::optional<QJsonArray> runs =
        runsOfDocument(testing::fileBytes(testing::pastDocumentPath(QLatin1String(name))), &error);
    EXPECT_TRUE(runs) << name << ": " << error.toStdString();
    return runs;
}

int intAt(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toInt();
}

TEST_P(PastDocumentTest, GivesTheOneFormOfRuns) {
    const PastDocumentCase& c = GetParam();
    const std::optional<QJsonArray> runs = runsOfFile(c.file);
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 1);
    const QJsonObject run = runs->at(0).toObject();
    const QJsonObject read =
        run.value(QStringLiteral("settings")).toObject().value(QStringLiteral("read")).toObject();
    // The expected count comes from the run's own settings, so files of different sizes share this
    // test.
    const int portions = intAt(read, "portions");
    ASSERT_EQ(arrayAt(run, "passes").size(), intAt(read, "passes"));
    for (const auto& pass : arrayAt(run, "passes")) {
        const QJsonArray own = arrayAt(pass, "portions");
        ASSERT_EQ(own.size(), portions);
        for (int k = 0; k < portions; ++k) {
            const QJsonObject portion = own.at(k).toObject();
            EXPECT_EQ(intAt(portion, "portion"), k + 1);
            const double seconds = portion.value(QStringLiteral("seconds")).toDouble();
            // A whole-second clock can give portions of 0 seconds, for which 1 / seconds is no
            // rate. The 1 is the one file of a portion in these documents.
            if (seconds > 0) {
                EXPECT_EQ(portion.value(QStringLiteral("files_per_second")).toDouble(),
                          1 / seconds);
            }
            // Exact and not nearly equal: the seconds are the nanoseconds divided by 1e9 and must
            // come back as the same double.
            EXPECT_EQ(portion.value(QStringLiteral("nanoseconds")).toDouble() / 1e9, seconds);
        }
    }
    EXPECT_EQ(arrayAt(run.value(QStringLiteral("statistics")), "portions").size(), portions);
    // One fewer, as the first portion is not analysed.
    EXPECT_EQ(arrayAt(run.value(QStringLiteral("analysis")), "portions").size(), portions - 1);
    const QJsonArray workload = arrayAt(run.value(QStringLiteral("workload")), "passes");
    EXPECT_EQ(workload.size(), c.workload ? 2 : 0);
    for (const auto& pass : workload) {
        EXPECT_EQ(arrayAt(pass, "portions").size(), portions);
        const QJsonArray writers = arrayAt(pass, "writers");
        ASSERT_EQ(writers.size(), c.writers);
        EXPECT_EQ(arrayAt(writers.at(0), "portions").size(), portions);
        EXPECT_TRUE(
            arrayAt(pass, "portions").at(0).toObject().contains(QStringLiteral("idle_seconds")));
    }

    // The same runs in a document of the other version read the same.
    EXPECT_EQ(runsOfFile(c.sameRunsIn), runs);
}

INSTANTIATE_TEST_SUITE_P(Documents, PastDocumentTest, ::testing::ValuesIn(kPastDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvarin
