// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>

#include "support/tmpfs_mount.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::patternBytes;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

QString q(const std::string& path) { return QString::fromStdString(path); }

// lstat does not follow links, so a dangling link still exists by this test, and a link can be
// checked apart from its target.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Gives 0 when nothing was thrown, so a missing error shows up as a wrong number. Exceptions of
// other types pass through and fail the test.
int errorNumberOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

// Each test gets a new fixture object, and so a temporary folder of its own.
class FileSystemTest : public ::testing::Test {
protected:
    TempFolder temp;
    PosixFileSystem fileSystem;
};

TEST_F(FileSystemTest, ExistenceTellsFoldersFromFiles) {
    ASSERT_EQ(mkdir(temp.file("folder").c_str(), 0777), 0);
    writeFile(temp.file("file"), "x");
    ASSERT_EQ(symlink(temp.file("folder").c_str(), temp.file("link").c_str()), 0);

    EXPECT_TRUE(fileSystem.FolderExists(temp.qfile("folder")));
    // Existence follows links, so a link to a folder counts as a folder, whereas DeleteFolder
    // treats the same link as an entry of its own.
    EXPECT_TRUE(fileSystem.FolderExists(temp.qfile("link")));
    EXPECT_FALSE(fileSystem.FolderExists(temp.qfile("file")));
    EXPECT_FALSE(fileSystem.FolderExists(temp.qfile("missing")));
    EXPECT_TRUE(fileSystem.FileExists(temp.qfile("file")));
    EXPECT_FALSE(fileSystem.FileExists(temp.qfile("folder")));
    EXPECT_FALSE(fileSystem.FileExists(temp.qfile("missing")));
}

TEST_F(FileSystemTest, DeleteFolderRemovesReadOnlyEntriesAndNeverFollowsLinks) {
    // Outside the tree: a folder and a file that links inside the tree point to.
    const std::string outside = temp.file("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
    writeFile(outside + "/keep.txt", "keep");
    writeFile(temp.file("keep-file"), "keep");

    const std::string tree = temp.file("Результат");
    ASSERT_EQ(mkdir(tree.c_str(), 0777), 0);
    writeFile(tree + "/read-only.txt", "r");
    chmod((tree + "/read-only.txt").c_str(), 0444);
    ASSERT_EQ(mkdir((tree + "/locked").c_str(), 0777), 0);
    writeFile(tree + "/locked/inner.txt", "i");
    ASSERT_EQ(mkdir((tree + "/locked/deeper").c_str(), 0777), 0);
    writeFile(tree + "/locked/deeper/file", "d");
    // Removing an entry needs write permission on the folder that holds it, and listing needs read
    // permission. For a user other than root, mode 0 on "deeper" forbids both and 0555 on "locked"
    // forbids the removal, so a plain recursive delete would stop here.
    chmod((tree + "/locked/deeper").c_str(), 0);
    chmod((tree + "/locked").c_str(), 0555);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/to-folder").c_str()), 0);
    ASSERT_EQ(symlink(temp.file("keep-file").c_str(), (tree + "/to-file").c_str()), 0);
    // A link to nothing has to be removed as a link; looking at its target would give an error.
    ASSERT_EQ(symlink("/nonexistent/target", (tree + "/dangling").c_str()), 0);

    fileSystem.DeleteFolder(q(tree));

    EXPECT_FALSE(exists(tree));
    EXPECT_EQ(readFile(outside + "/keep.txt"), "keep");
    EXPECT_EQ(readFile(temp.file("keep-file")), "keep");
}

// The link is the folder named by the caller here, not an entry met inside a tree, and still its
// target must keep its content.
TEST_F(FileSystemTest, DeleteFolderOfALinkRemovesOnlyTheLink) {
    const std::string target = temp.file("target");
    ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
    writeFile(target + "/keep.txt", "keep");
    ASSERT_EQ(symlink(target.c_str(), temp.file("link").c_str()), 0);

    fileSystem.DeleteFolder(temp.qfile("link"));

    EXPECT_FALSE(exists(temp.file("link")));
    EXPECT_EQ(readFile(target + "/keep.txt"), "keep");
}

TEST_F(FileSystemTest, DeleteFolderOfAMissingFolderIsPathNotFound) {
    EXPECT_EQ(errorNumberOf([&] { fileSystem.DeleteFolder(temp.qfile("missing")); }),
              kErrPathNotFound);
    // A regular file is no folder, so it gives the same error as a missing path and must be left
    // in place.
    writeFile(temp.file("file"), "x");
    EXPECT_EQ(errorNumberOf([&] { fileSystem.DeleteFolder(temp.qfile("file")); }),
              kErrPathNotFound);
    EXPECT_TRUE(exists(temp.file("file")));
}

TEST_F(FileSystemTest, DeleteFileRemovesAReadOnlyFileAndReportsAMissingOne) {
    writeFile(temp.file("File.tmp"), "x");
    chmod(temp.file("File.tmp").c_str(), 0444);
    fileSystem.DeleteFile(temp.qfile("File.tmp"));
    EXPECT_FALSE(exists(temp.file("File.tmp")));

    // The second deletion finds nothing and reports a missing file, where the folder operations
    // report a missing path.
    EXPECT_EQ(errorNumberOf([&] { fileSystem.DeleteFile(temp.qfile("File.tmp")); }),
              kErrFileNotFound);
}

TEST_F(FileSystemTest, CreateFolderNeedsItsParentAndRefusesAnExistingFolder) {
    fileSystem.CreateFolder(temp.qfile("new"));
    EXPECT_TRUE(fileSystem.FolderExists(temp.qfile("new")));

    // The two failures must stay apart: a name already taken is an access error, a missing parent
    // a path that was not found.
    EXPECT_EQ(errorNumberOf([&] { fileSystem.CreateFolder(temp.qfile("new")); }),
              kErrPathFileAccess);
    EXPECT_EQ(errorNumberOf([&] { fileSystem.CreateFolder(temp.qfile("missing/new")); }),
              kErrPathNotFound);
}

// A failure keeps what the operating system said: the call that failed and its errno, which
// diagnostics show beside the error report.
struct FailureCase {
    const char* name;
    // Runs on the fixture's file system and temporary folder, and its last call is the one
    // expected to throw.
    std::function<void(FileSystem&, const TempFolder&)> operation;
    int number;
    const char* call;
    int osError;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

// The fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second test base.
class FailureTest : public FileSystemTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, NamesTheFailedCallAndItsError) {
    const FailureCase& row = GetParam();
    try {
        row.operation(fileSystem, temp);
        // Unlike FAIL, this records the failure without returning; nothing follows in the block,
        // so the effect is the same.
        ADD_FAILURE() << "nothing thrown";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), row.number);
        // The call is a C string, so its text is compared and not its address.
        EXPECT_STREQ(error.call(), row.call);
        EXPECT_EQ(error.osError(), row.osError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailureTest,
    ::testing::Values(
        FailureCase{"DeleteFileOfAMissingFile",
                    [](FileSystem& fs, const TempFolder& t) { fs.DeleteFile(t.qfile("gone")); },
                    kErrFileNotFound, "unlink", ENOENT},
        FailureCase{"CreateFolderWithoutParent",
                    [](FileSystem& fs, const TempFolder& t) { fs.CreateFolder(t.qfile("a/b")); },
                    kErrPathNotFound, "mkdir", ENOENT},
        FailureCase{"CreateFolderThatExists",
                    [](FileSystem& fs, const TempFolder& t) {
                        // The first call succeeds and sets up the collision that makes the second
                        // one fail.
                        fs.CreateFolder(t.qfile("new"));
                        fs.CreateFolder(t.qfile("new"));
                    },
                    kErrPathFileAccess, "mkdir", EEXIST},
        FailureCase{"DeleteFolderOfAMissingFolder",
                    [](FileSystem& fs, const TempFolder& t) { fs.DeleteFolder(t.qfile("gone")); },
                    kErrPathNotFound, "lstat", ENOENT}));

// Sizes on both sides of the point where a batch stops holding the source in memory.
class CopyTest : public FileSystemTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CopyTest, CopiesAreByteIdenticalAndReplaceLongerTargets) {
    const std::string bytes = patternBytes(GetParam());
    writeFile(temp.file("File.tmp"), bytes);
    ASSERT_EQ(mkdir(temp.file("out").c_str(), 0777), 0);
    // An older, longer file in the way must end up exactly as the source.
    writeFile(temp.file("out/single"), patternBytes(GetParam() + 4096) + "old");
    writeFile(temp.file("out/0"), "older and longer than nothing");

    auto batch = fileSystem.beginCopies(temp.qfile("File.tmp"), temp.qfile("out"));
    const std::string single = temp.file("out/single");
    EXPECT_EQ(batch->CopyFileA("single"), 1);
    EXPECT_TRUE(readFile(single) == bytes);
    // One batch serves several copies, so a streamed source must be read from its start each time
    // and not from where the last copy ended.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(batch->CopyFileA(std::to_string(i).c_str()), 1) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(readFile(temp.file("out/" + std::to_string(i))) == bytes) << i;
    }
}

// 0 is the empty source, 8 MiB + 1 the first size past what is held in memory, and the odd 17
// bytes leave a last piece that fills no round block.
INSTANTIATE_TEST_SUITE_P(Sizes, CopyTest,
                         ::testing::Values(0, 1, 1024 * 1024, 8 * 1024 * 1024 + 1,
                                           9 * 1024 * 1024 + 17));

TEST_F(FileSystemTest, CopyFailuresGiveZero) {
    writeFile(temp.file("File.tmp"), "source");
    auto batch = fileSystem.beginCopies(temp.qfile("File.tmp"), q(temp.path()));
    // The folder "missing" does not exist, and a copy does not create it.
    EXPECT_EQ(batch->CopyFileA("missing/copy"), 0);
    // Starting a batch on an absent source does not throw; the failure appears as 0 from each
    // copy, and no empty target is left.
    auto noSource = fileSystem.beginCopies(temp.qfile("absent.tmp"), q(temp.path()));
    EXPECT_EQ(noSource->CopyFileA("copy"), 0);
    EXPECT_FALSE(exists(temp.file("copy")));
    // The batch holds a small source in memory, so a copy onto the source itself keeps it whole.
    batch->CopyFileA("File.tmp");
    EXPECT_EQ(readFile(temp.file("File.tmp")), "source");
}

TEST_F(FileSystemTest, BatchWithoutSourceOrFolderFailsEveryCopy) {
    writeFile(temp.file("File.tmp"), "source");
    const std::string target = temp.file("copy");

    auto noSource = fileSystem.beginCopies(temp.qfile("absent.tmp"), q(temp.path()));
    EXPECT_EQ(noSource->CopyFileA("copy"), 0);
    // An absent destination folder behaves like an absent source: the batch is created, and its
    // copies fail.
    auto noFolder = fileSystem.beginCopies(temp.qfile("File.tmp"), temp.qfile("missing"));
    EXPECT_EQ(noFolder->CopyFileA("copy"), 0);
    EXPECT_FALSE(exists(target));
}

TEST_F(FileSystemTest, BatchCopyIntoAVanishedFolderFails) {
    writeFile(temp.file("File.tmp"), "source");
    ASSERT_EQ(mkdir(temp.file("out").c_str(), 0777), 0);
    auto batch = fileSystem.beginCopies(temp.qfile("File.tmp"), temp.qfile("out"));
    ASSERT_EQ(batch->CopyFileA("1"), 1);
    // The folder goes away between two copies of the same batch, so the second must fail even
    // though the first, under the same name, succeeded.
    fileSystem.DeleteFolder(temp.qfile("out"));
    EXPECT_EQ(batch->CopyFileA("1"), 0);
}

TEST_F(FileSystemTest, FullFileSystemFailsTheCopyAndLeavesNoPartialTarget) {
    const std::string mountPoint = temp.file("tiny");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);
    testing::TmpfsMount tmpfs(mountPoint, "size=1m,mode=0755");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";

    const std::string source = temp.file("File.tmp");
    // At 300 KiB a copy, three take 900 of the 1024 KiB and a fourth cannot fit. The checks below
    // ask only for at least one success and a failure within ten tries, which leaves room for the
    // file system's own use.
    writeFile(source, patternBytes(300 * 1024));
    auto batch = fileSystem.beginCopies(q(source), q(mountPoint));
    int made = 0;
    std::string target;
    for (int i = 0; i < 10; ++i) {
        target = mountPoint + "/" + std::to_string(i);
        // Leaving the loop here keeps target at the path of the copy that failed, which is checked
        // for leftovers below.
        if (batch->CopyFileA(std::to_string(i).c_str()) == 0) break;
        ++made;
    }
    EXPECT_GE(made, 1);
    EXPECT_LT(made, 10);
    EXPECT_FALSE(exists(target));  // the copy that did not fit was taken away again

    const std::string single = mountPoint + "/single";
    // Less than one copy's room is left, so a new name fails as well and must not leave a partial
    // file either.
    EXPECT_EQ(batch->CopyFileA("single"), 0);
    EXPECT_FALSE(exists(single));
}

}  // namespace
}  // namespace tolvarin
