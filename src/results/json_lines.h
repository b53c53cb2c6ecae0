// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonArray>

namespace tolvarin {

// JSON Lines: each object of `objects` compact on a line of its own, so that a script reads one
// at a time (`jq -c`, `while read`); nothing for no object.
QByteArray jsonLines(const QJsonArray& objects);

}  // namespace tolvarin
