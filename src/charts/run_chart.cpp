// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/run_chart.h"

#include "charts/chart_markup.h"
#include "charts/chart_texts.h"
#include "charts/pass_thinning.h"

#include <QAreaSeries>
#include <QChart>
#include <QFont>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMap>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tolvarin {

namespace {

// Colours that stay apart from each other and from the band's grey, for runs laid over each
// other.
const QColor kRunColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                              QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                              QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                              QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
const QColor kAverageColour(0x20, 0x20, 0x20);
const QColor kWarnedColour(0xd0, 0x00, 0x00);
// The spread of a run's passes, where its lines are thinned: a slate apart from the tolerated
// band's grey.
const QColor kSpreadColour(0x50, 0x70, 0x90);
constexpr double kPassWidth = 1.0;
constexpr double kAverageWidth = 3.0;

QColor runColour(int run) {
    constexpr int count = sizeof(kRunColours) / sizeof(kRunColours[0]);
    return kRunColours[run % count];
}

// The passes of one run spread over the hues from blue through green to orange, apart from the
// average's dark grey and the warnings' red.
QColor passColour(int pass, int passes) {
    const double share = passes > 1 ? static_cast<double>(pass) / (passes - 1) : 0.0;
    return QColor::fromHsvF(static_cast<float>(0.62 - 0.54 * share), 0.8f, 0.78f);
}

QPen pen(const QColor& colour, double width) {
    QPen p(colour);
    p.setWidthF(width);
    // Qt Charts paints a line of a solid pen segment by segment, which a drawing's reader sees as
    // many short lines; with a dash pattern it paints the line as one path. The pattern's gap
    // never comes within the chart's reach, so the line still shows solid.
    p.setDashPattern({100000, 1});
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void hideFromLegend(QChart& chart, QAbstractSeries* series) {
    for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setVisible(false);
}

void attach(QChart& chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// The highest value the passes and the averages of `runs` show.
double highestValue(const std::vector<RunChartData>& runs, ChartQuantity quantity) {
    double high = 0;
    const auto take = [&](double seconds, double filesPerPortion) {
        double value = 0;
        if (shownValue(seconds, filesPerPortion, quantity, &value)) high = std::max(high, value);
    };
    for (const RunChartData& run : runs) {
        for (const std::vector<double>& pass : run.passSeconds) {
            for (const double seconds : pass) take(seconds, run.filesPerPortion);
        }
        for (const AnalysedPortion& portion : run.analysis) {
            take(portion.averageSeconds, run.filesPerPortion);
        }
    }
    return high;
}

// The tolerated difference around the average; `ceiling` stands for a rate without bound, where
// the tolerated difference reaches down to no time at all.
QAreaSeries* toleratedBand(const RunChartData& run, ChartQuantity quantity, double ceiling) {
    const double tolerated = *run.toleratedSeconds;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    for (const AnalysedPortion& portion : run.analysis) {
        const double longest = portion.averageSeconds + tolerated;
        const double shortest = std::max(portion.averageSeconds - tolerated, 0.0);
        double top = longest;
        double bottom = shortest;
        if (quantity == ChartQuantity::FilesPerSecond) {
            // A longer portion is a lower rate: the band's edges swap.
            if (!shownValue(shortest, run.filesPerPortion, quantity, &top)) top = ceiling;
            if (!shownValue(longest, run.filesPerPortion, quantity, &bottom)) bottom = 0;
        }
        upper->append(portion.portion, std::min(top, ceiling));
        lower->append(portion.portion, std::min(bottom, ceiling));
    }
    auto* band = new QAreaSeries(upper, lower);
    upper->setParent(band);
    lower->setParent(band);
    band->setName(chart_texts::tolerated().arg(tolerated, 0, 'g', 6));
    return band;
}

// A band of semi-transparent `colour` and a thin edge of it.
void paintBand(QAreaSeries* band, QColor colour, int fillAlpha, int edgeAlpha) {
    QColor fill = colour;
    fill.setAlpha(fillAlpha);
    band->setBrush(fill);
    colour.setAlpha(edgeAlpha);
    band->setPen(pen(colour, 0.5));
}

// From the lowest to the highest value of every pass, portion by portion.
QAreaSeries* spreadBand(const RunChartData& run, ChartQuantity quantity) {
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    for (const PortionSpread& spread : spreadOfPasses(run, quantity)) {
        upper->append(spread.portion, spread.high);
        lower->append(spread.portion, spread.low);
    }
    auto* band = new QAreaSeries(upper, lower);
    upper->setParent(band);
    lower->setParent(band);
    band->setName(chart_texts::spread().arg(run.passSeconds.size()));
    return band;
}

// An upright dashed line halfway between the last fast and the first slow portion of each drawn
// pass whose rate fell; the legend names the first of a single run's.
void drawChangePoints(QChart& chart, const RunChartData& run, int index, bool overlay,
                      const std::vector<std::size_t>& drawnPasses, double ceiling, QValueAxis* x,
                      QValueAxis* y) {
    bool named = false;
    const int passes = static_cast<int>(run.passSeconds.size());
    for (const ChangePointMark& point : run.changePoints) {
        const auto pass = static_cast<std::size_t>(point.pass);
        if (std::find(drawnPasses.begin(), drawnPasses.end(), pass) == drawnPasses.end()) continue;
        auto* line = new QLineSeries;
        line->setObjectName(changePointSeriesName(index + 1, point.pass + 1));
        line->setName(chart_texts::changePoint().arg(point.filesBefore, 0, 'f', 0));
        QPen dashed = pen(overlay ? runColour(index) : passColour(point.pass, passes), 1.5);
        dashed.setDashPattern({6, 4});
        dashed.setCapStyle(Qt::FlatCap);
        line->setPen(dashed);
        const double between = point.portion - 0.5;
        line->append(between, 0);
        line->append(between, ceiling);
        attach(chart, line, x, y);
        if (overlay || named) hideFromLegend(chart, line);
        named = true;
    }
}

bool anyValueShown(const RunChartData& run, ChartQuantity quantity) {
    for (const std::vector<double>& pass : run.passSeconds) {
        for (const double seconds : pass) {
            double value = 0;
            if (shownValue(seconds, run.filesPerPortion, quantity, &value)) return true;
        }
    }
    return false;
}

void drawRun(QChart& chart, const RunChartData& run, int index, bool overlay,
             ChartQuantity quantity, double ceiling, QValueAxis* x, QValueAxis* y) {
    const QColor averageColour = overlay ? runColour(index) : kAverageColour;
    if (run.ended && !anyValueShown(run, quantity)) {
        // Nothing of the run can be drawn: the legend says so in the run's colour, where a band
        // alone would leave the run unnamed.
        auto* none = new QLineSeries;
        none->setObjectName(noRatesSeriesName(index + 1));
        none->setName(chartMarkup(chart_texts::noRates().arg(run.label)));
        none->setPen(pen(averageColour, kPassWidth));
        attach(chart, none, x, y);
        return;
    }
    const std::vector<std::size_t> drawnPasses = passesToDraw(run.passSeconds);
    const bool thinned = drawnPasses.size() < run.passSeconds.size();
    // The spread lowest of all, for the lines and the marks to lie on.
    if (thinned) {
        QAreaSeries* spread = spreadBand(run, quantity);
        spread->setObjectName(spreadSeriesName(index + 1));
        paintBand(spread, overlay ? runColour(index) : kSpreadColour, overlay ? 24 : 36, 110);
        attach(chart, spread, x, y);
        if (overlay) hideFromLegend(chart, spread);
    }
    // The band first, so that it lies beneath the lines and the marks.
    if (run.analysed() && run.toleratedSeconds) {
        QAreaSeries* band = toleratedBand(run, quantity, ceiling);
        band->setObjectName(toleratedSeriesName(index + 1));
        paintBand(band, averageColour, overlay ? 40 : 32, 90);
        attach(chart, band, x, y);
        if (overlay) hideFromLegend(chart, band);
    }

    const int passes = static_cast<int>(run.passSeconds.size());
    for (const std::size_t drawn : drawnPasses) {
        const int p = static_cast<int>(drawn);
        auto* series = new QLineSeries;
        series->setObjectName(passSeriesName(index + 1, p + 1));
        series->setName(overlay ? chartMarkup(run.label) : chart_texts::pass().arg(p + 1));
        series->setPen(pen(overlay ? runColour(index) : passColour(p, passes), kPassWidth));
        const std::vector<double>& seconds = run.passSeconds[drawn];
        for (std::size_t k = 0; k < seconds.size(); ++k) {
            double value = 0;
            if (!shownValue(seconds[k], run.filesPerPortion, quantity, &value)) continue;
            series->append(static_cast<double>(k + 1), value);
        }
        attach(chart, series, x, y);
        // Thinned, the legend names the first and the last pass only: their colours mark the ends
        // of the passes' range of hues, and a legend of every line drawn would not fit.
        const bool named =
            overlay ? p == 0
                    : !thinned || drawn == drawnPasses.front() || drawn == drawnPasses.back();
        if (!named) hideFromLegend(chart, series);
    }
    drawChangePoints(chart, run, index, overlay, drawnPasses, ceiling, x, y);
    if (!run.analysed()) return;

    auto* average = new QLineSeries;
    average->setObjectName(averageSeriesName(index + 1));
    average->setName(chart_texts::average());
    average->setPen(pen(averageColour, kAverageWidth));
    auto* warned = new QScatterSeries;
    warned->setObjectName(warnedSeriesName(index + 1));
    warned->setName(chart_texts::warned());
    warned->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    warned->setMarkerSize(11);
    warned->setColor(kWarnedColour);
    warned->setBorderColor(overlay ? averageColour : kWarnedColour.darker(140));
    for (const AnalysedPortion& portion : run.analysis) {
        double value = 0;
        if (!shownValue(portion.averageSeconds, run.filesPerPortion, quantity, &value)) continue;
        average->append(portion.portion, value);
        if (portion.warned) warned->append(portion.portion, value);
    }
    attach(chart, average, x, y);
    attach(chart, warned, x, y);
    if (overlay || warned->count() == 0) {
        if (overlay) hideFromLegend(chart, average);
        hideFromLegend(chart, warned);
    }
}

// The chart's axis along `orientation`, made on the first drawing and kept from then on: an axis
// taken away goes only once the event loop runs again, and would be painted until then.
QValueAxis* valueAxis(QChart& chart, Qt::Orientation orientation) {
    for (QAbstractAxis* axis : chart.axes(orientation)) {
        if (auto* value = qobject_cast<QValueAxis*>(axis)) return value;
    }
    auto* axis = new QValueAxis;
    chart.addAxis(axis, orientation == Qt::Horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    return axis;
}

}  // namespace

QString passSeriesName(int run, int pass) {
    return QStringLiteral("pass %1 %2").arg(run).arg(pass);
}
QString averageSeriesName(int run) { return QStringLiteral("average %1").arg(run); }
QString toleratedSeriesName(int run) { return QStringLiteral("tolerated %1").arg(run); }
QString warnedSeriesName(int run) { return QStringLiteral("warned %1").arg(run); }
QString spreadSeriesName(int run) { return QStringLiteral("spread %1").arg(run); }
QString changePointSeriesName(int run, int pass) {
    return QStringLiteral("change %1 %2").arg(run).arg(pass);
}
QString noRatesSeriesName(int run) { return QStringLiteral("no rates %1").arg(run); }

void distinguishLabels(std::vector<RunChartData>& runs) {
    QMap<QString, int> uses;
    for (const RunChartData& run : runs) ++uses[run.label];
    QMap<QString, int> numbered;
    for (RunChartData& run : runs) {
        if (uses.value(run.label) < 2) continue;
        const int number = ++numbered[run.label];
        run.label = chart_texts::runInChain().arg(run.label).arg(number);
    }
}

bool shownValue(double seconds, double filesPerPortion, ChartQuantity quantity, double* value) {
    if (!std::isfinite(seconds)) return false;
    if (quantity == ChartQuantity::SecondsPerPortion) {
        *value = seconds;
        return true;
    }
    if (!(seconds > 0) || !(filesPerPortion > 0)) return false;
    *value = filesPerPortion / seconds;
    return std::isfinite(*value);
}

void drawRuns(QChart& chart, const std::vector<RunChartData>& runs, ChartQuantity quantity) {
    chart.removeAllSeries();
    QValueAxis* x = valueAxis(chart, Qt::Horizontal);
    QValueAxis* y = valueAxis(chart, Qt::Vertical);
    x->setTitleText(chart_texts::axisPortion());
    x->setLabelFormat(QStringLiteral("%.0f"));
    const bool seconds = quantity == ChartQuantity::SecondsPerPortion;
    y->setTitleText(seconds ? chart_texts::axisSeconds() : chart_texts::axisFilesPerSecond());
    y->setLabelFormat(seconds ? QStringLiteral("%.3g") : QStringLiteral("%.0f"));

    const bool overlay = runs.size() > 1;
    const double high = highestValue(runs, quantity);
    const double top = high > 0 ? high * 1.08 : 1.0;
    int portions = 1;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        portions = std::max(portions, runs[r].portions);
        drawRun(chart, runs[r], static_cast<int>(r), overlay, quantity, top * 4, x, y);
    }

    if (runs.empty()) {
        chart.setTitle(chart_texts::noRun());
    } else {
        chart.setTitle(overlay ? chart_texts::overlayTitle() : chartMarkup(runs.front().label));
    }

    // Whole portions on the x axis, about ten labels at most.
    if (portions > 1) {
        x->setRange(1, portions);
    } else {
        x->setRange(0.5, 1.5);
    }
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(1);
    x->setTickInterval(std::max(1.0, std::ceil((portions - 1) / 10.0)));
    // Both quantities start at nothing, so that a picture never exaggerates a difference.
    y->setRange(0, top);
    y->applyNiceNumbers();
    y->setMin(0);
    chart.legend()->setAlignment(Qt::AlignBottom);
    QFont titleFont = chart.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    chart.setTitleFont(titleFont);
}

}  // namespace tolvarin
