// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_access.h"

#include "platform/program_folder.h"
#include "platform/real_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvarin {

namespace {

// Tells whether the process may write in a folder, and finds a home folder that is writable and
// shares the drive's file system. An empty folder name stands for the root here.
QByteArray pathBytes(const QString& folder) {
    return folder.isEmpty() ? QByteArray("/") : folder.toLocal8Bit();
}

}  // namespace

bool effectiveUserIsRoot() { return geteuid() == 0; }

// Creating an entry takes both write and search rights on the folder. Returns 0 or the errno of
// the refusal.
int folderWriteError(const QString& folder) {
    // The effective user's rights, which are the ones the run's writes get.
    if (faccessat(AT_FDCWD, pathBytes(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0) {
        return 0;
    }
    return errno;
}

std::optional<QString> writableHomeOnDriveOf(const QString& drive) {
    const QString home = homeFolder();
    if (home.isEmpty()) return std::nullopt;
    const std::optional<QString> realHome = realPath(home);
    const std::optional<QString> realDrive = realPath(drive);
    // Compared after links are resolved, so a home that is the drive's folder under another name
    // is not offered.
    if (!realHome || !realDrive || *realHome == *realDrive) return std::nullopt;
    struct stat homeStat;
    struct stat driveStat;
    if (::stat(pathBytes(*realHome).constData(), &homeStat) != 0 ||
        ::stat(pathBytes(*realDrive).constData(), &driveStat) != 0) {
        return std::nullopt;
    }
    // Equal device numbers mean one file system; a home on a partition of its own is turned down.
    if (!S_ISDIR(homeStat.st_mode) || homeStat.st_dev != driveStat.st_dev) return std::nullopt;
    if (folderWriteError(*realHome) != 0) return std::nullopt;
    return *realHome;
}

}  // namespace tolvarin
