#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin {

// The length a target name comes to in a folder whose path takes `folderBytes` bytes, near
// enough to reserve memory for a pass's names: the folder, "/File.tmp", a single-precision
// fraction (up to 13 characters) and a file index (up to 10 digits).
std::size_t expectedTargetNameLength(std::size_t folderBytes);

// The bytes a table of entries 0..last takes with names of `expectedNameLength` bytes; 0 when
// `last` lies below 0, where no table can be made.
double targetNamesBytes(std::int32_t last, std::size_t expectedNameLength);

// `file_Names`: the target names of one pass, entries 0..last, in one arena of NUL-terminated
// UTF-8 paths so that 200 000 names cost a few MiB and the copy loop reads them without any
// conversion.
class TargetNames {
public:
    // Makes the table empty with entries 0..last. Throws VbError 9 for a bound below 0 and 7
    // when names of about `expectedNameLength` bytes would not fit in memory.
    void reset(std::int32_t last, std::size_t expectedNameLength);
    // Stores entry `index`; entries are stored in order 0, 1, 2 ...
    void set(std::int64_t index, const std::string& name);
    // The NUL-terminated path of entry `index` ("" when never set).
    const char* at(std::int64_t index) const;
    std::int64_t size() const { return static_cast<std::int64_t>(starts_.size()); }

private:
    std::string arena_;
    std::vector<std::size_t> starts_;  // kEmpty for an entry never set
};

}  // namespace tolvarin
