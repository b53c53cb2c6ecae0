// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/workload_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/tmpfs_mount.h"
#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::patternBytes;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Drives WorkloadSource, WorkloadFolder and WorkloadWriter over real files and checks both the
// files left on disk and the failures reported. Each test that copies follows the same order: open
// the source and the pass folder, build a writer on the source, call prepare, choose a folder with
// enterBase and enterSub or with useFolder, and then work with bare file names. The open calls
// report into the FileFailure passed to them, while the writer keeps its own, read through
// failure(). The helper here uses lstat, so even a dangling link counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

struct WriterCase {
    const char* name;
    std::size_t sourceSize;  // held in memory up to 8 MiB, read at each copy above
    SyncMode sync;
};

// Without this, googletest would print the parameter as raw bytes in its messages.
void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

class WorkloadWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WorkloadWriterTest, CopiesStatsReadsAndRemovesInItsOwnFolders) {
    TempFolder temp;
    const std::string bytes = patternBytes(GetParam().sourceSize);
    writeFile(temp.file("File.tmp"), bytes);
    ASSERT_EQ(mkdir(temp.file("pass").c_str(), 0777), 0);

    FileFailure failure;
    WorkloadSource source;
    ASSERT_TRUE(source.open(temp.file("File.tmp").c_str(), failure));
    WorkloadFolder pass;
    ASSERT_TRUE(pass.open(temp.file("pass").c_str(), failure));
    WorkloadWriter writer(source, GetParam().sync);
    ASSERT_TRUE(writer.prepare());
    // The last argument asks for the folder to be created: pass is still empty here. The folder is
    // found relative to the descriptor of pass, and enterSub then goes one level below it.
    ASSERT_TRUE(writer.enterBase(pass.fd(), "Поток1", true));
    ASSERT_TRUE(writer.enterSub("Папка1", true));

    ASSERT_TRUE(writer.copy("File.tmp0,51"));
    ASSERT_TRUE(writer.copy("File.tmp0,52"));
    const std::string copy = temp.file("pass/Поток1/Папка1/File.tmp0,51");
    EXPECT_EQ(readFile(copy), bytes);
    // A second copy to a name replaces the file: a new one, never written through the old.
    ASSERT_TRUE(writer.copy("File.tmp0,51"));
    EXPECT_EQ(readFile(copy), bytes);
    EXPECT_TRUE(writer.statFile("File.tmp0,51"));
    EXPECT_TRUE(writer.readFile("File.tmp0,51"));
    EXPECT_TRUE(writer.removeFile("File.tmp0,51"));
    // Checked on the disk rather than through the writer, so a removal that only reported success
    // would fail.
    EXPECT_FALSE(exists(copy));
    EXPECT_TRUE(pass.syncFileSystem(failure));
    // After the whole sequence the writer must hold no failure, so a step that succeeded may not
    // leave one behind.
    EXPECT_FALSE(writer.failure().failed());
}

// The sizes fall on both sides of the limit noted at sourceSize: 0 and 512 bytes lie below 8 MiB
// (8388608), while 9 * 1024 * 1024 + 17 = 9437201 lies above it. The extra 17 bytes keep the
// length from being a multiple of a round block, so a lost tail would show in the comparison.
INSTANTIATE_TEST_SUITE_P(WorkloadFiles, WorkloadWriterTest,
                         ::testing::Values(WriterCase{"Small", 512, SyncMode::None},
                                           WriterCase{"Empty", 0, SyncMode::None},
                                           WriterCase{"SmallFsync", 512, SyncMode::Fsync},
                                           WriterCase{"SmallFdatasync", 512, SyncMode::Fdatasync},
                                           WriterCase{"LargerThanHeld", 9 * 1024 * 1024 + 17,
                                                      SyncMode::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorkloadFiles, ACopyOverALinkReplacesTheLinkAndLeavesItsTargetAlone) {
    TempFolder temp;
    writeFile(temp.file("File.tmp"), "source bytes");
    writeFile(temp.file("other.dat"), "someone else's bytes");
    ASSERT_EQ(mkdir(temp.file("pass").c_str(), 0777), 0);
    ASSERT_EQ(symlink(temp.file("other.dat").c_str(), temp.file("pass/File.tmp0,5").c_str()), 0);
    FileFailure failure;
    WorkloadSource source;
    ASSERT_TRUE(source.open(temp.file("File.tmp").c_str(), failure));
    WorkloadFolder pass;
    ASSERT_TRUE(pass.open(temp.file("pass").c_str(), failure));
    WorkloadWriter writer(source, SyncMode::None);
    ASSERT_TRUE(writer.prepare());
    // Works directly in pass, without a folder below it, so the copy meets the link made there.
    writer.useFolder(pass.fd());
    ASSERT_TRUE(writer.copy("File.tmp0,5"));
    EXPECT_EQ(readFile(temp.file("other.dat")), "someone else's bytes");
    EXPECT_EQ(readFile(temp.file("pass/File.tmp0,5")), "source bytes");
}

TEST(WorkloadFiles, AFolderThatIsALinkIsNeverEntered) {
    TempFolder temp;
    writeFile(temp.file("File.tmp"), "x");
    ASSERT_EQ(mkdir(temp.file("pass").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(temp.file("elsewhere").c_str(), 0777), 0);
    ASSERT_EQ(symlink(temp.file("elsewhere").c_str(), temp.file("pass/Поток1").c_str()), 0);
    FileFailure failure;
    WorkloadSource source;
    ASSERT_TRUE(source.open(temp.file("File.tmp").c_str(), failure));
    WorkloadFolder pass;
    ASSERT_TRUE(pass.open(temp.file("pass").c_str(), failure));
    WorkloadWriter writer(source, SyncMode::None);
    ASSERT_TRUE(writer.prepare());
    // Creation is allowed, yet the link that already has the name must be neither replaced nor
    // followed. The reported call is openat, so the taken name is not itself the failure.
    EXPECT_FALSE(writer.enterBase(pass.fd(), "Поток1", true));
    EXPECT_STREQ(writer.failure().call, "openat");
    // Opened without following, the link is no folder.
    EXPECT_EQ(writer.failure().error, ENOTDIR);
}

TEST(WorkloadFiles, AMissingSourceOrFolderSaysWhatTheSystemSaid) {
    TempFolder temp;
    FileFailure failure;
    WorkloadSource source;
    EXPECT_FALSE(source.open(temp.file("missing").c_str(), failure));
    EXPECT_STREQ(failure.call, "open");
    EXPECT_EQ(failure.error, ENOENT);

    writeFile(temp.file("File.tmp"), "x");
    // The same source object is opened again after its failure, so a failed open must leave it
    // usable.
    ASSERT_TRUE(source.open(temp.file("File.tmp").c_str(), failure));
    WorkloadFolder pass;
    ASSERT_TRUE(pass.open(temp.path().c_str(), failure));
    WorkloadWriter writer(source, SyncMode::None);
    ASSERT_TRUE(writer.prepare());
    writer.useFolder(pass.fd());
    // With false the folder is not created, so opening it finds nothing and gives ENOENT.
    EXPECT_FALSE(writer.enterSub("Папка1", false));
    EXPECT_STREQ(writer.failure().call, "openat");
    EXPECT_EQ(writer.failure().error, ENOENT);
}

TEST(WorkloadFiles, AFullDeviceRefusesTheCopyAndLeavesNoPartOfIt) {
    TempFolder temp;
    const std::string mountPoint = temp.file("full");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);
    // Declared after temp and so destroyed before it: the file system is unmounted before the
    // folder around it is cleared.
    testing::TmpfsMount tmpfs(mountPoint, "size=64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    // One copy of 40 KiB fits in the 64 KiB, but two need 80. The second is therefore created and
    // then runs out of room while its bytes are written. The source lies outside the small file
    // system and takes no space there.
    writeFile(temp.file("File.tmp"), patternBytes(40 * 1024));
    FileFailure failure;
    WorkloadSource source;
    ASSERT_TRUE(source.open(temp.file("File.tmp").c_str(), failure));
    WorkloadFolder pass;
    ASSERT_TRUE(pass.open(mountPoint.c_str(), failure));
    WorkloadWriter writer(source, SyncMode::None);
    ASSERT_TRUE(writer.prepare());
    writer.useFolder(pass.fd());
    ASSERT_TRUE(writer.copy("first"));
    EXPECT_FALSE(writer.copy("second"));
    EXPECT_STREQ(writer.failure().call, "write");
    EXPECT_EQ(writer.failure().error, ENOSPC);
    // The part already written must be gone, and the first copy, complete before the failure, must
    // keep its bytes.
    EXPECT_FALSE(exists(mountPoint + "/second"));
    EXPECT_EQ(readFile(mountPoint + "/first"), patternBytes(40 * 1024));
}

}  // namespace
}  // namespace tolvarin
