#include "engine/settings_table.h"

#include <stdexcept>
#include <string>

namespace tolvarin {

namespace {

SettingRow textSetting(const char* name, QString RunSettings::*field, const char* defaultText,
                       const char* labelName, const char* caption, const char* toolTip,
                       int maxLength, const char* option, const char* help) {
    SettingRow row;
    row.name = name;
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

SettingRow checkSetting(const char* name, int RunSettings::*field, int defaultCheck,
                        const char* caption, const char* toolTip, const char* option,
                        const char* help) {
    SettingRow row;
    row.name = name;
    row.checkField = field;
    row.defaultCheck = defaultCheck;
    row.caption = caption;
    row.toolTip = toolTip;
    row.option = option;
    row.help = help;
    return row;
}

constexpr int kAnyLength = 0;

}  // namespace

const std::vector<SettingRow>& settingsTable() {
    static const std::vector<SettingRow> rows = {
        textSetting("Text_Combination", &RunSettings::Text_Combination, "10100101",
                    "Label_Combination", "Биты в байте файла",
                    "Формирование байта для тестового файла. Предполагается противодействие "
                    "механизмам кеширования данных ОС.",
                    8, "--combination", "bits of the fill byte (at most 8 characters)"),
        textSetting("Text_Size", &RunSettings::Text_Size, "512", "Label_Size",
                    "Размер файла, байтов",
                    "Размер тестового файла в байтах. Сохраняется в директории ПО.", kAnyLength,
                    "--size", "size of the source file in bytes"),
        textSetting("Text_Files_Portion", &RunSettings::Text_Files_Portion, "10000",
                    "Label_Files_Portion", "Файлов в порции (>=10000 или =1)",
                    "Количество файлов, в рамках которого идет оценка времени записи на носитель. "
                    "Оптимальное значение - 10000, т.к. при 200-300тыс. файлов NTFS начинает "
                    "тормозить.",
                    kAnyLength, "--files-portion", "files per portion (>=10000 or =1)"),
        textSetting("Text_Portion_Count", &RunSettings::Text_Portion_Count, "20", "Label_Count",
                    "Порций в проходе (от 3)",
                    "Количество оцениваемых порций файлов для расчета усредненного времени их "
                    "записи. Первая порция всегда игнорируется как технически проблемная.",
                    kAnyLength, "--portion-count", "portions per pass (from 3)"),
        textSetting("Text_Measurement_Count", &RunSettings::Text_Measurement_Count, "16",
                    "Label_Measurement_Count", "Проходов (от 10)",
                    "Сколько раз будет записана каждая порция файлов.", kAnyLength, "--passes",
                    "passes (from 10 advised)"),
        textSetting("Text_Portion_Difference_Max", &RunSettings::Text_Portion_Difference_Max, "2",
                    "Label_Portion_Difference_Max", "Макс. разница порций, сек",
                    "Если в рамках порций с одинаковым номером фиксируется большая дельта по "
                    "времени записи - будет выдана информация в окно результатов.",
                    kAnyLength, "--max-difference",
                    "largest tolerated difference of a portion between passes, seconds"),
        checkSetting("Check_Folder_Const", &RunSettings::Check_Folder_Const, 0,
                     "Постоянная папка результатов",
                     "Для предотвращения какого-либо кеширования данных, данную опцию лучше не "
                     "включать.",
                     "--folder-const", "one fixed destination folder for all passes"),
        checkSetting("Check_Folder_Erase", &RunSettings::Check_Folder_Erase, 1,
                     "Очищать после прохода",
                     "Желательная опция, т.к. NTFS начинает тормозить при достижении 200-300тыс. "
                     "файлов в папке.",
                     "--no-folder-erase", "keep the destination folder after a pass"),
        checkSetting("Check_Log_Erase", &RunSettings::Check_Log_Erase, 0,
                     "Очищать лог при создании файлов", "", "--log-erase",
                     "rewrite the log file instead of appending"),
        checkSetting("Check_Log_Full", &RunSettings::Check_Log_Full, 1, "Подробный лог",
                     "Рекомендуется при ознакомлении с ПО.", "--no-log-full",
                     "leave out the detailed lines"),
    };
    return rows;
}

const SettingRow& settingRow(std::string_view name) {
    for (const SettingRow& row : settingsTable()) {
        if (name == row.name) return row;
    }
    throw std::out_of_range("no setting named " + std::string(name));
}

// The defaults stand in the table only; a fresh RunSettings takes them from there.
RunSettings::RunSettings() {
    for (const SettingRow& row : settingsTable()) {
        if (row.isCheckBox()) {
            this->*row.checkField = row.defaultCheck;
        } else {
            this->*row.textField = row.defaultValueText();
        }
    }
}

}  // namespace tolvarin
