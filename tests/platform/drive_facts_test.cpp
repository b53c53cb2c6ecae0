// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drive_facts.h"
#include "platform/machine_facts.h"
#include "platform/udev_report.h"
#include "support/tmpfs_mount.h"

#include <QRegularExpression>
#include <QStringList>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_folder.h"

namespace tolvarin {
namespace {

// The first line carries an optional field, "shared:1", before the "-" separator and the second
// has none, so the parser has to find the separator instead of counting fields. What stands before
// it gives the options of the mount, what follows it those of the file system. The literal's \\040
// is a backslash and three octal digits, the kernel's escape for a space, and is expected back
// decoded.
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

// A path to look up and the mount point that should hold it. The table is parsed from text, so
// none of these paths has to exist on the machine.
struct HoldingCase {
    const char* path;
    const char* mountPoint;
};

class MountHolding : public ::testing::TestWithParam<HoldingCase> {};

// A mount point matches only at the end of a path component. "/homework" begins with "/home" as
// text but belongs to "/", and "/home/ann/usbx" falls back to "/home" and not to "/home/ann/usb".
// Where several match, as for "/home/ann/usb/a/b", the longest wins.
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

// With an empty table not even "/" is assumed, so callers must be ready for a null result.
TEST(MountHolding, NoMountsHoldNothing) { EXPECT_EQ(mountHolding({}, "/x"), nullptr); }

TEST(DriveFacts, TellTheMountOfAFolderAndItsFreeRoom) {
    testing::TempFolder temp;
    const DriveFacts facts = probeDrive(QString::fromStdString(temp.path()));
    EXPECT_FALSE(facts.mountPoint.isEmpty());
    // A prefix is all that can be asked here, since the temporary folder may lie on "/" or on a
    // mount of its own.
    EXPECT_TRUE(QString::fromStdString(temp.path()).startsWith(facts.mountPoint));
    EXPECT_FALSE(facts.fileSystemType.isEmpty());
    EXPECT_FALSE(facts.options.isEmpty());
    const SpaceFacts space = probeSpace(QString::fromStdString(temp.path()));
    EXPECT_TRUE(space.freeBytes.has_value());
    EXPECT_TRUE(space.freeInodes.has_value());
    // A path that cannot be examined gives an empty value, which keeps it apart from a full drive
    // with 0 bytes free.
    EXPECT_FALSE(probeSpace(temp.qfile("missing")).freeBytes.has_value());
}

TEST(DriveFacts, ATmpfsHasNoDeviceAndShowsItsOwnOptions) {
    testing::TempFolder temp;
    // Mounted on the temporary folder itself, so the folder's own path is the mount point expected
    // below. Being declared after temp, it is destroyed before it.
    testing::TmpfsMount tmpfs(temp.path(), "size=1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const DriveFacts facts = probeDrive(QString::fromStdString(temp.path()));
    EXPECT_EQ(facts.mountPoint, QString::fromStdString(temp.path()));
    EXPECT_EQ(facts.fileSystemType, QStringLiteral("tmpfs"));
    EXPECT_EQ(facts.source, QStringLiteral("tolvarin-test"));
    EXPECT_TRUE(facts.options.contains(QStringLiteral("nosuid")));
    // The kernel reports the size in KiB: the "1m" asked for above is shown as 1024k.
    EXPECT_TRUE(facts.superOptions.contains(QStringLiteral("size=1024k")));
    EXPECT_FALSE(facts.device.has_value());
    const SpaceFacts space = probeSpace(QString::fromStdString(temp.path()));
    ASSERT_TRUE(space.freeBytes.has_value());
    EXPECT_LE(*space.freeBytes, 1024u * 1024u);
}

// The root file system's device as udev sees it; empty where the root is on no block device.
std::optional<DeviceReport> rootDeviceReport(const DriveFacts& facts) {
    struct stat st;
    const QByteArray source = facts.source.toUtf8();
    // For a device node st_rdev is the device it stands for, while st_dev would be the file system
    // that holds the node. When the mount's source is no block device node that can be reached,
    // the device number of "/" itself is used instead.
    if (stat(source.constData(), &st) == 0 && S_ISBLK(st.st_mode))
        return readDeviceReport(st.st_rdev);
    if (stat("/", &st) != 0) return std::nullopt;
    return readDeviceReport(st.st_dev);
}

// Only the presence of a key counts, in either map; an empty value is enough. The test below uses
// this to skip machines where there is no name to expect.
bool udevNames(const DeviceReport& report) {
    for (const char* key :
         {"ID_VENDOR", "ID_MODEL", "ID_VENDOR_FROM_DATABASE", "ID_MODEL_FROM_DATABASE"}) {
        if (report.properties.count(key) != 0 || report.database.count(key) != 0) return true;
    }
    return false;
}

TEST(DriveFacts, NameTheRootDeviceAsUdevDoesNotByItsRawId) {
    const DriveFacts facts = probeDrive(QStringLiteral("/"));
    if (!facts.device) GTEST_SKIP() << "the root file system is on no block device here";
    const std::optional<DeviceReport> report = rootDeviceReport(facts);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(facts.device->name, QString::fromStdString(report->name));
    if (!udevNames(*report))
        GTEST_SKIP() << "neither udev's data nor its hardware database knows " << report->name;
    ASSERT_TRUE(facts.device->vendor.has_value());
    ASSERT_TRUE(facts.device->model.has_value());
    // Anchored at both ends, so an id such as "0x1af4" is refused but a name that merely contains
    // such a number is not.
    const QRegularExpression rawId(QStringLiteral("^0x[0-9a-fA-F]+$"));
    EXPECT_FALSE(rawId.match(*facts.device->vendor).hasMatch())
        << facts.device->vendor->toStdString();
    EXPECT_FALSE(rawId.match(*facts.device->model).hasMatch())
        << facts.device->model->toStdString();
    EXPECT_TRUE(facts.device->bus.has_value());
    // The database's vendor can be demanded only when the device's own properties do not have that
    // key, because those are taken first.
    const auto database = report->database.find("ID_VENDOR_FROM_DATABASE");
    if (database != report->database.end() &&
        report->properties.count("ID_VENDOR_FROM_DATABASE") == 0) {
        EXPECT_EQ(*facts.device->vendor, QString::fromStdString(database->second));
    }
}

// Flattens the facts to one line, so that they can pass through a pipe and be compared as text. An
// absent value becomes "-" and a missing device "none"; a virtio disk might give
// "vda|0x1af4|-|virtio|-|1".
QString described(const std::optional<DeviceFacts>& device) {
    if (!device) return QStringLiteral("none");
    const auto value = [](const std::optional<QString>& v) {
        return v.value_or(QStringLiteral("-"));
    };
    return QStringList{
        device->name,
        value(device->vendor),
        value(device->model),
        value(device->bus),
        value(device->serial),
        device->rotational ? QString::number(*device->rotational) : QStringLiteral("-")}
        .join(QLatin1Char('|'));
}

// The device facts of "/" as a process of the user nobody reads them, or empty when it could
// not become that user.
std::optional<QString> rootDeviceAsNobody() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    // The identity is given up in a child because a process that sets all three of its user ids
    // cannot take root back, and the tests after this one may need it.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const uid_t nobody = 65534;
        // The order matters: once the user id is no longer root's, the kernel refuses to change
        // the groups.
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0) {
            // _exit leaves without running the exit handlers or flushing the output buffers
            // inherited from the test process, which would otherwise print twice.
            _exit(2);
        }
        const QByteArray text = described(probeDrive(QStringLiteral("/")).device).toUtf8();
        const bool written = write(pipeEnds[1], text.constData(), text.size()) == text.size();
        _exit(written ? 0 : 1);
    }
    // The parent has to close its copy of the write end, or the read loop would never see the end
    // of the data.
    close(pipeEnds[1]);
    QByteArray text;
    char buffer[512];
    // The pipe is drained before the wait, so a child blocked on a full pipe cannot keep both
    // processes waiting.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    // After a failed fork child is -1, and the first condition keeps waitpid from waiting for some
    // other child. Any exit status but 0 discards the text, even if part of it arrived.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(text);
}

TEST(DriveFacts, NeedNoPrivilegeToNameTheDevice) {
    // Only root can switch to another user, and without root the other tests already probe as an
    // unprivileged process.
    if (geteuid() != 0) GTEST_SKIP() << "this process is unprivileged already";
    const std::optional<QString> asNobody = rootDeviceAsNobody();
    ASSERT_TRUE(asNobody.has_value());
    EXPECT_EQ(*asNobody, described(probeDrive(QStringLiteral("/")).device));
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
