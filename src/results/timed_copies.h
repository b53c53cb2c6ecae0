// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_system.h"
#include "results/latency_histogram.h"

namespace tolvarin {

// A file system whose batch copies each take their time on the monotonic clock into a
// histogram; everything else goes to the file system underneath unchanged. Only a run that
// asks for latencies goes through it, so the copies of any other run cost what they always did.
class TimedCopies final : public FileSystem {
public:
    TimedCopies(FileSystem& inner, LatencyHistogram& latencies)
        : inner_(inner), latencies_(latencies) {}

    bool FolderExists(const QString& path) override { return inner_.FolderExists(path); }
    bool FileExists(const QString& path) override { return inner_.FileExists(path); }
    void DeleteFolder(const QString& path) override { inner_.DeleteFolder(path); }
    bool DeleteFolderIfEmpty(const QString& path) override {
        return inner_.DeleteFolderIfEmpty(path);
    }
    void DeleteFile(const QString& path) override { inner_.DeleteFile(path); }
    void CreateFolder(const QString& path) override { inner_.CreateFolder(path); }
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override;

private:
    FileSystem& inner_;
    LatencyHistogram& latencies_;
};

}  // namespace tolvarin
