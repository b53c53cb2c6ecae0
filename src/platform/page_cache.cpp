// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page_cache.h"

#include "platform/dir_stream.h"
#include "platform/target_file.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvarin {

namespace {

// The run's folders go three deep (writer, subfolder); anything deeper is none of its making.
constexpr int kDeepestFolder = 8;

bool dropWholeCache() {
    if (geteuid() != 0) return false;
    UniqueFd control(
        openRetrying(AT_FDCWD, "/proc/sys/vm/drop_caches", O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!control.valid()) return false;
    // 3: the page cache, and the dentries and inodes, so that even a stat reaches the medium.
    const char all[] = "3";
    for (;;) {
        const ssize_t written = ::write(control.get(), all, 1);
        if (written == 1) return true;
        if (written < 0 && errno == EINTR) continue;
        return false;
    }
}

void adviseFile(int folderFd, const char* name) {
    UniqueFd file(openRetrying(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return;
    struct stat st;
    if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // Dirty pages are not given up: they are written out first.
    fdatasync(file.get());
    posix_fadvise(file.get(), 0, 0, POSIX_FADV_DONTNEED);
}

void adviseFolder(int folderFd, int depth) {
    if (depth > kDeepestFolder) return;
    // The stream takes a descriptor of its own: the caller's stays open and where it was.
    const int listed = openRetrying(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DirStream dir(fdopendir(listed));
    if (!dir) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st;
        if (fstatat(dirfd(dir.get()), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            adviseFile(dirfd(dir.get()), name);
        } else if (S_ISDIR(st.st_mode)) {
            UniqueFd sub(openRetrying(dirfd(dir.get()), name,
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.valid()) adviseFolder(sub.get(), depth + 1);
        }
    }
}

}  // namespace

CacheDrop dropFromPageCache(int folderFd, bool mayDropAll) noexcept {
    syncfs(folderFd);
    if (mayDropAll && dropWholeCache()) return CacheDrop::DropCaches;
    adviseFolder(folderFd, 0);
    return CacheDrop::Fadvise;
}

}  // namespace tolvarin
