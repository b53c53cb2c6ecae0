// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mounts.h"

#include <QComboBox>
#include <QString>

#include <functional>
#include <optional>

namespace tolvarin {

class MountTableWatcher;

// The drive list: the mounted file systems by mount point and label, any folders the user added
// as drives of their own, and a last entry that asks for such a folder. The drive's text is the
// mount point (or the folder). The list follows the mount table: a drive mounted after start
// appears, one unmounted goes.
class DriveSelector final : public QComboBox {
    Q_OBJECT

public:
    static const QString kOtherFolderEntry;

    // `chooseFolder` asks the user for a folder; an empty answer means the user cancelled.
    explicit DriveSelector(std::function<QString()> chooseFolder, QWidget* parent = nullptr);

    // The current drive's text.
    QString currentDrive() const;
    // Makes `drive` the current drive, adding it as a folder drive when it is not listed. Raises
    // driveChanged() when the current drive changes.
    void setCurrentDrive(const QString& drive);
    // Adds a folder as a drive of its own (or finds it when listed) and selects it. The folder
    // is taken on the mount it is on now.
    void addFolderDrive(const QString& folder);
    // The drives' texts, in list order, without the last entry.
    QStringList drives() const;

    // False once the current drive has left the file system it was chosen on: a drive of the
    // mount list is no longer mounted where it was when chosen, or a folder drive that is there
    // now lies on another mount. Writing there would land on a file system the user never chose.
    bool currentDriveOnItsMount() const;

    // Lists the mounts anew, keeping the folder drives and the current drive. A current drive
    // that is no longer on its mount raises driveChanged(), so that the guard judges it. Waits
    // while the list is disabled (during a run) and comes once it is enabled again.
    void refreshDrives();

signals:
    // The current drive changed, by the user or by the program.
    void driveChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    int indexOfDrive(const QString& drive) const;
    int otherFolderIndex() const { return count() - 1; }
    void onIndexChanged(int index);
    void selectQuietly(int index);
    void insertMount(int index, const MountedDrive& drive);
    void insertFolder(int index, const QString& folder);
    // Takes the item at `index` as the drive the user chose, on the mount it is listed with.
    void takeAsChosen(int index);

    std::function<QString()> chooseFolder_;
    int shownIndex_ = -1;
    // The mount the current drive was on when it was chosen; empty when nothing was known.
    std::optional<MountIdentity> chosenMount_;
    bool chosenIsMountPoint_ = false;
    bool refreshPending_ = false;
    MountTableWatcher* watcher_ = nullptr;  // a child of this list
};

}  // namespace tolvarin
