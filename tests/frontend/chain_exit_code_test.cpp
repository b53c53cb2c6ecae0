// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/cli_run.h"
#include "support/forwarding_file_system.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvarin::frontend {
namespace {

// The real file system, whose copy batch number `failingBatch` (counted from 1) copies nothing.
class OneFailingRun final : public testing::ForwardingFileSystem {
public:
    explicit OneFailingRun(int failingBatch) : failingBatch_(failingBatch) {}
    std::unique_ptr<CopyBatch> beginCopies(const QString& source, const QString& folder) override {
        // The count goes up before it is compared, so the first batch is 1 and a `failingBatch` of
        // 0 matches no batch. Batches are counted across the whole chain, since one object serves
        // all its runs.
        if (++batches_ == failingBatch_) return std::make_unique<RefusingBatch>();
        return ForwardingFileSystem::beginCopies(source, folder);
    }

private:
    class RefusingBatch final : public CopyBatch {
    public:
        int CopyFileA(const char*) override { return 0; }
    };
    int failingBatch_;
    int batches_ = 0;
};

struct ChainCase {
    Preset preset;
    int failingBatch;  // 0: none fails
    int exitCode;
};

class ChainExitCode : public ::testing::TestWithParam<ChainCase> {};

// A chain goes on after a failed run; its exit code still tells that one of its runs failed.
TEST_P(ChainExitCode, IsTheWorstOfItsRuns) {
    QTemporaryDir drive;
    QTemporaryDir programFolder;
    ASSERT_TRUE(drive.isValid() && programFolder.isValid());
    CliOptions options;
    // One file a portion, three portions and one measurement keep each run of the chain tiny.
    options.settings.Text_Files_Portion = QStringLiteral("1");
    options.settings.Text_Portion_Count = QStringLiteral("3");
    options.settings.Text_Measurement_Count = QStringLiteral("1");
    options.settings.Drive = drive.path();
    options.programFolder = programFolder.path();
    options.preset = GetParam().preset;
    options.preciseClock = true;
    // The large file preset finds its source in the program folder by this name; sixteen bytes
    // stand there. The inner scope closes the file, and so flushes it, before the run starts.
    if (options.preset == Preset::LargeFile) {
        QFile large(programFolder.path() + QStringLiteral("/File.20GB"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        large.write("sixteen bytes...");
    }
    OneFailingRun fileSystem(GetParam().failingBatch);
    EXPECT_EQ(runFromCommandLine(options, fileSystem), GetParam().exitCode);
}

// Batch 30 must exist in the series: were the chain to stop early or begin fewer batches, nothing
// would fail and the exit code would be `kExitCompleted`. The `None` case shows that a single run
// gives the same code as a chain.
INSTANTIATE_TEST_SUITE_P(Chains, ChainExitCode,
                         ::testing::Values(ChainCase{Preset::Series, 0, kExitCompleted},
                                           ChainCase{Preset::Series, 5, kExitCopyFailure},
                                           ChainCase{Preset::Series, 30, kExitCopyFailure},
                                           ChainCase{Preset::LargeFile, 2, kExitCopyFailure},
                                           ChainCase{Preset::None, 1, kExitCopyFailure}));

}  // namespace
}  // namespace tolvarin::frontend
