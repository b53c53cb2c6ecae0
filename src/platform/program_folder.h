// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace tolvarin {

// The folder of the running executable, without a trailing separator.
QString executableFolder();

// This user's home folder: $HOME, else the home of the user's account; "" when neither is known.
QString homeFolder();

// Where the program keeps its files. Both without a trailing separator, "" for the root.
struct ProgramFolders {
    QString folder;         // Лог.txt, File.20GB and the formatting utilities
    QString scratchFolder;  // File.tmp, the source file a run writes and deletes

    bool operator==(const ProgramFolders& other) const {
        return folder == other.folder && scratchFolder == other.scratchFolder;
    }
};

// What the default program folders depend on, as the process finds it.
struct ProgramFolderSurroundings {
    QString executableFolder;
    bool executableFolderWritable = false;  // this user may create files there
    QString dataHome;                       // $XDG_DATA_HOME as set, possibly empty
    QString cacheHome;                      // $XDG_CACHE_HOME as set, possibly empty
    QString home;                           // $HOME, else the home of the user's account
};

ProgramFolderSurroundings programFolderSurroundings();

// The folders a program uses when the user names none: the executable's folder while this user
// may write there (a build tree, a portable copy, root's installed copy); otherwise
// $XDG_DATA_HOME/tolvarin (~/.local/share/tolvarin) for the log and the large file and
// $XDG_CACHE_HOME/tolvarin (~/.cache/tolvarin) for the source file. A variable that is unset,
// empty or not an absolute path counts as unset, as the XDG base directory rules have it.
ProgramFolders defaultProgramFolders(const ProgramFolderSurroundings& surroundings);

// Makes `folder` a folder of this user's own: creates it and any missing parent with mode 0700,
// then looks at what the name holds without following it. Returns 0, or the errno that tells
// why the folder cannot be used: ELOOP for a symbolic link planted under the name, ENOTDIR for
// something other than a folder, EPERM for a folder another user owns, or the error of mkdir.
int makeOwnFolder(const QString& folder);

// The folder TOLVARIN_PROGRAM_FOLDER names, as set; empty when it is unset or empty.
QString programFolderVariable();

// The program's folders for this process. `chosen` is a folder the user named (an option, or
// TOLVARIN_PROGRAM_FOLDER), already checked and resolved by the front-end, "" for the root: it
// holds everything. Without one, the default folders, made this user's own when they are not the
// executable's; when one of them cannot be made, the executable's folder stays in use, where
// the step that writes a file reports what fails, as a run always has.
ProgramFolders programFoldersInUse(const std::optional<QString>& chosen);

}  // namespace tolvarin
