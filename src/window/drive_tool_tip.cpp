// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/drive_tool_tip.h"

#include "language/user_language.h"

#include <QStringList>

namespace tolvarin {

namespace {

// Turns the facts of a drive into tooltip lines, each translated through text() in the drive
// list's context, then joined by line breaks without a trailing one.
QString text(const char* source) { return uiText("tolvarin::DriveSelector", source); }

}  // namespace

QString driveToolTip(const DriveFacts& facts) {
    QStringList lines;
    if (!facts.fileSystemType.isEmpty()) {
        lines << text("Файловая система: %1 (%2)").arg(facts.fileSystemType, facts.source);
    }
    // Without a device the text ends here, and the dereference below relies on this return.
    if (!facts.device) {
        lines << text("Блочного устройства нет");
        return lines.join(QLatin1Char('\n'));
    }
    const DeviceFacts& device = *facts.device;
    lines << text("Устройство: %1").arg(device.name);
    // An absent value adds no line, while a present but empty one still does.
    const auto add = [&](const char* source, const std::optional<QString>& value) {
        if (value) lines << text(source).arg(*value);
    };
    add("Производитель: %1", device.vendor);
    add("Модель: %1", device.model);
    add("Шина: %1", device.bus);
    add("Серийный номер: %1", device.serial);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tolvarin
