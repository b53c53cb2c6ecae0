// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/settings_table.h"

#include <QtGlobal>

#include <stdexcept>
#include <string>

namespace tolvarin {

namespace {

// Describes the settings of a run as rows of one table and gives the lookups and the defaults that
// rest on it. Two helpers build the rows, one for text boxes and one for check boxes, and each
// sets only its own kind of field pointer, which is how isCheckBox() tells them apart later. The
// table is built on the first call of settingsTable() and then shared by the two searches and by
// the RunSettings constructor, which writes the default of each row through the row's member
// pointer.
SettingRow textSetting(const char* name, const char* documentKey, QString RunSettings::*field,
                       const char* defaultText, const char* labelName, const char* caption,
                       const char* toolTip, int maxLength, const char* option, const char* help) {
    // Starts from the defaults of SettingRow, so checkField stays nullptr and isCheckBox() returns
    // false for this row.
    SettingRow row;
    // The row keeps the pointers and copies no characters, so the arguments must outlive the
    // table; string literals do.
    row.name = name;
    row.documentKey = documentKey;
    row.textField = field;
    row.defaultText = defaultText;
    row.labelName = labelName;
    row.caption = caption;
    row.toolTip = toolTip;
    row.maxLength = maxLength;
    row.option = option;
    row.help = help;
    return row;
}

// The counterpart for check boxes: textField and labelName stay nullptr, since the caption belongs
// to the box itself, and maxLength stays 0.
SettingRow checkSetting(const char* name, const char* documentKey, int RunSettings::*field,
                        int defaultCheck, const char* caption, const char* toolTip,
                        const char* option, const char* help) {
    SettingRow row;
    row.name = name;
    row.documentKey = documentKey;
    // This must not be nullptr: the row would then count as a text box, and the RunSettings
    // constructor would write through its null textField.
    row.checkField = field;
    // Decides the sense of the option too: Check_Folder_Erase starts at 1 and so has
    // "--no-folder-erase", while Check_Log_Erase starts at 0 and has "--log-erase".
    row.defaultCheck = defaultCheck;
    row.caption = caption;
    row.toolTip = toolTip;
    row.option = option;
    row.help = help;
    return row;
}

// The value SettingRow::maxLength takes for "no limit"; among the text rows only Text_Combination
// sets a real one, 8 characters for the 8 bits of a byte.
constexpr int kAnyLength = 0;

}  // namespace

// Captions, tooltips and help are marked for translation; the front-ends show them through
// uiText(kSettingsTableContext, …), and the window shows them in Russian, byte for byte, by
// default.
const std::vector<SettingRow>& settingsTable() {
    // A static inside the function is built on first use, so a RunSettings made during the
    // start-up of another source file still finds the table filled. Nothing in the initializer may
    // create a RunSettings, because its constructor would come back here while the table is still
    // being built; the member pointers need no object. QT_TRANSLATE_NOOP only marks a text and
    // yields it unchanged, and its context literal must stay equal to kSettingsTableContext, or
    // lookups under that context will not find the translation.
    static const std::vector<SettingRow> rows = {
        textSetting("Text_Combination", "combination", &RunSettings::Text_Combination, "10100101",
                    "Label_Combination",
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Биты в байте файла"),
                    QT_TRANSLATE_NOOP(
                        "tolvarin::SettingsTable",
                        "Формирование байта для тестового файла. Предполагается противодействие "
                        "механизмам кеширования данных ОС."),
                    8, "--combination",
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable",
                                      "биты байта заполнения (не более 8 знаков)")),
        textSetting(
            "Text_Size", "size", &RunSettings::Text_Size, "512", "Label_Size",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Размер файла, байтов"),
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable",
                              "Размер тестового файла в байтах. Сохраняется в директории ПО."),
            kAnyLength, "--size",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "размер исходного файла в байтах")),
        textSetting(
            "Text_Files_Portion", "files_portion", &RunSettings::Text_Files_Portion, "10000",
            "Label_Files_Portion",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Файлов в порции (>=10000 или =1)"),
            QT_TRANSLATE_NOOP(
                "tolvarin::SettingsTable",
                "Количество файлов, в рамках которого идет оценка времени записи на носитель. "
                "Оптимальное значение - 10000, т.к. при 200-300тыс. файлов NTFS начинает "
                "тормозить."),
            kAnyLength, "--files-portion",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "файлов в порции (>=10000 или =1)")),
        textSetting("Text_Portion_Count", "portion_count", &RunSettings::Text_Portion_Count, "20",
                    "Label_Count",
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Порций в проходе (от 3)"),
                    QT_TRANSLATE_NOOP(
                        "tolvarin::SettingsTable",
                        "Количество оцениваемых порций файлов для расчета усредненного времени их "
                        "записи. Первая порция всегда игнорируется как технически проблемная."),
                    kAnyLength, "--portion-count",
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "порций в проходе (от 3)")),
        textSetting("Text_Measurement_Count", "passes", &RunSettings::Text_Measurement_Count, "16",
                    "Label_Measurement_Count",
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Проходов (от 10)"),
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable",
                                      "Сколько раз будет записана каждая порция файлов."),
                    kAnyLength, "--passes",
                    QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "проходов (советуется от 10)")),
        textSetting(
            "Text_Portion_Difference_Max", "max_difference",
            &RunSettings::Text_Portion_Difference_Max, "2", "Label_Portion_Difference_Max",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Макс. разница порций, сек"),
            QT_TRANSLATE_NOOP(
                "tolvarin::SettingsTable",
                "Если в рамках порций с одинаковым номером фиксируется большая дельта по "
                "времени записи - будет выдана информация в окно результатов."),
            kAnyLength, "--max-difference",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable",
                              "наибольшая допустимая разница порции между проходами, секунд")),
        checkSetting("Check_Folder_Const", "folder_const", &RunSettings::Check_Folder_Const, 0,
                     QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Постоянная папка результатов"),
                     QT_TRANSLATE_NOOP(
                         "tolvarin::SettingsTable",
                         "Для предотвращения какого-либо кеширования данных, данную опцию лучше не "
                         "включать."),
                     "--folder-const",
                     QT_TRANSLATE_NOOP("tolvarin::SettingsTable",
                                       "одна постоянная папка результатов для всех проходов")),
        checkSetting(
            "Check_Folder_Erase", "folder_erase", &RunSettings::Check_Folder_Erase, 1,
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Очищать после прохода"),
            QT_TRANSLATE_NOOP(
                "tolvarin::SettingsTable",
                "Желательная опция, т.к. NTFS начинает тормозить при достижении 200-300тыс. "
                "файлов в папке."),
            "--no-folder-erase",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable",
                              "не очищать папку результатов после прохода")),
        checkSetting(
            "Check_Log_Erase", "log_erase", &RunSettings::Check_Log_Erase, 0,
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Очищать лог при создании файлов"), "",
            "--log-erase",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "переписывать лог, а не дописывать")),
        checkSetting(
            "Check_Log_Full", "log_full", &RunSettings::Check_Log_Full, 1,
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Подробный лог"),
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "Рекомендуется при ознакомлении с ПО."),
            "--no-log-full",
            QT_TRANSLATE_NOOP("tolvarin::SettingsTable", "без подробных строк в логе")),
    };
    // The vector is const and lives until the program ends, so references and pointers to its rows
    // stay valid for callers to keep.
    return rows;
}

// Searches by the control's name, not by the document key: "Text_Files_Portion" finds its row,
// while "files_portion" throws.
const SettingRow& settingRow(std::string_view name) {
    for (const SettingRow& row : settingsTable()) {
        // With a string_view on one side this compares characters; two plain char pointers would
        // compare addresses.
        if (name == row.name) return row;
    }
    // The name is copied into a std::string because it need not end in NUL and must outlast the
    // caller's view inside the exception.
    throw std::out_of_range("no setting named " + std::string(name));
}

// Searches by document key: "passes" leads to the row of Text_Measurement_Count. Unlike settingRow
// it reports an unknown key by its result, so callers must test for nullptr before using the row.
const SettingRow* settingOfDocumentKey(std::string_view key) {
    for (const SettingRow& row : settingsTable()) {
        // The loop variable is a reference, so this is the address of the row in the table and not
        // of a local copy.
        if (key == row.documentKey) return &row;
    }
    return nullptr;
}

// The defaults stand in the table only; a fresh RunSettings takes them from there.
RunSettings::RunSettings() {
    // Sets only the fields that have a row; a field without one, such as the drive, keeps what its
    // own declaration gives it.
    for (const SettingRow& row : settingsTable()) {
        // Just one of the two member pointers is set in a row, and writing through the null one is
        // undefined, so the kind has to be tested first.
        if (row.isCheckBox()) {
            this->*row.checkField = row.defaultCheck;
        } else {
            // Makes a QString from the UTF-8 default; for Text_Size the field starts as the text
            // "512", not as a number.
            this->*row.textField = row.defaultValueText();
        }
    }
}

}  // namespace tolvarin
