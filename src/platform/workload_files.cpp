// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/workload_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/full_read.h"
#include "platform/full_write.h"
#include "platform/target_file.h"

namespace tolvarin {

namespace {

// Sources up to this size are held in memory for a whole pass, as the plain copies hold them.
constexpr off_t kHeldSourceLimit = 8 * 1024 * 1024;
constexpr std::size_t kLargestBuffer = 1024 * 1024;
constexpr std::size_t kSmallestBuffer = 64 * 1024;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool failWith(FileFailure& failure, const char* call) {
    failure.error = errno != 0 ? errno : EIO;
    failure.call = call;
    return false;
}

}  // namespace

bool WorkloadSource::open(const char* path, FileFailure& failure) {
    // Without blocking: a pipe in the source's place must not stop the run.
    fd_.reset(openRetrying(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.valid()) return failWith(failure, "open");
    struct stat st;
    if (fstat(fd_.get(), &st) != 0) return failWith(failure, "fstat");
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return failWith(failure, "open");
    }
    if (st.st_size > kHeldSourceLimit) {
        size_ = static_cast<std::size_t>(st.st_size);
        return true;
    }
    data_.reset(new (std::nothrow) char[static_cast<std::size_t>(st.st_size) + 1]);
    if (!data_) {
        errno = ENOMEM;
        return failWith(failure, "new");
    }
    const ssize_t got = readFully(fd_.get(), data_.get(), static_cast<std::size_t>(st.st_size), 0);
    if (got < 0) return failWith(failure, "pread");
    size_ = static_cast<std::size_t>(got);
    held_ = true;
    fd_.reset();
    return true;
}

bool WorkloadFolder::open(const char* path, FileFailure& failure) {
    fd_.reset(openRetrying(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd_.valid() || failWith(failure, "open");
}

bool WorkloadFolder::syncFileSystem(FileFailure& failure) const {
    return syncfs(fd_.get()) == 0 || failWith(failure, "syncfs");
}

bool makeChildFolder(int parentFd, const char* name, FileFailure& failure) {
    if (mkdirat(parentFd, name, 0777) == 0 || errno == EEXIST) return true;
    return failWith(failure, "mkdirat");
}

bool WorkloadWriter::prepare() {
    bufferSize_ = std::clamp(source_.size() + 1, kSmallestBuffer, kLargestBuffer);
    buffer_.reset(new (std::nothrow) char[bufferSize_]);
    if (buffer_) return true;
    errno = ENOMEM;
    return fail("new");
}

bool WorkloadWriter::fail(const char* call) { return failWith(failure_, call); }

bool WorkloadWriter::openFolder(int parentFd, const char* name, bool create, UniqueFd& into) {
    if (create && mkdirat(parentFd, name, 0777) != 0 && errno != EEXIST) return fail("mkdirat");
    // Never through a link: a folder of that name that is none of ours is refused.
    into.reset(openRetrying(parentFd, name, kFolderFlags));
    return into.valid() || fail("openat");
}

bool WorkloadWriter::enterBase(int parentFd, const char* name, bool create) {
    sub_.reset();
    if (!openFolder(parentFd, name, create, base_)) return false;
    baseFolder_ = base_.get();
    folder_ = baseFolder_;
    return true;
}

bool WorkloadWriter::enterSub(const char* name, bool create) {
    folder_ = -1;
    if (!openFolder(baseFolder_, name, create, sub_)) return false;
    folder_ = sub_.get();
    return true;
}

void WorkloadWriter::removeEmptySub(const char* name) {
    // rmdir of the name itself: never follows a link, never removes anything inside.
    unlinkat(baseFolder_, name, AT_REMOVEDIR);
}

bool WorkloadWriter::writeSource(int fd) {
    if (source_.held()) return writeFully(fd, source_.data(), source_.size());
    off_t offset = 0;
    for (;;) {
        const ssize_t got = readFully(source_.fd(), buffer_.get(), bufferSize_, offset);
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeFully(fd, buffer_.get(), static_cast<std::size_t>(got))) return false;
        offset += got;
    }
}

bool WorkloadWriter::copy(const char* name) {
    UniqueFd target(createTarget(folder_, name));
    if (!target.valid()) return fail("openat");
    const char* failed = nullptr;
    if (!writeSource(target.get())) {
        failed = "write";
    } else if (sync_ == SyncMode::Fsync && fsync(target.get()) != 0) {
        failed = "fsync";
    } else if (sync_ == SyncMode::Fdatasync && fdatasync(target.get()) != 0) {
        failed = "fdatasync";
    } else if (::close(target.release()) != 0 && errno != EINTR) {
        // A failed close means the data may not have arrived.
        failed = "close";
    } else {
        return true;
    }
    fail(failed);
    target.reset();
    // What the system refused to take is no copy; the name goes again.
    unlinkat(folder_, name, 0);
    return false;
}

bool WorkloadWriter::statFile(const char* name) {
    struct stat st;
    return fstatat(folder_, name, &st, AT_SYMLINK_NOFOLLOW) == 0 || fail("fstatat");
}

bool WorkloadWriter::readFile(const char* name) {
    UniqueFd file(openRetrying(folder_, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return fail("openat");
    // A regular file reads short only at its end, so a small one takes a single read.
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer_.get(), bufferSize_);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail("read");
        }
        if (static_cast<std::size_t>(got) < bufferSize_) break;
    }
    return true;
}

bool WorkloadWriter::removeFile(const char* name) {
    return unlinkat(folder_, name, 0) == 0 || fail("unlinkat");
}

}  // namespace tolvarin
