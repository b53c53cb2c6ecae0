// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/unique_fd.h"

namespace tolvarin {

// Opening the files the program writes in the program folder, so that nothing but them is ever
// written: the run's scratch file and the log. Both throw VbError; a name held by something that
// is not a regular file (a folder, a pipe, a device, a socket) is refused as a path/file access
// error (75) without being opened, so that a pipe cannot make the run wait for a reader.
// A regular file whose permission bits allow nobody to write counts as read-only and is refused
// (70), also for root: a user who took the write bits away meant the file to be kept.

// A new, empty file of the program's own at `path`, open for writing. Whatever regular file or
// symbolic link held the name is removed first, never written through: a link or a second name
// of someone else's file keeps that file as it was.
UniqueFd createFreshFile(const char* path);

// The regular file `path` open for writing at its end, created when missing (`created` says so).
// A symbolic link is followed only when it belongs to the user running the program, the rule
// the kernel applies to links in shared sticky folders: a link someone else planted is refused
// (70), so the program never writes into a file of their choosing.
UniqueFd openToAppend(const char* path, bool& created);

}  // namespace tolvarin
