// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/image_mount.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/mount.h>
#include <unistd.h>

namespace tolvarin::testing {

namespace {

// Makes an image file, formats it and mounts it for the life of an object, by running the system's
// tools as child processes. The constructor takes its checks and steps in order and stops at the
// first that fails, with the reason in skipReason_ and mounted_ still false. A tool's result
// travels as an Outcome, whose empty failure lets the next step run.
struct Outcome {
    QString failure;  // empty when the program worked
    QString output;
};

// Runs a program to its end.
Outcome run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {program + QStringLiteral(" did not finish"), {}};
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return {{}, output};
    }
    // The program's name keeps failure non-empty even when nothing was printed on standard error.
    return {program + QStringLiteral(": ") +
                QString::fromLocal8Bit(process.readAllStandardError()).trimmed(),
            output};
}

bool installed(const QString& tool) {
    // The sbin folders are searched as well because a PATH may leave them out.
    return !QStandardPaths::findExecutable(tool).isEmpty() ||
           !QStandardPaths::findExecutable(tool,
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty();
}

}  // namespace

ImageMount::ImageMount(const QString& image, const QString& folder, int mebibytes,
                       const QStringList& mkfs, const Mounter& mounter)
    : image_(image), folder_(folder) {
    if (geteuid() != 0) {
        skipReason_ = QStringLiteral("needs root to mount");
        return;
    }
    for (const QString& tool : {mkfs.value(0), mounter.fuseProgram}) {
        if (!tool.isEmpty() && !installed(tool)) {
            skipReason_ = tool + QStringLiteral(" is not installed");
            return;
        }
    }
    QFile file(image_);
    // qint64 keeps the byte count from overflowing: 2048 mebibytes are already 2^31 bytes, one
    // more than a 32-bit int holds.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(mebibytes) * 1024 * 1024)) {
        skipReason_ = QStringLiteral("cannot make the image ") + image_;
        return;
    }
    file.close();
    Outcome outcome = run(mkfs.value(0), mkfs.mid(1) << image_);
    if (outcome.failure.isEmpty() && mounter.fuseProgram.isEmpty()) {
        outcome = run(QStringLiteral("mount"),
                      {QStringLiteral("-o"), QStringLiteral("loop"), image_, folder_});
    } else if (outcome.failure.isEmpty()) {
        outcome = run(QStringLiteral("losetup"),
                      {QStringLiteral("--find"), QStringLiteral("--show"), image_});
        // losetup --show prints the device it chose, such as /dev/loop0. It is stored before the
        // FUSE driver runs, so that the destructor frees it even when the mount fails.
        loopDevice_ = outcome.output;
        if (outcome.failure.isEmpty()) outcome = run(mounter.fuseProgram, {loopDevice_, folder_});
    }
    if (!outcome.failure.isEmpty()) {
        skipReason_ = outcome.failure;
        return;
    }
    mounted_ = true;
}

ImageMount::~ImageMount() {
    // A loop device that mount attached goes with its last mount; one attached here is freed.
    if (mounted_) ::umount2(folder_.toLocal8Bit().constData(), MNT_DETACH);
    if (!loopDevice_.isEmpty()) run(QStringLiteral("losetup"), {QStringLiteral("-d"), loopDevice_});
    QFile::remove(image_);
}

}  // namespace tolvarin::testing
