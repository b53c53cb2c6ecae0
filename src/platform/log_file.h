// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace tolvarin {

// The log that every run of one program folder adds its block of records to. Runs sharing the
// folder take turns: the file stays locked while it is open, and a block goes to the end of the
// file in one write, so blocks never mix and a block is in the file whole or not at all.
class LogFile {
public:
    enum class Opening {
        Append,   // the block lands after the old content
        Rewrite,  // the file is emptied once it is locked
    };

    // Opens the log (see openToAppend for the files it refuses), waits until no other run holds
    // it and, for Rewrite, empties it. Throws VbError.
    LogFile(const QString& path, Opening opening);
    // Closes silently; records that were never written stay out of the file.
    ~LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Adds one record to the block held in memory: a double quote, the text in the single-byte
    // code page, a double quote, CR LF.
    void addRecord(const QString& text);
    // Writes the block at the end of the file and starts a new one. When the file takes less
    // than the whole block (a full disk), it is cut back to its length before the block and
    // VbError is thrown; `fitted` then holds how many records had reached the file whole.
    void writeBlock(std::size_t& fitted);
    // Closes the file, which lets the next run in; throws VbError when closing fails.
    void close();

private:
    UniqueFd fd_;
    std::string block_;
    std::vector<std::size_t> recordEnds_;  // offset in block_ after each record
};

}  // namespace tolvarin
