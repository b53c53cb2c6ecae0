#pragma once

#include <QByteArray>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace tolvarin::testing {

// A mount made for a test on one of its folders, gone when the test ends or when unmount() is
// called, as when a user unmounts a drive or takes a card out. Only root can mount: mounted()
// tells whether it worked, and tests skip otherwise.
class TestMount {
public:
    // A 1 MiB tmpfs: a file system of its own, with a device of its own.
    static TestMount tmpfs(const QString& folder) {
        TestMount mount(folder);
        mount.mounted_ =
            geteuid() == 0 && ::mount("tolvarin-test", mount.folder_.constData(), "tmpfs",
                                      MS_NOSUID | MS_NODEV, "size=1m,mode=0755") == 0;
        return mount;
    }
    // `source` shown again on `folder`: the same file system and device, under a mount of its
    // own, as a folder of a disk is when bind-mounted.
    static TestMount bind(const QString& source, const QString& folder) {
        TestMount mount(folder);
        mount.mounted_ =
            geteuid() == 0 && ::mount(source.toUtf8().constData(), mount.folder_.constData(),
                                      nullptr, MS_BIND, nullptr) == 0;
        return mount;
    }

    TestMount(TestMount&& other) noexcept : folder_(other.folder_), mounted_(other.mounted_) {
        other.mounted_ = false;
    }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    TestMount& operator=(TestMount&&) = delete;
    ~TestMount() { unmount(); }

    bool mounted() const { return mounted_; }
    // Detaches the mount at once, busy or not, and leaves the empty mount point.
    bool unmount() {
        if (!mounted_) return false;
        mounted_ = false;
        return ::umount2(folder_.constData(), MNT_DETACH) == 0;
    }

private:
    explicit TestMount(const QString& folder) : folder_(folder.toUtf8()) {}

    QByteArray folder_;
    bool mounted_ = false;
};

}  // namespace tolvarin::testing
