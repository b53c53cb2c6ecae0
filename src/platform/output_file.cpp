#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/code_page.h"
#include "platform/full_write.h"
#include "trap/vb_error.h"

namespace tolvarin {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

OutputFile::OutputFile(const QString& path, OpenMode mode) {
    const QByteArray name = path.toUtf8();
    // Opened without truncating: a read-only file must be refused before it loses its content.
    // Only a file that was already there can be read-only; one created here under a strict
    // umask is ours to write.
    UniqueFd fd;
    bool created = false;
    for (;;) {
        fd.reset(::open(name.constData(), O_WRONLY | O_CLOEXEC));
        if (fd.valid()) break;
        if (errno == EINTR) continue;
        if (errno != ENOENT) throwFromErrno(errno, MissingMeans::Path, "open");
        fd.reset(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.valid()) {
            created = true;
            break;
        }
        if (errno != EEXIST && errno != EINTR) throwFromErrno(errno, MissingMeans::Path, "open");
    }

    struct stat st;
    if (fstat(fd.get(), &st) != 0) throwFromErrno(errno, MissingMeans::Path, "fstat");
    // Root may write anything; the missing write bits are what marks the file read-only.
    if (!created && (st.st_mode & 0222) == 0) throw VbError(kErrPermissionDenied);

    if (mode == OpenMode::Append) {
        bufferStart_ = st.st_size;
    } else if (st.st_size != 0 && ftruncate(fd.get(), 0) != 0) {
        throwFromErrno(errno, MissingMeans::Path, "ftruncate");
    }
    buffer_.reserve(kBufferSize);
    fd_ = std::move(fd);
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
    if (!buffer_.empty() && offset != bufferStart_ + static_cast<std::int64_t>(buffer_.size())) {
        flush();
    }
    if (buffer_.empty()) bufferStart_ = offset;
    buffer_.push_back(static_cast<char>(byte));
    if (buffer_.size() >= kBufferSize) flush();
}

void OutputFile::writeDelimited(const QString& text) {
    if (!fd_.valid()) throw VbError(kErrBadFileName);
    const std::string bytes = toSingleByteCodePage(text);
    writeAll("\"", 1);
    writeAll(bytes.data(), bytes.size());
    writeAll("\"\r\n", 3);
    // Each record reaches the file before the next is written, so that a full disk is reported
    // at the record that did not fit, not only when the file is closed.
    flush();
}

void OutputFile::close() {
    if (!fd_.valid()) return;
    try {
        flush();
    } catch (...) {
        fd_.reset();
        throw;
    }
    if (::close(fd_.release()) != 0 && errno != EINTR) {
        throwFromErrno(errno, MissingMeans::Path, "close");
    }
}

void OutputFile::flush() {
    if (buffer_.empty()) return;
    const bool written =
        pwriteFully(fd_.get(), buffer_.data(), buffer_.size(), static_cast<off_t>(bufferStart_));
    const int error = errno;
    bufferStart_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.clear();
    if (!written) throwFromErrno(error, MissingMeans::Path, "pwrite");
}

// Appends at the current position, after what was written last.
void OutputFile::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t part = size < room ? size : room;
        buffer_.append(data, part);
        data += part;
        size -= part;
        if (buffer_.size() >= kBufferSize) flush();
    }
}

}  // namespace tolvarin
