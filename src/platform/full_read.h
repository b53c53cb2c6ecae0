// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tolvarin {

// Reads up to `size` bytes at `offset`, going on after short reads and interruptions; the count
// read (short only at the end of the file), or -1 with errno set.
ssize_t readFully(int fd, char* data, std::size_t size, off_t offset);

}  // namespace tolvarin
