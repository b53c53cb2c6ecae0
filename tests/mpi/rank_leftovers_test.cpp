// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/rank_leftovers.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvarin::mpi {
namespace {

// A process's run in the middle of a pass: its pass folder with its own copy folder in it, a
// second pass folder already empty, its source file and its private folder.
class AStoppedRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(copyFolder()));
        ASSERT_TRUE(QDir().mkpath(emptyPass()));
        ASSERT_TRUE(QDir().mkpath(privateFolder()));
        testing::writeBytes(copyFolder() + QStringLiteral("/File.tmp0.5"), "copy");
        testing::writeBytes(source(), "source");
        testing::writeBytes(privateFolder() + QStringLiteral("/.tolvarin.lock"), "");
        leftovers_.runStarting(GetParam(), source());
        leftovers_.passFolderMade(pass());
        leftovers_.copyFolderChosen(copyFolder());
        leftovers_.passFolderMade(emptyPass());
        leftovers_.setPrivateFolder(privateFolder());
    }
    QString pass() const { return drive_.filePath(QStringLiteral("Результат0.25")); }
    QString emptyPass() const { return drive_.filePath(QStringLiteral("Результат0.75")); }
    QString copyFolder() const { return pass() + QStringLiteral("/rank1"); }
    QString source() const { return program_.filePath(QStringLiteral("File.tmp")); }
    QString privateFolder() const { return program_.filePath(QStringLiteral("tolvarin-rank1.x")); }

    QTemporaryDir drive_, program_;
    RankLeftovers leftovers_;
};

// The copies go as the run's own stop takes them: with erasing on; with it off they are the
// user's and stay, and so does the folder that holds them.
TEST_P(AStoppedRun, LeavesWhatTheRunsOwnStopLeaves) {
    const bool erase = GetParam();
    leftovers_.removeAll();
    EXPECT_EQ(QDir(copyFolder()).exists(), !erase);
    EXPECT_EQ(QDir(pass()).exists(), !erase);
    EXPECT_FALSE(QDir(emptyPass()).exists());
    EXPECT_FALSE(QFile::exists(source()));
    EXPECT_FALSE(QDir(privateFolder()).exists());
    // Again, with everything gone: nothing to say.
    leftovers_.removeAll();
}

TEST_P(AStoppedRun, KeepsNothingOfARunThatEndedTheOrderlyWay) {
    leftovers_.runEnded();
    leftovers_.setPrivateFolder(QString());
    leftovers_.removeAll();
    EXPECT_TRUE(QFile::exists(copyFolder() + QStringLiteral("/File.tmp0.5")));
    EXPECT_TRUE(QDir(emptyPass()).exists());
    EXPECT_TRUE(QFile::exists(source()));
    EXPECT_TRUE(QDir(privateFolder()).exists());
}

// In a folder the group shares, only this process's marked entries go, with erasing on; the
// others' copies stay, and so does the pass folder that holds them, which this process made.
TEST_P(AStoppedRun, LeavesTheOthersEntriesOfASharedFolder) {
    const bool erase = GetParam();
    const QString mine = emptyPass() + QStringLiteral("/rank1.File.tmp0.5");
    const QString theirs = emptyPass() + QStringLiteral("/rank0.File.tmp0.5");
    testing::writeBytes(mine, "copy");
    testing::writeBytes(theirs, "copy");
    leftovers_.copyFolderChosen(emptyPass(), "rank1.");
    leftovers_.removeAll();
    EXPECT_EQ(QFile::exists(mine), !erase);
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_TRUE(QDir(emptyPass()).exists());
}

INSTANTIATE_TEST_SUITE_P(RankLeftovers, AStoppedRun, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Erasing" : "NotErasing");
});

}  // namespace
}  // namespace tolvarin::mpi
