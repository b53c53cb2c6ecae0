// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/full_read.h"
#include "platform/full_write.h"
#include "platform/target_file.h"
#include "platform/unique_fd.h"

namespace tolvarin {

namespace {

// Sources up to this size are held in memory for a whole batch.
constexpr off_t kHeldSourceLimit = 8 * 1024 * 1024;
constexpr std::size_t kChunk = 1024 * 1024;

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
