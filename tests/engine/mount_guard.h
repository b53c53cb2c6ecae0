#pragma once

#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace tolvarin::testing {

// Mounts a small tmpfs for the lifetime of the guard; only root can, so tests skip otherwise.
class TmpfsMount {
public:
    TmpfsMount(const QString& where, const char* options, unsigned long flags = 0)
        : where_(where.toStdString()) {
        mounted_ = geteuid() == 0 && ::mount("tmpfs", where_.c_str(), "tmpfs", flags, options) == 0;
    }
    ~TmpfsMount() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string where_;
    bool mounted_ = false;
};

}  // namespace tolvarin::testing
