// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/output_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/full_write.h"
#include "platform/own_files.h"
#include "trap/vb_error.h"

namespace tolvarin {

namespace {

// Gathers written bytes into one unbroken run in memory and puts it into the file with a
// positioned write when it reaches 64 KiB, when the next byte does not follow on, or at close.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

OutputFile::OutputFile(const QString& path) : fd_(createFreshFile(path.toUtf8().constData())) {
    buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
    if (!fd_.valid()) return;
    try {
        flush();
    } catch (...) {
        // Closing silently: whoever cared about the data called close().
    }
}

void OutputFile::writeByte(std::int64_t position, std::uint8_t byte) {
    if (!fd_.valid()) throw VbError(kErrBadFileName);
    if (position < 1) throw VbError(kErrInvalidCall);
    const std::int64_t offset = position - 1;
    // After positions 1 to 10, position 11 has offset 10 = 0 + 10 and joins the run; position 20
    // has offset 19 and flushes first.
    if (!buffer_.empty() && offset != bufferStart_ + static_cast<std::int64_t>(buffer_.size())) {
        flush();
    }
    if (buffer_.empty()) bufferStart_ = offset;
    buffer_.push_back(static_cast<char>(byte));
    if (buffer_.size() >= kBufferSize) flush();
}

void OutputFile::close() {
    if (!fd_.valid()) return;
    try {
        flush();
    } catch (...) {
        fd_.reset();
        throw;
    }
    // release() gives up ownership first, so fd_ cannot close the same number again.
    if (::close(fd_.release()) != 0 && errno != EINTR) {
        throwFromErrno(errno, MissingMeans::Path, "close");
    }
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    const bool written =
        pwriteFully(fd_.get(), buffer_.data(), buffer_.size(), static_cast<off_t>(bufferStart_));
    const int error = errno;
    // The run is dropped even after a failed write, so the destructor does not try it again.
    bufferStart_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.clear();
    if (!written) throwFromErrno(error, MissingMeans::Path, "pwrite");
}

}  // namespace tolvarin
