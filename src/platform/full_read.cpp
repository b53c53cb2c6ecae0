// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/full_read.h"

#include <unistd.h>

#include <cerrno>

namespace tolvarin {

// Repeats pread, moving buffer and offset on by the bytes so far: after 3 of 10 bytes at offset
// 100, the next call asks for 7 at 103.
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

}  // namespace tolvarin
