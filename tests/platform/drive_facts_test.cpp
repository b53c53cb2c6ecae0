// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drive_facts.h"
#include "platform/machine_facts.h"
#include "support/tmpfs_mount.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "temp_folder.h"

namespace tolvarin {
namespace {

TEST(MountTable, KeepsEachMountsOptionsAndDevice) {
    const std::vector<MountEntry> mounts = parseMountInfo(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
        "25 22 0:40 / /mnt/ram\\040disk rw,nosuid - tmpfs none rw,size=1024k\n");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].options, "rw,relatime");
    EXPECT_EQ(mounts[0].superOptions, "rw,errors=remount-ro");
    EXPECT_EQ(mounts[0].deviceNumber, "8:1");
    EXPECT_EQ(mounts[1].mountPoint, "/mnt/ram disk");
    EXPECT_EQ(mounts[1].options, "rw,nosuid");
    EXPECT_EQ(mounts[1].superOptions, "rw,size=1024k");
    EXPECT_EQ(mounts[1].deviceNumber, "0:40");
}

struct HoldingCase {
    const char* path;
    const char* mountPoint;
};

class MountHolding : public ::testing::TestWithParam<HoldingCase> {};

TEST_P(MountHolding, IsTheLongestMountPointOnTheWay) {
    const std::vector<MountEntry> mounts = parseMountInfo(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
        "3 2 8:17 / /home/ann/usb rw - vfat /dev/sdb1 rw\n"
        "4 1 0:40 / /mnt rw - tmpfs none rw\n");
    const MountEntry* mount = mountHolding(mounts, GetParam().path);
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(mount->mountPoint, GetParam().mountPoint);
}

INSTANTIATE_TEST_SUITE_P(Paths, MountHolding,
                         ::testing::Values(HoldingCase{"/", "/"}, HoldingCase{"/etc/x", "/"},
                                           HoldingCase{"/home", "/home"},
                                           HoldingCase{"/homework", "/"},
                                           HoldingCase{"/home/ann/usb/a/b", "/home/ann/usb"},
                                           HoldingCase{"/home/ann/usbx", "/home"},
                                           HoldingCase{"/mnt/Результат", "/mnt"}));

TEST(MountHolding, NoMountsHoldNothing) { EXPECT_EQ(mountHolding({}, "/x"), nullptr); }

TEST(DriveFacts, TellTheMountOfAFolderAndItsFreeRoom) {
    testing::TempFolder temp;
    const DriveFacts facts = probeDrive(QString::fromStdString(temp.path()));
    EXPECT_FALSE(facts.mountPoint.isEmpty());
    EXPECT_TRUE(QString::fromStdString(temp.path()).startsWith(facts.mountPoint));
    EXPECT_FALSE(facts.fileSystemType.isEmpty());
    EXPECT_FALSE(facts.options.isEmpty());
    const SpaceFacts space = probeSpace(QString::fromStdString(temp.path()));
    EXPECT_TRUE(space.freeBytes.has_value());
    EXPECT_TRUE(space.freeInodes.has_value());
    EXPECT_FALSE(probeSpace(temp.qfile("missing")).freeBytes.has_value());
}

TEST(DriveFacts, ATmpfsHasNoDeviceAndShowsItsOwnOptions) {
    testing::TempFolder temp;
    testing::TmpfsMount tmpfs(temp.path(), "size=1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const DriveFacts facts = probeDrive(QString::fromStdString(temp.path()));
    EXPECT_EQ(facts.mountPoint, QString::fromStdString(temp.path()));
    EXPECT_EQ(facts.fileSystemType, QStringLiteral("tmpfs"));
    EXPECT_EQ(facts.source, QStringLiteral("tolvarin-test"));
    EXPECT_TRUE(facts.options.contains(QStringLiteral("nosuid")));
    EXPECT_TRUE(facts.superOptions.contains(QStringLiteral("size=1024k")));
    EXPECT_FALSE(facts.device.has_value());
    const SpaceFacts space = probeSpace(QString::fromStdString(temp.path()));
    ASSERT_TRUE(space.freeBytes.has_value());
    EXPECT_LE(*space.freeBytes, 1024u * 1024u);
}

TEST(MachineFacts, NameTheHostAndTheKernelRelease) {
    struct utsname name;
    ASSERT_EQ(uname(&name), 0);
    const MachineFacts facts = probeMachine();
    EXPECT_EQ(facts.hostName, QString::fromUtf8(name.nodename));
    EXPECT_EQ(facts.kernelRelease, QString::fromUtf8(name.release));
}

}  // namespace
}  // namespace tolvarin
