#pragma once

#include <QString>

#include <vector>

namespace tolvarin {

// A mounted real file system, offered as a drive.
struct MountedDrive {
    QString mountPoint;  // the drive's text
    QString label;       // file-system label when known, else the device
    QString type;        // file-system type
};

// The mounted real file systems (not proc, sysfs, cgroup and the like), root first.
std::vector<MountedDrive> listMountedDrives();
// The mount point of the mount that holds `path` ("/" when nothing closer does).
QString mountPointHolding(const QString& path);
// The file system type of the mount that holds `path`, whether or not it is offered as a drive;
// empty when the mount table says nothing.
QString fileSystemTypeHolding(const QString& path);

}  // namespace tolvarin
