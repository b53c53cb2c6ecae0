#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace tolvarin {

enum class OpenMode {
    Binary,  // for writing: created when missing, emptied when present
    Output,  // created or emptied
    Append,  // created when missing, writes land after the old content
};

// A file open for writing; always closed, also on failure (RAII). Byte writes are buffered and
// every delimited record is written through at once; close() reports a failure to get the data
// into the file, the destructor closes silently.
// A file whose permission bits allow nobody to write counts as read-only and cannot be opened,
// also for root: a user who took the write bits away meant the file to be kept.
class OutputFile {
public:
    OutputFile(const QString& path, OpenMode mode);  // throws VbError
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes one byte at `position`, counted from 1 (binary mode).
    void writeByte(std::int64_t position, std::uint8_t byte);
    // Writes a double quote, the text in the single-byte code page, a double quote, CR LF.
    void writeDelimited(const QString& text);
    // Flushes and closes; throws VbError when the data could not be written.
    void close();

private:
    void flush();
    void writeAll(const char* data, std::size_t size);

    UniqueFd fd_;
    std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::string buffer_;
};

}  // namespace tolvarin
