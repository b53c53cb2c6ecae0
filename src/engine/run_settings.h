// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// The values one run takes from its front-end, each field named as its control, held as typed.
// Texts become numbers only at the steps that read them, so a bad text fails exactly there.
// A fresh value holds every setting's default, as the settings table gives it.
struct RunSettings {
    RunSettings();

    QString Text_Combination;
    QString Text_Size;
    QString Text_Files_Portion;
    QString Text_Portion_Count;
    QString Text_Measurement_Count;
    QString Text_Portion_Difference_Max;
    int Check_Folder_Const{};
    int Check_Folder_Erase{};
    int Check_Log_Erase{};
    int Check_Log_Full{};
    // The drive's text: the mount point (or chosen folder) that receives the copies. It is chosen
    // from the machine's mounts rather than typed, so each front-end finds its own start value.
    QString Drive = QStringLiteral("/");
};

// The window-level mode flags, false at start; only the presets set and clear them.
struct ModeFlags {
    bool testMany_Mode = false;  // series mode
    bool test20GB_Mode = false;  // large-file mode
};

}  // namespace tolvarin
