// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvarin {

// Removes the folder `path` and everything below it, read-only entries included. Symbolic
// links are removed themselves and never followed, so nothing outside the tree is touched.
// Nothing mounted inside the tree is entered, a bind mount of a folder of the same file system
// included: the removal stops there with a path/file access error (75), and what was removed
// before it stays removed. Throws VbError (76 when the folder is missing).
void removeTree(const char* path);

}  // namespace tolvarin
