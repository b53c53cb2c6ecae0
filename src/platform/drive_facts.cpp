// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drive_facts.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <memory>

namespace tolvarin {

namespace {

std::string canonicalPath(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : path;
}

bool isUnder(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

std::optional<std::string> firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    const std::size_t end = line.find_last_not_of(" \t\r\n");
    line.resize(end == std::string::npos ? 0 : end + 1);
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<QString> sysText(const std::string& path) {
    const std::optional<std::string> line = firstLineOf(path);
    if (!line) return std::nullopt;
    return QString::fromUtf8(line->c_str());
}

// "major:minor" of the block device behind a mount: the source's, when it names a device node,
// else the mount's own (a file system on one device reports that device there).
std::optional<std::string> blockDeviceNumber(const MountEntry& mount) {
    struct stat st;
    if (mount.source.rfind("/dev/", 0) == 0 && stat(mount.source.c_str(), &st) == 0 &&
        S_ISBLK(st.st_mode)) {
        return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    }
    if (mount.deviceNumber.empty() || mount.deviceNumber.rfind("0:", 0) == 0) return std::nullopt;
    return mount.deviceNumber;
}

std::optional<DeviceFacts> probeDevice(const MountEntry& mount) {
    const std::optional<std::string> number = blockDeviceNumber(mount);
    if (!number) return std::nullopt;
    const std::string link = "/sys/dev/block/" + *number;
    struct stat st;
    if (stat(link.c_str(), &st) != 0) return std::nullopt;
    const std::string folder = canonicalPath(link);
    DeviceFacts facts;
    facts.name = QString::fromUtf8(folder.substr(folder.find_last_of('/') + 1).c_str());
    // A partition's model, vendor and queue belong to the disk that holds it.
    std::string disk = folder;
    if (stat((folder + "/partition").c_str(), &st) == 0) disk = folder.substr(0, folder.rfind('/'));
    facts.model = sysText(disk + "/device/model");
    facts.vendor = sysText(disk + "/device/vendor");
    const std::optional<std::string> rotational = firstLineOf(disk + "/queue/rotational");
    if (rotational == "0" || rotational == "1") facts.rotational = *rotational == "1";
    return facts;
}

}  // namespace

const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, const std::string& path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!isUnder(mount.mountPoint, path)) continue;
        if (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()) best = &mount;
    }
    return best;
}

DriveFacts probeDrive(const QString& path) {
    DriveFacts facts;
    const std::vector<MountEntry> mounts = readMountTable();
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
    facts.freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    facts.freeInodes = static_cast<std::uint64_t>(st.f_favail);
    return facts;
}

}  // namespace tolvarin
