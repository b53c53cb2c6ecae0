// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

QStringList entries(const TempFolder& folder) {
    return QDir(QString::fromStdString(folder.path()))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

TEST(WholeFile, WritesANewFileAndReplacesAnOldOne) {
    TempFolder folder;
    QString error;
    ASSERT_TRUE(writeWholeFile(folder.qfile("run.json"), "first, and longer", &error));
    ASSERT_TRUE(writeWholeFile(folder.qfile("run.json"), "second", &error));
    EXPECT_EQ(readFile(folder.file("run.json")), "second");
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("run.json")});
}

TEST(WholeFile, ReplacesALinkAndLeavesItsTargetAlone) {
    TempFolder folder;
    writeFile(folder.file("theirs"), "someone else's");
    ASSERT_EQ(symlink(folder.file("theirs").c_str(), folder.file("run.csv").c_str()), 0);
    QString error;
    ASSERT_TRUE(writeWholeFile(folder.qfile("run.csv"), "rows", &error));
    EXPECT_EQ(readFile(folder.file("theirs")), "someone else's");
    struct stat st;
    ASSERT_EQ(lstat(folder.file("run.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(folder.file("run.csv")), "rows");
}

TEST(WholeFile, RefusesAFolderAndAMissingFolderAndLeavesNothingBehind) {
    TempFolder folder;
    ASSERT_EQ(mkdir(folder.file("taken").c_str(), 0755), 0);
    QString error;
    EXPECT_FALSE(writeWholeFile(folder.qfile("taken"), "x", &error));
    EXPECT_TRUE(error.startsWith(folder.qfile("taken") + QStringLiteral(": ")))
        << error.toStdString();
    EXPECT_FALSE(writeWholeFile(folder.qfile("missing/run.json"), "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/run.json")));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("taken")});
}

}  // namespace
}  // namespace tolvarin
