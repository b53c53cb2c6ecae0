// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

namespace tolvarin {

// openat that goes on after an interruption.
int openRetrying(int dirFd, const char* path, int flags, mode_t mode = 0);

// Creates the copy `name` in `folderFd` for writing: always a new file, never written through a
// link, a second name or a pipe. A name that is taken already (two equal names in a run, or a
// file left in a fixed destination folder) is removed and created anew, so the copy replaces
// that name and nothing it led to; only then does a copy cost more than the open. The
// descriptor, or -1 with errno set.
int createTarget(int folderFd, const char* name);

}  // namespace tolvarin
