// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "trap/vb_error.h"

namespace tolvarin {

namespace {

[[noreturn]] void throwNotALockFile(int osError, const char* call) {
    throw VbError(kErrPathFileAccess, osError, call);
}

}  // namespace

FolderLock::State FolderLock::tryLock(const QString& folder) {
    release();
    const QByteArray name = folder.isEmpty() ? QByteArray("/") : folder.toUtf8();
    const UniqueFd dir(::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return State::Unavailable;

    // Something other than a file under the name is refused before it is ever opened: opening
    // a device can act on it.
    struct stat st;
    if (::fstatat(dir.get(), kFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        throwNotALockFile(0, "fstatat");
    }
    // Read-only suffices for flock and lets a run lock a file another user created.
    UniqueFd fd(::openat(dir.get(), kFileName,
                         O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                         0644));
    if (!fd.valid()) {
        if (errno == ELOOP || errno == EISDIR) throwNotALockFile(errno, "openat");
        return State::Unavailable;
    }
    // The name may have been replaced between the look and the open.
    if (::fstat(fd.get(), &st) != 0) return State::Unavailable;
    if (!S_ISREG(st.st_mode)) throwNotALockFile(0, "fstat");

    int result;
    do {
        result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    fd_ = std::move(fd);
    return State::Held;
}

}  // namespace tolvarin
