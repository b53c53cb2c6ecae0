// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace tolvarin {

// The path as the kernel reads it: absolute, every symbolic link and "." or ".." resolved
// in turn, so "a/link/.." names the parent of the link's target, not "a". Empty when the path
// cannot be resolved (a part of it is missing or cannot be searched).
std::optional<QString> realPath(const QString& path);

// The folder the user named, as the program takes it: empty unless a folder (or a link to one)
// is there, else its real path. "a/link/.." is then the parent of the link's target, where the
// name cut as text would be "a"; should the real path not be found, the absolute path.
std::optional<QString> folderRealPath(const QString& path);

}  // namespace tolvarin
