// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace tolvarin {

// The run's scratch file, written byte by byte: opened as a new, empty file of the program's own
// (see createFreshFile), always closed, also on failure (RAII). Byte writes are buffered; close()
// reports a failure to get the data into the file, the destructor closes silently.
class OutputFile {
public:
    explicit OutputFile(const QString& path);  // throws VbError
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes one byte at `position`, counted from 1.
    void writeByte(std::int64_t position, std::uint8_t byte);
    // Flushes and closes; throws VbError when the data could not be written.
    void close();

private:
    void flush();

    UniqueFd fd_;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::string buffer_;
};

}  // namespace tolvarin
