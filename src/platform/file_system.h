// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace tolvarin {

// Copies one source file to many targets in one folder, as a run's pass does. The source's
// bytes are taken once when the batch begins, so each copy costs only the target's create,
// write and close. Every copy writes real data: no clone, no reflink, no shared extents.
class CopyBatch {
public:
    virtual ~CopyBatch() = default;
    // Create the target `name` in the batch's folder, replacing a file of that name by a new
    // one (never writing through it), and write the source's bytes into it. The name is opened
    // on the folder's handle, so it is looked up in the folder alone. Returns 1 on success, 0
    // on failure; never throws.
    virtual int CopyFileA(const char* name) = 0;
};

// File and folder operations of the run, the drive guard and the formatting launcher. Paths are
// UTF-8 file names. Every operation but the copies throws VbError on failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when a folder (or the mount point of a ready drive) is there.
    virtual bool FolderExists(const QString& path) = 0;
    // True when a regular file is there.
    virtual bool FileExists(const QString& path) = 0;
    // Removes the folder and everything in it, read-only entries included. A symbolic link
    // inside is removed itself, never followed.
    virtual void DeleteFolder(const QString& path) = 0;
    // Removes the folder only when it holds nothing: true when it is gone, false when anything
    // is in it, whoever put it there.
    virtual bool DeleteFolderIfEmpty(const QString& path) = 0;
    // Removes the file, also when it is read-only; fails (53) when it is missing.
    virtual void DeleteFile(const QString& path) = 0;
    // Creates one folder whose parent exists.
    virtual void CreateFolder(const QString& path) = 0;
    // Starts a batch of copies of `source` into `folder`. Never throws: a source or folder
    // that cannot be opened, or a source that is not a regular file, gives a batch whose copies
    // all return 0.
    virtual std::unique_ptr<CopyBatch> beginCopies(const QString& source,
                                                   const QString& folder) = 0;
    // Writer `writer` (from 0) of a pass with writer threads has claimed the next `files` files
    // of a portion and is about to copy them. Nothing to do for the operating system's file
    // system; a test's may hold one writer back here.
    virtual void writerClaimed(int /*writer*/, std::int64_t /*files*/) {}
};

// The operating system's file system.
class PosixFileSystem final : public FileSystem {
public:
    bool FolderExists(const QString& path) override;
    bool FileExists(const QString& path) override;
    void DeleteFolder(const QString& path) override;
    bool DeleteFolderIfEmpty(const QString& path) override;
    void DeleteFile(const QString& path) override;
    void CreateFolder(const QString& path) override;
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override;
};

}  // namespace tolvarin
