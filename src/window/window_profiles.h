// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace tolvarin {

// A profile's keys and their texts, as the command line names its options ("size", "passes",
// "precise-clock").
using ProfileKeys = std::vector<std::pair<QString, QString>>;

// Reads and checks the profile `path` as the command line does; nothing, with `error` saying
// why (naming the file, the line and the key), when it cannot be used.
using ProfileReader =
    std::function<std::optional<ProfileKeys>(const QString& path, QString* error)>;

// The "Профиль" list: the profiles (*.ini) of its folders, the user's own first, each under its
// name without ".ini"; a name already listed from an earlier folder is not listed again. It
// lists them anew whenever it opens, so that a profile saved meanwhile is there; no item is
// chosen at start, and the list shows its caption.
class ProfileComboBox final : public QComboBox {
    Q_OBJECT

public:
    ProfileComboBox(QStringList folders, QWidget* parent);
    // The folders' profiles anew, the chosen one kept chosen while it is there.
    void listProfiles();
    // The path of the chosen profile; empty while none is chosen.
    QString chosenPath() const;
    // Chooses the profile `path` (listed anew first), without telling of a choice.
    void choosePath(const QString& path);

protected:
    void showPopup() override;

private:
    QStringList folders_;
};

// What the window's controls (on `controls`, found by their names) hold, as a profile: the
// settings whose controls differ from their defaults, and the precise clock and the check of the
// copies when they are ticked, as the command line's options of the same run would be given.
ProfileKeys profileOfControls(const QWidget& controls);

// Fills the controls from `keys`: a setting, the precise clock and the check of the copies each
// take the profile's value, or their default where it has none, as a run of the profile on the
// command line would. Keys of options the window has no control for are passed over. False,
// with nothing filled and `error` saying why, when a value does not fit its control.
bool fillControlsFromProfile(QWidget& controls, const QString& path, const ProfileKeys& keys,
                             QString* error);

// Writes the profile `keys` to `path` (".ini" added when the name has no suffix) through the
// replacing writer; false with `error` saying why. `path` becomes the name written.
bool writeProfileFile(QString* path, const ProfileKeys& keys, QString* error);

}  // namespace tolvarin
