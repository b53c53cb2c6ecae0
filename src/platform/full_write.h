// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tolvarin {

// Writes all `size` bytes, going on after partial writes and interruptions. False with errno
// set when the file takes no more.
bool writeFully(int fd, const char* data, std::size_t size);
// The same at file offset `offset`, leaving the file position alone.
bool pwriteFully(int fd, const char* data, std::size_t size, off_t offset);

}  // namespace tolvarin
