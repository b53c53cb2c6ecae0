// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/run_settings.h"

#include <QString>

#include <string_view>
#include <vector>

namespace tolvarin {

// One setting of a run, as every front-end shows it and takes it: the window builds its text
// box or check box from the row, the command line its option, and RunSettings its default.
// Texts are UTF-8.
struct SettingRow {
    // The control's object name, which is also the RunSettings field's name.
    const char* name = "";
    // The setting's key among the typed settings of a result document ("files_portion"); also
    // the CSV's column and the option registry's key.
    const char* documentKey = "";
    // The field a text box fills, or nullptr for a check box.
    QString RunSettings::*textField = nullptr;
    // The field a check box fills with 1 (checked) or 0, or nullptr for a text box.
    int RunSettings::*checkField = nullptr;
    const char* defaultText = "";  // a text box's text at start
    int defaultCheck = 0;          // a check box's value at start
    // A text box's label, which stands beside it; a check box carries its caption itself.
    const char* labelName = nullptr;
    const char* caption = "";  // the label's or the check box's text
    const char* toolTip = "";  // on the label or the check box; empty for none
    int maxLength = 0;         // the most characters the text takes; 0 for any number
    // The command-line option. A text's option takes the text; a check box's flag turns the
    // default around, so a box that starts checked has a "--no-…" flag.
    const char* option = "";
    const char* help = "";

    bool isCheckBox() const { return checkField != nullptr; }
    QString defaultValueText() const { return QString::fromUtf8(defaultText); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString toolTipText() const { return QString::fromUtf8(toolTip); }
};

// The translation context of the table's captions, tooltips and help texts.
inline constexpr char kSettingsTableContext[] = "tolvarin::SettingsTable";

// Every setting of a run but the drive, in the order of RunSettings' fields; the command line
// lists its options in this order. A new setting is one more row here and its field.
const std::vector<SettingRow>& settingsTable();

// The row named `name`; throws std::out_of_range for a name that is no setting.
const SettingRow& settingRow(std::string_view name);

// The row whose document key is `key`; nullptr for a key that is no setting of the table (the
// drive, or a key of a later program's document).
const SettingRow* settingOfDocumentKey(std::string_view key);

}  // namespace tolvarin
