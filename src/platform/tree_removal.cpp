// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tree_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/dir_stream.h"
#include "platform/unique_fd.h"
#include "trap/vb_error.h"

namespace tolvarin {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder `name` in `parentFd` without following a link. A folder its owner locked
// (no read or search bit) is unlocked first, as removing a read-only folder asks for.
int openFolderAt(int parentFd, const char* name) {
    int fd = openat(parentFd, name, kDirectoryFlags);
    if (fd < 0 && errno == EACCES) {
        // AT_SYMLINK_NOFOLLOW: a link swapped in meanwhile is refused, never its target changed.
        struct stat st;
        if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            fchmodat(parentFd, name, (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0) {
            fd = openat(parentFd, name, kDirectoryFlags);
        } else {
            errno = EACCES;
        }
    }
    return fd;
}

// Lets the owner remove entries of a folder that has no write or search bit for them.
void unlockForRemoval(int folderFd, mode_t mode) {
    if ((mode & S_IRWXU) != S_IRWXU) fchmod(folderFd, (mode & 07777) | S_IRWXU);
}

// The mount an open folder lies in. Its device alone does not tell a bind mount of a folder of
// the same file system from the tree itself; the mount ID, where the kernel gives one, does.
struct Mount {
    dev_t device = 0;
    bool hasId = false;
    std::uint64_t id = 0;
    mode_t mode = 0;  // the folder's own, for unlocking it
};

Mount mountOf(int folderFd) {
    struct statx sx;
    if (statx(folderFd, "", AT_EMPTY_PATH, STATX_MODE | STATX_MNT_ID, &sx) != 0) {
        throwFromErrno(errno, MissingMeans::Path, "statx");
    }
    Mount mount;
    mount.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    mount.hasId = (sx.stx_mask & STATX_MNT_ID) != 0;
    mount.id = sx.stx_mnt_id;
    mount.mode = sx.stx_mode;
    return mount;
}

bool sameMount(const Mount& a, const Mount& b) {
    return a.device == b.device && (!a.hasId || !b.hasId || a.id == b.id);
}

bool isDirectoryEntry(int folderFd, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat st;
    if (fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISDIR(st.st_mode);
}

// Empties the open folder `folderFd` (which it takes over); `tree` is the mount of the tree's
// top folder. A folder that lies in another mount is not entered: the removal stops there and
// nothing of the mounted folder is touched. With a `mark`, only the entries whose names begin
// with it go, and the folders left empty.
void emptyFolder(UniqueFd folderFd, const Mount& tree, const char* mark = nullptr) {
    const Mount folder = mountOf(folderFd.get());
    if (!sameMount(folder, tree)) throwFromErrno(EBUSY, MissingMeans::Path);
    unlockForRemoval(folderFd.get(), folder.mode);

    DirStream dir(fdopendir(folderFd.get()));
    if (!dir) throwFromErrno(errno, MissingMeans::Path, "fdopendir");
    const int fd = folderFd.release();  // now owned by `dir`
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) throwFromErrno(errno, MissingMeans::Path, "readdir");
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (isDirectoryEntry(fd, *entry)) {
            UniqueFd child(openFolderAt(fd, name));
            if (!child.valid()) {
                if (errno == ENOENT) continue;  // gone meanwhile
                throwFromErrno(errno, MissingMeans::Path, "openat");
            }
            emptyFolder(std::move(child), tree, mark);
            if (unlinkat(fd, name, AT_REMOVEDIR) != 0 && errno != ENOENT &&
                !(mark && (errno == ENOTEMPTY || errno == EEXIST))) {
                throwFromErrno(errno, MissingMeans::Path, "unlinkat");
            }
        } else if (mark && std::strncmp(name, mark, std::strlen(mark)) != 0) {
            continue;
        } else if (unlinkat(fd, name, 0) != 0 && errno != ENOENT) {
            throwFromErrno(errno, MissingMeans::Path, "unlinkat");
        }
    }
}

}  // namespace

void removeTree(const char* path) {
    struct stat st;
    if (lstat(path, &st) != 0) throwFromErrno(errno, MissingMeans::Path, "lstat");
    if (S_ISLNK(st.st_mode)) {
        // The link is the entry the caller named; what it points to is not part of the tree.
        if (unlink(path) != 0) throwFromErrno(errno, MissingMeans::Path, "unlink");
        return;
    }
    if (!S_ISDIR(st.st_mode)) throwFromErrno(ENOENT, MissingMeans::Path);  // no folder there

    UniqueFd folder(openFolderAt(AT_FDCWD, path));
    if (!folder.valid()) throwFromErrno(errno, MissingMeans::Path, "openat");
    const Mount tree = mountOf(folder.get());
    emptyFolder(std::move(folder), tree);
    if (rmdir(path) != 0) throwFromErrno(errno, MissingMeans::Path, "rmdir");
}

void removeMarkedEntries(const char* path, const char* mark) {
    UniqueFd folder(openFolderAt(AT_FDCWD, path));
    if (!folder.valid()) throwFromErrno(errno, MissingMeans::Path, "openat");
    const Mount tree = mountOf(folder.get());
    emptyFolder(std::move(folder), tree, mark);
}

}  // namespace tolvarin
