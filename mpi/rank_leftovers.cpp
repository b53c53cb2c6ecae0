// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/rank_leftovers.h"

#include "platform/file_system.h"
#include "platform/tree_removal.h"
#include "trap/vb_error.h"

namespace tolvarin::mpi {

namespace {

// Each removal on its own: one that fails leaves the others to be done.
template <typename Removal>
void tryRemoval(Removal&& removal) {
    try {
        removal();
    } catch (const VbError&) {
        // Gone already, or never made.
    }
}

}  // namespace

// Drops what the run before listed, its copy folder, mark and pass folders, so a late stop cannot
// touch them. privateFolder_ stays, as it belongs to the process and outlives a run.
void RankLeftovers::runStarting(bool eraseCopies, const QString& sourceFile) {
    const std::lock_guard<std::mutex> lock(mutex_);
    eraseCopies_ = eraseCopies;
    sourceFile_ = sourceFile;
    copyFolder_.clear();
    copyMark_.clear();
    passFolders_.clear();
}

void RankLeftovers::copyFolderChosen(const QString& folder, const std::string& mark) {
    const std::lock_guard<std::mutex> lock(mutex_);
    copyFolder_ = folder;
    copyMark_ = mark;
}

void RankLeftovers::passFolderMade(const QString& folder) {
    const std::lock_guard<std::mutex> lock(mutex_);
    passFolders_.append(folder);
}

// Takes no lock here: runStarting locks mutex_ itself, and locking a std::mutex twice on one
// thread is undefined.
void RankLeftovers::runEnded() { runStarting(false, QString()); }

void RankLeftovers::setPrivateFolder(const QString& folder) {
    const std::lock_guard<std::mutex> lock(mutex_);
    privateFolder_ = folder;
}

// Holds the lock to the end, so the lists cannot change while they are walked. Nothing is cleared,
// so a second call goes over the same names again.
void RankLeftovers::removeAll() {
    const std::lock_guard<std::mutex> lock(mutex_);
    PosixFileSystem fileSystem;
    if (!copyFolder_.isEmpty() && fileSystem.FolderExists(copyFolder_)) {
        tryRemoval([&] {
            if (!copyMark_.empty()) {
                // The others' entries stay; the folder itself is a pass folder, below.
                if (eraseCopies_)
                    removeMarkedEntries(copyFolder_.toUtf8().constData(), copyMark_.c_str());
            } else if (eraseCopies_) {
                fileSystem.DeleteFolder(copyFolder_);
            } else {
                fileSystem.DeleteFolderIfEmpty(copyFolder_);
            }
        });
    }
    // Comes after the copies, since taking them out may be what leaves a pass folder empty. A
    // shared folder that still holds other processes' entries is not empty and stays.
    for (const QString& folder : passFolders_) {
        tryRemoval([&] { fileSystem.DeleteFolderIfEmpty(folder); });
    }
    if (!sourceFile_.isEmpty() && fileSystem.FileExists(sourceFile_)) {
        tryRemoval([&] { fileSystem.DeleteFile(sourceFile_); });
    }
    // Goes whatever eraseCopies_ says; that flag governs the copies alone.
    if (!privateFolder_.isEmpty() && fileSystem.FolderExists(privateFolder_)) {
        tryRemoval([&] { fileSystem.DeleteFolder(privateFolder_); });
    }
}

}  // namespace tolvarin::mpi
