// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mounts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/mount_table.h"
#include "temp_folder.h"

namespace tolvarin {
namespace {

// Checks the mount code on fixed text and on the machine's own mounts. parseMountInfo is given
// sample lines and must undo their escapes and keep the upper of two mounts on one point.
// listMountedDrives and mountPointHolding read the live system, so their tests state rules that
// hold on differing machines instead of exact lists.
TEST(MountTable, ParsesFieldsEscapesAndMountsOnTop) {
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw shared:5 - proc proc rw\n"
        "24 22 8:17 / /media/My\\040Disk rw,nosuid - vfat /dev/sdb1 rw,fmask=0022\n"
        "25 22 0:40 / /mnt rw - tmpfs none rw\n"
        "26 22 8:33 / /mnt rw,relatime shared:7 master:2 - xfs /dev/sdc1 rw\n";
    const std::vector<MountEntry> mounts = parseMountInfo(text);
    // Five lines give four entries, as the two /mnt lines become one. The proc mount is kept at
    // index 1: leaving out kernel file systems is the drive list's work, not the parser's.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].type, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/sda1");
    EXPECT_EQ(mounts[2].mountPoint, "/media/My Disk");
    EXPECT_EQ(mounts[2].type, "vfat");
    EXPECT_EQ(mounts[3].mountPoint, "/mnt");
    EXPECT_EQ(mounts[3].type, "xfs");  // the later mount hides the tmpfs below it
}

TEST(MountTable, UndoesEscapes) {
    // The digits are octal: 040 is 32, a space, and 134 is 92, a backslash.
    EXPECT_EQ(unescapeMountField("a\\040b\\011c\\134d\\012"), "a b\tc\\d\n");
    // An escape needs three digits; a shorter one stays as it is.
    EXPECT_EQ(unescapeMountField("trailing\\04"), "trailing\\04");
    EXPECT_EQ(unescapeUdevLabel("My\\x20Disk"), "My Disk");
}

TEST(MountedDrives, RootComesFirstAndKernelFileSystemsAreLeftOut) {
    const std::vector<MountedDrive> drives = listMountedDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().mountPoint, QStringLiteral("/"));
    for (const MountedDrive& drive : drives) {
        EXPECT_NE(drive.type, QStringLiteral("proc"));
        EXPECT_NE(drive.type, QStringLiteral("sysfs"));
        EXPECT_FALSE(drive.type.startsWith(QStringLiteral("cgroup")));
        EXPECT_NE(drive.mountPoint, QStringLiteral("/proc"));
    }
}

TEST(MountedDrives, MountPointHoldingIsAListedDriveAboveThePath) {
    testing::TempFolder temp;
    const QString holder = mountPointHolding(temp.qfile("not/there/yet"));
    const QString path = QString::fromStdString(temp.path());
    // The added slash keeps /mnt from matching /mnt2. The root needs its own case, as "//" would
    // match no path.
    EXPECT_TRUE(holder == QStringLiteral("/") || path.startsWith(holder + QStringLiteral("/")))
        << holder.toStdString();
    bool listed = false;
    for (const MountedDrive& drive : listMountedDrives()) listed |= drive.mountPoint == holder;
    EXPECT_TRUE(listed);
    EXPECT_EQ(mountPointHolding(QStringLiteral("/")), QStringLiteral("/"));
}

}  // namespace
}  // namespace tolvarin
