// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/tone.h"
#include "trap/prompt.h"
#include "window/folder_chooser.h"
#include "window/form_main.h"

#include <QString>
#include <QTest>
#include <QWidget>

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

// Stands in for the folder dialog: counts the questions and gives the answer set beforehand
// (empty: the user cancelled).
class ScriptedFolderChooser final : public FolderChooser {
public:
    QString chooseFolder(QWidget*) override {
        ++asked;
        return answer;
    }

    int asked = 0;
    QString answer;
};

// What a window under test runs with: the real file system and a precise clock, recorded
// messages, a scripted folder dialog and no sound.
struct WindowServices {
    FormMainServices services(const QString& programFolder) {
        return services(fileSystem, programFolder);
    }
    FormMainServices services(FileSystem& otherFileSystem, const QString& programFolder) {
        return FormMainServices{otherFileSystem, clock,         tone,
                                messages,        folderChooser, programFolder};
    }

    PosixFileSystem fileSystem;
    PreciseClock clock;
    SilentTone tone;
    RecordingMessages messages;
    ScriptedFolderChooser folderChooser;
};

// The window's control named `name`, found as any user of the window finds it: by its object
// name. A missing control ends the test program, as no test can go on without it.
template <typename Control>
Control* control(const QWidget& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("the window has no control %s of its kind", name);
    return found;
}

// Waits until the window's job has ended; the limit only keeps a hung job from hanging the
// suite.
inline bool waitForJobEnd(const Form_Main& form) {
    return QTest::qWaitFor([&] { return !form.isBusy(); }, 300000);
}

}  // namespace tolvarin::testing
