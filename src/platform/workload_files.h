// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/unique_fd.h"

#include <cstddef>
#include <memory>

namespace tolvarin {

// When the copies are made durable: after each copy before it is closed (fsync, fdatasync), or
// the whole file system at each portion's end (syncfs). None is the run's plain copy.
enum class SyncMode { None, Fsync, Fdatasync, Syncfs };

// What the system said when a file operation of a workload failed.
struct FileFailure {
    int error = 0;          // errno
    const char* call = "";  // the call that failed: "openat", "write", "mkdirat" ...
    bool failed() const { return error != 0; }
};

// The source's bytes for every writer of a pass: held in memory when small, otherwise read
// from the source kept open at each copy (pread, so writers share it).
class WorkloadSource {
public:
    // Opens the regular file `path` and takes its bytes. False with `failure` set otherwise.
    bool open(const char* path, FileFailure& failure);

    bool held() const { return held_; }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    int fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    bool held_ = false;
};

// A folder the workload writes into, opened once: the pass's destination folder, which also
// names the file system for syncfs.
class WorkloadFolder {
public:
    bool open(const char* path, FileFailure& failure);
    int fd() const { return fd_.get(); }
    // Writes out everything of the file system that holds the folder.
    bool syncFileSystem(FileFailure& failure) const;

private:
    UniqueFd fd_;
};

// Creates the folder `name` in `parentFd` when it is not there yet (a fixed destination folder
// keeps those of earlier passes). False with `failure` set otherwise.
bool makeChildFolder(int parentFd, const char* name, FileFailure& failure);

// One writer of a workload: the folder it is writing into, and its own buffer. Every operation
// acts on a leaf name in the current folder, costs the least system calls it can (a copy is
// openat, write, close; with fsync or fdatasync one more), allocates nothing, never throws, and
// on failure keeps what the system said in failure().
class WorkloadWriter {
public:
    WorkloadWriter(const WorkloadSource& source, SyncMode sync) : source_(source), sync_(sync) {}
    WorkloadWriter(const WorkloadWriter&) = delete;
    WorkloadWriter& operator=(const WorkloadWriter&) = delete;

    // The buffer for reading (and for a source too large to hold), made before any timing.
    bool prepare();
    // Writes into `parentFd` itself, which the writer does not own.
    void useFolder(int parentFd) {
        sub_.reset();
        base_.reset();
        folder_ = parentFd;
        baseFolder_ = parentFd;
    }
    // Writes into the folder `name` of `parentFd` from now on, made first when `create`;
    // the writer's base, which subfolders are made in.
    bool enterBase(int parentFd, const char* name, bool create);
    // Writes into the subfolder `name` of the base from now on, made first when `create`.
    bool enterSub(const char* name, bool create);
    // Closes the subfolder and writes into the base again.
    void leaveSub() {
        sub_.reset();
        folder_ = baseFolder_;
    }
    // Removes the subfolder `name` of the base if it is empty: one made before the copies that
    // the writer never came to. A folder that holds anything stays, whoever put it there.
    void removeEmptySub(const char* name);

    // Creates the copy `name` (replacing a file of that name) with the source's bytes.
    bool copy(const char* name);
    bool statFile(const char* name);
    // Reads the whole file.
    bool readFile(const char* name);
    bool removeFile(const char* name);

    const FileFailure& failure() const { return failure_; }
    // The folder the writer's operations act in now (-1 after a failed enter).
    int folder() const { return folder_; }

private:
    bool fail(const char* call);
    bool openFolder(int parentFd, const char* name, bool create, UniqueFd& into);
    bool writeSource(int fd);

    const WorkloadSource& source_;
    const SyncMode sync_;
    UniqueFd base_;
    UniqueFd sub_;
    int baseFolder_ = -1;
    int folder_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
    FileFailure failure_;
};

}  // namespace tolvarin
