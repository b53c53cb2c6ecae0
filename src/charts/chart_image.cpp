// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_image.h"

#include "charts/chart_markup.h"
#include "charts/run_chart.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QPainter>
#include <QSvgGenerator>

namespace tolvarin {

namespace {

void paintChart(QChart& chart, QPainter& painter, const QRectF& target) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    chart.scene()->render(&painter, target, chart.sceneBoundingRect());
}

bool isSvgName(const QString& path) {
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}
bool isPngName(const QString& path) {
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

}  // namespace

QImage chartImage(QChart& chart) {
    const QSize size = chart.size().toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(chart, painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

bool isChartImageName(const QString& path) { return isSvgName(path) || isPngName(path); }

std::optional<QByteArray> chartImageBytes(QChart& chart, const QString& path, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = path + QStringLiteral(": ") + why;
        return std::nullopt;
    };
    if (!isChartImageName(path)) return fail(QStringLiteral("the name must end in .png or .svg"));
    if (chart.scene() == nullptr) return fail(QStringLiteral("the chart is not laid out"));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (isSvgName(path)) {
        const QSize size = chart.size().toSize();
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // At the resolution readers assume, the drawing opens at the chart's size in pixels.
        svg.setResolution(96);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        // The drawing's title is the chart's as it shows. Qt writes it into the drawing's markup
        // as it is, and a run's label holds the drive's name, which comes from outside.
        svg.setTitle(shownText(chart.title()).toHtmlEscaped());
        svg.setDescription(QStringLiteral("Tolvarin"));
        QPainter painter;
        if (!painter.begin(&svg)) return fail(QStringLiteral("cannot paint the drawing"));
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        paintChart(chart, painter, QRectF(QPointF(0, 0), size));
        painter.end();
    } else if (!chartImage(chart).save(&buffer, "PNG")) {
        return fail(QStringLiteral("cannot encode the image"));
    }
    return bytes;
}

OffscreenChart::OffscreenChart(QSize size) : chart_(new QChart) {
    scene_.addItem(chart_);
    chart_->setBackgroundRoundness(0);
    chart_->resize(size);
    scene_.setSceneRect(QRectF(QPointF(0, 0), size));
}

void OffscreenChart::draw(const std::vector<RunChartData>& runs, ChartQuantity quantity) {
    drawRuns(*chart_, runs, quantity);
    // The chart lays itself out through posted events; painting and mapping need it done now.
    if (chart_->layout()) chart_->layout()->activate();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace tolvarin
