#pragma once

namespace tolvarin {

// Removes the folder `path` and everything below it, read-only entries included. Symbolic
// links are removed themselves and never followed, so nothing outside the tree is touched; a
// file system mounted inside the tree is not entered. Throws VbError (76 when the folder is
// missing).
void removeTree(const char* path);

}  // namespace tolvarin
