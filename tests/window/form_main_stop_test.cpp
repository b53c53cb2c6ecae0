// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard and mouse around a run: the stop button and Esc, Enter on a focused
// button, and input that comes during a run's closing tone.

#include "platform/tone.h"
#include "support/expected_texts.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace tolvarin;
using tolvarin::testing::control;
using tolvarin::testing::waitForJobEnd;
using tolvarin::testing::WindowServices;

namespace {

// A closing tone that lasts until the test lets it end, so that the test can act while it
// sounds. Once let go, every later tone ends at once.
class HeldTone final : public Tone {
public:
    // Sleeps on the condition variable until release() has set released_. The wait gives up the
    // mutex while it sleeps, so sounding() and release() can take it from the test's thread. It
    // has to be entered from another thread than the test's, or the test could never get as far as
    // release().
    void Beep(unsigned, unsigned) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++sounding_;
        changed_.wait(lock, [this] { return released_; });
        --sounding_;
    }
    // True while at least one Beep() is blocked: the count goes up before the wait and down after
    // it, both under the mutex.
    bool sounding() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return sounding_ > 0;
    }
    // The flag is set under the same mutex that the waiting predicate reads it under, so the
    // wake-up cannot slip in between a check and the sleep. Nothing sets it back; init() makes a
    // new tone for each test.
    void release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int sounding_ = 0;
    bool released_ = false;
};

// The three ways a data row can ask for the stop; stopEndsTheRunAndTheChain() turns each into a
// mouse or key event.
enum class StopBy { Click, Escape, Enter };

}  // namespace

// Lets StopBy travel in a test data column. It specializes a Qt template, so it has to stay
// outside the namespaces and ahead of the first addColumn<StopBy>().
Q_DECLARE_METATYPE(StopBy)

class FormMainStopTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> driveFolder_;
    WindowServices services_;
    std::unique_ptr<HeldTone> heldTone_;
    // One entry for each call of the callback handed over in makeForm(); its size is how the tests
    // count started runs.
    std::vector<RunSettings> runs_;
    // Declared last, so it is destroyed first, while the tone and the folders above still exist.
    std::unique_ptr<Form_Main> form_;

    void makeForm(Tone& tone) {
        FormMainServices services = services_.services(programFolder_->path());
        // The services are built anew to put in the test's own tone and run callback. The values
        // go in by position, so this list has to follow the order in which FormMainServices takes
        // them.
        FormMainServices withTone{services.fileSystem,
                                  services.clock,
                                  tone,
                                  services.messages,
                                  services.folderChooser,
                                  services.programFolder,
                                  [this](const RunSettings& s) { runs_.push_back(s); }};
        form_ = std::make_unique<Form_Main>(withTone);
        control<DriveSelector>(*form_, "Drive")->addFolderDrive(driveFolder_->path());
        form_->show();
        form_->activateWindow();
        // Activation matters here: without an active window QApplication::focusWidget() is null,
        // and the tests send their keys to that widget.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    QPushButton* button(const char* name) { return control<QPushButton>(*form_, name); }
    QLineEdit* text(const char* name) { return control<QLineEdit>(*form_, name); }
    QStringList listLines() {
        auto* list = control<QListWidget>(*form_, "List_Times");
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
        return lines;
    }
    // Settings that make a run of two passes of three one-file portions.
    void smallSettings() {
        // One file x three portions x two passes is six copies, so the run ends quickly.
        text("Text_Files_Portion")->setText(QStringLiteral("1"));
        text("Text_Portion_Count")->setText(QStringLiteral("3"));
        text("Text_Measurement_Count")->setText(QStringLiteral("2"));
    }
    // Looks at the top level of both folders only, which is enough: a copy left deeper down still
    // shows by the folder that holds it.
    QStringList everythingLeft() const {
        return QDir(driveFolder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) +
               QDir(programFolder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    int copiesOnTheDrive() const {
        int found = 0;
        QDirIterator files(driveFolder_->path(), QDir::Files, QDirIterator::Subdirectories);
        // The count stops at 1000, as it is polled while a run keeps adding files; the caller only
        // asks whether there are 100.
        while (files.hasNext() && found < 1000) {
            files.next();
            ++found;
        }
        return found;
    }

private slots:
    void init() {
        programFolder_ = std::make_unique<QTemporaryDir>();
        driveFolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(programFolder_->isValid() && driveFolder_->isValid());
        // services_ lives as long as the test object, so messages of the test before have to be
        // dropped here.
        services_.messages.messages.clear();
        runs_.clear();
        heldTone_ = std::make_unique<HeldTone>();
    }
    void cleanup() {
        // Comes first: if a test fails while the tone is held, the job would otherwise stay
        // blocked in Beep() and the wait below could not succeed.
        heldTone_->release();
        if (form_) QVERIFY(waitForJobEnd(*form_));
        form_.reset();
    }

    void stopEndsTheRunAndTheChain_data() {
        // The button's object name is kept as bytes so that constData() can go straight to
        // button().
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<StopBy>("stopBy");
        QTest::newRow("run, stop button") << QByteArray("Command_Test_One") << StopBy::Click;
        QTest::newRow("run, Esc") << QByteArray("Command_Test_One") << StopBy::Escape;
        QTest::newRow("run, Enter on the stop button")
            << QByteArray("Command_Test_One") << StopBy::Enter;
        QTest::newRow("series, stop button") << QByteArray("Command_Test_Many") << StopBy::Click;
        QTest::newRow("series, Esc") << QByteArray("Command_Test_Many") << StopBy::Escape;
    }
    // With the window's defaults a pass makes two hundred thousand copies: the stop comes in
    // the middle of the first.
    void stopEndsTheRunAndTheChain() {
        QFETCH(QByteArray, start);
        QFETCH(StopBy, stopBy);
        SilentTone silent;
        makeForm(silent);
        QPushButton* stop = button("Command_Stop");
        QVERIFY(stop->isHidden());

        QTest::mouseClick(button(start.constData()), Qt::LeftButton);
        // Both conditions are needed: the visible button shows that the window has entered the
        // run, and 100 copies that it is well under way yet far from the end of its first pass.
        QVERIFY(QTest::qWaitFor([&] { return stop->isVisible() && copiesOnTheDrive() >= 100; },
                                120000));
        // The stop button is the one control that takes input.
        QVERIFY(stop->isEnabled());
        QVERIFY(!form_->takesInput());
        for (const char* name : {"Command_Test_One", "Command_Test_Many", "Command_Test_20GB"}) {
            QVERIFY2(!button(name)->isEnabled(), name);
        }
        QVERIFY(!text("Text_Size")->isEnabled());
        // The Escape and Enter rows send their key to the focused widget, so they depend on the
        // stop button having taken the focus by itself.
        QCOMPARE(QApplication::focusWidget(), stop);

        switch (stopBy) {
            case StopBy::Click:
                QTest::mouseClick(stop, Qt::LeftButton);
                break;
            case StopBy::Escape:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case StopBy::Enter:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
        }
        QVERIFY(waitForJobEnd(*form_));

        QCOMPARE(runs_.size(), 1u);  // a chain ends with its stopped run
        QVERIFY(form_->takesInput());
        QVERIFY(button("Command_Test_One")->isEnabled());
        QVERIFY(stop->isHidden());
        QVERIFY(control<QProgressBar>(*form_, "Progress_Run")->isHidden());
        QCOMPARE(listLines().last(), expected::kRunStopped);
        // The list has to agree with runs_: a second run of the series would have written its
        // start line too.
        QCOMPARE(listLines().count(expected::kRunStarted), 1);
        QCOMPARE(everythingLeft(), QStringList());  // no copies, no source file, no log
        QVERIFY(!form_->modeFlags().testMany_Mode);
        QVERIFY(services_.messages.messages.empty());

        // The next run is not stopped by the last one's request.
        smallSettings();
        // Started in the same window, so a stop request still pending from before would show as a
        // stopped run instead of a written log.
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        QVERIFY(waitForJobEnd(*form_));
        QCOMPARE(listLines().last(), expected::kLogWritten);
    }

    void enterPressesTheFocusedButton_data() {
        // The key goes through the table as an int and is turned back at the click. Return and the
        // keypad's Enter are two different Qt keys, hence rows for both.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("start, Return") << QByteArray("Command_Test_One") << int(Qt::Key_Return);
        QTest::newRow("start, keypad Enter")
            << QByteArray("Command_Test_One") << int(Qt::Key_Enter);
        QTest::newRow("series, Return") << QByteArray("Command_Test_Many") << int(Qt::Key_Return);
        QTest::newRow("large file, keypad Enter")
            << QByteArray("Command_Test_20GB") << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QByteArray, name);
        QFETCH(int, key);
        SilentTone silent;
        makeForm(silent);
        smallSettings();
        // Replaces the two passes of smallSettings() by one, as some rows start several runs in a
        // row.
        text("Text_Measurement_Count")->setText(QStringLiteral("1"));
        // The large-file row copies this file from the program folder; sixteen bytes do, and the
        // other rows just leave it there.
        QFile large(programFolder_->filePath(QStringLiteral("File.20GB")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write("sixteen bytes...");
        large.close();
        QPushButton* pressed = button(name.constData());
        pressed->setFocus();
        QCOMPARE(QApplication::focusWidget(), pressed);

        QTest::keyClick(pressed, Qt::Key(key));
        // Checked before the wait, so that a key press that started nothing is not taken for a run
        // that has already ended.
        QVERIFY(form_->isBusy());
        QVERIFY(waitForJobEnd(*form_));
        // Not an exact count, since the series and the large-file button start more than one run.
        QVERIFY(!runs_.empty());
        QVERIFY2(services_.messages.messages.empty(),
                 qPrintable(services_.messages.texts().join('\n')));
        QCOMPARE(listLines().last(), expected::kLogWritten);
    }

    // The closing tone sounds after the run has given the window back: a click and a close
    // request then are taken once the run has returned, in the order they came.
    void inputDuringTheClosingToneIsTakenAfterTheRun() {
        makeForm(*heldTone_);
        smallSettings();
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        // Catches the short state the test is about: the window takes input again while the job is
        // still held in its closing tone.
        QVERIFY(
            QTest::qWaitFor([&] { return heldTone_->sounding() && form_->takesInput(); }, 120000));
        QVERIFY(button("Command_Stop")->isHidden());

        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        // close() returns false because the window puts the request off rather than closing at
        // once.
        QVERIFY(!form_->close());
        QCOMPARE(runs_.size(), 1u);  // nothing taken while the tone sounds
        QVERIFY(form_->isVisible());

        heldTone_->release();
        // The click starts a second run; the close request waits for its end too.
        QVERIFY(QTest::qWaitFor([&] { return !form_->isVisible(); }, 120000));
        // Two runs prove the order: had the close been taken before the click, the window would
        // have gone after the first.
        QCOMPARE(runs_.size(), 2u);
        QVERIFY(!form_->isBusy());
        QCOMPARE(listLines().last(), expected::kLogWritten);
    }

    void aCloseRequestDuringTheClosingToneClosesAfterTheRun() {
        makeForm(*heldTone_);
        smallSettings();
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&] { return heldTone_->sounding() && form_->takesInput(); }, 120000));
        QVERIFY(!form_->close());
        QVERIFY(form_->isVisible());
        heldTone_->release();
        QVERIFY(waitForJobEnd(*form_));
        // The job's end and the closing are separate steps, so the window gets a little more time
        // to disappear.
        QVERIFY(QTest::qWaitFor([&] { return !form_->isVisible(); }, 10000));
        QCOMPARE(runs_.size(), 1u);
    }
};

QTEST_MAIN(FormMainStopTest)
#include "form_main_stop_test.moc"
