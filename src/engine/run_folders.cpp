// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_folders.h"

#include "engine/measurement_run.h"
#include "platform/folder_access.h"
#include "platform/paths.h"
#include "platform/real_path.h"

#include <cerrno>

#include <optional>

namespace tolvarin {

namespace {

// A program folder names the root "", so that appending "/File.tmp" names a file in it.
QString folderPath(const QString& text) { return text.isEmpty() ? QStringLiteral("/") : text; }

// Resolves links and turns the root into "", so that appending "/File.tmp" gives "/File.tmp" and
// not "//File.tmp". A folder that cannot be resolved keeps its text.
QString resolvedProgramFolder(const QString& folder) {
    const std::optional<QString> real = realPath(folderPath(folder));
    if (!real) return folder;
    return *real == QStringLiteral("/") ? QString() : *real;
}

}  // namespace

RunFolders resolveRunFolders(const QString& drive, const QString& programFolder,
                             const QString& scratchFolder) {
    RunFolders folders{drive, resolvedProgramFolder(programFolder),
                       resolvedProgramFolder(scratchFolder)};
    // Unlike the two program folders, a drive at the root stays "/".
    if (const std::optional<QString> real = realPath(drive)) folders.drive = *real;
    return folders;
}

bool folderLiesWithin(const QString& folder, const QString& container) {
    const std::optional<QString> inner = realPath(folderPath(folder));
    const std::optional<QString> outer = realPath(folderPath(container));
    if (!inner || !outer) return false;
    // The root needs its own case: adding a separator to it would give "//", which no real path
    // starts with.
    if (*inner == *outer || *outer == QStringLiteral("/")) return true;
    // The added separator keeps siblings apart: "/data2/x" starts with "/data" but not with
    // "/data/".
    return inner->startsWith(*outer + QLatin1Char('/'));
}

int destinationCreationError(const RunSettings& settings) {
    // A folder set to be erased has to be created again, so it does not count as kept.
    const bool keptFixedFolder =
        settings.Check_Folder_Const != 0 && settings.Check_Folder_Erase != 1;
    if (keptFixedFolder && isFolder(destinationBaseFolder(settings.Drive))) return 0;
    const int error = folderWriteError(settings.Drive);
    return error == EACCES || error == EPERM || error == EROFS ? error : 0;
}

}  // namespace tolvarin
