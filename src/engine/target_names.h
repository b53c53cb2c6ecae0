// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/single_writer.h"

#include <QLocale>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// Writes the names of a pass's copies inside their destination folder: "File.tmp", a random
// fraction written as a single-precision number, and the file's index, with nothing between.
// The folder is not part of a name: the copies open each name on the folder's handle.
class TargetNameWriter {
public:
    explicit TargetNameWriter(const QLocale& locale);

    // The name of file `index` with `fraction`; valid until the next call.
    std::string_view name(float fraction, std::int64_t index);
    // The longest name in a table of entries 0..last, in bytes.
    std::size_t longestName(std::int32_t last) const;

private:
    SingleWriter fractions_;
    std::string name_;
};

// The bytes a table of entries 0..last takes with names of at most `longestName` bytes; 0 when
// `last` lies below 0, where no table can be made.
double targetNamesBytes(std::int32_t last, std::size_t longestName);

// `file_Names`: the target names of one pass, entries 0..last, as NUL-terminated UTF-8 names one
// after the other in one buffer and the offset of each, so that a name costs its own bytes and
// one offset, and the copy loop reads it without any conversion. Both buffers are reserved whole
// when the table is made, but the memory is touched only as names are stored: a building cut
// short (by a time limit) costs no more than the names it stored.
class TargetNames {
public:
    // Makes the table empty with entries 0..last. Throws VbError 9 for a bound below 0 and 7
    // when names of up to `longestName` bytes would not fit in memory.
    void reset(std::int32_t last, std::size_t longestName);
    // Stores entry `index`; entries are stored in order 0, 1, 2 ...
    void set(std::int64_t index, std::string_view name);
    // The NUL-terminated name of entry `index` ("" when never set).
    const char* at(std::int64_t index) const;
    std::int64_t size() const { return entries_; }
    // The entries stored so far: 0 up to this one, not including it.
    std::int64_t named() const { return static_cast<std::int64_t>(starts_.size()); }
    // The bytes the names take so far and the offsets of the whole table.
    std::size_t bytesUsed() const {
        return names_.size() + static_cast<std::size_t>(entries_) * sizeof(std::size_t);
    }

private:
    std::int64_t entries_ = 0;
    std::string names_;
    std::vector<std::size_t> starts_;  // up to the last entry stored; kEmpty for one skipped
};

}  // namespace tolvarin
