// SPDX-License-Identifier: GPL-3.0-or-later
#include "trap/prompt.h"

namespace tolvarin {

// Builds the text with errorReportText() and returns once the prompt's message box has been
// closed.
void showErrorReport(Prompt& prompt, const QString& prefix, int number, const QString& description,
                     int line) {
    prompt.showMessage(errorReportText(prefix, number, description, line), kApplicationTitle);
}

}  // namespace tolvarin
