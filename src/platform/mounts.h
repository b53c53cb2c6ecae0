// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvarin {

// Which mount a folder is on, as the kernel numbers it. A bind mount shows the folder of another
// mount with that mount's device, so the mount's id is what tells the two apart; the device
// tells a new mount from an old one whose id the kernel has given out again.
struct MountIdentity {
    std::uint64_t mountId = 0;  // 0 where the kernel does not say
    std::uint64_t device = 0;

    bool operator==(const MountIdentity& other) const {
        return mountId == other.mountId && device == other.device;
    }
    bool operator!=(const MountIdentity& other) const { return !(*this == other); }
};

// A mounted real file system, offered as a drive.
struct MountedDrive {
    QString mountPoint;  // the drive's text
    QString label;       // file-system label when known, else the device
    QString type;        // file-system type
    // The mount as the mount table numbers it; empty for a "/" the table does not show.
    std::optional<MountIdentity> identity;
};

// The mounted real file systems (not proc, sysfs, cgroup and the like), root first.
std::vector<MountedDrive> listMountedDrives();
// The mount point of the mount that holds `path` ("/" when nothing closer does).
QString mountPointHolding(const QString& path);
// The file system type of the mount that holds `path`, whether or not it is offered as a drive;
// empty when the mount table says nothing.
QString fileSystemTypeHolding(const QString& path);

// The mount `folder` is on now; empty when the folder cannot be looked at (it is gone, or the
// way to it is closed).
std::optional<MountIdentity> mountIdentityOf(const QString& folder);
// True while the mount table still has the mount `identity` on `mountPoint`, uppermost there: a
// drive that was unmounted or taken out leaves its empty mount point on the file system below,
// and what is written there lands on that file system instead.
bool stillMountedAt(const QString& mountPoint, const MountIdentity& identity);

}  // namespace tolvarin
