// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/private_folder.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Private folders made below a temporary folder of the test's, $TMPDIR as it was restored after.
class PrivateFolderTest : public ::testing::Test {
protected:
    // Points TMPDIR at a folder of this test's own, so that whatever PrivateFolder makes or leaves
    // behind can be listed there. The old value is copied before setenv, which may invalidate the
    // pointer that getenv gave.
    void SetUp() override {
        if (const char* old = getenv("TMPDIR")) oldTmpDir_ = old;
        setenv("TMPDIR", tmp_.path().c_str(), 1);
    }
    void TearDown() override {
        // A variable that was not set is unset again, which is not the same as setting it to an
        // empty value.
        if (oldTmpDir_) {
            setenv("TMPDIR", oldTmpDir_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    QStringList entriesOfTmp() const {
        return QDir(QString::fromStdString(tmp_.path()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Both folders are made before SetUp changes TMPDIR, so neither lies inside the other.
    TempFolder tmp_;
    // Stands for the place where the user's own files are, apart from the folder whose entries are
    // checked.
    TempFolder users_;
    std::optional<std::string> oldTmpDir_;
};

TEST_F(PrivateFolderTest, IsFreshOwnedByThisUserAloneAndGoesWithEverythingInIt) {
    std::string firstPath;
    {
        // Both ask for the same name at the same time and must still get different folders. They
        // are removed at the end of this block.
        const PrivateFolder first(QStringLiteral("tolvarin-rank1"));
        const PrivateFolder second(QStringLiteral("tolvarin-rank1"));
        EXPECT_NE(first.path(), second.path());
        firstPath = first.path().toStdString();
        EXPECT_EQ(QFileInfo(first.path()).absolutePath().toStdString(), tmp_.path());
        EXPECT_TRUE(
            QFileInfo(first.path()).fileName().startsWith(QStringLiteral("tolvarin-rank1.")));
        struct stat st;
        ASSERT_EQ(stat(firstPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A file and a subfolder are left inside, so removal has to work on a folder that is not
        // empty.
        writeFile(firstPath + "/File.tmp", "scratch");
        ASSERT_TRUE(QDir().mkpath(first.path() + QStringLiteral("/inner")));
    }
    EXPECT_TRUE(entriesOfTmp().isEmpty());
}

// The user's file is read through the link; removing the folder takes the link, never the file.
TEST_F(PrivateFolderTest, ALinkReadsTheUsersFileAndItsRemovalLeavesTheFile) {
    // Lies outside the private folder, so that it can still be read after that folder is gone.
    const std::string usersFile = users_.file("File.20GB");
    writeFile(usersFile, "the user's bytes");
    {
        PrivateFolder folder(QStringLiteral("tolvarin-rank2"));
        folder.linkTo(QStringLiteral("File.20GB"), QString::fromStdString(usersFile));
        // A link to what is not there yet is made all the same: the copy that reads it fails.
        folder.linkTo(QStringLiteral("later"), QString::fromStdString(users_.file("later")));
        EXPECT_EQ(readFile(folder.path().toStdString() + "/File.20GB"), "the user's bytes");
    }
    EXPECT_TRUE(entriesOfTmp().isEmpty());
    EXPECT_EQ(readFile(usersFile), "the user's bytes");
}

TEST_F(PrivateFolderTest, ALinkWhereAnEntryIsIsAnError) {
    PrivateFolder folder(QStringLiteral("tolvarin-rank3"));
    writeFile(folder.path().toStdString() + "/taken", "mine");
    // The name is already in use, so linkTo must throw and not replace the entry; the read below
    // shows that its bytes are unchanged.
    EXPECT_THROW(folder.linkTo(QStringLiteral("taken"), QString::fromStdString(users_.path())),
                 VbError);
    EXPECT_EQ(readFile(folder.path().toStdString() + "/taken"), "mine");
}

}  // namespace
}  // namespace tolvarin
