#include "window/drive_selector.h"

#include "platform/mounts.h"

#include <QDir>
#include <QSignalBlocker>

namespace tolvarin {

const QString DriveSelector::kOtherFolderEntry = QStringLiteral("Другая папка…");

DriveSelector::DriveSelector(std::function<QString()> chooseFolder, QWidget* parent)
    : QComboBox(parent), chooseFolder_(std::move(chooseFolder)) {
    setEditable(false);
    {
        const QSignalBlocker blocker(this);
        for (const MountedDrive& drive : listMountedDrives()) {
            const QString text = drive.label.isEmpty() ? drive.mountPoint
                                                       : drive.mountPoint + QStringLiteral(" [") +
                                                             drive.label + QLatin1Char(']');
            addItem(text, drive.mountPoint);
        }
        if (indexOfDrive(QStringLiteral("/")) < 0) insertItem(0, QStringLiteral("/"), "/");
        addItem(kOtherFolderEntry);
        // The list starts on the drive that holds the current folder; that is no change.
        const QString current = mountPointHolding(QDir::currentPath());
        int index = indexOfDrive(current);
        if (index < 0) index = indexOfDrive(QStringLiteral("/"));
        setCurrentIndex(index);
        shownIndex_ = index;
    }
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DriveSelector::onIndexChanged);
}

QString DriveSelector::currentDrive() const { return currentData().toString(); }

QStringList DriveSelector::drives() const {
    QStringList result;
    for (int i = 0; i < otherFolderIndex(); ++i) result.append(itemData(i).toString());
    return result;
}

int DriveSelector::indexOfDrive(const QString& drive) const {
    for (int i = 0; i < count(); ++i) {
        const QVariant data = itemData(i);
        if (data.isValid() && data.toString() == drive) return i;
    }
    return -1;
}

void DriveSelector::setCurrentDrive(const QString& drive) {
    int index = indexOfDrive(drive);
    if (index < 0) {
        const QSignalBlocker blocker(this);
        index = otherFolderIndex();
        insertItem(index, drive, drive);
        // Inserting before the current item moves it; keep what is shown in step.
        if (shownIndex_ >= index) ++shownIndex_;
        setCurrentIndex(shownIndex_);
    }
    setCurrentIndex(index);
}

void DriveSelector::addFolderDrive(const QString& folder) {
    QString clean = QDir::cleanPath(folder);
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
    shownIndex_ = index;
    emit driveChanged();
}

}  // namespace tolvarin
