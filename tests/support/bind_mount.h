// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace tolvarin::testing {

// A folder mounted on another for the time of a test, as `mount --bind` does: the same file
// system, so the same device number, under a second mount. Only root can mount: mounted() tells
// whether it worked. Declare it after the folder that holds the mount point, so that it is
// unmounted before that folder is cleared away.
class BindMount {
public:
    BindMount(const std::string& folder, const std::string& onto) : onto_(onto) {
        if (geteuid() != 0) return;
        mounted_ = ::mount(folder.c_str(), onto_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount() {
        if (mounted_) ::umount2(onto_.c_str(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return mounted_; }
    // Detaches the mount now, busy or not, as a user unmounting the drive does, and leaves the
    // empty mount point; true when it worked.
    bool unmount() {
        if (!mounted_) return false;
        mounted_ = false;
        return ::umount2(onto_.c_str(), MNT_DETACH) == 0;
    }

private:
    std::string onto_;
    bool mounted_ = false;
};

}  // namespace tolvarin::testing
