#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/full_write.h"
#include "platform/unique_fd.h"

namespace tolvarin {

namespace {

// A target is always a new file: never written through a link, a second name or a pipe.
constexpr int kTargetFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kTargetMode = 0666;
// Sources up to this size are held in memory for a whole batch.
constexpr off_t kHeldSourceLimit = 8 * 1024 * 1024;
constexpr std::size_t kChunk = 1024 * 1024;

int openRetrying(int dirFd, const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = openat(dirFd, path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Creates the target `name` in `folderFd`. A name that is taken already (two equal names in a
// run, or a file left in a fixed destination folder) is removed and created anew, so the copy
// replaces that name and nothing it led to; only then does a copy cost more than the open.
int createTarget(int folderFd, const char* name) {
    const int fd = openRetrying(folderFd, name, kTargetFlags, kTargetMode);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (unlinkat(folderFd, name, 0) != 0 && errno != ENOENT) return -1;
    return openRetrying(folderFd, name, kTargetFlags, kTargetMode);
}

// Reads up to `size` bytes at `offset`; the count read (short only at the end), or -1.
ssize_t readFully(int fd, char* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Streams the whole of `sourceFd` into `targetFd` through `buffer` (kChunk bytes).
bool streamInto(int sourceFd, int targetFd, char* buffer) {
    off_t offset = 0;
    for (;;) {
        ssize_t got = readFully(sourceFd, buffer, kChunk, offset);
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeFully(targetFd, buffer, static_cast<std::size_t>(got))) return false;
        offset += got;
    }
}

// Closes a freshly written target; a failed close means the data may not have arrived.
bool closeWritten(UniqueFd& target) { return ::close(target.release()) == 0 || errno == EINTR; }

// The source's bytes are taken when the batch begins: held in memory when small, otherwise
// streamed from the source kept open. Each copy is then the target's open, write and close.
class PosixCopyBatch final : public CopyBatch {
public:
    PosixCopyBatch(const char* source, const char* folder) {
        // Without blocking: a pipe in the source's place must not stop the run; only a regular
        // file is a source.
        source_.reset(openRetrying(AT_FDCWD, source, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!source_.valid()) return;
        struct stat st;
        if (fstat(source_.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        folder_.reset(openRetrying(AT_FDCWD, folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder_.valid()) return;

        if (st.st_size <= kHeldSourceLimit) {
            data_.reset(new (std::nothrow) char[static_cast<std::size_t>(st.st_size) + 1]);
            if (!data_) return;
            ssize_t got =
                readFully(source_.get(), data_.get(), static_cast<std::size_t>(st.st_size), 0);
            if (got < 0) return;
            size_ = static_cast<std::size_t>(got);
            held_ = true;
            source_.reset();
        } else {
            data_.reset(new (std::nothrow) char[kChunk]);
            if (!data_) return;
        }
        ready_ = true;
    }

    int CopyFileA(const char* name) override {
        if (!ready_) return 0;
        UniqueFd target(createTarget(folder_.get(), name));
        if (!target.valid()) return 0;
        const bool written = held_ ? writeFully(target.get(), data_.get(), size_)
                                   : streamInto(source_.get(), target.get(), data_.get());
        if (written && closeWritten(target)) return 1;
        target.reset();
        unlinkat(folder_.get(), name, 0);
        return 0;
    }

private:
    UniqueFd source_;
    UniqueFd folder_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    bool held_ = false;
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<CopyBatch> makeCopyBatch(const char* source, const char* folder) {
    return std::make_unique<PosixCopyBatch>(source, folder);
}

}  // namespace tolvarin
