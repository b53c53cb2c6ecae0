// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/tone.h"

namespace tolvarin {
namespace {

TEST(ProgramFolder, IsTheFolderOfThisExecutable) {
    const QString folder = executableFolder();
    // Callers add "/name" to the folder, so it must not end in a separator.
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    // This is the file name of the test program itself, so renaming the test executable makes this
    // test fail.
    const std::string self = folder.toStdString() + "/tolvarin_platform_tests";
    EXPECT_EQ(access(self.c_str(), X_OK), 0) << self;
}

struct DefaultFoldersCase {
    const char* name;
    // The cases fill it in this order: the executable's folder, whether it can be written to, the
    // XDG data and cache folders, and the home folder.
    ProgramFolderSurroundings surroundings;
    ProgramFolders expected;
};

class DefaultProgramFolders : public ::testing::TestWithParam<DefaultFoldersCase> {};

TEST_P(DefaultProgramFolders, FollowTheExecutableFolderOrTheXdgBaseFolders) {
    const ProgramFolders folders = defaultProgramFolders(GetParam().surroundings);
    // Compared as std::string, which GoogleTest prints as readable text.
    EXPECT_EQ(folders.folder.toStdString(), GetParam().expected.folder.toStdString());
    EXPECT_EQ(folders.scratchFolder.toStdString(), GetParam().expected.scratchFolder.toStdString());
}

const QString kBin = QStringLiteral("/usr/bin");
const QString kHome = QStringLiteral("/home/u");

// A writable executable folder wins for both results, even with the XDG values set. Otherwise each
// result is its base folder plus "tolvarin", with surplus separators dropped: "/c//" gives
// "/c/tolvarin". An unset base falls back to .local/share or .cache below the home folder.
INSTANTIATE_TEST_SUITE_P(
    ProgramFolder, DefaultProgramFolders,
    ::testing::Values(
        DefaultFoldersCase{"writable_executable_folder",
                           {kBin, true, QStringLiteral("/x"), QStringLiteral("/y"), kHome},
                           {kBin, kBin}},
        DefaultFoldersCase{"xdg_unset",
                           {kBin, false, QString(), QString(), kHome},
                           {QStringLiteral("/home/u/.local/share/tolvarin"),
                            QStringLiteral("/home/u/.cache/tolvarin")}},
        DefaultFoldersCase{"xdg_set_with_trailing_separators",
                           {kBin, false, QStringLiteral("/d/"), QStringLiteral("/c//"), kHome},
                           {QStringLiteral("/d/tolvarin"), QStringLiteral("/c/tolvarin")}},
        // Relative values are to be ignored, as the XDG base directory rules say.
        DefaultFoldersCase{"xdg_relative",
                           {kBin, false, QStringLiteral("data"), QStringLiteral("cache"),
                            QStringLiteral("/home/u/")},
                           {QStringLiteral("/home/u/.local/share/tolvarin"),
                            QStringLiteral("/home/u/.cache/tolvarin")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MakeOwnFolder, CreatesMissingParentsPrivately) {
    QTemporaryDir root;
    // Neither a nor b exists yet, so the parents have to be made as well.
    const QString folder = root.filePath(QStringLiteral("a/b/tolvarin"));
    ASSERT_EQ(makeOwnFolder(folder), 0);
    struct stat st {};
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &st), 0);
    // Only the owner has rights on the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(makeOwnFolder(folder + QLatin1Char('/')), 0) << "a folder that is there is kept";
}

TEST(MakeOwnFolder, RefusesALinkOrAFileUnderTheName) {
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    const QString link = root.filePath(QStringLiteral("link"));
    // The link leads to a real folder and is refused all the same: what counts is the entry under
    // the name, not its target.
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    EXPECT_EQ(makeOwnFolder(link), ELOOP);
    const QString file = root.filePath(QStringLiteral("file"));
    // Opening for writing creates an empty file under the name.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(makeOwnFolder(file), ENOTDIR);
    // A relative path is turned down with an error code and not resolved against the current
    // folder.
    EXPECT_EQ(makeOwnFolder(QStringLiteral("relative")), EINVAL);
}

TEST(ProgramFoldersInUse, AChosenFolderHoldsEverything) {
    const ProgramFolders folders = programFoldersInUse(QStringLiteral("/srv/t"));
    EXPECT_EQ(folders.folder, QStringLiteral("/srv/t"));
    // With a folder chosen, scratch files go there too and not to a cache folder.
    EXPECT_EQ(folders.scratchFolder, QStringLiteral("/srv/t"));
}

TEST(AlsaTone, ReturnsWithoutErrorWhetherOrNotThereIsASoundDevice) {
    AlsaTone tone;
    // Checks only that no exception gets out, so it passes on machines without sound; whether a
    // tone was heard is not tested.
    EXPECT_NO_THROW(tone.Beep(2500, 20));
}

}  // namespace
}  // namespace tolvarin
