// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_profiles.h"

#include "engine/settings_table.h"
#include "language/user_language.h"
#include "platform/folder_files.h"
#include "platform/ini_file.h"
#include "platform/whole_file.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSet>

namespace tolvarin {

namespace {

// Serves both as the filter for listing and as the length cut from a file's name, so the two stay
// in step.
const QString kSuffix = QStringLiteral(".ini");

// The keys of the window's own boxes beside the settings: the command line's options of the
// same choices.
const QString kPreciseClockKey = QStringLiteral("precise-clock");
const QString kVerifyKey = QStringLiteral("verify");

// A setting's key: its command-line option's long name without the dashes.
QString keyOf(const SettingRow& row) {
    // Leading dashes go however many there are, while those inside stay: "--precise-clock" becomes
    // "precise-clock".
    QString option = QString::fromLatin1(row.option);
    while (option.startsWith(QLatin1Char('-'))) option.remove(0, 1);
    return option;
}

// A flag's value as the command line reads "--flag=VALUE" (the profile was checked already).
bool flagOn(const QString& value) {
    // A number is on when above zero, so "2" is on while "0" and "-1" are off. Otherwise only the
    // words below count, in either case; other text, the empty one included, is off.
    const QString word = value.trimmed().toLower();
    bool number = false;
    const qlonglong count = word.toLongLong(&number);
    if (number) return count > 0;
    return word == QLatin1String("true") || word == QLatin1String("on") ||
           word == QLatin1String("yes") || word == QLatin1String("enable") ||
           word == QLatin1String("t") || word == QLatin1String("y") || word == QLatin1String("+");
}

// The first of duplicate keys wins. The pointer leads into `keys` and lives no longer than they
// do; null means the key is absent, which differs from a key with an empty text.
const QString* valueOf(const ProfileKeys& keys, const QString& key) {
    for (const auto& [name, value] : keys) {
        if (name == key) return &value;
    }
    return nullptr;
}

// Null when no direct child has both this name and this type; a control nested in another
// container is not found, so callers check.
template <typename Widget>
Widget* controlNamed(const QWidget& controls, const char* name) {
    return controls.findChild<Widget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

ProfileComboBox::ProfileComboBox(QStringList folders, QWidget* parent)
    : QComboBox(parent), folders_(std::move(folders)) {
    // Qt shows the placeholder only while the current index is -1.
    setPlaceholderText(uiText("tolvarin::Form_Main", "Профиль"));
    listProfiles();
    setCurrentIndex(-1);
}

void ProfileComboBox::listProfiles() {
    // Read before clear(), which drops the items and the choice with them.
    const QString chosen = chosenPath();
    // Clearing and refilling move the current index; blocked signals keep listeners from taking
    // that for the user's choice.
    const QSignalBlocker quiet(this);
    clear();
    QSet<QString> names;
    for (const QString& folder : folders_) {
        for (const QString& path : filesInFolder(folder, kSuffix)) {
            QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            name.chop(kSuffix.size());
            // Folder order decides: the first file of a name hides its namesakes in later folders.
            if (names.contains(name)) continue;
            names.insert(name);
            addItem(name, path);
            setItemData(count() - 1, path, Qt::ToolTipRole);
        }
    }
    // Needed even when nothing was chosen, because QComboBox makes the first item added to an
    // empty list current. A chosen path that is gone gives -1 from findData.
    setCurrentIndex(chosen.isEmpty() ? -1 : findData(chosen));
}

QString ProfileComboBox::chosenPath() const { return currentData().toString(); }

void ProfileComboBox::choosePath(const QString& path) {
    listProfiles();
    const QSignalBlocker quiet(this);
    // The path must equal a listed one as text; one outside the folders, or hidden by an earlier
    // namesake, leaves nothing chosen.
    setCurrentIndex(findData(path));
}

void ProfileComboBox::showPopup() {
    listProfiles();
    QComboBox::showPopup();
}

ProfileKeys profileOfControls(const QWidget& controls) {
    ProfileKeys keys;
    for (const SettingRow& row : settingsTable()) {
        if (row.isCheckBox()) {
            const auto* box = controlNamed<QCheckBox>(controls, row.name);
            // "true" says the box is switched from its default, not that it is ticked: a box with
            // default 1 that is now unticked is written as "true" too.
            if (box != nullptr && (box->isChecked() ? 1 : 0) != row.defaultCheck) {
                keys.emplace_back(keyOf(row), QStringLiteral("true"));
            }
        } else if (const auto* text = controlNamed<QLineEdit>(controls, row.name)) {
            // Compared as text, so "010" is kept against a default of "10", and an emptied field
            // is kept as an empty value.
            if (text->text() != row.defaultValueText()) keys.emplace_back(keyOf(row), text->text());
        }
    }
    // These boxes have no row in the settings table; their default is unticked.
    for (const auto& [name, key] : {std::pair{"Check_Precise_Clock", kPreciseClockKey},
                                    std::pair{"Check_Verify", kVerifyKey}}) {
        const auto* box = controlNamed<QCheckBox>(controls, name);
        if (box != nullptr && box->isChecked()) keys.emplace_back(key, QStringLiteral("true"));
    }
    return keys;
}

bool fillControlsFromProfile(QWidget& controls, const QString& path, const ProfileKeys& keys,
                             QString* error) {
    // Looked at whole before anything is filled: a profile is taken all or not at all.
    for (const SettingRow& row : settingsTable()) {
        const QString* value = valueOf(keys, keyOf(row));
        // Only text settings with a positive maxLength are limited; zero or less means no limit
        // here.
        if (row.isCheckBox() || value == nullptr || row.maxLength <= 0 ||
            value->size() <= row.maxLength) {
            continue;
        }
        *error = uiText("tolvarin::Form_Main", "профиль %1, ключ %2: не более %3 знаков")
                     .arg(path, keyOf(row))
                     .arg(row.maxLength);
        return false;
    }
    for (const SettingRow& row : settingsTable()) {
        const QString* value = valueOf(keys, keyOf(row));
        if (row.isCheckBox()) {
            if (auto* box = controlNamed<QCheckBox>(controls, row.name)) {
                const bool given = value != nullptr && flagOn(*value);
                // The reverse of profileOfControls: a flag that is on flips the default, so
                // default 1 gives 1 - 1 = 0, unticked. A missing flag or one that is off gives the
                // default.
                box->setChecked((given ? 1 - row.defaultCheck : row.defaultCheck) == 1);
            }
        } else if (auto* text = controlNamed<QLineEdit>(controls, row.name)) {
            // A key with an empty value empties the field; only a missing key brings the default
            // back.
            text->setText(value != nullptr ? *value : row.defaultValueText());
        }
    }
    for (const auto& [name, key] : {std::pair{"Check_Precise_Clock", kPreciseClockKey},
                                    std::pair{"Check_Verify", kVerifyKey}}) {
        if (auto* box = controlNamed<QCheckBox>(controls, name)) {
            const QString* value = valueOf(keys, key);
            box->setChecked(value != nullptr && flagOn(*value));
        }
    }
    return true;
}

bool writeProfileFile(QString* path, const ProfileKeys& keys, QString* error) {
    const QString name = path->mid(path->lastIndexOf(QLatin1Char('/')) + 1);
    // Only the last part of the path is searched for a dot: "my.dir/fast" becomes
    // "my.dir/fast.ini", while "fast.txt" stays. The caller's path is changed here already, so it
    // carries the suffix even if a later step fails.
    if (!name.contains(QLatin1Char('.'))) *path += kSuffix;
    if (const std::optional<OutputPathProblem> problem = outputPathProblem(*path)) {
        *error = uiText(kOutputPathContext, problem->text).arg(problem->subject);
        return false;
    }
    // The bytes are complete before the target is opened for writing, so a failure here leaves an
    // existing profile as it was.
    const std::optional<QByteArray> bytes = iniFileBytes(keys);
    if (!bytes) {
        *error = uiText("tolvarin::Form_Main", "нет временного файла для профиля");
        return false;
    }
    return writeWholeFile(*path, *bytes, error);
}

}  // namespace tolvarin
