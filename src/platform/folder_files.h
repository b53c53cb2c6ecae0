// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tolvarin {

// The paths of the regular files (or links to one) in `folder` whose names end in `suffix`,
// sorted by name; empty when the folder is not there or cannot be read. Nothing is opened.
QStringList filesInFolder(const QString& folder, const QString& suffix);

}  // namespace tolvarin
