// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/real_path.h"

#include "platform/paths.h"

#include <cstdlib>
#include <memory>

namespace tolvarin {

// Resolves paths through the C library's realpath; folderRealPath first requires a folder to be
// there, then falls back to absolutePath.
std::optional<QString> realPath(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.toUtf8().constData(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return QString::fromUtf8(resolved.get());
}

std::optional<QString> folderRealPath(const QString& path) {
    if (!isFolder(path)) return std::nullopt;
    return realPath(path).value_or(absolutePath(path));
}

}  // namespace tolvarin
