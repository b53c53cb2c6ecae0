// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/gui_thread_prompt.h"

#include "window/gui_thread.h"

namespace tolvarin {

GuiThreadPrompt::GuiThreadPrompt(QObject* window, Prompt& sink, std::function<void()> beforeShow)
    : window_(window), sink_(sink), beforeShow_(std::move(beforeShow)) {}

void GuiThreadPrompt::showMessage(const QString& text, const QString& title) {
    // The job holds text and title by reference. That is sound because runOnThreadOf() returns
    // only once the job has run, while both arguments still live.
    runOnThreadOf(window_, [&] {
        if (beforeShow_) beforeShow_();
        sink_.showMessage(text, title);
    });
}

}  // namespace tolvarin
