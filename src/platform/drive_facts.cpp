// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drive_facts.h"

#include "platform/udev_report.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <memory>

namespace tolvarin {

namespace {

// Finds the mount that holds a folder, the block device behind that mount, and the free room.
// probeDrive() resolves the path first, because mountHolding() compares it with mount points as
// plain text, then hands the chosen mount to probeDevice(). A step that finds nothing leaves its
// facts empty. A path that cannot be resolved is used as given.
std::string canonicalPath(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : path;
}

// The prefix must end at a name's end: "/mnt/a" holds "/mnt/a" and "/mnt/a/b" but not "/mnt/ab".
// The root is answered first, as its own slash is already the separator.
bool isUnder(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The block device behind a mount: the source's, when it names a device node, else the mount's
// own (a file system on one device reports that device there); major 0 is no device's.
std::optional<dev_t> blockDeviceNumber(const MountEntry& mount) {
    struct stat st;
    if (mount.source.rfind("/dev/", 0) == 0 && stat(mount.source.c_str(), &st) == 0 &&
        S_ISBLK(st.st_mode)) {
        // The number of the device the node stands for; st_dev would be that of the file system
        // the node lies on.
        return st.st_rdev;
    }
    if (mount.deviceNumber.empty() || major(mount.device) == 0) return std::nullopt;
    return mount.device;
}

std::optional<DeviceFacts> probeDevice(const MountEntry& mount) {
    const std::optional<dev_t> number = blockDeviceNumber(mount);
    if (!number) return std::nullopt;
    const std::optional<DeviceReport> report = readDeviceReport(*number);
    if (!report) return std::nullopt;
    return deviceFactsOf(*report);
}

}  // namespace

const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, const std::string& path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!isUnder(mount.mountPoint, path)) continue;
        // Among equal mount points the later entry wins, since a later mount on the same point
        // covers the earlier one.
        if (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()) best = &mount;
    }
    return best;
}

DriveFacts probeDrive(const QString& path) {
    DriveFacts facts;
    const std::vector<MountEntry> mounts = readMountTable();
    // The result points into mounts, which therefore has to live as long as it is used.
    const MountEntry* mount = mountHolding(mounts, canonicalPath(path.toUtf8().toStdString()));
    if (mount == nullptr) return facts;
    facts.mountPoint = QString::fromUtf8(mount->mountPoint.c_str());
    facts.fileSystemType = QString::fromUtf8(mount->type.c_str());
    facts.source = QString::fromUtf8(mount->source.c_str());
    facts.options = QString::fromUtf8(mount->options.c_str());
    facts.superOptions = QString::fromUtf8(mount->superOptions.c_str());
    facts.device = probeDevice(*mount);
    return facts;
}

SpaceFacts probeSpace(const QString& path) {
    SpaceFacts facts;
    struct statvfs st;
    if (statvfs(path.toUtf8().constData(), &st) != 0) return facts;
    // Blocks are counted in units of f_frsize. Widening comes before the product: 2000000 blocks
    // of 4096 bytes make 8192000000, more than 32 bits hold.
    facts.freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    facts.freeInodes = static_cast<std::uint64_t>(st.f_favail);
    return facts;
}

}  // namespace tolvarin
