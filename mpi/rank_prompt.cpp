// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/rank_prompt.h"

#include "trap/error_report.h"

#include <utility>

namespace tolvarin::mpi {

void RankPrompt::showMessage(const QString& text, const QString& title) {
    // A title that is empty or the application's own is left out; otherwise "Disk" and "full" are
    // kept as "Disk full".
    messages_.append(
        title.isEmpty() || title == kApplicationTitle ? text : title + QLatin1Char(' ') + text);
    if (shown_) shown_->showMessage(text, title);
}

void RankPrompt::noteFailureDetail(const QString& detail) {
    messages_.append(detail);
    if (shown_) shown_->noteFailureDetail(detail);
}

// The exchange leaves an empty list behind, so each message is handed out once.
QStringList RankPrompt::takeMessages() { return std::exchange(messages_, {}); }

}  // namespace tolvarin::mpi
