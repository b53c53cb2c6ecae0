// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/run_chart.h"
#include "charts/chart_analysis.h"
#include "charts/chart_data_of_run.h"
#include "charts/chart_image.h"
#include "charts/pass_thinning.h"
#include "charts/run_chart_window.h"
#include "platform/whole_file.h"
#include "results/run_document.h"
#include "results/run_record.h"
#include "support/chart_checks.h"
#include "support/past_run_document.h"

#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

using namespace tolvarin;
using namespace tolvarin::chart_testing;

namespace {

// Three passes of five portions of 10000 files, apart from each other between the first two
// portions; only the third portion strays by more than the tolerated 0.05 seconds.
RunChartData knownRun() {
    // Averaged over the three passes, portion 3 is 1.04 / 3, about 0.347, and the second pass's
    // 0.40 lies 0.053 from it. At portions 2, 4 and 5 no pass is further than about 0.023 from its
    // average. Changing one duration can therefore change which portions are warned and the
    // numbers many tests expect.
    RunChartData run;
    run.label = QStringLiteral("/media/card, vfat, 2026-12-22 01:11");
    run.filesPerPortion = 10000;
    run.portions = 5;
    run.passSeconds = {{0.10, 0.20, 0.30, 0.25, 0.20},
                       {0.14, 0.23, 0.40, 0.22, 0.17},
                       {0.06, 0.19, 0.34, 0.26, 0.21}};
    // The analysis is worked out from the durations, so it comes after them. A test that edits
    // `passSeconds` afterwards has to call this again, or the average and the warnings still
    // describe the old values.
    analyseAsTheRunDoes(run, 0.05);
    return run;
}

QList<QPointF> pointsOf(const QXYSeries* series) { return series->points(); }

// Portions are numbered from 1 while the vector counts from 0, so the x of element k is
// `firstPortion` + k: {0.10, 0.20} becomes (1, 0.10) and (2, 0.20).
QList<QPointF> expectedPoints(const std::vector<double>& seconds, int firstPortion = 1) {
    QList<QPointF> points;
    for (std::size_t k = 0; k < seconds.size(); ++k) {
        points.append(
            QPointF(static_cast<double>(firstPortion) + static_cast<double>(k), seconds[k]));
    }
    return points;
}

// The chart's picture written as the programs write it: the charts give the bytes, the
// platform's writer puts them in the file.
bool saveChart(QChart& chart, const QString& path, QString* error) {
    const std::optional<QByteArray> bytes = chartImageBytes(chart, path, error);
    // The writer is reached only when the chart gave its bytes, so a picture that could not be
    // made leaves no file behind. Both steps report through the same `error`.
    return bytes && writeWholeFile(path, *bytes, error);
}

// A past run of `passes` passes of five portions between 0.10 and 0.14 s, but for the slowest
// pass, 4322 (0.3 s throughout), the fastest, 7778 (0.05 s), and two passes that stray at one
// portion each without being either: 5001 to 0.9 s at portion 3, 6001 to 0.01 s at portion 2.
RunChartData runOfManyPasses(std::size_t passes) {
    // The indices below are fixed and unchecked, so `passes` must be at least 7778. They count
    // from 0 while the pass numbers count from 1: index 4321 is pass 4322.
    std::vector<std::vector<double>> seconds(passes);
    for (std::size_t p = 0; p < passes; ++p) {
        for (std::size_t k = 0; k < 5; ++k) {
            // The remainder runs from 0 to 4, which keeps the value between 0.10 and 0.14. For p =
            // 1 and k = 0 it is 7 % 5 = 2, so 0.12 s. Five portions in a row go through all five
            // values, so the ordinary passes have equal totals.
            seconds[p].push_back(0.10 + 0.01 * static_cast<double>((p * 7 + k) % 5));
        }
    }
    seconds[4321].assign(5, 0.3);
    seconds[7777].assign(5, 0.05);
    // The two strays must not become the slowest or the fastest pass by their totals. Pass 5001
    // adds up to 0.10 + 0.11 + 0.9 + 0.13 + 0.14 = 1.38 s, below the 1.5 s of pass 4322. Pass 6001
    // adds up to 0.50 s, above the 0.25 s of pass 7778.
    seconds[5000][2] = 0.9;
    seconds[6000][1] = 0.01;
    return chartDataOfRun(testing::completedRunDocument(
        QStringLiteral("/srv/night"), QStringLiteral("xfs"),
        QDateTime(QDate(2026, 12, 23), QTime(22, 0), Qt::UTC), seconds, 1000, {3}));
}

// Hidden markers are left out because a series can be in the chart without being named in its
// legend. The labels keep the order of the markers, which the tests compare as well.
QStringList legendShown(QChart& chart) {
    QStringList legend;
    for (QLegendMarker* marker : chart.legend()->markers()) {
        if (marker->isVisible()) legend.append(marker->label());
    }
    return legend;
}

// Every text the visible items below `item` show, as plain text.
QStringList textsShown(const QGraphicsItem* item) {
    // The search goes down depth first and does not include the text of `item` itself. An
    // invisible child is skipped with everything below it.
    QStringList texts;
    for (const QGraphicsItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        if (const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(child)) {
            // Plain text is what makes markup visible to a test: were `<b>x</b>` taken as rich
            // text, this would give just `x` and no longer match the label.
            texts.append(text->toPlainText());
        }
        texts.append(textsShown(child));
    }
    return texts;
}

// The text of the drawing's <title>.
QString svgTitle(const QString& drawing) {
    QXmlStreamReader reader(drawing);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("title")) {
            // The reader resolves the entities of the XML, so the result is the title as a viewer
            // would read it and not as it is escaped in the file.
            return reader.readElementText();
        }
    }
    // Reached when there is no title and also when the XML is malformed, since the reader counts
    // itself at its end after an error.
    return QString();
}

QString svgOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Each private slot is a test that Qt Test finds by its name, and a slot ending in `_data`
// supplies the rows for the slot without that ending. The tests mostly draw known runs into an
// offscreen chart, then look up the series by the names the chart gives them and compare points,
// pens, legend or pixels with values worked out from the run itself.
class RunChartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> picture_;

private slots:
    void eachPassIsOneThinLineOfItsOwnDurations() {
        const RunChartData run = knownRun();
        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({run}, ChartQuantity::SecondsPerPortion);
        QChart& chart = offscreen.chart();
        QCOMPARE(chart.title(), run.label);
        // The set drops duplicates, so its size of three at the end proves that no two passes
        // share a colour.
        QSet<QRgb> colours;
        for (int p = 0; p < 3; ++p) {
            QLineSeries* pass = lineSeries(chart, passSeriesName(1, p + 1));
            QVERIFY(pass != nullptr);
            // The loop counts passes from 0 as the vector does, while series names and legend
            // labels count from 1.
            QCOMPARE(pointsOf(pass), expectedPoints(run.passSeconds[static_cast<std::size_t>(p)]));
            QCOMPARE(pass->name(), QStringLiteral("Проход %1").arg(p + 1));
            QCOMPARE(pass->pen().widthF(), 1.0);
            colours.insert(pass->pen().color().rgb());
        }
        QCOMPARE(colours.size(), 3);
        QVERIFY(lineSeries(chart, passSeriesName(1, 4)) == nullptr);

        // `value(0)` gives a null pointer when the chart has no such axis, so the check below
        // fails cleanly where `at(0)` would be out of range.
        const auto* x = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).value(0));
        const auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        QVERIFY(x && y);
        QCOMPARE(x->titleText(), QStringLiteral("Порция"));
        QCOMPARE(y->titleText(), QStringLiteral("Время порции, сек."));
        // The horizontal axis runs exactly from the first portion to the last, while the vertical
        // one starts at zero and has to reach at least the longest duration, 0.40 s.
        QCOMPARE(x->min(), 1.0);
        QCOMPARE(x->max(), 5.0);
        QCOMPARE(y->min(), 0.0);
        QVERIFY(y->max() >= 0.40);
    }

    void theAnalysisAddsTheAverageTheBandAndTheWarnedPortions() {
        const RunChartData run = knownRun();
        // The warned portion is checked before anything is drawn, so a failure here points to the
        // analysis and not to the chart.
        QCOMPARE(warnedPortions(run), QList<int>{3});
        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({run}, ChartQuantity::SecondsPerPortion);
        QChart& chart = offscreen.chart();

        QLineSeries* average = lineSeries(chart, averageSeriesName(1));
        QVERIFY(average != nullptr);
        QCOMPARE(average->name(), QStringLiteral("Среднее по проходам"));
        QCOMPARE(average->pen().widthF(), 3.0);
        // Five portions give four points, because the first portion is left out of the analysis.
        // Point i of the average therefore belongs to portion i + 2.
        QCOMPARE(average->count(), 4);
        for (int k = 2; k <= 5; ++k) {
            double sum = 0;
            for (const auto& pass : run.passSeconds) sum += pass[static_cast<std::size_t>(k - 1)];
            // The expected average is summed here from the passes and not taken from
            // `run.analysis`. For portion 2 it is (0.20 + 0.23 + 0.19) / 3, about 0.207.
            QCOMPARE(average->at(k - 2), QPointF(k, sum / 3));
        }

        auto* band = chart.findChild<QAreaSeries*>(toleratedSeriesName(1));
        QVERIFY(band != nullptr);
        QCOMPARE(band->name(), QStringLiteral("Допуск ±0.05 сек."));
        // The band has its points at the same portions as the average, so equal indices can be
        // compared: its edges lie 0.05 s above and below at each of the four.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(band->upperSeries()->at(i).y(), average->at(i).y() + 0.05);
            QCOMPARE(band->lowerSeries()->at(i).y(), average->at(i).y() - 0.05);
        }

        auto* warned = chart.findChild<QScatterSeries*>(warnedSeriesName(1));
        QVERIFY(warned != nullptr);
        // Index 1 of the average is portion 3, so the one mark sits on the average line at about
        // 0.347 s and not on the pass that strayed.
        QCOMPARE(warned->points(), QList<QPointF>{average->at(1)});
        QCOMPARE(warned->name(), QStringLiteral("Порции с предупреждением"));

        // A run in progress shows its passes only.
        RunChartData running = run;
        // This imitates a run that has no analysis yet and whose third pass has finished two of
        // its five portions. The same chart is drawn again, so the lookups below also show that
        // the earlier average, band and marks are gone.
        running.analysis.clear();
        running.passSeconds[2].resize(2);
        offscreen.draw({running}, ChartQuantity::SecondsPerPortion);
        QVERIFY(lineSeries(chart, averageSeriesName(1)) == nullptr);
        QVERIFY(chart.findChild<QAreaSeries*>(toleratedSeriesName(1)) == nullptr);
        QVERIFY(chart.findChild<QScatterSeries*>(warnedSeriesName(1)) == nullptr);
        // A partly finished pass is drawn as far as it got, without being filled up to five
        // points.
        QCOMPARE(lineSeries(chart, passSeriesName(1, 3))->count(), 2);
    }

    void filesPerSecondShowsEachPortionsRate() {
        RunChartData run = knownRun();
        run.passSeconds[0][1] = 0;  // the whole-second clock saw no time pass
        // The zero lowers the average of portion 2 to (0 + 0.23 + 0.19) / 3 = 0.14 s, so the
        // analysis has to be made again. That average is still above zero and has a rate, which is
        // why index 1 of the average remains portion 3.
        analyseAsTheRunDoes(run, 0.05);
        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({run}, ChartQuantity::FilesPerSecond);
        QChart& chart = offscreen.chart();
        const auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        QCOMPARE(y->titleText(), QStringLiteral("Файлов в секунду"));

        QLineSeries* first = lineSeries(chart, passSeriesName(1, 1));
        QCOMPARE(first->count(), 4);  // the portion without time has no rate
        QCOMPARE(first->at(0), QPointF(1, 10000 / 0.10));
        // With portion 2 missing, the second point of the line already belongs to portion 3: its x
        // stays the portion's own number and does not close the gap.
        QCOMPARE(first->at(1), QPointF(3, 10000 / 0.30));
        QLineSeries* second = lineSeries(chart, passSeriesName(1, 2));
        QCOMPARE(second->at(2), QPointF(3, 10000 / 0.40));

        QLineSeries* average = lineSeries(chart, averageSeriesName(1));
        // `analysis[1]` is portion 3, with an average of about 0.347 s. That is about 28846 files
        // per second, the rate of the average duration, which is not the same as the average of
        // the three rates.
        const double averageSeconds = run.analysis[1].averageSeconds;
        QCOMPARE(average->at(1), QPointF(3, 10000 / averageSeconds));
        // A longer portion is a lower rate: the band's top is the shorter duration's rate.
        auto* band = chart.findChild<QAreaSeries*>(toleratedSeriesName(1));
        // In numbers, the top is 10000 / 0.297, about 33708 files per second, and the bottom 10000
        // / 0.397, about 25210. The band is not symmetrical around the average once it is turned
        // into rates.
        QCOMPARE(band->upperSeries()->at(1).y(), 10000 / (averageSeconds - 0.05));
        QCOMPARE(band->lowerSeries()->at(1).y(), 10000 / (averageSeconds + 0.05));
    }

    void runsLaidOverEachOtherTakeOneColourEachAndTheirLabels() {
        RunChartData card = knownRun();
        RunChartData disk = knownRun();
        disk.label = QStringLiteral("/mnt/disk, ext4, 2026-12-22 02:00");
        // The second run gets two passes and doubled durations, so its lines differ from the first
        // run's in both number and place. The analysis is made after both changes.
        disk.passSeconds.pop_back();
        for (auto& pass : disk.passSeconds) {
            for (double& seconds : pass) seconds *= 2;
        }
        analyseAsTheRunDoes(disk, 0.05);
        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({card, disk}, ChartQuantity::SecondsPerPortion);
        QChart& chart = offscreen.chart();
        QCOMPARE(chart.title(), QStringLiteral("Сравнение прогонов"));

        // The first number in a series name is the run's place in the list that was drawn: the
        // card is 1 and the disk is 2.
        const QColor cardColour = lineSeries(chart, passSeriesName(1, 1))->pen().color();
        const QColor diskColour = lineSeries(chart, passSeriesName(2, 1))->pen().color();
        QVERIFY(cardColour != diskColour);
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(lineSeries(chart, passSeriesName(1, p))->pen().color(), cardColour);
        }
        QCOMPARE(lineSeries(chart, passSeriesName(2, 2))->pen().color(), diskColour);
        // The disk lost its third pass above, so a series under this name could only have come
        // from the wrong run.
        QVERIFY(lineSeries(chart, passSeriesName(2, 3)) == nullptr);
        QCOMPARE(lineSeries(chart, averageSeriesName(2))->pen().color(), diskColour);
        QCOMPARE(pointsOf(lineSeries(chart, passSeriesName(2, 2))),
                 expectedPoints(disk.passSeconds[1]));

        // With several runs the legend names each run once by its label, and not the passes,
        // averages or bands.
        QCOMPARE(legendShown(chart), (QStringList{card.label, disk.label}));
    }

    void aRunOfThousandsOfPassesDrawsSomeOverTheSpreadOfAll() {
        const RunChartData run = runOfManyPasses(10000);
        OffscreenChart offscreen(QSize(1200, 700));
        offscreen.draw({run}, ChartQuantity::SecondsPerPortion);
        QChart& chart = offscreen.chart();

        // The pass lines, the spread, the tolerated band, the average and the warned marks.
        QVERIFY(chart.series().size() <= static_cast<int>(kMostPassLines) + 4);
        // The lines are counted by asking for all 10000 possible names, so the count does not
        // depend on which passes were chosen.
        int passLines = 0;
        for (int p = 1; p <= 10000; ++p) {
            if (lineSeries(chart, passSeriesName(1, p)) != nullptr) ++passLines;
        }
        // The lower bound matters as much as the upper one: a chart that kept just a handful of
        // lines would stay within the limit but show too little of the run.
        QVERIFY(passLines >= static_cast<int>(kMostPassLines) - 2);
        QVERIFY(passLines <= static_cast<int>(kMostPassLines));
        // The first and last pass, the slowest (4322) and the fastest (7778) must be among the
        // lines whatever else is chosen, and they are drawn with their own values, not merged with
        // neighbours.
        for (const int kept : {1, 10000, 4322, 7778}) {
            QLineSeries* pass = lineSeries(chart, passSeriesName(1, kept));
            QVERIFY2(pass != nullptr, qPrintable(QString::number(kept)));
            QCOMPARE(pointsOf(pass),
                     expectedPoints(run.passSeconds[static_cast<std::size_t>(kept - 1)]));
        }

        // Every pass lies within the spread, and its edges are the passes' extremes.
        auto* spread = chart.findChild<QAreaSeries*>(spreadSeriesName(1));
        QVERIFY(spread != nullptr);
        QCOMPARE(spread->name(), QStringLiteral("Разброс всех проходов (10000)"));
        // The edge is 0.3 from pass 4322 except at portion 3, where pass 5001 reached 0.9. The
        // lower edge likewise is 0.05 from pass 7778, with 0.01 from pass 6001 at portion 2.
        // Neither stray is promised a line, so the spread has to be taken from all the passes and
        // not from those drawn.
        QCOMPARE(spread->upperSeries()->points(),
                 (QList<QPointF>{{1, 0.3}, {2, 0.3}, {3, 0.9}, {4, 0.3}, {5, 0.3}}));
        QCOMPARE(spread->lowerSeries()->points(),
                 (QList<QPointF>{{1, 0.05}, {2, 0.01}, {3, 0.05}, {4, 0.05}, {5, 0.05}}));
        const auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        // The axis has to make room for the spread as well, or its peak of 0.9 at portion 3 would
        // be cut off.
        QVERIFY(y->max() >= 0.9);

        // The analysis of all the passes, as the document holds it.
        QLineSeries* average = lineSeries(chart, averageSeriesName(1));
        QVERIFY(average != nullptr);
        QCOMPARE(average->count(), 4);
        for (int i = 0; i < 4; ++i) {
            // The values are compared with the analysis of the whole run. An average made from the
            // drawn lines would give the slowest and the fastest pass far too much weight.
            QCOMPARE(average->at(i).y(), run.analysis[static_cast<std::size_t>(i)].averageSeconds);
        }
        QCOMPARE(chart.findChild<QScatterSeries*>(warnedSeriesName(1))->count(), 1);
        // Of all the pass lines just the first and the last are named here, which keeps the legend
        // readable however many lines are drawn.
        QCOMPARE(legendShown(chart),
                 (QStringList{QStringLiteral("Разброс всех проходов (10000)"),
                              QStringLiteral("Допуск ±0.05 сек."), QStringLiteral("Проход 1"),
                              QStringLiteral("Проход 10000"), QStringLiteral("Среднее по проходам"),
                              QStringLiteral("Порции с предупреждением")}));

        // Up to the bound, every pass has its line and its name, and there is no spread.
        RunChartData bounded = run;
        // Cutting the run to exactly the bound tests its edge: that many passes still all get
        // lines. The old analysis covers passes that are now gone, so it is made again before
        // drawing.
        bounded.passSeconds.resize(kMostPassLines);
        analyseAsTheRunDoes(bounded, 0.05);
        offscreen.draw({bounded}, ChartQuantity::SecondsPerPortion);
        QVERIFY(chart.findChild<QAreaSeries*>(spreadSeriesName(1)) == nullptr);
        for (int p = 1; p <= static_cast<int>(kMostPassLines); ++p) {
            QVERIFY(lineSeries(chart, passSeriesName(1, p)) != nullptr);
        }
        QVERIFY(legendShown(chart).contains(QStringLiteral("Проход %1").arg(kMostPassLines)));
    }

    void theRenderedImageShowsEachPassAtItsPoints() {
        const RunChartData run = knownRun();
        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({run}, ChartQuantity::SecondsPerPortion);
        QChart& chart = offscreen.chart();
        const QImage image = chartImage(chart);
        QCOMPARE(image.size(), QSize(900, 560));
        // The image has the size of the chart, so a position on the chart is the same pixel in the
        // image and the mapping returns it unchanged.
        QVERIFY(passesDrawnAt(image, chart, [](QPointF position) { return position; }));

        // The bold average in its own colour at its points, the warned portion marked.
        QLineSeries* average = lineSeries(chart, averageSeriesName(1));
        for (const QPointF& point : average->points()) {
            if (point.x() == 3) continue;  // under the mark
            // `mapToPosition` takes a value through the axes of the given series to a place on the
            // chart, so the samples follow the layout and no pixel positions are written into the
            // test.
            const QPointF at = chart.mapToPosition(point, average);
            QVERIFY2(colourNear(image, at, average->pen().color(), 1, 24),
                     qPrintable(describe(at)));
        }
        auto* warned = chart.findChild<QScatterSeries*>(warnedSeriesName(1));
        const QPointF mark = chart.mapToPosition(warned->at(0), warned);
        // The mark is looked for three pixels to the right of its centre, so it needs some width
        // to be found.
        QVERIFY(colourNear(image, mark + QPointF(3, 0), warned->color(), 1, 24));
        // Nothing is drawn high above the lines.
        const QPointF empty = chart.mapToPosition(QPointF(1.5, 0.48), average);
        QVERIFY(colourNear(image, empty, Qt::white, 0, 8));
    }

    void whereAPassesRateFellADashedLineStandsBetweenItsPortions() {
        // Portions of 10000 files: ten at a second each, then eight at five seconds; the second
        // pass held its rate.
        std::vector<double> fell(10, 1.0);
        // The pass has 18 portions, so portion 11 is the first slow one. The other pass needs 18
        // values too, all of one second.
        fell.insert(fell.end(), 8, 5.0);
        const RunChartData run = chartDataOfRun(
            testing::completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"),
                                          QDateTime(QDate(2026, 12, 22), QTime(1, 11), Qt::UTC),
                                          {fell, std::vector<double>(18, 1.0)}, 10000));
        QCOMPARE(run.changePoints.size(), std::size_t{1});
        // `pass` counts from 0 and `portion` from 1. The drop comes after ten portions of 10000
        // files, hence 100000 files, and the rate goes from 10000 / 1 to 10000 / 5 = 2000 files
        // per second.
        QCOMPARE(run.changePoints.front().pass, 0);
        QCOMPARE(run.changePoints.front().portion, 11);
        QCOMPARE(run.changePoints.front().filesBefore, 100000.0);
        QCOMPARE(run.changePoints.front().rateBefore, 10000.0);
        QCOMPARE(run.changePoints.front().rateAfter, 2000.0);

        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({run}, ChartQuantity::FilesPerSecond);
        QChart& chart = offscreen.chart();
        QLineSeries* line = lineSeries(chart, changePointSeriesName(1, 1));
        QVERIFY(line != nullptr);
        QVERIFY(lineSeries(chart, changePointSeriesName(1, 2)) == nullptr);
        QCOMPARE(line->count(), 2);
        // The line stands halfway between portion 10, the last fast one, and portion 11, the first
        // slow one. Its two points share that x, which makes it vertical.
        QCOMPARE(line->at(0).x(), 10.5);
        QCOMPARE(line->at(1).x(), 10.5);
        QVERIFY(legendShown(chart).contains(QStringLiteral("Спад скорости после 100000 файлов")));

        // The line is painted in the pass's colour, low and high on the chart.
        const QImage image = chartImage(chart);
        const auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
        QVERIFY(y != nullptr);
        bool low = false;
        bool high = false;
        // The line is dashed, so a sample may fall into a gap. The loop tries many heights from 5
        // to about 95 percent of the axis and asks for just one hit in the lower half and one in
        // the upper half.
        for (double share = 0.05; share < 0.95; share += 0.01) {
            const QPointF at = chart.mapToPosition(QPointF(10.5, y->max() * share), line);
            if (!colourNear(image, at, line->pen().color(), 1, 40)) continue;
            (share < 0.5 ? low : high) = true;
        }
        QVERIFY(low);
        QVERIFY(high);

        // A run whose passes held their rate has no such line.
        OffscreenChart held(QSize(900, 560));
        // Held in a second chart so that the first chart's change line cannot be what is looked
        // up.
        held.draw({knownRun()}, ChartQuantity::FilesPerSecond);
        QVERIFY(lineSeries(held.chart(), changePointSeriesName(1, 1)) == nullptr);
    }

    void aSavedDrawingHoldsOnePathPerPassAndOpensInARealRenderer() {
        const RunChartData run = knownRun();
        OffscreenChart offscreen(QSize(900, 560));
        offscreen.draw({run}, ChartQuantity::SecondsPerPortion);
        QChart& chart = offscreen.chart();
        QTemporaryDir folder;
        const QString svg = folder.filePath(QStringLiteral("chart.svg"));
        QString error;
        QVERIFY2(saveChart(chart, svg, &error), qPrintable(error));

        // The drawing is examined as text first, so these checks are made even where no external
        // renderer is installed.
        const std::vector<SvgPath> paths = strokedPaths(svgOf(svg));
        for (int p = 1; p <= 3; ++p) {
            const QColor colour = lineSeries(chart, passSeriesName(1, p))->pen().color();
            int ofThePass = 0;
            for (const SvgPath& path : paths) {
                // A path is matched to its pass by its stroke colour. This works because a single
                // run gives each of its passes a colour of its own.
                if (path.stroke.rgb() != colour.rgb()) continue;
                ++ofThePass;
                // Five vertices are one per portion: the pass is a single line, neither split into
                // segments nor smoothed with extra points.
                QCOMPARE(path.vertices, 5);
            }
            QCOMPARE(ofThePass, 1);
        }

        const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
        // `QSKIP` leaves the test at this point, so the checks above still count while the
        // comparison with the other renderer is left out.
        if (renderer.isEmpty()) QSKIP("rsvg-convert (librsvg2-bin) is not installed");
        const QString png = folder.filePath(QStringLiteral("rendered.png"));
        QProcess rsvg;
        rsvg.start(renderer, {QStringLiteral("--output"), png, svg});
        // The wait is limited to a minute and also fails when the program could not be started, so
        // a hanging renderer cannot block the tests.
        QVERIFY(rsvg.waitForFinished(60000));
        QCOMPARE(rsvg.exitCode(), 0);
        // Warnings count as failures too: the renderer must have nothing to say about the drawing.
        QCOMPARE(QString::fromUtf8(rsvg.readAllStandardError()), QString());
        const QImage rendered(png);
        // The drawing states its size in millimetres, which the renderer rounds to pixels.
        QVERIFY2(std::abs(rendered.width() - 900) <= 1 && std::abs(rendered.height() - 560) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(rendered.width()).arg(rendered.height())));
        // The other renderer draws the passes where the chart put them.
        QVERIFY(passesDrawnAt(rendered, chart, [](QPointF position) { return position; }));
    }

    void aSavedPictureIsWhatIsShown() {
        OffscreenChart offscreen(QSize(640, 400));
        offscreen.draw({knownRun()}, ChartQuantity::SecondsPerPortion);
        QTemporaryDir folder;
        // The capital letters are deliberate test input: the kind of picture must be recognised
        // from the ending whatever its case.
        const QString png = folder.filePath(QStringLiteral("Chart.PNG"));
        QString error;
        QVERIFY2(saveChart(offscreen.chart(), png, &error), qPrintable(error));
        QImage saved(png);
        // Images of different pixel formats do not compare equal even when they look the same, so
        // both sides are brought to one format first.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 chartImage(offscreen.chart()).convertToFormat(QImage::Format_RGB32));

        // An ending that is not supported is refused, and the message has to tell the user which
        // ones are.
        QVERIFY(
            !saveChart(offscreen.chart(), folder.filePath(QStringLiteral("chart.jpg")), &error));
        QVERIFY(error.contains(QStringLiteral(".png or .svg")));
        // The folder does not exist, so the write fails. Saving must report this and not create
        // the folder on the way.
        QVERIFY(!saveChart(offscreen.chart(), folder.filePath(QStringLiteral("missing/chart.svg")),
                           &error));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing"))));
    }

    // A drive's name is outside input, a volume label most of all: the chart shows it as it is,
    // never as markup, in the title of its own chart and in the legend beside other runs.
    void aDriveNameHoldingMarkupShowsAsItIs_data() {
        QTest::addColumn<QString>("drive");
        // An image that exists, so that markup taken as such would draw it.
        picture_ = std::make_unique<QTemporaryDir>();
        // All rows are made before the first of them runs, so the folder is kept in a member: a
        // local one would delete the picture before the chart could try to load it.
        const QString image = picture_->filePath(QStringLiteral("p.png"));
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(image));
        QTest::newRow("bold") << QStringLiteral("/media/<b>x</b>");
        QTest::newRow("picture") << QStringLiteral("/media/<img src=\"%1\">").arg(image);
        // The entities are part of the name as typed. Decoding them would turn `&amp;` into `&`,
        // which the comparison of the label would catch.
        QTest::newRow("entity") << QStringLiteral("/media/AT&amp;T &lt;b&gt;");
        QTest::newRow("less than") << QStringLiteral("/media/a<b & c>d");
        // Rich text would collapse the double space and the tab and drop the spaces at the ends,
        // so this row fails if the name is treated as markup even without any tag in it.
        QTest::newRow("white space") << QStringLiteral(" /media/two  spaces\tand a tab ");
        QTest::newRow("plain") << QStringLiteral("/media/stick");
    }
    void aDriveNameHoldingMarkupShowsAsItIs() {
        QFETCH(QString, drive);
        RunChartData run = knownRun();
        run.label = drive + QStringLiteral(", vfat, 2026-12-22 01:11");

        OffscreenChart alone(QSize(900, 560));
        alone.draw({run}, ChartQuantity::SecondsPerPortion);
        // On failure the message lists all the texts the chart does show, which tells a changed
        // label from a missing one.
        QVERIFY2(textsShown(&alone.chart()).contains(run.label),
                 qPrintable(textsShown(&alone.chart()).join(QLatin1Char('|'))));
        // The drawing's title names the run as the chart does, and nothing in it is a picture.
        QTemporaryDir folder;
        const QString svg = folder.filePath(QStringLiteral("chart.svg"));
        QString error;
        QVERIFY2(saveChart(alone.chart(), svg, &error), qPrintable(error));
        const QString drawing = svgOf(svg);
        // The title is read back through an XML reader, so it matches only if the label was
        // escaped exactly once when it was written.
        QCOMPARE(svgTitle(drawing), run.label);
        QVERIFY(!drawing.contains(QStringLiteral("<image")));

        OffscreenChart together(QSize(1400, 560));
        together.draw({run, knownRun()}, ChartQuantity::SecondsPerPortion);
        const QStringList legend = textsShown(together.chart().legend());
        // The legend must hold exactly these two texts in the order drawn, so a label broken into
        // several pieces fails as well.
        QCOMPARE(legend, (QStringList{run.label, knownRun().label}));
        // The picture from the image's pixels too: no red where the legend is.
        const QImage shown = chartImage(together.chart());
        // The area is widened to whole pixels, and `bottom()` and `right()` of a `QRect` are still
        // inside it, hence the `<=` in both loops.
        const QRect legendArea = together.chart().legend()->geometry().toAlignedRect();
        for (int y = legendArea.top(); y <= legendArea.bottom(); ++y) {
            for (int x = legendArea.left(); x <= legendArea.right(); ++x) {
                if (shown.pixelColor(x, y) == QColor(Qt::red)) QFAIL("a picture in the legend");
            }
        }
    }

    void aDocumentsRunsGiveTheirValuesWithTheAnalysisTheyRecorded() {
        const std::optional<QJsonArray> document = runsOfDocument(documentOfTwoRuns(), nullptr);
        QVERIFY(document.has_value());
        QCOMPARE(document->size(), 2);
        const RunChartData first = chartDataOfRun(document->at(0).toObject());
        QCOMPARE(first.label, QStringLiteral("/dev/shm, tmpfs, 2026-12-22 10:15"));
        QCOMPARE(first.filesPerPortion, 10000.0);
        QCOMPARE(first.portions, 3);
        QCOMPARE(first.passSeconds.size(), std::size_t{2});
        QCOMPARE(first.passSeconds[0], (std::vector<double>{0.11, 0.12, 0.13}));
        // Portions listed out of order still land at their own numbers.
        QCOMPARE(first.passSeconds[1], (std::vector<double>{0.21, 0.42, 0.23}));
        // The document's own numbers, not the chart's.
        QCOMPARE(first.analysis.size(), std::size_t{2});
        QCOMPARE(first.analysis[0].portion, 2);
        // The average of portion 2 is (0.12 + 0.42) / 2 = 0.27 s, which holds only if the second
        // pass's 0.42 belongs to portion 2.
        QCOMPARE(first.analysis[0].averageSeconds, 0.27);
        QVERIFY(first.analysis[0].warned);
        QVERIFY(!first.analysis[1].warned);
        QCOMPARE(first.toleratedSeconds, std::optional<double>(0.2));
        // A run that was refused has neither passes nor analysis.
        const RunChartData refused = chartDataOfRun(document->at(1).toObject());
        // The label is still there for a refused run, so the reader must manage without passes
        // instead of rejecting the whole entry.
        QVERIFY(refused.passSeconds.empty());
        QVERIFY(!refused.analysed());
        QCOMPARE(refused.label, QStringLiteral("/mnt/disk, ext4, 2026-12-22 10:20"));
    }

    // A run as the results library writes it comes back to the chart to the last bit: the
    // durations of a precise clock are no round numbers.
    void aRecordOfTheResultsLibraryReadsBackExactly() {
        RunRecord record;
        // The start carries an offset of one hour from UTC. The label below shows 07:09, the time
        // as recorded, not 06:09 in UTC, and leaves out the seconds.
        record.started =
            QDateTime(QDate(2026, 12, 22), QTime(7, 9, 53, 421), Qt::OffsetFromUTC, 3600);
        record.drivePath = QStringLiteral("/tmp/rd/t");
        record.drive.mountPoint = QStringLiteral("/tmp/rd");
        record.drive.fileSystemType = QStringLiteral("tmpfs");
        record.shape = RunShape{1, 2, 3, 3};
        record.maxDifferenceSeconds = 0.05;
        record.passes = {
            {0, 46378.29, {9.241048246622086e-05, 2.4936161935329437e-05, 1.97e-05}, {}},
            {1, 46378.30, {1.0e-04, 2.1794e-05, 3.3333333333333335e-05}, {}}};
        // The second entry is warned although its durations differ by mere microseconds and the
        // tolerance is 0.05 s. A reader that worked the warnings out again would clear it, so this
        // shows that the recorded flag is used.
        record.analysis = {{2, 2.3365080967664718e-05, 0, false},
                           {3, 2.6516666666666667e-05, 1.3e-05, true}};
        const RunChartData run = chartDataOfRun(runToJson(record));
        QCOMPARE(run.label, QStringLiteral("/tmp/rd/t, tmpfs, 2026-12-22 07:09"));
        QCOMPARE(run.filesPerPortion, 1.0);
        QCOMPARE(run.portions, 3);
        QCOMPARE(run.passSeconds.size(), record.passes.size());
        for (std::size_t p = 0; p < record.passes.size(); ++p) {
            // Whole vectors are compared with `==`, which is exact to the last bit. `QCOMPARE` on
            // two doubles would allow a small relative error and miss a rounded digit.
            QCOMPARE(run.passSeconds[p], record.passes[p].seconds);
        }
        QCOMPARE(run.analysis.size(), record.analysis.size());
        for (std::size_t k = 0; k < record.analysis.size(); ++k) {
            QCOMPARE(run.analysis[k].portion, record.analysis[k].portion);
            QCOMPARE(run.analysis[k].averageSeconds, record.analysis[k].averageSeconds);
            QCOMPARE(run.analysis[k].warned, record.analysis[k].warned);
        }
        QCOMPARE(run.toleratedSeconds, std::optional<double>(0.05));
    }

    void runsSharingALabelAreNumbered() {
        // Two of the three runs keep the same label and the one between them differs. The numbers
        // count just the runs that share a label, so the third run becomes 2 and the odd one keeps
        // its label unchanged.
        std::vector<RunChartData> runs(3, knownRun());
        runs[1].label = QStringLiteral("other");
        distinguishLabels(runs);
        QCOMPARE(runs[0].label, knownRun().label + QStringLiteral(", прогон 1"));
        QCOMPARE(runs[1].label, QStringLiteral("other"));
        QCOMPARE(runs[2].label, knownRun().label + QStringLiteral(", прогон 2"));
    }

    void theChartWindowSwitchesItsQuantityAndSavesWhatItShows() {
        RunChartWindow window;
        window.resize(800, 500);
        window.showRuns({knownRun()});
        window.show();
        // The clicks further down are sent to a button of the window, so the test waits until the
        // window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("График"));
        auto* choice = window.findChild<QComboBox*>(QStringLiteral("Chart_Quantity"));
        auto* save = window.findChild<QPushButton*>(QStringLiteral("Chart_Save"));
        QVERIFY(choice && save);
        QCOMPARE(save->text(), QStringLiteral("&Сохранить изображение…"));
        QCOMPARE(choice->itemText(0), QStringLiteral("Секунды на порцию"));
        QCOMPARE(choice->itemText(1), QStringLiteral("Файлов в секунду"));

        // Choosing the other quantity has to redraw the chart at once: the first point of pass 1
        // changes from 0.10 s to 10000 / 0.10 = 100000 files per second.
        choice->setCurrentIndex(1);
        QCOMPARE(window.quantity(), ChartQuantity::FilesPerSecond);
        QCOMPARE(lineSeries(window.chart(), passSeriesName(1, 1))->at(0).y(), 10000 / 0.10);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shown.svg"));
        QString error;
        // Before a writer is set the window cannot save: it returns false and leaves no file. The
        // test sets the same writer the other tests use and tries again through the button.
        QVERIFY(!window.saveImage(path, &error));
        QVERIFY(!QFile::exists(path));
        window.setImageWriter(writeWholeFile);
        int asked = 0;
        // The chooser stands in for a file dialog, which would wait for a user. It captures
        // `asked` and `path` by reference, so it must not be called after they are gone. The click
        // below runs it before returning.
        window.setImagePathChooser([&](QWidget*) {
            ++asked;
            return path;
        });
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(asked, 1);
        const QString drawing = svgOf(path);
        // The title of the vertical axis in the file shows that the quantity chosen last was
        // saved, not the one the window started with.
        QVERIFY(drawing.contains(QStringLiteral("Файлов в секунду")));
        QVERIFY(strokedPaths(drawing).size() >= 3);

        // An empty path means the user cancelled. The earlier file is removed first, so that a
        // file found after the click could only be a new one.
        window.setImagePathChooser([](QWidget*) { return QString(); });
        QVERIFY(QFile::remove(path));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!QFile::exists(path));
    }
};

// The macro supplies `main` with the application object that widgets and charts need. The moc
// output is included below because the class with `Q_OBJECT` is defined in this source file and
// not in a header.
QTEST_MAIN(RunChartTest)
#include "run_chart_test.moc"
