// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "platform/unique_fd.h"

namespace tolvarin {

// An advisory lock that one run holds on a folder for as long as it works in it, so that two
// runs never share one source file and one log. It lives on a hidden lock file that the
// program creates in the folder and leaves there: removing the file while it is locked would
// let a later run create and lock a second file of that name beside the locked one. The file
// is only ever created empty and opened for reading, never written.
class FolderLock {
public:
    static constexpr const char* kFileName = ".tolvarin.lock";

    enum class State {
        Held,           // this object holds the lock until release() or its end
        HeldElsewhere,  // another open lock file holds it: another process, or another object
        Unavailable,    // the folder cannot hold a lock (missing, read-only, no locks there)
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    FolderLock(FolderLock&&) = default;
    FolderLock& operator=(FolderLock&&) = default;

    // Tries once and never waits. Throws VbError 75 (path/file access error) when the lock
    // file's name is taken by anything but a regular file: a symbolic link is not followed,
    // and a FIFO, folder or device found there is not opened.
    State tryLock(const QString& folder);
    void release() { fd_.reset(); }
    bool held() const { return fd_.valid(); }

private:
    UniqueFd fd_;
};

}  // namespace tolvarin
