// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvarin {

// Removes the folder `path` and everything below it, read-only entries included. Symbolic
// links are removed themselves and never followed, so nothing outside the tree is touched.
// Nothing mounted inside the tree is entered, a bind mount of a folder of the same file system
// included: the removal stops there with a path/file access error (75), and what was removed
// before it stays removed. Throws VbError (76 when the folder is missing).
void removeTree(const char* path);

// Removes, below the folder `path`, every entry but a folder whose name begins with `mark`, and
// the folders below it that are left empty; `path` itself and whatever else it holds stay. For
// a folder that several processes fill, each marking its own names. The same rules as
// removeTree: no link followed, no mount entered.
void removeMarkedEntries(const char* path, const char* mark);

}  // namespace tolvarin
