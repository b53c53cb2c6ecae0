// SPDX-License-Identifier: GPL-3.0-or-later
// The drive list and its guard against the mount table: a drive unmounted after start is no
// longer ready, a run never writes on the file system beneath it, and a drive mounted after
// start appears. Mounting needs root; without it every test here skips.

#include "platform/mounts.h"
#include "platform/tone.h"
#include "support/bind_mount.h"
#include "support/expected_texts.h"
#include "support/folder_contents.h"
#include "support/tmpfs_mount.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window_test_support.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace tolvarin;
using tolvarin::testing::BindMount;
using tolvarin::testing::control;
using tolvarin::testing::everythingBelow;
using tolvarin::testing::TmpfsMount;
using tolvarin::testing::waitForJobEnd;
using tolvarin::testing::WindowServices;

namespace {

// The closing tone, which also runs `atEnd` once: the moment a run has ended.
class ToneWithAction final : public Tone {
public:
    void Beep(unsigned, unsigned) override {
        if (atEnd) std::exchange(atEnd, nullptr)();
    }
    std::function<void()> atEnd;
};

}  // namespace

class DriveMountTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> scratch_;
    WindowServices services_;
    ToneWithAction tone_;
    int runs_ = 0;
    std::unique_ptr<Form_Main> form_;

    QString folder(const char* name) const { return scratch_->filePath(QString::fromLatin1(name)); }
    QString source() const { return folder("source"); }
    QString point() const { return folder("point"); }
    QString program() const { return folder("program"); }

    void makeForm() {
        FormMainServices services{services_.fileSystem, services_.clock,         tone_,
                                  services_.messages,   services_.folderChooser, program()};
        services.runStarting = [this](const RunSettings&) { ++runs_; };
        form_ = std::make_unique<Form_Main>(services);
        // Runs of two passes of three one-file portions.
        control<QLineEdit>(*form_, "Text_Files_Portion")->setText(QStringLiteral("1"));
        control<QLineEdit>(*form_, "Text_Portion_Count")->setText(QStringLiteral("3"));
        control<QLineEdit>(*form_, "Text_Measurement_Count")->setText(QStringLiteral("2"));
    }
    DriveSelector* drive() { return control<DriveSelector>(*form_, "Drive"); }
    QStringList messages() const { return services_.messages.texts(); }

    // The scratch folder's "source" bind-mounted on its "point": a drive of the mount list
    // whose mount point stays behind, empty, once it is unmounted.
    std::unique_ptr<BindMount> mountListedDrive() {
        return std::make_unique<BindMount>(source().toStdString(), point().toStdString());
    }
    bool listed(const QString& mountPoint) {
        for (const MountedDrive& drive : listMountedDrives()) {
            if (drive.mountPoint == mountPoint) return true;
        }
        return false;
    }

    // Nothing was written beneath the mount point, nor in the program folder.
    void verifyNothingWritten() {
        QCOMPARE(everythingBelow(point()), QStringList());
        QCOMPARE(everythingBelow(source()), QStringList());
        QCOMPARE(everythingBelow(program()), QStringList());
    }

private slots:
    void init() {
        scratch_ = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch_->isValid());
        for (const char* name : {"source", "point", "program"}) {
            QVERIFY(QDir(scratch_->path()).mkdir(QString::fromLatin1(name)));
        }
        services_.messages.messages.clear();
        tone_.atEnd = nullptr;
        runs_ = 0;
    }
    void cleanup() {
        if (form_) QVERIFY(waitForJobEnd(*form_));
        form_.reset();
    }

    // A folder on a tmpfs added as a drive tells its file system and that no device is under it.
    void folderDriveOnATmpfsTellsItHasNoDevice() {
        const TmpfsMount tmpfs(source().toStdString(), "size=1m");
        if (!tmpfs.mounted()) QSKIP("mounting needs root");
        makeForm();
        drive()->addFolderDrive(source());
        QCOMPARE(drive()->currentDrive(), source());
        QCOMPARE(drive()->currentData(Qt::ToolTipRole).toString(),
                 expected::kDriveToolTipFileSystem + QStringLiteral("tmpfs (tolvarin-test)\n") +
                     expected::kDriveToolTipNoDevice);
    }

    // Unmounted while the window is open: the list follows the mount table, and the guard
    // takes the drive that is gone back to the system drive with its message.
    void unmountedDriveFallsBackToTheSystemDrive() {
        const std::unique_ptr<BindMount> mount = mountListedDrive();
        if (!mount->mounted()) QSKIP("mounting needs root");
        if (!listed(point())) QSKIP("this machine's bind mounts are no listed drives");
        makeForm();
        QVERIFY(drive()->drives().contains(point()));
        drive()->setCurrentDrive(point());
        QCOMPARE(drive()->currentDrive(), point());
        QCOMPARE(messages(), QStringList());

        QVERIFY(mount->unmount());
        QTRY_COMPARE(messages(), QStringList{expected::kDriveMissingMessage});
        QCOMPARE(services_.messages.messages[0].title, expected::kApplicationTitle);
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
        QVERIFY(!drive()->drives().contains(point()));
    }

    // Chosen after it was unmounted, before the list has caught up: its empty mount point is
    // still a folder, but no drive.
    void guardRefusesAnEmptyMountPoint() {
        const std::unique_ptr<BindMount> mount = mountListedDrive();
        if (!mount->mounted()) QSKIP("mounting needs root");
        if (!listed(point())) QSKIP("this machine's bind mounts are no listed drives");
        makeForm();
        QVERIFY(drive()->currentDrive() != point());
        QVERIFY(mount->unmount());
        drive()->setCurrentDrive(point());
        QCOMPARE(messages(), QStringList{expected::kDriveMissingMessage});
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
    }

    // The start button checks the drive again: a run never writes beneath a drive that has gone.
    void runDoesNotStartOnAnUnmountedDrive() {
        const std::unique_ptr<BindMount> mount = mountListedDrive();
        if (!mount->mounted()) QSKIP("mounting needs root");
        if (!listed(point())) QSKIP("this machine's bind mounts are no listed drives");
        makeForm();
        drive()->setCurrentDrive(point());
        QVERIFY(mount->unmount());
        // Clicked before the list has heard of the unmount.
        control<QPushButton>(*form_, "Command_Test_One")->click();

        QCOMPARE(messages(), QStringList{expected::kDriveMissingMessage});
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
        QVERIFY(!form_->isBusy());
        QCOMPARE(runs_, 0);
        verifyNothingWritten();
    }

    // A folder the user added is taken on the file system it was on: another one mounted over
    // it since is not the drive that was chosen.
    void runDoesNotStartOnAFolderNowOnAnotherFileSystem() {
        makeForm();
        drive()->addFolderDrive(point());
        TmpfsMount mount(point().toStdString(), "size=1m");
        if (!mount.mounted()) QSKIP("mounting needs root");
        control<QPushButton>(*form_, "Command_Test_One")->click();

        QCOMPARE(messages(), QStringList{expected::kDriveMissingMessage});
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
        QCOMPARE(runs_, 0);
        verifyNothingWritten();

        // Chosen again, the folder is taken on the file system it is on now.
        drive()->addFolderDrive(point());
        QCOMPARE(drive()->currentDrive(), point());
        control<QPushButton>(*form_, "Command_Test_One")->click();
        QVERIFY(waitForJobEnd(*form_));
        QCOMPARE(runs_, 1);
        QCOMPARE(messages(), QStringList{expected::kDriveMissingMessage});
    }

    // A chain stops at the drive's going: none of its later runs goes to the system drive the
    // guard chose instead.
    void presetChainEndsWhenItsDriveGoes() {
        const std::unique_ptr<BindMount> mount = mountListedDrive();
        if (!mount->mounted()) QSKIP("mounting needs root");
        if (!listed(point())) QSKIP("this machine's bind mounts are no listed drives");
        makeForm();
        drive()->setCurrentDrive(point());
        bool unmounted = false;
        tone_.atEnd = [&] { unmounted = mount->unmount(); };
        control<QPushButton>(*form_, "Command_Test_Many")->click();
        QVERIFY(waitForJobEnd(*form_));
        QVERIFY(unmounted);

        QCOMPARE(runs_, 1);
        QCOMPARE(messages(), QStringList{expected::kDriveMissingMessage});
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
        QVERIFY(form_->isEnabled());
        QCOMPARE(everythingBelow(point()), QStringList());
    }

    // Mounted while the window is open: the drive is listed, and the current drive stays.
    void driveMountedAfterStartIsListed() {
        if (geteuid() != 0) QSKIP("mounting needs root");
        makeForm();
        drive()->addFolderDrive(program());
        QVERIFY(!drive()->drives().contains(point()));

        const std::unique_ptr<BindMount> mount = mountListedDrive();
        QVERIFY(mount->mounted());
        if (!listed(point())) QSKIP("this machine's bind mounts are no listed drives");
        QTRY_VERIFY(drive()->drives().contains(point()));
        QCOMPARE(drive()->currentDrive(), program());
        QCOMPARE(drive()->itemText(drive()->count() - 1), expected::kOtherFolderEntry);

        // Unmounted again, it goes; the current drive is untouched and nothing is said.
        QVERIFY(mount->unmount());
        QTRY_VERIFY(!drive()->drives().contains(point()));
        QCOMPARE(drive()->currentDrive(), program());
        QCOMPARE(drive()->itemText(drive()->count() - 1), expected::kOtherFolderEntry);
        QCOMPARE(messages(), QStringList());
    }
};

QTEST_MAIN(DriveMountTest)
#include "drive_mount_test.moc"
