// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tolvarin::testing {

// A file system made in an image file and mounted on a folder for the time of a test: ext4 with
// options a disk of the machine may not have, or exFAT through FUSE. Needs root and the file
// system's tools; mounted() tells whether it worked and skipReason() why not, so that a test
// skips cleanly without them. Unmounted (lazily, so that a file a failed test left open cannot
// keep it), its loop device freed and the image removed when it goes.
class ImageMount {
public:
    // How the image is mounted: by the kernel through a loop device, or by a FUSE driver (its
    // program) on a loop device, as FUSE drivers of block file systems want.
    struct Mounter {
        QString fuseProgram;  // empty for the kernel's own driver
    };

    // Makes an image of `mebibytes` at `image` with `mkfs` (a program and its arguments; the
    // image's path is added last) and mounts it on `folder`.
    ImageMount(const QString& image, const QString& folder, int mebibytes, const QStringList& mkfs,
               const Mounter& mounter = {});
    ~ImageMount();
    ImageMount(const ImageMount&) = delete;
    ImageMount& operator=(const ImageMount&) = delete;

    bool mounted() const { return mounted_; }
    const QString& skipReason() const { return skipReason_; }

private:
    QString image_;
    QString folder_;
    QString loopDevice_;
    bool mounted_ = false;
    QString skipReason_;
};

}  // namespace tolvarin::testing
