#include "support/tmpfs_mount.h"

#include <sys/mount.h>
#include <unistd.h>

#include <utility>

namespace tolvarin::testing {

TmpfsMount::TmpfsMount(std::string folder, const char* options, unsigned long extraFlags)
    : folder_(std::move(folder)) {
    if (geteuid() != 0) return;
    mounted_ = ::mount("tolvarin-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | extraFlags,
                       options) == 0;
}

TmpfsMount::~TmpfsMount() {
    // Detached, so that a file a failed test left open cannot keep the mount alive.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace tolvarin::testing
