// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/run_settings.h"
#include "trap/prompt.h"

#include <QLocale>

namespace tolvarin {

// The check every run begins with: files per portion at least 10000 or exactly 1, and at least
// 3 portions per pass outside large-file mode. Shows at most one refusal and returns false
// after it; a text that is no number throws VbError with `line` at the failing step.
bool settingsCheck(const RunSettings& settings, const ModeFlags& flags, const QLocale& locale,
                   Prompt& prompt, int& line);

}  // namespace tolvarin
