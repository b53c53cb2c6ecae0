// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tree_removal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/bind_mount.h"
#include "support/tmpfs_mount.h"
#include "temp_folder.h"
#include "trap/vb_error.h"

namespace tolvarin {
namespace {

using testing::BindMount;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// What is mounted inside the tree: a folder of the same file system (same device number), a
// single file of it, or a file system of its own.
enum class Mounted { BindMount, BindMountedFile, Tmpfs };

// Googletest finds this through argument-dependent lookup, and the name generator at the
// instantiation calls PrintToString, so each text becomes part of a test name: letters and digits,
// no spaces. A new enumerator needs its own case here, or its test name would come out empty.
void PrintTo(Mounted mounted, std::ostream* out) {
    switch (mounted) {
        case Mounted::BindMount:
            *out << "BindMount";
            break;
        case Mounted::BindMountedFile:
            *out << "BindMountedFile";
            break;
        case Mounted::Tmpfs:
            *out << "Tmpfs";
            break;
    }
}

class MountInsideTest : public ::testing::TestWithParam<Mounted> {};

// Puts a foreign mount two levels below the tree, so that removeTree meets it only while
// descending, and expects an error and the mounted content untouched.
TEST_P(MountInsideTest, IsNotEnteredAndTheRemovalStops) {
    TempFolder temp;
    const std::string outside = temp.file("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
    const std::string tree = temp.file("Результат");
    ASSERT_EQ(mkdir(tree.c_str(), 0777), 0);
    writeFile(tree + "/File.tmp0.51", "copy");
    ASSERT_EQ(mkdir((tree + "/sub").c_str(), 0777), 0);
    const std::string mountPoint = tree + "/sub/mounted";
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0777), 0);

    // Made after the folder, so unmounted before it is cleared away.
    std::unique_ptr<BindMount> bind;
    std::unique_ptr<testing::TmpfsMount> tmpfs;
    std::string kept;
    if (GetParam() == Mounted::BindMount) {
        // Written before the mount, so it can be read afterwards both at its own path and through
        // the mount point.
        writeFile(outside + "/keep.txt", "keep");
        bind = std::make_unique<BindMount>(outside, mountPoint);
        if (!bind->mounted()) GTEST_SKIP() << "bind mounts need root";
        kept = outside + "/keep.txt";
    } else if (GetParam() == Mounted::BindMountedFile) {
        writeFile(outside + "/keep.txt", "keep");
        // A file can be bind-mounted only over an existing file. The different text tells the two
        // apart: reading "covered" below would mean that the mount had gone.
        writeFile(mountPoint + "/keep.txt", "covered");
        bind = std::make_unique<BindMount>(outside + "/keep.txt", mountPoint + "/keep.txt");
        if (!bind->mounted()) GTEST_SKIP() << "bind mounts need root";
        kept = outside + "/keep.txt";
    } else {
        tmpfs = std::make_unique<testing::TmpfsMount>(mountPoint, "size=1m,mode=0755");
        if (!tmpfs->mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
        kept = mountPoint + "/keep.txt";
        // Written after mounting; before it, the file would land in the folder underneath and be
        // hidden by the tmpfs.
        writeFile(kept, "keep");
    }

    // Stays 0 when removeTree returns without throwing, so a removal that did not stop fails the
    // comparison below.
    int number = 0;
    try {
        removeTree(tree.c_str());
    } catch (const VbError& error) {
        number = error.number();
    }

    EXPECT_EQ(number, kErrPathFileAccess);
    EXPECT_EQ(readFile(kept), "keep");
    EXPECT_EQ(readFile(mountPoint + "/keep.txt"), "keep");
}

INSTANTIATE_TEST_SUITE_P(Mounts, MountInsideTest,
                         ::testing::Values(Mounted::BindMount, Mounted::BindMountedFile,
                                           Mounted::Tmpfs),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// A folder that several processes fill, each marking its names: one's removal takes its own
// entries and the folders left empty, and nothing else, not even through a link.
TEST(MarkedRemoval, TakesOnlyTheMarkedEntriesAndTheFoldersLeftEmpty) {
    TempFolder temp;
    const std::string outside = temp.file("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0777), 0);
    // The target carries the mark as well, so a removal that followed the link could take it for
    // one of its own.
    writeFile(outside + "/rank1.target", "keep");
    const std::string shared = temp.file("Результат0.5");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    writeFile(shared + "/rank1.File.tmp0.51", "mine");
    // The mark is "rank1." with its dot: "rank11." shares the first five characters but differs at
    // the sixth, so this entry has to stay.
    writeFile(shared + "/rank11.File.tmp0.51", "another's");
    writeFile(shared + "/rank2.File.tmp0.51", "another's");
    ASSERT_EQ(symlink((outside + "/rank1.target").c_str(), (shared + "/rank1.link").c_str()), 0);
    for (const char* folder : {"/Поток1", "/Поток2", "/Поток1/Папка1"}) {
        ASSERT_EQ(mkdir((shared + folder).c_str(), 0777), 0);
    }
    // The marked file is all that Папка1 holds, and Папка1 all that Поток1 holds, so both become
    // empty from the inside out. Поток2 keeps the file of rank2 and must remain.
    writeFile(shared + "/Поток1/Папка1/rank1.File.tmp0.52", "mine");
    writeFile(shared + "/Поток2/rank2.File.tmp0.52", "another's");

    removeMarkedEntries(shared.c_str(), "rank1.");

    struct stat st;
    EXPECT_NE(lstat((shared + "/rank1.File.tmp0.51").c_str(), &st), 0);
    // lstat looks at the link itself. With stat, the result would depend on the target outside,
    // which is still there.
    EXPECT_NE(lstat((shared + "/rank1.link").c_str(), &st), 0);
    EXPECT_NE(lstat((shared + "/Поток1").c_str(), &st), 0);  // emptied, so gone
    EXPECT_EQ(readFile(shared + "/rank11.File.tmp0.51"), "another's");
    EXPECT_EQ(readFile(shared + "/rank2.File.tmp0.51"), "another's");
    EXPECT_EQ(readFile(shared + "/Поток2/rank2.File.tmp0.52"), "another's");
    EXPECT_EQ(readFile(outside + "/rank1.target"), "keep");
}

}  // namespace
}  // namespace tolvarin
