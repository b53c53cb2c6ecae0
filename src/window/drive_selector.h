#pragma once

#include <QComboBox>
#include <QString>

#include <functional>

namespace tolvarin {

// The drive list: the mounted file systems by mount point and label, any folders the user added
// as drives of their own, and a last entry that asks for such a folder. The drive's text is the
// mount point (or the folder).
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
    // Adds a folder as a drive of its own (or finds it when listed) and selects it.
    void addFolderDrive(const QString& folder);
    // The drives' texts, in list order, without the last entry.
    QStringList drives() const;

signals:
    // The current drive changed, by the user or by the program.
    void driveChanged();

private:
    int indexOfDrive(const QString& drive) const;
    int otherFolderIndex() const { return count() - 1; }
    void onIndexChanged(int index);
    void selectQuietly(int index);

    std::function<QString()> chooseFolder_;
    int shownIndex_ = -1;
};

}  // namespace tolvarin
