// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ext4_loop_mount.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <unistd.h>

namespace tolvarin::testing {

namespace {

bool runs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

}  // namespace

Ext4LoopMount::Ext4LoopMount(const QString& folder, int megabytes, const QString& imageFolder)
    : folder_(folder) {
    if (geteuid() != 0) return;
    QTemporaryFile image(imageFolder + QStringLiteral("/tolvarin-test-ext4.XXXXXX.img"));
    image.setAutoRemove(false);
    if (!image.open() || !image.resize(qint64(megabytes) * 1024 * 1024)) return;
    image_ = image.fileName();
    image.close();
    mounted_ = runs(QStringLiteral("mkfs.ext4"),
                    {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-E"),
                     QStringLiteral("lazy_itable_init=0"), image_}) &&
               runs(QStringLiteral("mount"),
                    {QStringLiteral("-o"), QStringLiteral("loop"), image_, folder_});
}

Ext4LoopMount::~Ext4LoopMount() {
    // Detached, so that a file a failed test left open cannot keep the mount alive; the loop
    // device is let go with the mount.
    if (mounted_) runs(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    if (!image_.isEmpty()) QFile::remove(image_);
}

}  // namespace tolvarin::testing
