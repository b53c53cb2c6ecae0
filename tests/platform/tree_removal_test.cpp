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
        writeFile(outside + "/keep.txt", "keep");
        bind = std::make_unique<BindMount>(outside, mountPoint);
        if (!bind->mounted()) GTEST_SKIP() << "bind mounts need root";
        kept = outside + "/keep.txt";
    } else if (GetParam() == Mounted::BindMountedFile) {
        writeFile(outside + "/keep.txt", "keep");
        writeFile(mountPoint + "/keep.txt", "covered");
        bind = std::make_unique<BindMount>(outside + "/keep.txt", mountPoint + "/keep.txt");
        if (!bind->mounted()) GTEST_SKIP() << "bind mounts need root";
        kept = outside + "/keep.txt";
    } else {
        tmpfs = std::make_unique<testing::TmpfsMount>(mountPoint, "size=1m,mode=0755");
        if (!tmpfs->mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
        kept = mountPoint + "/keep.txt";
        writeFile(kept, "keep");
    }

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

}  // namespace
}  // namespace tolvarin
