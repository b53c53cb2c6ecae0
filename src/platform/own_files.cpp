// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/own_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "trap/vb_error.h"

namespace tolvarin {

namespace {

// How often a name may change under the program between looking at it and opening it before
// the program gives up, and how many links may lead from one to the next.
constexpr int kAttempts = 8;
constexpr int kLinkHops = 8;
constexpr mode_t kNewFileMode = 0666;
constexpr int kWriteFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A name inside a folder held open, so that every step acts on the same folder even when a
// folder on the way is renamed meanwhile.
struct Place {
    UniqueFd folder;
    std::string name;
};

Place placeOf(int baseFd, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string folder;
    if (slash == std::string::npos) {
        folder = ".";
    } else {
        folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    Place place;
    place.folder.reset(openat(baseFd, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder.valid()) throwFromErrno(errno, MissingMeans::Path, "open");
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    return place;
}

[[noreturn]] void refuseNotARegularFile() { throw VbError(kErrPathFileAccess); }

bool isReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// What the symbolic link open as `linkFd` points to.
std::string linkTarget(int linkFd) {
    char buffer[PATH_MAX];
    const ssize_t length = readlinkat(linkFd, "", buffer, sizeof buffer);
    if (length < 0) throwFromErrno(errno, MissingMeans::Path, "readlink");
    if (static_cast<std::size_t>(length) == sizeof buffer) {
        throwFromErrno(ENAMETOOLONG, MissingMeans::Path, "readlink");
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

UniqueFd createFreshFile(const char* path) {
    const Place place = placeOf(AT_FDCWD, path);
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        struct stat st;
        if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(st.st_mode)) {
                if (isReadOnly(st)) throw VbError(kErrPermissionDenied);
            } else if (!S_ISLNK(st.st_mode)) {
                refuseNotARegularFile();
            }
            // Removing the name leaves the file itself alone for any other name it has.
            if (unlinkat(folder, name, 0) != 0 && errno != ENOENT) {
                throwFromErrno(errno, MissingMeans::Path, "unlink");
            }
        } else if (errno != ENOENT) {
            throwFromErrno(errno, MissingMeans::Path, "stat");
        }
        UniqueFd fd(openat(folder, name, kWriteFlags | O_CREAT | O_EXCL, kNewFileMode));
        if (fd.valid()) return fd;
        // Something took the name again since it was removed: look anew.
        if (errno != EEXIST && errno != EINTR) throwFromErrno(errno, MissingMeans::Path, "open");
    }
    throw VbError(kErrPathFileAccess, EEXIST, "open");
}

UniqueFd openToAppend(const char* path, bool& created) {
    created = false;
    Place place = placeOf(AT_FDCWD, path);
    int hops = 0;
    for (int attempt = 0; attempt < kAttempts;) {
        const int folder = place.folder.get();
        const char* name = place.name.c_str();
        // Looked at through a handle that opens nothing, so a pipe or a device is never opened.
        UniqueFd entry(openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (errno != ENOENT) throwFromErrno(errno, MissingMeans::Path, "open");
            UniqueFd fd(
                openat(folder, name, kWriteFlags | O_APPEND | O_CREAT | O_EXCL, kNewFileMode));
            if (fd.valid()) {
                created = true;
                return fd;
            }
            if (errno != EEXIST && errno != EINTR) {
                throwFromErrno(errno, MissingMeans::Path, "open");
            }
            ++attempt;
            continue;
        }
        struct stat st;
        if (fstat(entry.get(), &st) != 0) throwFromErrno(errno, MissingMeans::Path, "fstat");
        if (S_ISLNK(st.st_mode)) {
            if (st.st_uid != geteuid()) throw VbError(kErrPermissionDenied, EACCES, "open");
            if (++hops > kLinkHops) throwFromErrno(ELOOP, MissingMeans::Path, "open");
            // The target is read from the very link whose owner was checked.
            Place next = placeOf(folder, linkTarget(entry.get()));
            place = std::move(next);
            continue;
        }
        if (!S_ISREG(st.st_mode)) refuseNotARegularFile();
        if (isReadOnly(st)) throw VbError(kErrPermissionDenied);

        UniqueFd fd(openat(folder, name, kWriteFlags | O_APPEND));
        if (!fd.valid()) {
            // Gone, or replaced by a link or a pipe since it was looked at: look anew.
            if (errno != ENOENT && errno != ELOOP && errno != ENXIO && errno != EINTR) {
                throwFromErrno(errno, MissingMeans::Path, "open");
            }
            ++attempt;
            continue;
        }
        struct stat opened;
        if (fstat(fd.get(), &opened) != 0) throwFromErrno(errno, MissingMeans::Path, "fstat");
        if (opened.st_dev == st.st_dev && opened.st_ino == st.st_ino) return fd;
        ++attempt;
    }
    throw VbError(kErrPathFileAccess, EAGAIN, "open");
}

}  // namespace tolvarin
