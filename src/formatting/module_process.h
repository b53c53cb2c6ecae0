// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trap/prompt.h"

#include <QString>

namespace tolvarin {

inline const QString kRunProcessPrefix = QStringLiteral("Ошибка функции Run_Process_And_Wait №");

// Starts the program at `path` with no arguments of its own and returns when it has ended, or at
// once when it could not be started. `arguments` is read by nothing: the only caller passes it
// empty. An error is reported through `prompt` and the procedure returns.
void Run_Process_And_Wait(const QString& path, const QString& arguments, Prompt& prompt);

}  // namespace tolvarin
