// SPDX-License-Identifier: GPL-3.0-or-later
// Which mount a folder is on, and whether a listed mount is still mounted: what keeps a run off
// the file system beneath a drive that was unmounted.

#include "platform/mount_table.h"
#include "platform/mounts.h"
#include "support/bind_mount.h"
#include "support/tmpfs_mount.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "temp_folder.h"

namespace tolvarin {
namespace {

using testing::BindMount;
using testing::TmpfsMount;

// A folder made inside the test's temporary folder.
QString makeFolder(const testing::TempFolder& temp, const std::string& name) {
    const std::string path = temp.file(name);
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
    return QString::fromStdString(path);
}

// The listed drive mounted on `mountPoint`, if any.
std::optional<MountedDrive> listedDrive(const QString& mountPoint) {
    for (const MountedDrive& drive : listMountedDrives()) {
        if (drive.mountPoint == mountPoint) return drive;
    }
    return std::nullopt;
}

TEST(MountTable, ReadsTheMountsNumberAndDevice) {
    const std::vector<MountEntry> mounts = parseMountInfo(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "4095 22 259:7 /sub /mnt/x rw - btrfs /dev/nvme0n1p7 rw\n");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].mountId, 22u);
    EXPECT_EQ(mounts[0].device, makedev(8, 1));
    EXPECT_EQ(mounts[1].mountId, 4095u);
    EXPECT_EQ(mounts[1].device, makedev(259, 7));
}

TEST(MountIdentity, OfAMissingFolderIsUnknown) {
    testing::TempFolder temp;
    EXPECT_FALSE(mountIdentityOf(temp.qfile("not-there")).has_value());
    EXPECT_TRUE(mountIdentityOf(QString::fromStdString(temp.path())).has_value());
}

// A bind mount keeps the device of the folder it shows, so only the mount tells the mount point
// from the folder beneath; once unmounted, the mount point is a folder of the mount above.
TEST(MountIdentity, TellsABindMountFromTheFolderBeneath) {
    testing::TempFolder temp;
    const QString source = makeFolder(temp, "source");
    const QString point = makeFolder(temp, "point");
    const std::optional<MountIdentity> beneath = mountIdentityOf(point);
    ASSERT_TRUE(beneath.has_value());
    BindMount mount(source.toStdString(), point.toStdString());
    if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";

    const std::optional<MountIdentity> mounted = mountIdentityOf(point);
    ASSERT_TRUE(mounted.has_value());
    EXPECT_EQ(mounted->device, beneath->device);
    EXPECT_NE(*mounted, *beneath);

    ASSERT_TRUE(mount.unmount());
    EXPECT_EQ(mountIdentityOf(point), beneath);
}

TEST(MountIdentity, TellsATmpfsFromTheFolderBeneath) {
    testing::TempFolder temp;
    const QString point = makeFolder(temp, "point");
    const std::optional<MountIdentity> beneath = mountIdentityOf(point);
    TmpfsMount mount(point.toStdString(), "size=1m");
    if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";
    const std::optional<MountIdentity> mounted = mountIdentityOf(point);
    ASSERT_TRUE(mounted.has_value());
    EXPECT_NE(mounted->device, beneath->device);
    // A folder inside the mount is on it too.
    const QString inner = point + QStringLiteral("/inner");
    ASSERT_EQ(mkdir(inner.toUtf8().constData(), 0755), 0);
    EXPECT_EQ(mountIdentityOf(inner), mounted);
}

// The mount table is what the drive list shows: a listed mount is still mounted until it is
// unmounted, and another file system mounted on the same point is another drive.
TEST(StillMountedAt, HoldsUntilTheListedMountIsUnmounted) {
    testing::TempFolder temp;
    const QString source = makeFolder(temp, "source");
    const QString point = makeFolder(temp, "point");
    std::optional<MountIdentity> first;
    {
        BindMount mount(source.toStdString(), point.toStdString());
        if (!mount.mounted()) GTEST_SKIP() << "mounting needs root";
        const std::optional<MountedDrive> listed = listedDrive(point);
        if (!listed) GTEST_SKIP() << "this machine's bind mounts are no listed drives";
        ASSERT_TRUE(listed->identity.has_value());
        first = listed->identity;
        EXPECT_TRUE(stillMountedAt(point, *first));
        EXPECT_EQ(mountIdentityOf(point)->mountId, first->mountId);

        ASSERT_TRUE(mount.unmount());
        EXPECT_FALSE(stillMountedAt(point, *first));
        EXPECT_FALSE(listedDrive(point).has_value());
    }
    // Another file system mounted on the same point, even one given the old mount's number
    // again, is not the listed drive.
    TmpfsMount other(point.toStdString(), "size=1m");
    ASSERT_TRUE(other.mounted());
    EXPECT_FALSE(stillMountedAt(point, *first));
}

TEST(StillMountedAt, TheRootStaysMounted) {
    const std::optional<MountedDrive> root = listedDrive(QStringLiteral("/"));
    ASSERT_TRUE(root.has_value());
    if (root->identity) {
        EXPECT_TRUE(stillMountedAt(QStringLiteral("/"), *root->identity));
    }
}

}  // namespace
}  // namespace tolvarin
