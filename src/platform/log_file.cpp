// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/log_file.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/code_page.h"
#include "platform/own_files.h"
#include "trap/vb_error.h"

namespace tolvarin {

namespace {

// Waits for the file's lock. A file system without locks gets the block all the same: one
// write at the end of the file still keeps a block in one piece there.
void lockForWriting(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP) return;
        throwFromErrno(errno, MissingMeans::Path, "flock");
    }
}

// Writes `size` bytes at the end of the file; the count that landed, with errno set when it is
// short.
std::size_t appendAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (written == 0) {
            errno = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}

}  // namespace

LogFile::LogFile(const QString& path, Opening opening) {
    bool created = false;
    UniqueFd fd = openToAppend(path.toUtf8().constData(), created);
    lockForWriting(fd.get());
    if (opening == Opening::Rewrite && ftruncate(fd.get(), 0) != 0) {
        throwFromErrno(errno, MissingMeans::Path, "ftruncate");
    }
    fd_ = std::move(fd);
}

void LogFile::addRecord(const QString& text) {
    block_ += '"';
    block_ += toSingleByteCodePage(text);
    block_ += "\"\r\n";
    recordEnds_.push_back(block_.size());
}

void LogFile::writeBlock(std::size_t& fitted) {
    fitted = 0;
    if (!fd_.valid()) throw VbError(kErrBadFileName);
    // The length is taken under the lock, so no other run can have added to it since.
    struct stat st;
    if (fstat(fd_.get(), &st) != 0) throwFromErrno(errno, MissingMeans::Path, "fstat");
    const std::size_t done = appendAll(fd_.get(), block_.data(), block_.size());
    if (done < block_.size()) {
        const int error = errno;
        fitted = static_cast<std::size_t>(
            std::upper_bound(recordEnds_.begin(), recordEnds_.end(), done) - recordEnds_.begin());
        // Half a block would glue the next run's block onto it. Should cutting back fail too,
        // the write's failure is still the one to report.
        if (ftruncate(fd_.get(), st.st_size) != 0) {
        }
        throwFromErrno(error, MissingMeans::Path, "write");
    }
    block_.clear();
    recordEnds_.clear();
}

void LogFile::close() {
    if (!fd_.valid()) return;
    if (::close(fd_.release()) != 0 && errno != EINTR) {
        throwFromErrno(errno, MissingMeans::Path, "close");
    }
}

}  // namespace tolvarin
