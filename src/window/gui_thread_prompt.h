// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trap/prompt.h"

#include <QObject>

#include <functional>

namespace tolvarin {

// The prompt a run talks to from its worker thread: the message is shown by the window's thread
// through `sink` and the caller waits until it has been closed. `beforeShow` runs on the window's
// thread first, so that the results list shows its lines behind the message.
class GuiThreadPrompt final : public Prompt {
public:
    GuiThreadPrompt(QObject* window, Prompt& sink, std::function<void()> beforeShow);
    void showMessage(const QString& text, const QString& title) override;

private:
    QObject* window_;
    Prompt& sink_;
    std::function<void()> beforeShow_;
};

}  // namespace tolvarin
