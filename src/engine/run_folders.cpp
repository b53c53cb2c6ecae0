#include "engine/run_folders.h"

#include "platform/real_path.h"

#include <optional>

namespace tolvarin {

namespace {

// A program folder names the root "", so that appending "/File.tmp" names a file in it.
QString folderPath(const QString& text) { return text.isEmpty() ? QStringLiteral("/") : text; }

}  // namespace

RunFolders resolveRunFolders(const QString& drive, const QString& programFolder) {
    RunFolders folders{drive, programFolder};
    if (const std::optional<QString> real = realPath(drive)) folders.drive = *real;
    if (const std::optional<QString> real = realPath(folderPath(programFolder))) {
        folders.programFolder = *real == QStringLiteral("/") ? QString() : *real;
    }
    return folders;
}

bool folderLiesWithin(const QString& folder, const QString& container) {
    const std::optional<QString> inner = realPath(folderPath(folder));
    const std::optional<QString> outer = realPath(folderPath(container));
    if (!inner || !outer) return false;
    if (*inner == *outer || *outer == QStringLiteral("/")) return true;
    return inner->startsWith(*outer + QLatin1Char('/'));
}

}  // namespace tolvarin
