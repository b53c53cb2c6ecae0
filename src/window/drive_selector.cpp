// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/drive_selector.h"

#include "language/user_language.h"
#include "platform/drive_facts.h"
#include "platform/mount_table_watcher.h"
#include "platform/paths.h"
#include "window/drive_tool_tip.h"

#include <QDir>
#include <QEvent>
#include <QSignalBlocker>

#include <vector>

namespace tolvarin {

namespace {

// What an item holds besides its text.
enum ItemRole : int {
    kDriveRole = Qt::UserRole,  // the drive's text
    kFolderRole,                // true: a folder the user added; false: a mount of the table
    kMountIdRole,               // the mount it was listed or added on, when known
    kDeviceRole,
    kGoneRole,  // a mount that has left the table, listed only while it is the current drive
};

QString mountText(const MountedDrive& drive) {
    if (drive.label.isEmpty()) return drive.mountPoint;
    return drive.mountPoint + QStringLiteral(" [") + drive.label + QLatin1Char(']');
}

void setIdentity(QComboBox& list, int index, const std::optional<MountIdentity>& identity) {
    list.setItemData(index, identity ? QVariant(qulonglong(identity->mountId)) : QVariant(),
                     kMountIdRole);
    list.setItemData(index, identity ? QVariant(qulonglong(identity->device)) : QVariant(),
                     kDeviceRole);
}

// The drive's file system and device, as they are now, on hovering its item.
void setDriveToolTip(QComboBox& list, int index, const QString& drive) {
    list.setItemData(index, driveToolTip(probeDrive(drive)), Qt::ToolTipRole);
}

std::optional<MountIdentity> identityAt(const QComboBox& list, int index) {
    const QVariant mountId = list.itemData(index, kMountIdRole);
    if (!mountId.isValid()) return std::nullopt;
    return MountIdentity{mountId.toULongLong(), list.itemData(index, kDeviceRole).toULongLong()};
}

}  // namespace

const QString DriveSelector::kOtherFolderEntry = QStringLiteral("Другая папка…");

namespace {
// The last entry in the language in use; kOtherFolderEntry in Russian.
QString otherFolderEntry() { return uiText("tolvarin::DriveSelector", "Другая папка…"); }
}  // namespace

DriveSelector::DriveSelector(std::function<QString()> chooseFolder, QWidget* parent)
    : QComboBox(parent), chooseFolder_(std::move(chooseFolder)) {
    setEditable(false);
    {
        const QSignalBlocker blocker(this);
        for (const MountedDrive& drive : listMountedDrives()) insertMount(count(), drive);
        if (indexOfDrive(QStringLiteral("/")) < 0) {
            insertMount(0, MountedDrive{QStringLiteral("/"), QString(), QString(), std::nullopt});
        }
        addItem(otherFolderEntry());
        // The list starts on the drive that holds the current folder; that is no change.
        const QString current = mountPointHolding(currentFolder());
        int index = indexOfDrive(current);
        if (index < 0) index = indexOfDrive(QStringLiteral("/"));
        setCurrentIndex(index);
        shownIndex_ = index;
        takeAsChosen(index);
    }
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DriveSelector::onIndexChanged);
    watcher_ = new MountTableWatcher(this);
    connect(watcher_, &MountTableWatcher::changed, this, &DriveSelector::refreshDrives);
}

QString DriveSelector::currentDrive() const { return currentData(kDriveRole).toString(); }

QStringList DriveSelector::drives() const {
    QStringList result;
    for (int i = 0; i < otherFolderIndex(); ++i) result.append(itemData(i, kDriveRole).toString());
    return result;
}

int DriveSelector::indexOfDrive(const QString& drive) const {
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i, kDriveRole);
        if (data.isValid() && data.toString() == drive) return i;
    }
    return -1;
}

void DriveSelector::insertMount(int index, const MountedDrive& drive) {
    insertItem(index, mountText(drive), drive.mountPoint);
    setItemData(index, false, kFolderRole);
    setIdentity(*this, index, drive.identity);
    setDriveToolTip(*this, index, drive.mountPoint);
}

void DriveSelector::insertFolder(int index, const QString& folder) {
    insertItem(index, folder, folder);
    setItemData(index, true, kFolderRole);
    setIdentity(*this, index, mountIdentityOf(folder));
    setDriveToolTip(*this, index, folder);
}

void DriveSelector::takeAsChosen(int index) {
    chosenMount_ = identityAt(*this, index);
    chosenIsMountPoint_ = !itemData(index, kFolderRole).toBool();
}

void DriveSelector::setCurrentDrive(const QString& drive) {
    int index = indexOfDrive(drive);
    if (index < 0) {
        const QSignalBlocker blocker(this);
        index = otherFolderIndex();
        insertFolder(index, drive);
        // Inserting before the current item moves it; keep what is shown in step.
        if (shownIndex_ >= index) ++shownIndex_;
        setCurrentIndex(shownIndex_);
    }
    setCurrentIndex(index);
}

void DriveSelector::addFolderDrive(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    // Chosen again, a folder drive is taken on the mount it is on now.
    const int listed = indexOfDrive(clean);
    if (listed >= 0 && itemData(listed, kFolderRole).toBool()) {
        setIdentity(*this, listed, mountIdentityOf(clean));
        setDriveToolTip(*this, listed, clean);
        if (listed == shownIndex_) takeAsChosen(listed);
    }
    setCurrentDrive(clean);
}

void DriveSelector::selectQuietly(int index) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void DriveSelector::onIndexChanged(int index) {
    if (index == otherFolderIndex() && index >= 0) {
        // The last entry is no drive: it asks for a folder, and the list shows the old drive
        // again until a folder has been chosen.
        selectQuietly(shownIndex_);
        const QString folder = chooseFolder_ ? chooseFolder_() : QString();
        if (!folder.isEmpty()) addFolderDrive(folder);
        return;
    }
    if (index == shownIndex_) return;
    const int left = shownIndex_;
    shownIndex_ = index;
    takeAsChosen(index);
    if (left >= 0 && left < otherFolderIndex() && itemData(left, kGoneRole).toBool()) {
        const QSignalBlocker blocker(this);
        removeItem(left);
        if (shownIndex_ > left) --shownIndex_;
    }
    emit driveChanged();
}

bool DriveSelector::currentDriveOnItsMount() const {
    if (!chosenMount_) return true;
    const QString drive = currentDrive();
    if (chosenIsMountPoint_) return stillMountedAt(drive, *chosenMount_);
    // A folder that is gone is the run's to report; one that is there must be where it was.
    const std::optional<MountIdentity> now = mountIdentityOf(drive);
    return !now || *now == *chosenMount_;
}

void DriveSelector::refreshDrives() {
    if (!isEnabled()) {
        refreshPending_ = true;
        return;
    }
    refreshPending_ = false;
    {
        const QSignalBlocker blocker(this);
        using Item = QMap<int, QVariant>;
        const auto itemAt = [this](int index) {
            return model()->itemData(model()->index(index, 0));
        };
        const auto append = [this](const Item& item) {
            addItem(QString());
            model()->setItemData(model()->index(count() - 1, 0), item);
        };
        const QString current = currentDrive();
        Item currentItem;
        std::vector<Item> folders;
        for (int i = 0; i < otherFolderIndex(); ++i) {
            if (itemData(i, kFolderRole).toBool()) folders.push_back(itemAt(i));
            if (i == currentIndex()) currentItem = itemAt(i);
        }

        clear();
        for (const MountedDrive& drive : listMountedDrives()) insertMount(count(), drive);
        for (const Item& folder : folders) {
            if (indexOfDrive(folder.value(kDriveRole).toString()) < 0) append(folder);
        }
        int index = indexOfDrive(current);
        if (index < 0 && !currentItem.isEmpty()) {
            // The current drive's mount has left the table: it stays, as it was, until the
            // guard has moved off it.
            append(currentItem);
            index = count() - 1;
            setItemData(index, true, kGoneRole);
        }
        addItem(otherFolderEntry());
        setCurrentIndex(index);
        shownIndex_ = index;
    }
    if (!currentDriveOnItsMount()) emit driveChanged();
}

void DriveSelector::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled() && refreshPending_) {
        // After the enabling, not inside it: the guard this may raise shows a message box.
        QMetaObject::invokeMethod(this, &DriveSelector::refreshDrives, Qt::QueuedConnection);
    }
}

}  // namespace tolvarin
