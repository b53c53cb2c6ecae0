// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin::testing {

// A fresh ext4 file system of `megabytes` in an image file below `imageFolder`, loop-mounted on
// `folder` for the time of a test; the image goes with the mount. Only root can mount, and
// mkfs.ext4 must be there; mounted() tells whether it worked, and a test that needs it skips
// without it.
class Ext4LoopMount {
public:
    Ext4LoopMount(const QString& folder, int megabytes,
                  const QString& imageFolder = QStringLiteral("/var/tmp"));
    ~Ext4LoopMount();
    Ext4LoopMount(const Ext4LoopMount&) = delete;
    Ext4LoopMount& operator=(const Ext4LoopMount&) = delete;

    bool mounted() const { return mounted_; }

private:
    QString folder_;
    QString image_;
    bool mounted_ = false;
};

}  // namespace tolvarin::testing
