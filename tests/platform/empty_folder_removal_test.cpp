// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::TempFolder;
using testing::writeFile;

// lstat looks at the name itself, so a link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class EmptyFolderRemoval : public ::testing::Test {
protected:
    TempFolder temp;
    PosixFileSystem fileSystem;
};

TEST_F(EmptyFolderRemoval, RemovesAnEmptyFolder) {
    ASSERT_EQ(mkdir(temp.file("empty").c_str(), 0777), 0);
    EXPECT_TRUE(fileSystem.DeleteFolderIfEmpty(temp.qfile("empty")));
    EXPECT_FALSE(exists(temp.file("empty")));
}

// A file and an empty subfolder each count as content. The refusal is an ordinary false, not an
// error, and nothing inside is touched.
TEST_F(EmptyFolderRemoval, KeepsAFolderWithAnythingInIt) {
    ASSERT_EQ(mkdir(temp.file("kept").c_str(), 0777), 0);
    writeFile(temp.file("kept/copy"), "x");
    ASSERT_EQ(mkdir(temp.file("other").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(temp.file("other/inner").c_str(), 0777), 0);

    EXPECT_FALSE(fileSystem.DeleteFolderIfEmpty(temp.qfile("kept")));
    EXPECT_FALSE(fileSystem.DeleteFolderIfEmpty(temp.qfile("other")));
    EXPECT_TRUE(exists(temp.file("kept/copy")));
    EXPECT_TRUE(exists(temp.file("other/inner")));
}

// Unlike a folder with content, a link is an error and throws. Both the link and its empty target
// must remain, so neither may be removed on the way.
TEST_F(EmptyFolderRemoval, NeverFollowsALinkToAnEmptyFolder) {
    ASSERT_EQ(mkdir(temp.file("target").c_str(), 0777), 0);
    ASSERT_EQ(symlink(temp.file("target").c_str(), temp.file("link").c_str()), 0);
    EXPECT_THROW(fileSystem.DeleteFolderIfEmpty(temp.qfile("link")), VbError);
    EXPECT_TRUE(exists(temp.file("target")));
    EXPECT_TRUE(exists(temp.file("link")));
}

TEST_F(EmptyFolderRemoval, AMissingFolderIsPathNotFound) {
    try {
        fileSystem.DeleteFolderIfEmpty(temp.qfile("missing"));
        // FAIL returns from the test and throws nothing, so the handler below does not swallow it.
        FAIL() << "no error";
    } catch (const VbError& error) {
        // The number is checked because callers tell errors apart by it.
        EXPECT_EQ(error.number(), kErrPathNotFound);
    }
}

}  // namespace
}  // namespace tolvarin
