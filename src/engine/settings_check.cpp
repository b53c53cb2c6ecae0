// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/settings_check.h"

#include "engine/number_conversion.h"
#include "engine/run_texts.h"

namespace tolvarin {

// Reads two typed settings as numbers in the given locale and refuses the run at the first one out
// of bounds, so a bad portion size hides a bad portion count.
bool settingsCheck(const RunSettings& settings, const ModeFlags& flags, const QLocale& locale,
                   Prompt& prompt, int& line) {
    line = 13;
    // The text is read once per comparison; both readings give the same value.
    const bool filesPortionOk = textToDouble(settings.Text_Files_Portion, locale) >= 10000 ||
                                textToDouble(settings.Text_Files_Portion, locale) == 1;
    if (!filesPortionOk) {
        line = 14;
        prompt.showMessage(texts::kRefusedFilesPortion);
        return false;
    }
    line = 17;
    // The text is converted before the flag is looked at, so one that is no number throws even in
    // test20GB_Mode.
    const bool portionCountOk =
        textToDouble(settings.Text_Portion_Count, locale) >= 3 || flags.test20GB_Mode;
    if (!portionCountOk) {
        line = 18;
        prompt.showMessage(texts::kRefusedPortionCount);
        return false;
    }
    return true;
}

}  // namespace tolvarin
