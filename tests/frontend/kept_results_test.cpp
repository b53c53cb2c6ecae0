// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/kept_results.h"
#include "support/forwarding_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvarin::frontend {
namespace {

// The real file system, counting the copy batches begun on it.
class CountingFileSystem final : public testing::ForwardingFileSystem {
public:
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        ++batches;
        return ForwardingFileSystem::beginCopies(source, folder);
    }
    int batches = 0;
};

// A run without --latency copies through the file system it was given, so that its copy loop
// does nothing it did not do before; only a run that asks for latencies copies through the
// timing one, whose copies still land on the file system underneath.
TEST(KeptResults, OnlyARunThatAsksForLatenciesCopiesThroughTheTimer) {
    CountingFileSystem real;
    const Warn ignore = [](const QString&) {};
    const ResultOptions plain;
    KeptResults untimed(plain, ClockKind::Precise, real, ignore);
    EXPECT_EQ(&untimed.fileSystem(), &real);

    ResultOptions withLatency;
    withLatency.latency = true;
    KeptResults timed(withLatency, ClockKind::Precise, real, ignore);
    ASSERT_NE(&timed.fileSystem(), &real);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("source"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("512 bytes or so");
    }
    QDir().mkpath(folder.filePath(QStringLiteral("target")));
    const std::unique_ptr<CopyBatch> batch =
        timed.fileSystem().beginCopies(source, folder.filePath(QStringLiteral("target")));
    EXPECT_EQ(batch->CopyFileA("1"), 1);
    EXPECT_EQ(real.batches, 1);
    QFile copy(folder.filePath(QStringLiteral("target/1")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("512 bytes or so"));
}

}  // namespace
}  // namespace tolvarin::frontend
