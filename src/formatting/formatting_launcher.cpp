// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatting/formatting_launcher.h"

#include "formatting/module_process.h"
#include "platform/file_system.h"
#include "trap/error_trap.h"

namespace tolvarin {

// Serves the two formatting controls: the check box switches both lists on or off, and the button
// picks a utility by the system's major version, starts it and waits for it. Both handlers run
// their body under runTrapped and move `line` forward before each step, so an error report can
// name the step that failed. Keep each number with its step when steps are moved.
QString formatUtilityPath(const QString& programFolder, std::uint32_t majorVersion) {
    return programFolder + (majorVersion < 6 ? kFormatUtilityOld : kFormatUtilityNew);
}

void Check_Drive_Format_Click(int Check_Drive_Format, FormatLists& lists, Prompt& prompt) {
    int line = 1;
    runTrapped(prompt, kCheckDriveFormatPrefix, line, [&] {
        line = 2;
        if (Check_Drive_Format == 1) {
            line = 3;
            lists.setListLocked(FormatList::Combo_File_System, false);
            line = 4;
            lists.setListLocked(FormatList::Combo_Cluster_Size, false);
            line = 5;
            lists.setListEnabled(FormatList::Combo_File_System, true);
            line = 6;
            lists.setListEnabled(FormatList::Combo_Cluster_Size, true);
        } else {
            line = 8;
            lists.setListLocked(FormatList::Combo_File_System, true);
            line = 9;
            lists.setListLocked(FormatList::Combo_Cluster_Size, true);
            line = 10;
            lists.setListEnabled(FormatList::Combo_File_System, false);
            line = 11;
            lists.setListEnabled(FormatList::Combo_Cluster_Size, false);
        }
    });
}

void Command_Format_Click(const OSVERSIONINFO& osVersion_Info, const QString& programFolder,
                          FileSystem& fileSystem, Prompt& prompt) {
    int line = 1;
    runTrapped(prompt, kCommandFormatPrefix, line, [&] {
        line = 3;
        const QString path = formatUtilityPath(programFolder, osVersion_Info.dwMajorVersion);
        line = 4;
        if (fileSystem.FileExists(path)) {
            // Run_Process_And_Wait has a trap and a prefix of its own, so a failure in there is
            // reported under that name and this handler still ends normally.
            Run_Process_And_Wait(path, QString(), prompt);
        }
    });
}

}  // namespace tolvarin
