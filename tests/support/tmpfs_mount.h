// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tolvarin::testing {

// A small tmpfs mounted on a folder for the time of a test: to fill a file system, or to have
// one that refuses writes even to root. Only root can mount; mounted() tells whether it worked,
// and a test that needs the mount skips without it.
class TmpfsMount {
public:
    // `options` as mount(8) takes them ("size=1m"); `extraFlags` beside nosuid and nodev, for
    // instance MS_RDONLY.
    TmpfsMount(std::string folder, const char* options, unsigned long extraFlags = 0);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    // Detaches the mount now, busy or not, as a user taking the card out does, and leaves the
    // empty mount point; true when it worked.
    bool unmount();

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace tolvarin::testing
