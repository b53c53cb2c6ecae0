// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_system.h"

#include <QString>

#include <string>

namespace tolvarin::mpi {

// The file system a process of a group runs on when every process copies into one common folder
// a pass (--shared-folder): the folder shared() names is this process's to the run as a folder
// of its own would be, but holds the others' copies too. The run finds it missing and "makes"
// it (it stays as the group made it), and removing it removes only the entries whose names
// begin with this process's mark, and the folders below it left empty. Every other path goes to
// the file system beneath.
class SharedFolderFiles final : public FileSystem {
public:
    explicit SharedFolderFiles(FileSystem& beneath) : beneath_(beneath) {}

    // The common folder of the pass under way and this process's mark; an empty folder shares
    // none.
    void share(const QString& folder, const std::string& mark) {
        shared_ = folder;
        mark_ = mark;
    }

    bool FolderExists(const QString& path) override;
    bool FileExists(const QString& path) override { return beneath_.FileExists(path); }
    void DeleteFolder(const QString& path) override;
    bool DeleteFolderIfEmpty(const QString& path) override {
        return beneath_.DeleteFolderIfEmpty(path);
    }
    void DeleteFile(const QString& path) override { beneath_.DeleteFile(path); }
    void CreateFolder(const QString& path) override;
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        return beneath_.beginCopies(source, folder);
    }
    void writerClaimed(int writer, std::int64_t files) override {
        beneath_.writerClaimed(writer, files);
    }

private:
    bool isShared(const QString& path) const { return !shared_.isEmpty() && path == shared_; }

    FileSystem& beneath_;
    QString shared_;
    std::string mark_;
};

}  // namespace tolvarin::mpi
