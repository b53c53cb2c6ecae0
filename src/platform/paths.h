// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// What a path names on the disk, as the front-ends and the history ask it before they use a
// name the user gave. Each follows symbolic links, as the kernel does when the name is opened.

// Something is there, a link to something included.
bool pathExists(const QString& path);
// A regular file is there, or a link to one.
bool isFile(const QString& path);
// A folder is there, or a link to one.
bool isFolder(const QString& path);

// The path made absolute against the current folder; "." and ".." are cut as names, links are
// not resolved (realPath() resolves them).
QString absolutePath(const QString& path);
// The absolute path of the folder that holds `path`'s last name.
QString absoluteFolderOf(const QString& path);
// This process's current folder.
QString currentFolder();

// Makes the folder `path` and every missing folder above it, mode 0777 less the umask; a folder
// already there, or a link to one, is kept. Only folders are made: nothing there is written,
// truncated or removed. False when one of them could not be made.
bool makeFolderPath(const QString& path);

}  // namespace tolvarin
