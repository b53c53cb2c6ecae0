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

void PosixFileSystem::DeleteFile(const QString& path) {
    // Removing an entry asks for write access to its folder only, so a read-only file goes too.
    if (unlink(nativeName(path).constData()) != 0) throwFromErrno(errno, MissingMeans::File);
}

void PosixFileSystem::CreateFolder(const QString& path) {
    if (mkdir(nativeName(path).constData(), 0777) == 0) return;
    // A folder that is already there is a path/file access error, as creating it always was.
    if (errno == EEXIST) throw VbError(kErrPathFileAccess);
    throwFromErrno(errno, MissingMeans::Path);
}

int PosixFileSystem::CopyFileA(const QString& source, const QString& target) {
    try {
        return copyFile(nativeName(source).constData(), nativeName(target).constData());
    } catch (...) {
        return 0;  // only the names' conversion can throw (out of memory)
    }
}

std::unique_ptr<CopyBatch> PosixFileSystem::beginCopies(const QString& source,
                                                        const QString& folder) {
    return makeCopyBatch(nativeName(source).constData(), nativeName(folder).constData());
}

}  // namespace tolvarin
