// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"
#include "platform/real_path.h"
#include "platform/whole_file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Gives the folder's path with its links resolved, because folderRealPath answers with resolved
// paths and the temporary folder may itself lie behind a link. With a null buffer realpath
// allocates the result, so it is freed here once QString has copied the bytes.
QString realBase(const TempFolder& folder) {
    char* real = realpath(folder.path().c_str(), nullptr);
    const QString base = QString::fromUtf8(real);
    free(real);
    return base;
}

// What stands at a name, made in a fresh folder, and what the path questions say of it.
struct KindCase {
    // Shown in messages and, with its spaces replaced, used as part of the test's name.
    const char* name;
    // Puts the entry at the given path; false means it could not be made, and the case is then
    // skipped, not failed.
    std::function<bool(const TempFolder&, const std::string&)> make;
    // The three answers are about what a link leads to, so a dangling link counts as not existing.
    bool exists;
    bool file;
    bool folder;
};

// GoogleTest prints a parameter through this; without it a failure would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.name; }

class PathKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(PathKind, TheQuestionsFollowLinksAsOpeningTheNameWould) {
    TempFolder folder;
    const std::string path = folder.file("entry");
    // Some entries need rights that the user running the tests may lack, so failing to make one
    // says nothing about the path questions.
    if (!GetParam().make(folder, path)) GTEST_SKIP() << "cannot make " << GetParam().name;
    const QString name = QString::fromStdString(path);
    EXPECT_EQ(pathExists(name), GetParam().exists);
    EXPECT_EQ(isFile(name), GetParam().file);
    EXPECT_EQ(isFolder(name), GetParam().folder);
}

// The folder goes unused; it is taken so that the function fits KindCase::make. The link cases
// call it too, to make their target.
bool makeFile(const TempFolder&, const std::string& path) {
    writeFile(path, "x");
    return true;
}
bool makeFolder(const TempFolder&, const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathKind,
    ::testing::Values(KindCase{"missing",
                               [](const TempFolder&, const std::string&) { return true; }, false,
                               false, false},
                      KindCase{"file", makeFile, true, true, false},
                      KindCase{"folder", makeFolder, true, false, true},
                      KindCase{"link to a file",
                               [](const TempFolder& f, const std::string& path) {
                                   // This target is an absolute path, while the folder case below
                                   // uses a relative one, so both forms of link are covered.
                                   return makeFile(f, f.file("target")) &&
                                          symlink(f.file("target").c_str(), path.c_str()) == 0;
                               },
                               true, true, false},
                      KindCase{"link to a folder",
                               [](const TempFolder& f, const std::string& path) {
                                   // A relative target is read from the folder that holds the
                                   // link, so "target" is the sibling just made.
                                   return makeFolder(f, f.file("target")) &&
                                          symlink("target", path.c_str()) == 0;
                               },
                               true, false, true},
                      KindCase{"dangling link",
                               [](const TempFolder&, const std::string& path) {
                                   // symlink does not look at its target, so this succeeds
                                   // although nothing is called "nowhere".
                                   return symlink("nowhere", path.c_str()) == 0;
                               },
                               false, false, false},
                      KindCase{"fifo",
                               [](const TempFolder&, const std::string& path) {
                                   // A pipe exists but is neither a regular file nor a folder, so
                                   // only the first answer is true.
                                   return mkfifo(path.c_str(), 0600) == 0;
                               },
                               true, false, false},
                      KindCase{"device node",
                               [](const TempFolder&, const std::string& path) {
                                   // Making a device node takes privileges, so for an ordinary
                                   // user this returns false and the case is skipped.
                                   return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
                               },
                               true, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names: "link to a file"
        // becomes "link_to_a_file".
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST(Paths, RelativePathsAreTakenFromTheCurrentFolderAsText) {
    const QString here = currentFolder();
    ASSERT_TRUE(here.startsWith(QLatin1Char('/')));
    EXPECT_EQ(absolutePath(QStringLiteral("run.json")), here + QStringLiteral("/run.json"));
    // The ".." is worked out in the text alone: it cancels "b", and neither folder has to exist.
    EXPECT_EQ(absolutePath(QStringLiteral("/a/b/../c")), QStringLiteral("/a/c"));
    EXPECT_EQ(absoluteFolderOf(QStringLiteral("/a/b/history.sqlite")), QStringLiteral("/a/b"));
    // A bare file name has no folder part, so the current folder is the answer.
    EXPECT_EQ(absoluteFolderOf(QStringLiteral("history.sqlite")), here);
}

TEST(Paths, MakeFolderPathMakesOnlyFolders) {
    TempFolder folder;
    const QString deep = folder.qfile("data/tolvarin/history");
    EXPECT_TRUE(makeFolderPath(deep));
    EXPECT_TRUE(isFolder(deep));
    EXPECT_TRUE(makeFolderPath(deep));  // already there

    // A file in the way is neither replaced nor written.
    writeFile(folder.file("taken"), "someone's");
    // "taken" is a file, so no folder can be made beneath it and the call has to fail.
    EXPECT_FALSE(makeFolderPath(folder.qfile("taken/tolvarin")));
    EXPECT_EQ(readFile(folder.file("taken")), "someone's");
}

TEST(Paths, AFolderTheUserNamedIsTakenAtItsRealPath) {
    TempFolder folder;
    ASSERT_EQ(mkdir(folder.file("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.file("b").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.file("b/c").c_str(), 0755), 0);
    // Read from a, "../b/c" leads to b/c. The link and its target thus have different parents,
    // which tells a resolved ".." from a textual one.
    ASSERT_EQ(symlink("../b/c", folder.file("a/link").c_str()), 0);
    writeFile(folder.file("file"), "x");
    const QString base = realBase(folder);

    // a/link is b/c and its parent is b; cancelling "link/.." in the text would give a instead.
    EXPECT_EQ(folderRealPath(folder.qfile("a/link/..")), base + QStringLiteral("/b"));
    EXPECT_EQ(folderRealPath(folder.qfile("a/link")), base + QStringLiteral("/b/c"));
    EXPECT_EQ(folderRealPath(QStringLiteral("/")), QStringLiteral("/"));
    // The path resolves, but to a file, and only folders get an answer.
    EXPECT_EQ(folderRealPath(folder.qfile("file")), std::nullopt);
    EXPECT_EQ(folderRealPath(folder.qfile("missing")), std::nullopt);
    EXPECT_EQ(folderRealPath(QString()), std::nullopt);
}

TEST(Paths, ReadWholeFileGivesEveryByteOrWhyNot) {
    TempFolder folder;
    // The length is passed because the literal starts with a zero byte and would otherwise be
    // taken as empty. The file holds 100004 bytes, and a reader that stops at a zero byte fails.
    const std::string bytes = testing::patternBytes(100000) + std::string("\0end", 4);
    writeFile(folder.file("run.json"), bytes);
    QString error;
    const std::optional<QByteArray> read = readWholeFile(folder.qfile("run.json"), &error);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->toStdString(), bytes);

    EXPECT_EQ(readWholeFile(folder.qfile("missing.json"), &error), std::nullopt);
    // The message is the system's own text for ENOENT.
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
}

}  // namespace
}  // namespace tolvarin
