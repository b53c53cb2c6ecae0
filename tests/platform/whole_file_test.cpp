// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "support/bind_mount.h"
#include "support/tmpfs_mount.h"
#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Runs writeWholeFile against real files, links, devices and mounts, and checks that a name ends
// up either holding the new bytes or as it was before. The parameterized suite takes every
// NameCase along one path: setUp prepares the name, the state around it is recorded,
// outputPathProblem gives its opinion, writeWholeFile runs, and the result is compared with the
// record. The fixture owns the folder, the mounts and any change of working folder, so what setUp
// makes lasts until the test ends. Listings include hidden and special entries, so a leftover
// helper file would show.
QStringList entries(const TempFolder& folder) {
    return QDir(QString::fromStdString(folder.path()))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

TEST(WholeFile, WritesANewFileAndReplacesAnOldOne) {
    TempFolder folder;
    QString error;
    // The first text is the longer one, so writing over it without cutting the file would leave a
    // tail after "second".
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
    // lstat describes the name itself; stat would follow a surviving link and report the regular
    // file behind it.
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
    // Neither refusal may leave a helper file, and the second may not create the missing folder
    // either.
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("taken")});
}

TEST(WholeFile, GivesTheNewFileTheModeOfAnyNewFile) {
    TempFolder folder;
    writeFile(folder.file("run.json"), "old");
    // The old mode differs from the one expected, so a mode carried over from the replaced file
    // would be noticed.
    ASSERT_EQ(chmod(folder.file("run.json").c_str(), 0600), 0);
    const mode_t previous = umask(027);
    QString error;
    const bool written = writeWholeFile(folder.qfile("run.json"), "new", &error);
    // The umask belongs to the whole process. It is put back before the assertion, because a
    // failing ASSERT returns at once and would leave 027 to the tests that follow.
    umask(previous);
    ASSERT_TRUE(written) << error.toStdString();
    struct stat st;
    ASSERT_EQ(stat(folder.file("run.json").c_str(), &st), 0);
    // A new file asks for 0666, and the umask 027 takes away group write and everything for
    // others: 0640. The mask 07777 drops the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// What a case leaves at the name before the writer comes, and what it then expects. Texts are
// the untranslated ones: no application, no translator.
struct NameCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other cases.
    const char* name;
    // Makes what the case needs in `at` and gives the path to write; empty when it could not
    // (no root), and the case is skipped.
    std::function<std::string(class WholeFileAtName& at)> setUp;
    // What outputPathProblem says, {path} and {folder} standing for the path and its folder;
    // nullptr: no problem.
    const char* checkSays;
    bool written;            // whether writeWholeFile then puts the bytes there
    const char* writerSays;  // the end of the writer's error when it fails
};

// The members are public because the setUp functions of the cases are plain lambdas outside the
// class and reach the folder and the mounts through `at`.
class WholeFileAtName : public ::testing::TestWithParam<NameCase> {
public:
    std::string file(const std::string& name) const { return folder.file(name); }
    // The kind (S_IFCHR or S_IFBLK) is joined with the permission bits in one mode, as mknod wants
    // it. A refused mknod gives an empty path, which turns the case into a skip.
    std::string device(const std::string& name, mode_t kind, dev_t number) {
        return mknod(file(name).c_str(), kind | 0666, number) == 0 ? file(name) : std::string();
    }
    // The path returned lies inside the new file system, so the writer meets its limits and flags
    // rather than those of the test's folder. `flags` are mount flags such as MS_RDONLY.
    std::string tmpfs(const char* options, unsigned long flags = 0) {
        mkdir(file("mount").c_str(), 0755);
        mount = std::make_unique<testing::TmpfsMount>(file("mount"), options, flags);
        return mount->mounted() ? file("mount/out") : std::string();
    }
    // The target need not exist: symlink stores the text as given, which is how DanglingLink gets
    // its name.
    std::string link(const std::string& target) {
        EXPECT_EQ(symlink(target.c_str(), file("out").c_str()), 0);
        return file("out");
    }

    // The body runs before the members are destroyed, so the process has left the test's folder by
    // the time the mounts and the folder go. An empty returnTo means that workInFolder was not
    // called.
    ~WholeFileAtName() override {
        if (!returnTo.empty()) {
            EXPECT_EQ(chdir(returnTo.c_str()), 0);
        }
    }
    // Works in the test's folder until the test ends.
    void workInFolder() {
        // Read before chdir, since afterwards the old folder could no longer be asked for.
        returnTo = QDir::currentPath().toStdString();
        EXPECT_EQ(chdir(folder.path().c_str()), 0);
    }

    // Members are destroyed in reverse order: the mounts declared below go first and the folder
    // last. Moved below them, the folder would be cleared while something was still mounted in it.
    TempFolder folder;
    std::string returnTo;
    std::unique_ptr<testing::TmpfsMount> mount;
    std::unique_ptr<testing::BindMount> bind;
};

// The name's kind, device number and inode, to tell that it stayed as it was.
std::optional<struct stat> statOf(const std::string& path) {
    struct stat st;
    // lstat keeps a link distinct from its target. Any failure counts as no entry, whether the
    // name is missing or a part of its path is not a folder.
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// QDir::System is what brings in FIFOs, sockets, devices and dangling links. A path that is no
// folder gives an empty list, so the missing-folder cases compare empty with empty.
QStringList entriesOf(const std::string& path) {
    return QDir(QString::fromStdString(path))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

std::string folderOf(const std::string& path) {
    // "/a/b/out" gives "/a/b", and the bare "out" of NameInTheWorkingFolder gives ".".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Each entry of the test's folder but `name`, with what it is: the targets of the links and
// the devices must come out as they went in.
std::map<std::string, std::tuple<mode_t, dev_t, ino_t, off_t>> othersIn(const TempFolder& folder,
                                                                        const std::string& name) {
    std::map<std::string, std::tuple<mode_t, dev_t, ino_t, off_t>> others;
    for (const QString& entry : entriesOf(folder.path())) {
        const std::string path = folder.file(entry.toStdString());
        // Both sides are full paths. The name under test is left out because a successful write
        // changes its inode. The listing does not descend, so a file inside a mounted tmpfs is
        // checked through the listing of its own folder instead.
        if (path == name) continue;
        if (const std::optional<struct stat> st = statOf(path)) {
            others[path] = {st->st_mode, st->st_rdev, st->st_ino, st->st_size};
        }
    }
    return others;
}

TEST_P(WholeFileAtName, IsLookedAtFirstAndThenWrittenOrLeftAsItWas) {
    const NameCase& c = GetParam();
    const std::string path = c.setUp(*this);
    if (path.empty()) GTEST_SKIP() << "needs root to make device nodes and mounts";
    const QString qpath = QString::fromStdString(path);
    // Recorded before outputPathProblem is called, so a trace left by the check itself would be
    // noticed as well as one left by the writer.
    const std::optional<struct stat> before = statOf(path);
    const QStringList entries = entriesOf(folderOf(path));
    const auto others = othersIn(folder, file("out"));

    const std::optional<OutputPathProblem> problem = outputPathProblem(qpath);
    // When a problem is expected, its text is a template whose placeholder takes the subject. The
    // filled-in text is compared with checkSays after {path} and {folder} are replaced, so both
    // wording and subject must agree.
    if (c.checkSays == nullptr) {
        EXPECT_FALSE(problem)
            << QString::fromUtf8(problem->text).arg(problem->subject).toStdString();
    } else {
        ASSERT_TRUE(problem);
        EXPECT_EQ(QString::fromUtf8(problem->text).arg(problem->subject),
                  QString::fromUtf8(c.checkSays)
                      .replace(QStringLiteral("{path}"), qpath)
                      .replace(QStringLiteral("{folder}"), QString::fromStdString(folderOf(path))));
    }

    QString error;
    const bool written = writeWholeFile(qpath, "the picture", &error);
    EXPECT_EQ(written, c.written) << error.toStdString();
    // Checked for success and failure alike: the target of a replaced link must keep its kind,
    // device number, inode and size.
    EXPECT_EQ(othersIn(folder, file("out")), others);
    const std::optional<struct stat> after = statOf(path);
    if (c.written) {
        ASSERT_TRUE(after);
        EXPECT_TRUE(S_ISREG(after->st_mode));
        EXPECT_EQ(readFile(path), "the picture");
        QStringList expected = entries;
        // Only a name that was free adds an entry. A link counts as present even when it dangles,
        // because statOf uses lstat. Sorting puts the appended name where the listing has it.
        if (!before) expected.append(QStringLiteral("out"));
        expected.sort();
        EXPECT_EQ(entriesOf(folderOf(path)), expected);
        return;
    }
    EXPECT_EQ(error, qpath + QStringLiteral(": ") + QString::fromUtf8(c.writerSays));
    // Whatever held the name holds it still, and the writer's own file is gone.
    ASSERT_EQ(before.has_value(), after.has_value());
    // The inode tells more than the kind: a file removed and made again under the same name would
    // normally differ here.
    if (before) {
        EXPECT_EQ(after->st_mode, before->st_mode);
        EXPECT_EQ(after->st_rdev, before->st_rdev);
        EXPECT_EQ(after->st_ino, before->st_ino);
    }
    EXPECT_EQ(entriesOf(folderOf(path)), entries);
}

INSTANTIATE_TEST_SUITE_P(
    WholeFile, WholeFileAtName,
    ::testing::Values(
        NameCase{"Nothing", [](WholeFileAtName& at) { return at.file("out"); }, nullptr, true,
                 nullptr},
        NameCase{"RegularFile",
                 [](WholeFileAtName& at) {
                     writeFile(at.file("out"), "old and longer");
                     return at.file("out");
                 },
                 nullptr, true, nullptr},
        NameCase{"LinkToADevice",
                 [](WholeFileAtName& at) {
                     const std::string full = at.device("full", S_IFCHR, makedev(1, 7));
                     // An empty path is handed on, so the case is skipped instead of linking to a
                     // device that was not made.
                     return full.empty() ? full : at.link(full);
                 },
                 nullptr, true, nullptr},
        NameCase{"LinkToAFolder",
                 [](WholeFileAtName& at) {
                     mkdir(at.file("folder").c_str(), 0755);
                     return at.link(at.file("folder"));
                 },
                 nullptr, true, nullptr},
        NameCase{"DanglingLink", [](WholeFileAtName& at) { return at.link(at.file("gone")); },
                 nullptr, true, nullptr},
        NameCase{"NameInTheWorkingFolder",
                 [](WholeFileAtName& at) {
                     // Needed before the relative name is returned: "out" has no folder part, so
                     // it is resolved against the working folder.
                     at.workInFolder();
                     return std::string("out");
                 },
                 nullptr, true, nullptr},
        NameCase{"CharacterDevice",
                 [](WholeFileAtName& at) { return at.device("out", S_IFCHR, makedev(1, 7)); },
                 "{path}: не обычный файл, а устройство", false, "не обычный файл, а устройство"},
        NameCase{"BlockDevice",
                 [](WholeFileAtName& at) { return at.device("out", S_IFBLK, makedev(7, 200)); },
                 "{path}: не обычный файл, а устройство", false, "не обычный файл, а устройство"},
        NameCase{"Fifo",
                 [](WholeFileAtName& at) {
                     EXPECT_EQ(mkfifo(at.file("out").c_str(), 0644), 0);
                     return at.file("out");
                 },
                 "{path}: не обычный файл, а канал (FIFO)", false,
                 "не обычный файл, а канал (FIFO)"},
        NameCase{"Socket",
                 [](WholeFileAtName& at) {
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     // One byte less than the array is copied, and the address starts zeroed, so
                     // the path stays terminated. A path too long for sun_path would be cut and
                     // the socket bound to another name.
                     std::strncpy(address.sun_path, at.file("out").c_str(),
                                  sizeof address.sun_path - 1);
                     const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                     EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                     // Closing the descriptor does not remove the name: the socket file made by
                     // bind stays in the folder for the writer to meet.
                     close(fd);
                     return at.file("out");
                 },
                 "{path}: не обычный файл, а сокет", false, "не обычный файл, а сокет"},
        NameCase{"Folder",
                 [](WholeFileAtName& at) {
                     mkdir(at.file("out").c_str(), 0755);
                     return at.file("out");
                 },
                 "{path}: не обычный файл, а папка", false, "не обычный файл, а папка"},
        NameCase{"MissingFolder", [](WholeFileAtName& at) { return at.file("missing/out"); },
                 "нет такой папки: {folder}", false, "No such file or directory"},
        NameCase{"FileForAFolder",
                 [](WholeFileAtName& at) {
                     writeFile(at.file("plain"), "x");
                     return at.file("plain/out");
                 },
                 "нет такой папки: {folder}", false, "Not a directory"},
        NameCase{"ReadOnlyFileSystem",
                 [](WholeFileAtName& at) { return at.tmpfs("size=64k", MS_RDONLY); },
                 "в папку нельзя писать: {folder}: Read-only file system", false,
                 "Read-only file system"},
        // Found only by writing: the folder takes no more files, or not the bytes, or the name
        // is a mount point.
        NameCase{"NoInodeLeft", [](WholeFileAtName& at) { return at.tmpfs("nr_inodes=1"); },
                 nullptr, false, "No space left on device"},
        NameCase{"NoSpaceLeft",
                 [](WholeFileAtName& at) {
                     const std::string path = at.tmpfs("size=4k");
                     // 4096 bytes use up the 4k of the file system, so a new file can still be
                     // created but finds no room for its data. The filler is there before the
                     // listing is taken and so belongs to the expected entries.
                     if (!path.empty()) writeFile(at.file("mount/filler"), std::string(4096, 'x'));
                     return path;
                 },
                 nullptr, false, "No space left on device"},
        NameCase{"MountedFile",
                 [](WholeFileAtName& at) {
                     writeFile(at.file("theirs"), "someone else's");
                     // A file can be bind-mounted only over an existing one. The system refuses to
                     // rename over a mount point, which gives the busy error expected here.
                     writeFile(at.file("out"), "mount point");
                     at.bind =
                         std::make_unique<testing::BindMount>(at.file("theirs"), at.file("out"));
                     return at.bind->mounted() ? at.file("out") : std::string();
                 },
                 nullptr, false, "Device or resource busy"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvarin
