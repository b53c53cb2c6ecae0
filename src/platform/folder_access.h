// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace tolvarin {

// 0 when this user may create entries in `folder`, else the errno that tells why not: EACCES
// for a folder of another user's, EROFS for a read-only file system, ENOENT and the like for a
// folder that is not there.
int folderWriteError(const QString& folder);

// The process writes with root's rights.
bool effectiveUserIsRoot();

// This user's home folder when it is a folder this user may write, on the same file system as
// `drive` and not `drive` itself: where a user who may not write at a drive's top can still
// measure that drive. Empty otherwise.
std::optional<QString> writableHomeOnDriveOf(const QString& drive);

}  // namespace tolvarin
