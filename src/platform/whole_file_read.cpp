// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file_read.h"

#include <QFile>

namespace tolvarin {

// Loads a file into memory in one go, with failure to open kept apart from empty content.
std::optional<QByteArray> readWholeFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // An empty file gives a zero-length array here, not nullopt; the QFile destructor closes the
    // file.
    return file.readAll();
}

}  // namespace tolvarin
