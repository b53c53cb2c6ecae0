// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin {

// One line of the kernel's mount table, with its escapes undone.
struct MountEntry {
    std::uint64_t mountId = 0;  // the kernel's number for this mount
    std::uint64_t device = 0;   // the device of the mounted file system
    std::string mountPoint;
    std::string type;
    std::string source;
    std::string options;       // the mount's own options ("rw,relatime")
    std::string superOptions;  // the file system's options ("rw,size=1024k")
    std::string deviceNumber;  // the device as the table writes it, "major:minor"
};

// The mounts of /proc/self/mountinfo text in mount order; a mount point mounted over appears
// once, as its last mount.
std::vector<MountEntry> parseMountInfo(const std::string& text);
// The mounts of this process's mount namespace, read from /proc/self/mountinfo now.
std::vector<MountEntry> readMountTable();
// Undoes the kernel's octal escapes ("\040" for a blank) in a mount table field.
std::string unescapeMountField(const std::string& field);
// Undoes udev's "\x20" escapes in a /dev/disk/by-label name.
std::string unescapeUdevLabel(const std::string& name);

}  // namespace tolvarin
