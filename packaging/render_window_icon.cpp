// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: writes the window's own icon as the PNG files of a hicolor icon theme, so the
// desktop shows the picture the window carries.
//
// Usage: render_window_icon THEME_FOLDER ICON_NAME SIZE...
// writes THEME_FOLDER/SIZExSIZE/apps/ICON_NAME.png for every SIZE.

#include "window/window_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// The drawing is made for 64 by 64 pixels; other sizes are scaled from it so that every size
// shows the same picture.
QImage iconAtSize(const QImage& drawn, int size) {
    if (drawn.width() == size && drawn.height() == size) return drawn;
    return drawn.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool writeIcon(const QImage& drawn, const QString& themeFolder, const QString& name, int size) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(themeFolder).arg(size);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "render_window_icon: cannot create %s\n", qPrintable(folder));
        return false;
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!iconAtSize(drawn, size).save(path, "PNG")) {
        std::fprintf(stderr, "render_window_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing is shown: the offscreen platform lets the tool run on a build machine without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: render_window_icon THEME_FOLDER ICON_NAME SIZE...\n");
        return 2;
    }
    const QImage drawn = tolvarin::drawWindowIconImage();
    for (int i = 3; i < arguments.size(); ++i) {
        bool isNumber = false;
        const int size = arguments[i].toInt(&isNumber);
        if (!isNumber || size <= 0) {
            std::fprintf(stderr, "render_window_icon: not a size: %s\n", qPrintable(arguments[i]));
            return 2;
        }
        if (!writeIcon(drawn, arguments[1], arguments[2], size)) return 1;
    }
    return 0;
}
