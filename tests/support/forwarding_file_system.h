// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_system.h"

#include <memory>

namespace tolvarin::testing {

// The real file system, for test doubles that change one or two of its operations and leave
// the rest as they are.
class ForwardingFileSystem : public FileSystem {
public:
    bool FolderExists(const QString& path) override { return real_.FolderExists(path); }
    bool FileExists(const QString& path) override { return real_.FileExists(path); }
    void DeleteFolder(const QString& path) override { real_.DeleteFolder(path); }
    bool DeleteFolderIfEmpty(const QString& path) override {
        return real_.DeleteFolderIfEmpty(path);
    }
    void DeleteFile(const QString& path) override { real_.DeleteFile(path); }
    void CreateFolder(const QString& path) override { real_.CreateFolder(path); }
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        return real_.beginCopies(source, folder);
    }

private:
    PosixFileSystem real_;
};

}  // namespace tolvarin::testing
