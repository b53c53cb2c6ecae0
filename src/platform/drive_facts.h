// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/device_facts.h"
#include "platform/mount_table.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin {

// The mount that holds a drive's folder.
struct DriveFacts {
    QString mountPoint;
    QString fileSystemType;
    QString source;                     // "/dev/sda1", "tmpfs"
    QString options;                    // the mount's own options
    QString superOptions;               // the file system's options
    std::optional<DeviceFacts> device;  // none for a file system on no device (tmpfs, FUSE)
};

// Free room of the file system that holds a folder; empty where it cannot be asked.
struct SpaceFacts {
    std::optional<std::uint64_t> freeBytes;   // available to an unprivileged user
    std::optional<std::uint64_t> freeInodes;  // the same for inodes; 0 where none are counted
};

// The mount holding `path` (canonical, absolute) among `mounts`: the one with the longest mount
// point on the way to it; null when none does.
const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, const std::string& path);

// The mount and the device that hold the folder `path`.
DriveFacts probeDrive(const QString& path);
SpaceFacts probeSpace(const QString& path);

}  // namespace tolvarin
