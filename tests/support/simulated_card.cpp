// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/simulated_card.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

namespace tolvarin::testing {

namespace {

// Debian's interpreter, which has python3-fusepy: not whatever python3 comes first on PATH.
const char kPython[] = "/usr/bin/python3";

// The mount table has to name both this folder and the card's own marker on one line, so another
// file system mounted on the same folder does not count. An unreadable table counts as not
// mounted.
bool isMountPoint(const QString& folder) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    // The spaces on both sides match the path as a whole field: " /tmp/card " is not found in a
    // line for /tmp/card2.
    const QByteArray wanted = " " + folder.toUtf8() + " ";
    for (const QByteArray& line : table.readAll().split('\n')) {
        if (line.contains(wanted) && line.contains("simulated-card")) return true;
    }
    return false;
}

bool hasFuseModule() {
    QProcess probe;
    probe.start(QString::fromLatin1(kPython),
                {QStringLiteral("-c"), QStringLiteral("import fusepy")});
    // An interpreter that is missing, hangs for 30 s or crashes counts as having no module; the
    // exit code means something only after a normal exit.
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

}  // namespace

// Each early return leaves mounted_ false and the reason in problem_. The process is created only
// once root, the device and the module are all there.
SimulatedCard::SimulatedCard(const QString& mountPoint, const QString& backing,
                             const CardFaults& faults)
    : mountPoint_(mountPoint) {
    if (geteuid() != 0) {
        problem_ = QStringLiteral("mounting needs root");
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        problem_ = QStringLiteral("no /dev/fuse");
        return;
    }
    if (!hasFuseModule()) {
        problem_ = QStringLiteral("no python3-fusepy");
        return;
    }
    QStringList arguments{QStringLiteral(TOLVARIN_SIMULATED_CARD_SCRIPT), backing, mountPoint};
    // Zero is a real setting here, slowing creates from the first one on, while the other faults
    // count copies from 1 and take 0 as off.
    if (faults.slowAfter >= 0) {
        arguments << QStringLiteral("--slow-after") << QString::number(faults.slowAfter)
                  << QStringLiteral("--delay") << QString::number(faults.delaySeconds);
    }
    if (faults.garbleCopy > 0) {
        arguments << QStringLiteral("--garble")
                  << QStringLiteral("%1:%2").arg(faults.garbleCopy).arg(faults.garbleOffset);
    }
    if (faults.dropCopy > 0) {
        arguments << QStringLiteral("--drop") << QString::number(faults.dropCopy);
    }
    if (faults.eioFrom > 0) {
        arguments << QStringLiteral("--eio-from") << QString::number(faults.eioFrom);
    }
    process_ = std::make_unique<QProcess>();
    // The script's error output goes to the test's own, so a Python traceback shows up beside the
    // failure.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QString::fromLatin1(kPython), arguments);
    if (!process_->waitForStarted(30000)) {
        problem_ = QStringLiteral("the simulated card did not start");
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // A script that fails ends at once: waiting for its end is the pause between looks.
    while (!isMountPoint(mountPoint_) && waited.elapsed() < 30000) {
        if (process_->waitForFinished(20)) break;
    }
    // Looked up once more, because the loop also ends when the script exits or the 30 s run out.
    mounted_ = isMountPoint(mountPoint_);
    if (!mounted_) problem_ = QStringLiteral("the simulated card did not mount");
}

SimulatedCard::~SimulatedCard() {
    // Detached, so that a file a failed test left open cannot keep the mount alive; the file
    // system's process ends once the kernel lets it go.
    if (isMountPoint(mountPoint_)) umount2(mountPoint_.toUtf8().constData(), MNT_DETACH);
    if (!process_) return;
    // Waited for after the unmount, which is what lets the script end by itself; killed only if it
    // is still running 10 s later.
    if (!process_->waitForFinished(10000)) {
        process_->kill();
        process_->waitForFinished(10000);
    }
}

}  // namespace tolvarin::testing
