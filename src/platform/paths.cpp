// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace tolvarin {

// Asks Qt about the disk afresh at each call and keeps nothing, so an answer can be outdated by
// the time it is used.
bool pathExists(const QString& path) { return QFileInfo::exists(path); }

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

QString absolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// QFileInfo::absolutePath() leaves out the last name: "/a/b" gives "/a".
QString absoluteFolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QString currentFolder() { return QDir::currentPath(); }

bool makeFolderPath(const QString& path) { return QDir().mkpath(path); }

}  // namespace tolvarin
