// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/target_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tolvarin {

namespace {

// Opens files relative to a folder descriptor, replacing a taken name by unlinking it and creating
// it again with O_EXCL.
constexpr int kTargetFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kTargetMode = 0666;

}  // namespace

int openRetrying(int dirFd, const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = openat(dirFd, path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int createTarget(int folderFd, const char* name) {
    const int fd = openRetrying(folderFd, name, kTargetFlags, kTargetMode);
    if (fd >= 0 || errno != EEXIST) return fd;
    // ENOENT means the name vanished in between, which serves as well.
    if (unlinkat(folderFd, name, 0) != 0 && errno != ENOENT) return -1;
    // Tried once only: a name taken again meanwhile comes back as EEXIST.
    return openRetrying(folderFd, name, kTargetFlags, kTargetMode);
}

}  // namespace tolvarin
