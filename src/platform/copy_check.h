// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/workload_files.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tolvarin {

// What reading a copy back found wrong with it.
enum class CopyFault {
    None,
    Missing,     // no file of the copy's name
    Short,       // it ends before the source's size
    Long,        // it goes on past the source's size
    WrongByte,   // a byte differs from the source's
    Unreadable,  // it could not be opened or read, or is no regular file
};

// The outcome of one copy read back. `offset` is the first wrong byte's, the copy's size when it
// is short, the source's size when it is long; `found` and `expected` are the bytes at a wrong
// byte (-1 otherwise); `error` is what the system said of an unreadable copy.
struct CopyCheck {
    CopyFault fault = CopyFault::None;
    std::int64_t offset = 0;
    int found = -1;
    int expected = -1;
    int error = 0;
    bool good() const { return fault == CopyFault::None; }
};

// Reads copies back and compares every byte with the source's. Its buffers are made once, by
// prepare(); check() allocates nothing and never throws, so writers may check their own copies
// side by side, each with a checker of its own.
class CopyChecker {
public:
    explicit CopyChecker(const WorkloadSource& source) : source_(source) {}
    CopyChecker(const CopyChecker&) = delete;
    CopyChecker& operator=(const CopyChecker&) = delete;

    bool prepare();
    // The copy `name` in `folderFd`, never through a link or into a pipe.
    CopyCheck check(int folderFd, const char* name) noexcept;

private:
    // The source's bytes at `offset`, at most `size` of them; null when they cannot be read.
    const char* expectedAt(std::int64_t offset, std::size_t size) noexcept;

    const WorkloadSource& source_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> expected_;  // for a source too large to hold
    std::size_t bufferSize_ = 0;
};

}  // namespace tolvarin
