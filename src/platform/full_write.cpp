// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/full_write.h"

#include <unistd.h>

#include <cerrno>

namespace tolvarin {

namespace {

// Hands `data` to `writeSome` until all of it is taken, going on after partial writes and
// interruptions; a write that takes nothing means the file is full.
template <typename WriteSome>
bool writeAll(const char* data, std::size_t size, WriteSome writeSome) {
    while (size > 0) {
        const ssize_t put = writeSome(data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

bool writeFully(int fd, const char* data, std::size_t size) {
    return writeAll(data, size,
                    [fd](const char* part, std::size_t n) { return ::write(fd, part, n); });
}

bool pwriteFully(int fd, const char* data, std::size_t size, off_t offset) {
    return writeAll(data, size, [fd, &offset](const char* part, std::size_t n) {
        const ssize_t put = ::pwrite(fd, part, n, offset);
        if (put > 0) offset += put;
        return put;
    });
}

}  // namespace tolvarin
