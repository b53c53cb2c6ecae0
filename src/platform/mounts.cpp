// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mounts.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/dir_stream.h"
#include "platform/mount_table.h"

namespace tolvarin {

namespace {

// File systems of the kernel's own that hold no user files, and desktop helpers mounted
// through FUSE.
const std::set<std::string>& virtualTypes() {
    // Built on the first call and kept for the life of the process, so the reference handed out
    // stays valid.
    static const std::set<std::string> types = {
        "proc",        "sysfs",      "cgroup",    "cgroup2",    "devpts",        "devtmpfs",
        "mqueue",      "debugfs",    "tracefs",   "securityfs", "pstore",        "bpf",
        "configfs",    "fusectl",    "hugetlbfs", "autofs",     "binfmt_misc",   "efivarfs",
        "rpc_pipefs",  "nsfs",       "selinuxfs", "squashfs",   "ramfs",         "fuse.gvfsd-fuse",
        "fuse.portal", "fuse.lxcfs", "nfsd",      "overlay",    "fuse.snapfuse", "sunrpc",
    };
    return types;
}

// Network file systems are not probed: a server that is gone would hang the probe.
bool isNetworkType(const std::string& type) {
    static const std::set<std::string> types = {"nfs", "nfs4", "cifs", "smb3",     "smbfs",
                                                "9p",  "afs",  "ceph", "glusterfs"};
    // rfind with position 0 tests the start only, so a longer type that begins with "fuse.sshfs"
    // counts too.
    return types.count(type) != 0 || type.rfind("fuse.sshfs", 0) == 0;
}

// The order of the tests matters. The root comes first because it is a drive whatever its type,
// even "overlay", which the virtual types would turn away. Network types are settled before the
// stat at the end, which could hang on them.
bool isDriveMount(const MountEntry& mount) {
    if (mount.mountPoint == "/") return true;
    if (virtualTypes().count(mount.type) != 0) return false;
    // Memory-backed file systems are drives only where users keep files.
    if (mount.type == "tmpfs") return mount.mountPoint == "/tmp" || mount.mountPoint == "/dev/shm";
    if (isNetworkType(mount.type)) return true;
    // A container's single bind-mounted files (/etc/hosts and the like) are no drives.
    struct stat st;
    // A mount point that cannot be looked at is no drive either.
    return stat(mount.mountPoint.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Resolves links so that two names of one device compare equal. A path that does not resolve comes
// back unchanged, so callers need no error case. realpath allocates the result with malloc, hence
// free as the deleter.
std::string canonical(const std::string& path) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : path;
}

// Labels by device, from the links udev keeps for labelled file systems.
std::map<std::string, std::string> labelsByDevice() {
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label/";
    const DirStream dir(opendir(folder.c_str()));
    if (!dir) return labels;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The key is the device node the link leads to, such as /dev/sda1, not the link itself.
        // emplace keeps the first label found if a second link leads to the same node.
        labels.emplace(canonical(folder + name), unescapeUdevLabel(name));
    }
    return labels;
}

// Compares whole path components: "/media/a" holds "/media/a" and "/media/a/x" but not
// "/media/ab", whose next character is no slash. The root is handled apart, since its own slash is
// already the last character of the prefix.
bool holds(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The canonical form of `path`, or of its nearest existing ancestor when it is not there yet.
std::string canonicalExisting(std::string path) {
    // A relative path is taken from the working directory; if that cannot be told, from the root.
    if (path.empty() || path[0] != '/') {
        std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
        path = std::string(cwd ? cwd.get() : "") + "/" + path;
    }
    // Drops the last component until the rest resolves: with only /mnt/usb there,
    // /mnt/usb/new/file is cut to /mnt/usb/new, then to /mnt/usb. Each turn shortens the path, so
    // the loop ends, at the latest with "/".
    for (;;) {
        std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
        if (resolved) return resolved.get();
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return "/";
        path.resize(slash);
    }
}

}  // namespace

// A table that cannot be opened yields empty text and so an empty list, not an error.
std::vector<MountEntry> readMountTable() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return parseMountInfo(text.str());
}

std::vector<MountEntry> parseMountInfo(const std::string& text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, options, field;
        // A line that lacks one of the fixed fields is passed over, and the rest of the table
        // still counts.
        if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) continue;
        // The number of optional fields varies from line to line, so only the lone "-" tells where
        // they end. If it never comes, `field` holds something else and the next test drops the
        // line.
        while (fields >> field && field != "-") {
        }
        MountEntry mount;
        if (field != "-" || !(fields >> mount.type >> mount.source)) continue;
        unsigned int major = 0;
        unsigned int minor = 0;
        if (std::sscanf(device.c_str(), "%u:%u", &major, &minor) != 2) continue;
        mount.mountId = std::strtoull(id.c_str(), nullptr, 10);
        mount.device = makedev(major, minor);
        fields >> mount.superOptions;
        // Unescaping has to wait until the line is split: a blank restored earlier would cut the
        // mount point in two.
        mount.mountPoint = unescapeMountField(mountPoint);
        mount.source = unescapeMountField(mount.source);
        mount.options = unescapeMountField(options);
        mount.superOptions = unescapeMountField(mount.superOptions);
        mount.deviceNumber = device;
        // A later mount on the same point hides the earlier one.
        auto same = std::find_if(mounts.begin(), mounts.end(), [&](const MountEntry& other) {
            return other.mountPoint == mount.mountPoint;
        });
        // Erasing and appending, instead of overwriting in place, keeps mount order: mounts on A,
        // B and A again leave B, A.
        if (same != mounts.end()) mounts.erase(same);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::string unescapeMountField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The length test comes first so that the three digits can be read. A first digit of at
        // most 3 keeps the value within a byte: "\377" is 3*64 + 7*8 + 7 = 255. Any other
        // backslash is copied as it stands.
        if (field[i] == '\\' && field.size() - i >= 4 && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            // With the loop's own step this passes all four characters of the escape.
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::string unescapeUdevLabel(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && name.size() - i >= 4 && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            // Both digits were checked above, so stoi cannot throw here; "20" gives 32, a blank.
            out.push_back(static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

std::vector<MountedDrive> listMountedDrives() {
    const std::map<std::string, std::string> labels = labelsByDevice();
    std::vector<MountedDrive> drives;
    for (const MountEntry& mount : readMountTable()) {
        if (!isDriveMount(mount)) continue;
        std::string label = mount.source;
        // Only a device node can have a udev label. Its path is resolved as the map's keys were,
        // so a source that is itself a link still finds its label; other sources, such as a
        // server's share, serve as the label themselves.
        if (mount.source.rfind("/dev/", 0) == 0) {
            auto found = labels.find(canonical(mount.source));
            if (found != labels.end()) label = found->second;
        }
        drives.push_back({QString::fromUtf8(mount.mountPoint.c_str()),
                          QString::fromUtf8(label.c_str()), QString::fromUtf8(mount.type.c_str()),
                          MountIdentity{mount.mountId, mount.device}});
    }
    // The root sorts before everything else, and comparing it with itself gives false, as
    // std::sort requires of an ordering.
    std::sort(drives.begin(), drives.end(), [](const MountedDrive& a, const MountedDrive& b) {
        if (a.mountPoint == QLatin1String("/")) return b.mountPoint != QLatin1String("/");
        if (b.mountPoint == QLatin1String("/")) return false;
        return a.mountPoint < b.mountPoint;
    });
    // After the sort a root entry can only be at the front, so one look suffices. The entry added
    // here has no identity, because no mount was read for it; with it the list is never empty.
    if (drives.empty() || drives.front().mountPoint != QLatin1String("/")) {
        drives.insert(drives.begin(),
                      {QStringLiteral("/"), QStringLiteral("/"), QString(), std::nullopt});
    }
    return drives;
}

// Among the drives that listMountedDrives offers, so the answer is always one the user can
// choose; a folder on a mount that is no drive belongs to the closest drive above it.
QString mountPointHolding(const QString& path) {
    const std::string target = canonicalExisting(path.toUtf8().toStdString());
    QString best = QStringLiteral("/");
    std::size_t bestLength = 1;
    for (const MountedDrive& drive : listMountedDrives()) {
        const std::string mountPoint = drive.mountPoint.toUtf8().toStdString();
        // The longest mount point that holds the target wins: for /media/a/x, "/media/a" beats
        // "/media". The root is the starting answer, with length 1, and remains when nothing
        // longer fits.
        if (mountPoint.size() > bestLength && holds(mountPoint, target)) {
            best = drive.mountPoint;
            bestLength = mountPoint.size();
        }
    }
    return best;
}

std::optional<MountIdentity> mountIdentityOf(const QString& folder) {
    const QByteArray path = folder.toUtf8();
    struct statx st {};
    // No automount: looking must not mount anything.
    if (statx(AT_FDCWD, path.constData(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &st) != 0) {
        return std::nullopt;
    }
    MountIdentity identity;
    // The kernel sets the mask bit only if it filled in the mount's number; otherwise `mountId`
    // keeps its default.
    if ((st.stx_mask & STATX_MNT_ID) != 0) identity.mountId = st.stx_mnt_id;
    // Packed with makedev as in parseMountInfo, so that the two device numbers have the same form.
    identity.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    return identity;
}

bool stillMountedAt(const QString& mountPoint, const MountIdentity& identity) {
    const std::string point = mountPoint.toUtf8().toStdString();
    // The table names each mount point once, by the mount on top.
    for (const MountEntry& mount : readMountTable()) {
        if (mount.mountPoint == point) {
            // The first match decides: another file system mounted at the same point since then
            // gives false, just as an empty mount point does.
            return MountIdentity{mount.mountId, mount.device} == identity;
        }
    }
    return false;
}

// Searches the whole mount table, not just the drives, so it can also name a type that
// listMountedDrives leaves out, such as "proc" for a path below /proc. The result is a null string
// if no mount holds the path.
QString fileSystemTypeHolding(const QString& path) {
    const std::string target = canonicalExisting(path.toUtf8().toStdString());
    const std::vector<MountEntry> mounts = readMountTable();
    // Points into `mounts`, which therefore has to stay unchanged until the type is copied out.
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (!holds(mount.mountPoint, target)) continue;
        if (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()) best = &mount;
    }
    return best ? QString::fromStdString(best->type) : QString();
}

}  // namespace tolvarin
