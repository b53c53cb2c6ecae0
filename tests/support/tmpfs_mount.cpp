// SPDX-License-Identifier: GPL-3.0-or-later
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

TmpfsMount::~TmpfsMount() { unmount(); }

bool TmpfsMount::unmount() {
    if (!mounted_) return false;
    mounted_ = false;
    // Detached, so that a file a failed test left open cannot keep the mount alive.
    return ::umount2(folder_.c_str(), MNT_DETACH) == 0;
}

}  // namespace tolvarin::testing
