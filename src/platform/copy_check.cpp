// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/copy_check.h"

#include "platform/full_read.h"
#include "platform/target_file.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace tolvarin {

namespace {

// Reads a copy back and compares it with its source chunk by chunk, stopping at the first fault.
// prepare() must have returned true before check() is called, since it makes the buffers. check()
// takes the matching stretch of the source from expectedAt(), which points into held bytes or
// reads the source again at the same offset.
constexpr std::size_t kLargestBuffer = 1024 * 1024;
constexpr std::size_t kSmallestBuffer = 64 * 1024;

CopyCheck unreadable(int error) {
    CopyCheck check;
    check.fault = CopyFault::Unreadable;
    // An unreadable outcome carries a nonzero error even when the caller had none to give.
    check.error = error != 0 ? error : EIO;
    return check;
}

}  // namespace

bool CopyChecker::prepare() {
    // The extra byte lets one read of a small copy also show that it runs on too long: a source of
    // 100000 bytes gets a buffer of 100001. Below 64 KiB and above 1 MiB the limits apply.
    bufferSize_ = std::clamp(source_.size() + 1, kSmallestBuffer, kLargestBuffer);
    buffer_.reset(new (std::nothrow) char[bufferSize_]);
    if (!source_.held()) expected_.reset(new (std::nothrow) char[bufferSize_]);
    return buffer_ && (source_.held() || expected_);
}

// For a source that is not held, the result lies in expected_ and lasts only until the next call.
// A read that comes up short counts as a failure.
const char* CopyChecker::expectedAt(std::int64_t offset, std::size_t size) noexcept {
    if (source_.held()) return source_.data() + offset;
    const ssize_t got = readFully(source_.fd(), expected_.get(), size, offset);
    return got == static_cast<ssize_t>(size) ? expected_.get() : nullptr;
}

CopyCheck CopyChecker::check(int folderFd, const char* name) noexcept {
    // Without blocking and never through a link: whatever took the copy's name is read as it is.
    UniqueFd file(openRetrying(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        // Only an absent name is Missing. A symbolic link fails to open under O_NOFOLLOW and is
        // reported as Unreadable.
        if (errno != ENOENT) return unreadable(errno);
        CopyCheck missing;
        missing.fault = CopyFault::Missing;
        return missing;
    }
    struct stat st;
    if (fstat(file.get(), &st) != 0) return unreadable(errno);
    if (!S_ISREG(st.st_mode)) return unreadable(EINVAL);
    const auto size = static_cast<std::int64_t>(source_.size());
    std::int64_t offset = 0;
    // To the end the file itself shows, not the size it claims: a medium that lies about one
    // may lie about the other.
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer_.get(), bufferSize_);
        if (got < 0) {
            if (errno == EINTR) continue;
            return unreadable(errno);
        }
        if (got == 0) break;
        // The part of this chunk that the source can answer for. With a size of 100 and 120 bytes
        // read at offset 0, 100 are compared and the rest makes the copy Long. It is 0 once the
        // source is used up.
        const std::int64_t inSource = std::min<std::int64_t>(got, size - offset);
        if (inSource > 0) {
            const auto length = static_cast<std::size_t>(inSource);
            const char* expected = expectedAt(offset, length);
            if (!expected) return unreadable(errno);
            if (std::memcmp(buffer_.get(), expected, length) != 0) {
                // Needs no bound, because memcmp() has just found a difference within length.
                std::size_t at = 0;
                while (buffer_[at] == expected[at]) ++at;
                CopyCheck wrong;
                wrong.fault = CopyFault::WrongByte;
                wrong.offset = offset + static_cast<std::int64_t>(at);
                wrong.found = static_cast<unsigned char>(buffer_[at]);
                wrong.expected = static_cast<unsigned char>(expected[at]);
                return wrong;
            }
        }
        // Tested after the comparison, so a wrong byte within the source's size is reported ahead
        // of the excess.
        if (got > inSource) {
            CopyCheck longer;
            longer.fault = CopyFault::Long;
            longer.offset = size;
            return longer;
        }
        offset += got;
    }
    CopyCheck result;
    if (offset < size) {
        result.fault = CopyFault::Short;
        result.offset = offset;
    }
    return result;
}

}  // namespace tolvarin
