// SPDX-License-Identifier: GPL-3.0-or-later
// The report page built from fixed runs: what a run lacks is left out or shown as "-", every
// text of a document and every label is escaped, the drawings go in without their XML prologue,
// and runs are compared with the first only when there are two or more.
#include "report/report_page.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <vector>

namespace tolvarin {
namespace {

// Parses JSON texts into run documents, has reportPage turn them into HTML, and searches the
// result for exact fragments. No HTML parser is involved, so the spacing, attribute order and
// number format in the expected fragments are part of what is tested. The helper here gives an
// empty object for text that does not parse, so a slip in a fixture would quietly be tested as an
// empty run.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Charts default to none, so a test that passes no drawings should find no figure in the page.
QString page(const std::vector<ReportRun>& runs, const ReportCharts& charts = {}) {
    return QString::fromUtf8(reportPage(runs, charts));
}

struct ThinRun {
    const char* name;
    const char* run;
    // Fragments in UTF-8 that must occur somewhere in the page; their order is not checked. Those
    // in leftOut must not occur at all.
    std::vector<const char*> shown;
    std::vector<const char*> leftOut;
};

// Lets googletest print the case by its name when a test fails, instead of the bytes of the
// structure.
std::ostream& operator<<(std::ostream& out, const ThinRun& run) { return out << run.name; }

class ReportOfAThinRun : public ::testing::TestWithParam<ThinRun> {};

TEST_P(ReportOfAThinRun, ShowsWhatItHasAndLeavesOutTheRest) {
    const ThinRun& thin = GetParam();
    const QString html = page({ReportRun{QStringLiteral("#1"), json(thin.run)}});
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</html>\n")));
    for (const char* text : thin.shown) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    }
    for (const char* text : thin.leftOut) {
        EXPECT_FALSE(html.contains(QString::fromUtf8(text))) << text;
    }
}

// In PassesWithoutAnalysis the pass has portions 1 and 3, so column 2 must exist and show "-",
// followed by the pass's own 0.5 seconds as 0.500000; no column 4 may appear. In the warned case
// the difference of 0.5 exceeds the permitted 0.01, which must mark the cell and add a sentence
// with both numbers.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReportOfAThinRun,
    ::testing::Values(
        ThinRun{"Empty",
                "{}",
                {"<span class=\"rate\">-</span>", "Ни один проход не начался.",
                 "<th scope=\"row\">Диск</th><td>-</td>"},
                {"class=\"latency\"", "class=\"verification\"", "class=\"falls\"", "<figure>",
                 "id=\"comparison\""}},
        ThinRun{"PassesWithoutAnalysis",
                R"({"passes": [{"pass": 1, "seconds": 0.5, "portions": [
                       {"portion": 1, "seconds": 0.25}, {"portion": 3, "seconds": 0.125}]}]})",
                {"<th scope=\"col\" class=\"number\">Порция 3</th>",
                 "<td class=\"number\">0.250000</td><td class=\"number\">-</td>"
                 "<td class=\"number\">0.125000</td><td class=\"number\">0.500000</td>",
                 "Нет: ни одна порция не вышла за допустимую разницу."},
                {"<td>Среднее</td>", "Порция 4"}},
        ThinRun{"WarnedPortionAndNoVerification",
                R"({"settings": {"read": {"portions": 2, "max_difference_seconds": 0.01}},
                    "passes": [{"pass": 1, "portions": [{"portion": 2, "seconds": 1}]}],
                    "analysis": {"portions": [{"portion": 2, "average_seconds": 1,
                                               "max_delta_seconds": 0.5, "warning": true}]},
                    "read_back": {"verify": false}, "latency": null})",
                {"<td class=\"number warned\">1.000000</td>",
                 "Порция 2: разброс между проходами 0.500000 с больше допустимых 0.010000 с."},
                {"class=\"verification\"", "class=\"latency\""}}),
    [](const ::testing::TestParamInfo<ThinRun>& info) { return std::string(info.param.name); });

TEST(ReportPage, EscapesLabelsAndEveryTextOfTheDocument) {
    const QJsonObject run = json(R"({
        "environment": {"host": "h<1>", "drive": {"path": "/mnt/<script>&", "device":
            {"name": "sdz", "model": "\"M&M\" <b>"}}},
        "read_back": {"verify": true, "bad_copies": 1, "passes": [{"pass": 1, "verification":
            {"files": 2, "bad_copies": 1, "cache": "warm", "faults": [
                {"file": "<img src=x>", "fault": "missing", "offset": null}]}}]}})");
    const QString html = page({ReportRun{QStringLiteral("<i>&"), run}});
    // The search covers the whole page, so its own markup may not contain these tags either: a
    // bare <b> or <script> added to the page would fail this test.
    for (const char* raw : {"<script>", "<b>", "<img", "<i>", "h<1>"}) {
        EXPECT_FALSE(html.contains(QString::fromUtf8(raw))) << raw;
    }
    // The ampersand must be escaped once. Replacing it after the angle brackets would turn &lt;
    // into &amp;lt; and break these fragments.
    for (const char* escaped :
         {"/mnt/&lt;script&gt;&amp;", "&quot;M&amp;M&quot; &lt;b&gt;", "<td>&lt;img src=x&gt;</td>",
          "Запуск &lt;i&gt;&amp;", "Испорченных копий: 1."}) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(escaped))) << escaped;
    }
}

TEST(ReportPage, PutsEachDrawingInWithoutItsPrologueAndComparesWithTheFirst) {
    const QByteArray drawing =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1\"><title>t</title></svg>\n";
    const std::vector<ReportRun> runs{ReportRun{QStringLiteral("a"), {}},
                                      ReportRun{QStringLiteral("b"), {}},
                                      ReportRun{QStringLiteral("c"), {}}};
    // The first list has one place for each run, with the second left empty; the last drawing
    // belongs to the comparison. That makes 2 + 1 = 3 figures, and the empty place must produce
    // none.
    const QString three = page(runs, ReportCharts{{drawing, {}, drawing}, drawing});
    EXPECT_FALSE(three.contains(QStringLiteral("<?xml")));
    // The svg follows the figure tag directly, so the line break after the prologue has to go as
    // well.
    EXPECT_EQ(three.count(QStringLiteral("<figure>\n<svg width=\"1\">")), 3);
    // Three runs give two tables, b and c each against a, and none for b against c.
    EXPECT_EQ(three.count(QStringLiteral("<table class=\"comparison\">")), 2);
    EXPECT_TRUE(three.contains(QStringLiteral("A: a, B: b")));
    EXPECT_TRUE(three.contains(QStringLiteral("A: a, B: c")));

    // A comparison drawing is passed here too, but with a single run it must be dropped, leaving
    // the run's own figure.
    const QString one = page({runs.front()}, ReportCharts{{drawing}, drawing});
    EXPECT_EQ(one.count(QStringLiteral("<figure>")), 1);
    EXPECT_FALSE(one.contains(QStringLiteral("id=\"comparison\"")));
}

}  // namespace
}  // namespace tolvarin
