#pragma once

#include "trap/prompt.h"
#include "window/form_main.h"

#include <QString>
#include <QTest>

#include <functional>
#include <vector>

namespace tolvarin::testing {

// Stands in for the window's message boxes: records each message, lets a test look at the
// window while the message is "open", and closes it at once.
class RecordingMessages final : public Prompt {
public:
    struct Message {
        QString text;
        QString title;
    };
    void showMessage(const QString& text, const QString& title) override {
        messages.push_back(Message{text, title});
        if (whileShown) whileShown(text);
    }
    QStringList texts() const {
        QStringList result;
        for (const Message& message : messages) result.append(message.text);
        return result;
    }

    std::vector<Message> messages;
    std::function<void(const QString&)> whileShown;
};

// Waits until the window's job has ended; the limit only keeps a hung job from hanging the
// suite.
inline bool waitForJobEnd(const Form_Main& form) {
    return QTest::qWaitFor([&] { return !form.isBusy(); }, 300000);
}

}  // namespace tolvarin::testing
