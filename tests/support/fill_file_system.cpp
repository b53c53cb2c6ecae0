// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fill_file_system.h"

#include <QByteArray>
#include <QFile>

namespace tolvarin::testing {

bool fillFileSystem(const QString& path) {
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly)) return false;
    // A tmpfs page at a time.
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

}  // namespace tolvarin::testing
