// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trap/prompt.h"

namespace tolvarin {

// A modal message box with an OK button only, shown on the window's thread.
class MessageBoxPrompt final : public Prompt {
public:
    void showMessage(const QString& text, const QString& title) override;
};

}  // namespace tolvarin
