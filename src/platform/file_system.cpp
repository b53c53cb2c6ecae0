// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_copy.h"
#include "platform/tree_removal.h"
#include "trap/vb_error.h"

namespace tolvarin {

namespace {

// File names on this system are UTF-8.
QByteArray nativeName(const QString& path) { return path.toUtf8(); }

bool statIs(const QString& path, mode_t type) {
    struct stat st;
    return stat(nativeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

bool PosixFileSystem::FolderExists(const QString& path) { return statIs(path, S_IFDIR); }

bool PosixFileSystem::FileExists(const QString& path) { return statIs(path, S_IFREG); }

void PosixFileSystem::DeleteFolder(const QString& path) {
    removeTree(nativeName(path).constData());
}

bool PosixFileSystem::DeleteFolderIfEmpty(const QString& path) {
    // The kernel checks and removes in one step, so nothing that arrives meanwhile is lost.
    if (rmdir(nativeName(path).constData()) == 0) return true;
    if (errno == ENOTEMPTY || errno == EEXIST) return false;
    throwFromErrno(errno, MissingMeans::Path, "rmdir");
}

void PosixFileSystem::DeleteFile(const QString& path) {
    // Removing an entry asks for write access to its folder only, so a read-only file goes too.
    if (unlink(nativeName(path).constData()) != 0) throwFromErrno(errno, "unlink");
}

void PosixFileSystem::CreateFolder(const QString& path) {
    if (mkdir(nativeName(path).constData(), 0777) == 0) return;
    // An entry already standing at the path is a path/file access error (75), not an existing
    // file (58): the name the folder was to take is taken.
    if (errno == EEXIST) throw VbError(kErrPathFileAccess, EEXIST, "mkdir");
    throwFromErrno(errno, MissingMeans::Path, "mkdir");
}

std::unique_ptr<CopyBatch> PosixFileSystem::beginCopies(const QString& source,
                                                        const QString& folder) {
    return makeCopyBatch(nativeName(source).constData(), nativeName(folder).constData());
}

}  // namespace tolvarin
