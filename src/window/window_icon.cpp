// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tolvarin {

namespace {

// One small file: a sheet with a folded top right corner.
void drawSheet(QPainter& painter, const QRectF& sheet, const QColor& fill) {
    // The fold is cut equally from the top and right edges, so the crease runs at 45 degrees: a
    // sheet 26 wide loses 7.8 on each.
    const qreal fold = sheet.width() * 0.3;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(QColor(30, 40, 70), 1.5));
    painter.setBrush(fill);
    painter.drawPath(outline);
    // Left open on purpose: filling closes the path by itself, and the diagonal was already
    // stroked with the outline.
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    painter.setBrush(fill.darker(125));
    painter.drawPath(corner);
}

}  // namespace

QImage drawWindowIconImage() {
    QImage image(64, 64, QImage::Format_RGB888);
    // A new QImage holds uninitialised pixels, so the fill must come before any painting.
    image.fill(QColor(36, 76, 140));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A stack of files, the thing the program makes by the thousand.
    drawSheet(painter, QRectF(6, 6, 26, 32), QColor(200, 210, 230));
    // Each sheet lies 6 pixels right of and below the one before and is painted over it, so the
    // order is back to front.
    drawSheet(painter, QRectF(12, 12, 26, 32), QColor(225, 232, 245));
    drawSheet(painter, QRectF(18, 18, 26, 32), QColor(255, 255, 255));

    // A stopwatch over the stack: the timing of their creation.
    const QPointF centre(44, 44);
    painter.setPen(QPen(QColor(20, 20, 20), 2.5));
    painter.setBrush(QColor(250, 200, 40));
    painter.drawRect(QRectF(41, 22, 6, 5));
    painter.drawEllipse(centre, 16, 16);
    // White of radius 12 over yellow of radius 16 leaves a rim 4 wide.
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 12, 12);
    painter.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, QPointF(44, 34));
    painter.drawLine(centre, QPointF(51, 47));
    // Painting ends before the image is handed out.
    painter.end();
    return image;
}

// QPixmap needs the GUI application object to exist first.
QIcon makeWindowIcon() { return QIcon(QPixmap::fromImage(drawWindowIconImage())); }

}  // namespace tolvarin
