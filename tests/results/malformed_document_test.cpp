// SPDX-License-Identifier: GPL-3.0-or-later
// Documents made by hand whose counts of portions contradict their columns are refused with the
// reason, before their reader makes an object of a portion; what a run writes, however short its
// passes, reads.
#include "results/portion_counts.h"
#include "results/run_document.h"
#include "support/past_documents.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace tolvarin {
namespace {

// The document `file` (of tests/support/documents) with `change` made to its first run.
QByteArray changed(const char* file, const std::function<void(QJsonObject&)>& change) {
    QJsonObject document =
        QJsonDocument::fromJson(testing::fileBytes(testing::pastDocumentPath(QLatin1String(file))))
            .object();
    QJsonArray runs = document.value(QStringLiteral("runs")).toArray();
    QJsonObject run = runs.at(0).toObject();
    // Qt's JSON values are copies, so the change reaches only `run`; the run must go back into the
    // array and the array into the document, or the bytes would be those of the file unchanged.
    change(run);
    runs.replace(0, run);
    document.insert(QStringLiteral("runs"), runs);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// `change` made to each workload pass of `run`.
void eachWorkloadPass(QJsonObject& run, const std::function<void(QJsonObject&)>& change) {
    QJsonObject workload = run.value(QStringLiteral("workload")).toObject();
    QJsonArray passes = workload.value(QStringLiteral("passes")).toArray();
    for (qsizetype i = 0; i < passes.size(); ++i) {
        QJsonObject pass = passes.at(i).toObject();
        // Each pass is a copy too, put back at its own place so the passes keep their order. A run
        // without a workload would come out with one of no passes, so `run` should have one.
        change(pass);
        passes.replace(i, pass);
    }
    workload.insert(QStringLiteral("passes"), passes);
    run.insert(QStringLiteral("workload"), workload);
}

// `count` is held by value, since the returned function lives on in the table of cases after this
// call; the inner function runs at once and may refer to it. A QJsonValue lets a case plan a whole
// number, a fraction or a text.
std::function<void(QJsonObject&)> planned(const QJsonValue& count) {
    return [count](QJsonObject& run) {
        eachWorkloadPass(run, [&](QJsonObject& pass) {
            pass.insert(QStringLiteral("portions_planned"), count);
        });
    };
}

// The runs of the first pass only, which failed after its columns: no pass of the run ended.
void firstPassFailed(QJsonObject& run, const QJsonValue& count) {
    run.insert(QStringLiteral("passes"), QJsonArray{});
    QJsonObject analysis = run.value(QStringLiteral("analysis")).toObject();
    analysis.remove(QStringLiteral("average_steps"));
    analysis.remove(QStringLiteral("average_seconds"));
    analysis.insert(QStringLiteral("portions"), QJsonArray{});
    run.insert(QStringLiteral("analysis"), analysis);
    QJsonObject workload = run.value(QStringLiteral("workload")).toObject();
    QJsonArray passes = workload.value(QStringLiteral("passes")).toArray();
    QJsonObject pass = passes.at(0).toObject();
    pass.insert(QStringLiteral("portions_planned"), count);
    // Beside no pass of the run, its portions' own nanoseconds.
    if (pass.contains(QStringLiteral("portion_nanoseconds_less_pass"))) {
        // This column holds differences from the nanoseconds of the run's pass, which was just
        // taken away. Plain times stand in for it, five of them to match the length of the
        // writers' columns.
        pass.remove(QStringLiteral("portion_nanoseconds_less_pass"));
        pass.insert(QStringLiteral("portion_nanoseconds"),
                    QJsonArray{1000, 1000, 1000, 1000, 1000});
    }
    workload.insert(QStringLiteral("passes"), QJsonArray{pass});
    run.insert(QStringLiteral("workload"), workload);
}

// One change to a document and what its reader must make of it. `refusal` decides which way the
// test goes: set, the reason must contain it; null, the document must read and `portions` is
// compared.
struct MalformedCase {
    const char* name;
    const char* file;
    std::function<void(QJsonObject&)> change;
    const char* refusal;  // a part of the reason; none for a document that reads
    // The count follows the plan and not the columns: a failed pass of 40 planned with 5 in its
    // columns reads as 40 portions.
    int portions = 0;     // of a document that reads: its first workload pass's portions
};

// The columns of both documents hold 5 portions, so a plan of 5 + kMostPortionsNotHeld + 1 leaves
// one more than the bound without a column. Half the bound plus one passes in a single pass, but
// the document has two workload passes, and together they come to at least one beyond the bound.
const MalformedCase kMalformed[] = {
    {"AsManyPlannedAsAnIntHolds", "run-3-writers.json", planned(2147483647),
     "порций по плану больше, чем держат столбцы"},
    {"MorePlannedThanAnIntHolds", "run-3-writers.json", planned(1e12),
     "проход нагрузки 1 не сходится со своими столбцами: порций по плану 1000000000000, в "
     "столбцах 5"},
    {"ManyPlannedInTheShortForm", "run-4-writers.json", planned(5 + kMostPortionsNotHeld + 1),
     "порций по плану больше, чем держат столбцы"},
    {"FewerPlannedThanTheColumnsHold", "run-3-writers.json", planned(3),
     "порций по плану 3, в столбцах 5"},
    {"PlannedBelowNothing", "run-4-writers.json", planned(-1), "порций по плану -1"},
    {"PlannedInPart", "run-3-writers.json", planned(5.5), "порций по плану 5.5"},
    {"PlannedInWords", "run-3-writers.json", planned(QStringLiteral("пять")),
     "порций по плану пять"},
    {"PlannedLeftOut", "run-4-writers.json",
     [](QJsonObject& run) {
         // The count must be there: it is not taken from the length of the columns.
         eachWorkloadPass(
             run, [](QJsonObject& pass) { pass.remove(QStringLiteral("portions_planned")); });
     },
     "не сходится со своими столбцами"},
    {"ColumnsLongerThanPlanned", "run-4-writers.json",
     [](QJsonObject& run) {
         // A sixth time for the first writer alone is enough: the other columns still hold 5, yet
         // the refusal counts 6.
         eachWorkloadPass(run, [](QJsonObject& pass) {
             QJsonArray times = pass.value(QStringLiteral("writer_nanoseconds")).toArray();
             QJsonArray first = times.at(0).toArray();
             first.append(1);
             times.replace(0, first);
             pass.insert(QStringLiteral("writer_nanoseconds"), times);
         });
     },
     "порций по плану 5, в столбцах 6"},
    {"EachPassWithinTheBoundButNotAllTogether", "run-3-writers.json",
     planned(5 + kMostPortionsNotHeld / 2 + 1), "порций по плану больше, чем держат столбцы"},
    {"NumbersThatOverflowTheirSums", "run-4-writers.json",
     [](QJsonObject& run) {
         eachWorkloadPass(run, [](QJsonObject& pass) {
             // Added to any positive time of the pass, or to each other as the files of two
             // writers, these leave the range of qint64. The document is still to be read; only
             // its counts of portions and writers are checked, not the sums.
             const qint64 most = std::numeric_limits<qint64>::max();
             pass.insert(QStringLiteral("portion_nanoseconds_less_pass"),
                         QJsonArray{most, most, most, most, most});
             const QJsonArray mostEach{most, most, most, most, most};
             const QJsonArray oneEach{1, 1, 1, 1, 1};
             pass.insert(QStringLiteral("writer_files"),
                         QJsonArray{mostEach, mostEach, oneEach, oneEach});
             pass.insert(QStringLiteral("writer_nanoseconds"),
                         QJsonArray{mostEach, mostEach, oneEach, oneEach});
         });
     },
     nullptr, 5},
    {"AFailedFirstPassPlansWhatItNeverRan", "run-3-writers.json",
     [](QJsonObject& run) { firstPassFailed(run, 40); }, nullptr, 40},
    {"AFailedFirstPassInTheShortForm", "run-4-writers.json",
     [](QJsonObject& run) { firstPassFailed(run, 40); }, nullptr, 40},
    {"AFailedFirstPassPlansBeyondTheBound", "run-4-writers.json",
     [](QJsonObject& run) { firstPassFailed(run, 5 + kMostPortionsNotHeld + 1); },
     "порций по плану больше, чем держат столбцы"},
};

class MalformedDocumentTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedDocumentTest, IsRefusedWithItsReasonOrReads) {
    const MalformedCase& c = GetParam();
    QString error;
    const std::optional<QJsonArray> runs = runsOfDocument(changed(c.file, c.change), &error);
    if (c.refusal != nullptr) {
        EXPECT_FALSE(runs);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
        return;
    }
    // The checks below look inside `runs`, so an unread document has to stop the test here.
    ASSERT_TRUE(runs) << error.toStdString();
    const QJsonObject pass = runs->at(0)
                                 .toObject()
                                 .value(QStringLiteral("workload"))
                                 .toObject()
                                 .value(QStringLiteral("passes"))
                                 .toArray()
                                 .at(0)
                                 .toObject();
    EXPECT_EQ(pass.value(QStringLiteral("portions")).toArray().size(), c.portions);
    // The files of the cases have four writers, and a pass that failed keeps them all.
    EXPECT_EQ(pass.value(QStringLiteral("writers")).toArray().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Documents, MalformedDocumentTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// The portions not held add up over the runs of a document, not run by run.
TEST(MalformedDocument, RunsTogetherPlanNoMoreThanTheBound) {
    const QJsonObject run =
        QJsonDocument::fromJson(changed("run-4-writers.json",
                                        [](QJsonObject& own) {
                                            // Half the bound plus one lies beyond the 5 held,
                                            // which one run may plan and two may not.
                                            firstPassFailed(own, 5 + kMostPortionsNotHeld / 2 + 1);
                                        }))
            .object()
            .value(QStringLiteral("runs"))
            .toArray()
            .at(0)
            .toObject();
    // The check carries its count from one call to the next, so asking twice about the same run
    // stands for a document of two.
    PortionCountCheck check;
    EXPECT_FALSE(check.problemOf(run));
    const std::optional<QString> second = check.problemOf(run);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->contains(QStringLiteral("порций по плану больше")))
        << second->toStdString();
}

}  // namespace
}  // namespace tolvarin
