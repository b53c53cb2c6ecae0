// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system_version.h"
#include "trap/prompt.h"

#include <QString>

#include <cstdint>

namespace tolvarin {

class FileSystem;

inline const QString kCheckDriveFormatPrefix =
    QStringLiteral("Ошибка функции Check_Drive_Format_Click №");
inline const QString kCommandFormatPrefix = QStringLiteral("Ошибка функции Command_Format_Click №");

inline const QString kFormatUtilityOld = QStringLiteral("/format_xp.com");
inline const QString kFormatUtilityNew = QStringLiteral("/format_7.com");

// The two drop-down lists that the formatting check box unlocks.
enum class FormatList { Combo_File_System, Combo_Cluster_Size };

// The window's side of the lists: a locked list keeps its item but refuses the user's changes, a
// disabled one is greyed and takes no input.
class FormatLists {
public:
    virtual ~FormatLists() = default;
    virtual void setListLocked(FormatList list, bool locked) = 0;
    virtual void setListEnabled(FormatList list, bool enabled) = 0;
};

// The utility that suits the system: "format_xp.com" below major version 6, else "format_7.com",
// in the program folder.
QString formatUtilityPath(const QString& programFolder, std::uint32_t majorVersion);

// Click of the formatting check box: value 1 unlocks and then enables both lists, any other
// value locks and then disables them.
void Check_Drive_Format_Click(int Check_Drive_Format, FormatLists& lists, Prompt& prompt);

// Click of the formatting button: starts the utility that suits the system and returns when it has
// ended; a missing utility starts nothing and shows nothing.
void Command_Format_Click(const OSVERSIONINFO& osVersion_Info, const QString& programFolder,
                          FileSystem& fileSystem, Prompt& prompt);

}  // namespace tolvarin
