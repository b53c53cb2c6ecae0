// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tolvarin::testing {

// Every entry below `folder`, hidden ones included, as paths relative to it in name order; a
// linked folder is listed but not entered. Shows what a run made or removed, down to a lock
// file.
QStringList everythingBelow(const QString& folder);

}  // namespace tolvarin::testing
