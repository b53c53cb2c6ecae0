// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/folder_contents.h"

#include <QDir>
#include <QFileInfo>

namespace tolvarin::testing {

// Lists a folder tree recursively, putting an entry's name before the paths found inside it: a
// folder a holding b gives a, then a/b.
QStringList everythingBelow(const QString& folder) {
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        found << entry.fileName();
        // isDir() follows links, so the link test keeps a link to a parent folder from recursing
        // without end.
        if (!entry.isDir() || entry.isSymLink()) continue;
        for (const QString& inner : everythingBelow(entry.filePath())) {
            found << entry.fileName() + QLatin1Char('/') + inner;
        }
    }
    return found;
}

}  // namespace tolvarin::testing
