// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/readable_tool_tip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace tolvarin {

namespace {

// Lines of about 60 characters are the ones read most easily.
constexpr int kReadableLineCharacters = 60;

}  // namespace

QString readableToolTip(const QString& text) {
    const QFontMetrics metrics(QToolTip::font());
    int lineWidth = metrics.averageCharWidth() * kReadableLineCharacters;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        lineWidth = std::min(lineWidth, screen->availableGeometry().width() * 4 / 5);
    }
    if (metrics.horizontalAdvance(text) <= lineWidth) return text;
    // A table of fixed width: Qt's own wrapping of a rich tooltip would squeeze it into a narrow
    // column of many short lines. White space is kept as typed.
    return QStringLiteral("<table width=") + QString::number(lineWidth) +
           QStringLiteral("><tr><td style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</td></tr></table>");
}

}  // namespace tolvarin
