#pragma once

#include <QString>

namespace tolvarin {

// The values one run takes from the window, each field named as its control, held as typed.
// Texts become numbers only at the steps that read them, so a bad text fails exactly there.
struct RunSettings {
    QString Text_Combination = QStringLiteral("10100101");
    QString Text_Size = QStringLiteral("512");
    QString Text_Files_Portion = QStringLiteral("10000");
    QString Text_Portion_Count = QStringLiteral("20");
    QString Text_Measurement_Count = QStringLiteral("16");
    QString Text_Portion_Difference_Max = QStringLiteral("2");
    int Check_Folder_Const = 0;
    int Check_Folder_Erase = 1;
    int Check_Log_Erase = 0;
    int Check_Log_Full = 1;
    // The drive's text: the mount point (or chosen folder) that receives the copies.
    QString Drive = QStringLiteral("/");
};

// The window-level mode flags, false at start; only the presets set and clear them.
struct ModeFlags {
    bool testMany_Mode = false;  // series mode
    bool test20GB_Mode = false;  // large-file mode
};

}  // namespace tolvarin
