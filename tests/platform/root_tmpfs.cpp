/*
 * Mounts a small tmpfs on the given folder when run as root, and detaches it on destruction even
 * if it is still in use.
 */
#include "root_tmpfs.h"

#include <sys/mount.h>
#include <unistd.h>

namespace tolvarin::testing {

TinyTmpfs::TinyTmpfs(const std::string& folder) : folder_(folder) {
    if (geteuid() != 0) return;
    mounted_ = mount("tolvarin-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     "size=1m,mode=0755") == 0;
}

TinyTmpfs::~TinyTmpfs() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace tolvarin::testing
