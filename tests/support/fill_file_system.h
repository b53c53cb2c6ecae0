// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin::testing {

// Writes a new file at `path` block by block until its file system refuses a block, so that the
// file system (a small tmpfs, as a rule) is full when it returns. False when the file cannot be
// created.
bool fillFileSystem(const QString& path);

}  // namespace tolvarin::testing
