// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/shared_folder_files.h"

#include "platform/tree_removal.h"

namespace tolvarin::mpi {

// Missing to the run, which then counts it as made by itself and removes it (its own copies)
// when it ends early or erases the pass.
bool SharedFolderFiles::FolderExists(const QString& path) {
    return !isShared(path) && beneath_.FolderExists(path);
}

void SharedFolderFiles::DeleteFolder(const QString& path) {
    if (!isShared(path)) {
        beneath_.DeleteFolder(path);
        return;
    }
    removeMarkedEntries(path.toUtf8().constData(), mark_.c_str());
}

// The group made the common folder before the run came to it.
void SharedFolderFiles::CreateFolder(const QString& path) {
    if (isShared(path) && beneath_.FolderExists(path)) return;
    beneath_.CreateFolder(path);
}

}  // namespace tolvarin::mpi
