// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvarin {

// How the copies were taken out of the page cache before they were read back.
enum class CacheDrop {
    Warm,        // not at all: what is read may come from memory
    DropCaches,  // the file system written out, then the kernel's whole clean cache dropped
    Fadvise,     // each copy written out and its pages given up (posix_fadvise DONTNEED)
};

// Writes out the file system that holds `folderFd` (syncfs) and drops the cached pages of the
// files under it, so that reading them again reaches the medium. As root, and when `mayDropAll`,
// through /proc/sys/vm/drop_caches; otherwise, or where that cannot be written, each regular file
// under the folder (its subfolders too, never through a link) is fdatasync'ed and advised away.
// A file that cannot be opened is left as it is: reading it back will tell. Never throws.
CacheDrop dropFromPageCache(int folderFd, bool mayDropAll) noexcept;

}  // namespace tolvarin
