// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/json_lines.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tolvarin {

QByteArray jsonLines(const QJsonArray& objects) {
    QByteArray lines;
    for (const auto& value : objects) {
        // Compact JSON escapes every line break inside a string, so a line is one object.
        lines += QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        lines += '\n';
    }
    return lines;
}

}  // namespace tolvarin
