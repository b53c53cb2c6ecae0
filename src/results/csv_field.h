// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tolvarin {

// A CSV field: in double quotes, its quotes doubled, when it holds a separator, a quote or a
// line break; as it is otherwise.
QString csvField(const QString& value);

}  // namespace tolvarin
