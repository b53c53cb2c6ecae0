// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_files.h"

#include <QDir>

namespace tolvarin {

// Lets QDir match `suffix` as part of a wildcard pattern, `*.log` for `.log`, then joins each bare
// name to the folder's path.
QStringList filesInFolder(const QString& folder, const QString& suffix) {
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name :
         dir.entryList({QLatin1Char('*') + suffix}, QDir::Files | QDir::Readable, QDir::Name)) {
        paths.append(dir.filePath(name));
    }
    return paths;
}

}  // namespace tolvarin
