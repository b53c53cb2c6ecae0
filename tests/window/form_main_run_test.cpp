// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/preset_runs.h"
#include "formatting/formatting_launcher.h"
#include "language/user_language.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/tone.h"
#include "support/expected_texts.h"
#include "support/forwarding_file_system.h"
#include "support/stub_utility.h"
#include "trap/vb_error.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/locked_combo_box.h"
#include "window/window_history.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tolvarin;
using tolvarin::testing::control;
using tolvarin::testing::RecordingMessages;
using tolvarin::testing::waitForJobEnd;
using tolvarin::testing::WindowServices;

namespace {

// The real file system, except that one folder's test fails with a chosen error.
class FailingFolderTest final : public testing::ForwardingFileSystem {
public:
    // Matched as exact text, so the path has to be spelled just as the drive selector hands it on.
    QString failingPath;
    int errorNumber = 0;
    // Tested before failingPath: while it is set, even the failing folder is reported as absent
    // instead of raising the error.
    bool nothingExists = false;

    bool FolderExists(const QString& path) override {
        if (nothingExists) return false;
        if (path == failingPath) throw VbError(errorNumber);
        return ForwardingFileSystem::FolderExists(path);
    }
};

// Reads the program's log back as plain records. A log that can't be opened gives an empty list,
// so a caller's comparison fails on the contents instead of stopping here.
QStringList logRecords(const QString& programFolder) {
    QFile log(programFolder + QLatin1Char('/') + expected::kLogFileName);
    if (!log.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = log.readAll();
    // The bytes are decoded through the single-byte code page, not as UTF-8. Skipping empty parts
    // drops the empty piece that a closing line break would leave behind the last record.
    QStringList records = fromSingleByteCodePage(std::string_view(bytes.constData(), bytes.size()))
                              .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Takes one enclosing character off each end: a record of five characters keeps its middle
    // three. A record of just the two enclosing characters becomes an empty string but stays in
    // the list, so record counts still hold.
    for (QString& record : records) record = record.mid(1, record.size() - 2);
    return records;
}

// Returns the item texts from top to bottom, as the widget holds them, independently of the
// window's own resultsList().
QStringList listLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
    return lines;
}

}  // namespace

// Drives a real Form_Main through its controls and checks what it leaves behind: list lines, log
// records, messages, files and focus. Qt Test calls init before and cleanup after each test, on
// one and the same fixture object, so state kept in members must be reset between tests. A typical
// test calls makeForm, fills in settings, clicks a command, waits for the job to end and then
// compares. makeForm comes first, because the control helpers look inside the current window.
class FormMainRunTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> driveFolder_;
    WindowServices services_;
    // An alias for the recorder inside services_, not a second one: what the window reports is
    // read here.
    RecordingMessages& messages_ = services_.messages;
    // One entry per call of runStarting, in order of start. Refused runs are entered too, because
    // the callback comes before the settings are checked.
    std::vector<RunSettings> runs_;
    // Parallel to runs_: entry i tells whether the window still took input when run i started.
    std::vector<bool> enabledAtRunStart_;
    // Declared last and so destroyed first, while the services, the lists its callback fills and
    // the temporary folders still exist.
    std::unique_ptr<Form_Main> form_;

    // A window on the program folder and, as its drive, the drive folder; the real file system
    // unless `fileSystem` is given.
    void makeForm(FileSystem* fileSystem = nullptr, WindowHistory* history = nullptr) {
        FormMainServices services = services_.services(
            fileSystem ? *fileSystem : services_.fileSystem, programFolder_->path());
        services.history = history;
        // Looks at form_ when a run starts, not when the callback is made; by then the assignment
        // below has put the new window there.
        services.runStarting = [this](const RunSettings& settings) {
            runs_.push_back(settings);
            enabledAtRunStart_.push_back(form_->takesInput());
        };
        form_ = std::make_unique<Form_Main>(services);
        // Adding a folder drive also selects it, as the next line checks. That change sets off the
        // drive guard, so a replaced file system is already asked about this folder here.
        drive()->addFolderDrive(driveFolder_->path());
        QCOMPARE(drive()->currentDrive(), driveFolder_->path());
    }

    // The window's controls, by their object names.
    QLineEdit* text(const char* name) { return control<QLineEdit>(*form_, name); }
    QPushButton* button(const char* name) { return control<QPushButton>(*form_, name); }
    QCheckBox* checkBox(const char* name) { return control<QCheckBox>(*form_, name); }
    LockedComboBox* combo(const char* name) { return control<LockedComboBox>(*form_, name); }
    DriveSelector* drive() { return control<DriveSelector>(*form_, "Drive"); }
    QListWidget* resultsBox() { return control<QListWidget>(*form_, "List_Times"); }
    QProgressBar* progressBar() { return control<QProgressBar>(*form_, "Progress_Run"); }

    // Settings that make a run of two passes of three one-file portions.
    void smallSettings() {
        text("Text_Files_Portion")->setText(QStringLiteral("1"));
        text("Text_Portion_Count")->setText(QStringLiteral("3"));
        text("Text_Measurement_Count")->setText(QStringLiteral("2"));
    }

    // Waits for the whole job, not just for one run: after a preset's button, its complete chain
    // of runs is over when this returns.
    void clickAndWait(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(waitForJobEnd(*form_));
    }

private slots:
    // Both folders are new for each test, so no log, source file or copy from an earlier test can
    // be found in them.
    void init() {
        programFolder_ = std::make_unique<QTemporaryDir>();
        driveFolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(programFolder_->isValid() && driveFolder_->isValid());
        messages_.messages.clear();
        // A test's callback captures its local variables by reference; left in place, it would
        // reach them after that test has returned.
        messages_.whileShown = nullptr;
        runs_.clear();
        enabledAtRunStart_.clear();
    }
    void cleanup() {
        // A test that stopped at a failed check may leave a job going, so it is waited for before
        // the window is destroyed. A test that has already reset the window skips this.
        if (form_) QVERIFY(waitForJobEnd(*form_));
        form_.reset();
    }

    void smallRunFillsTheListAndTheLog() {
        makeForm();
        smallSettings();
        form_->show();
        // The window is really on screen, so the progress bar's state after the run is that of a
        // visible window.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        clickAndWait(button("Command_Test_One"));

        QVERIFY2(messages_.messages.empty(), qPrintable(messages_.texts().join('\n')));
        QCOMPARE(runs_.size(), 1u);
        QCOMPARE(runs_[0].Drive, driveFolder_->path());
        QCOMPARE(runs_[0].Text_Files_Portion, QStringLiteral("1"));
        // Nothing in this test sets the box, so this is the window's starting state; a checked box
        // is passed on as 1, an unchecked one as 0.
        QCOMPARE(runs_[0].Check_Log_Full, 1);

        const QStringList lines = listLines(resultsBox());
        // The widget and the window's own list of lines must agree entry by entry.
        QCOMPARE(lines, form_->resultsList().lines());
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.first(), expected::kRunStarted);
        QCOMPARE(lines.last(), expected::kLogWritten);
        // This is the line the list shows before any run; starting a run has to remove it.
        QVERIFY(!lines.contains(expected::kResultsWindowLine));

        // The log holds the separators and every line the list had when it was written.
        const QStringList records = logRecords(programFolder_->path());
        // Each run's report opens with three separators. The preset tests count on this: 30 runs
        // give 90 separators, 3 runs give 9.
        QCOMPARE(records.mid(0, 3), QStringList(3, expected::kLogSeparator));
        // The closing line tells that the log was written, so it can't be in the log itself. A
        // list of 20 lines would give 3 + 19 = 22 records.
        QCOMPARE(records.mid(3), lines.mid(0, lines.size() - 1));

        // The window is back: enabled, the results list focused, the progress bar gone, the
        // copies removed after each pass, the source file deleted.
        QVERIFY(form_->takesInput());
        QVERIFY(!form_->isBusy());
        // focusWidget() names the child that last took the focus within this window, so the check
        // doesn't depend on the desktop making the window active.
        QCOMPARE(form_->focusWidget(), resultsBox());
        QVERIFY(progressBar()->isHidden());
        QVERIFY(QDir(driveFolder_->path())
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
        QVERIFY(!QFile::exists(programFolder_->filePath(QStringLiteral("File.tmp"))));
    }

    // A refusal comes before the run touches anything: one message, the list still with its
    // starting line, no log file, and the refused value left in its field.
    void refusedRunLeavesTheWindowAsItWas() {
        makeForm();
        text("Text_Files_Portion")->setText(QStringLiteral("9999"));
        clickAndWait(button("Command_Test_One"));

        QCOMPARE(messages_.texts(), QStringList{expected::kRefusedFilesPortion});
        QCOMPARE(messages_.messages[0].title, expected::kApplicationTitle);
        QCOMPARE(listLines(resultsBox()), QStringList{expected::kResultsWindowLine});
        QVERIFY(form_->takesInput());
        QCOMPARE(text("Text_Files_Portion")->text(), QStringLiteral("9999"));
        QVERIFY(!QFile::exists(programFolder_->filePath(expected::kLogFileName)));
    }

    // A run reads every setting from its control as the control stands at the click.
    void runTakesEveryControlAsItStands() {
        makeForm();
        // The six texts in this test all differ, so a setting read from the wrong field shows up
        // in the comparison. The check boxes alternate between on and off for the same reason.
        text("Text_Combination")->setText(QStringLiteral("11110000"));
        text("Text_Size")->setText(QStringLiteral("1024"));
        text("Text_Files_Portion")->setText(QStringLiteral("9999"));  // refused: nothing runs
        text("Text_Portion_Count")->setText(QStringLiteral("4"));
        text("Text_Measurement_Count")->setText(QStringLiteral("11"));
        text("Text_Portion_Difference_Max")->setText(QStringLiteral("3"));
        checkBox("Check_Folder_Const")->setChecked(true);
        checkBox("Check_Folder_Erase")->setChecked(false);
        checkBox("Check_Log_Erase")->setChecked(true);
        checkBox("Check_Log_Full")->setChecked(false);
        clickAndWait(button("Command_Test_One"));

        // The refused run is recorded all the same, which lets this test inspect the settings
        // without copying a single file.
        QCOMPARE(runs_.size(), 1u);
        const RunSettings& run = runs_[0];
        QCOMPARE(run.Text_Combination, QStringLiteral("11110000"));
        QCOMPARE(run.Text_Size, QStringLiteral("1024"));
        QCOMPARE(run.Text_Files_Portion, QStringLiteral("9999"));
        QCOMPARE(run.Text_Portion_Count, QStringLiteral("4"));
        QCOMPARE(run.Text_Measurement_Count, QStringLiteral("11"));
        QCOMPARE(run.Text_Portion_Difference_Max, QStringLiteral("3"));
        QCOMPARE(run.Check_Folder_Const, 1);
        QCOMPARE(run.Check_Folder_Erase, 0);
        QCOMPARE(run.Check_Log_Erase, 1);
        QCOMPARE(run.Check_Log_Full, 0);
        QCOMPARE(run.Drive, driveFolder_->path());
        QCOMPARE(messages_.texts(), QStringList{expected::kRefusedFilesPortion});
    }

    // A message the run asks for in its middle is shown while the run waits: the window is
    // disabled then and refuses to close; after the run it closes.
    void windowRefusesToCloseDuringARun() {
        makeForm();
        smallSettings();
        text("Text_Combination")->setText(QStringLiteral("1010 101"));  // the blank overflows
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The three flags start with the opposite of what is expected, so the test also fails if
        // no message is ever shown and the callback never runs.
        bool closedDuringRun = true;
        bool enabledDuringRun = true;
        bool progressShown = false;
        // Called while a message is up, which is the one moment this test can act in the middle of
        // a run.
        messages_.whileShown = [&](const QString&) {
            enabledDuringRun = form_->takesInput();
            progressShown = progressBar()->isVisible();
            closedDuringRun = form_->close();
            QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);  // ignored
        };
        clickAndWait(button("Command_Test_One"));

        QCOMPARE(messages_.messages.size(), 2u);  // the byte is formed once per pass
        for (const auto& message : messages_.messages) {
            QVERIFY(message.text.startsWith(expected::kFillByteReportStart));
        }
        QVERIFY(!enabledDuringRun);
        QVERIFY(progressShown);
        QVERIFY(progressBar()->isHidden());
        QVERIFY(!closedDuringRun);
        QVERIFY(form_->isVisible());
        QCOMPARE(runs_.size(), 1u);  // the click during the run started nothing
        // The overflow reports don't end the run: it goes on through both passes and still writes
        // its log.
        QCOMPARE(resultsBox()->item(resultsBox()->count() - 1)->text(), expected::kLogWritten);
        QVERIFY(form_->close());
    }

    // The window takes input again also after a run that ended through its error trap.
    void windowIsEnabledAfterAnErrorReport() {
        makeForm();
        smallSettings();
        // Zero passes is not refused beforehand like 9999 files per portion. The run begins, as
        // its first list line shows, and then ends with an error report.
        text("Text_Measurement_Count")->setText(QStringLiteral("0"));
        clickAndWait(button("Command_Test_One"));
        QCOMPARE(messages_.messages.size(), 1u);
        QVERIFY(messages_.messages[0].text.startsWith(expected::kRunReportStart));
        QVERIFY(form_->takesInput());
        QCOMPARE(listLines(resultsBox()).first(), expected::kRunStarted);
    }

    void seriesRunsEachSizeThrice() {
        makeForm();
        smallSettings();
        clickAndWait(button("Command_Test_Many"));

        QVERIFY2(messages_.messages.empty(), qPrintable(messages_.texts().join('\n')));
        QStringList sizes;
        for (const RunSettings& run : runs_) sizes.append(run.Text_Size);
        // This local shares its name with the namespace. A name in front of :: is looked up among
        // namespaces and types, so expected::kLogSeparator below still finds the namespace.
        QStringList expected;
        // The runs of one size come together before the next size starts: a, a, a, b, b, b and so
        // on.
        for (int size : kSeriesSizes) {
            for (int i = 0; i < kRunsPerPresetSetting; ++i) expected.append(QString::number(size));
        }
        QCOMPARE(sizes, expected);
        // The series writes its sizes into the window's own field and leaves the last one there;
        // the files per portion stay as smallSettings entered them.
        QCOMPARE(text("Text_Size")->text(), QStringLiteral("65536"));
        QCOMPARE(text("Text_Files_Portion")->text(), QStringLiteral("1"));
        QVERIFY(!form_->modeFlags().testMany_Mode);
        QVERIFY(form_->takesInput());
        // Every one of the thirty runs wrote its report to the log.
        QCOMPARE(logRecords(programFolder_->path()).count(expected::kLogSeparator), 90);
        QCOMPARE(listLines(resultsBox()).last(), expected::kLogWritten);

        // A later single run takes what the series left in the window.
        clickAndWait(button("Command_Test_One"));
        QCOMPARE(runs_.back().Text_Size, QStringLiteral("65536"));
    }

    // The preset overwrites settings in the window and does not put the old ones back afterwards.
    void largeFilePresetLeavesItsValues() {
        makeForm();
        smallSettings();
        // This value and the unchecked box below differ from the preset's own, so the 1 and the
        // checked box found afterwards must come from the preset.
        text("Text_Files_Portion")->setText(QStringLiteral("10000"));
        checkBox("Check_Log_Full")->setChecked(false);
        // The preset copies a file of this name from the program folder. Its size isn't checked:
        // 8192 bytes do here, and 64 in the next test.
        QFile large(programFolder_->filePath(QStringLiteral("File.20GB")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write(QByteArray(8192, 'x'));
        large.close();

        clickAndWait(button("Command_Test_20GB"));

        QVERIFY2(messages_.messages.empty(), qPrintable(messages_.texts().join('\n')));
        QCOMPARE(runs_.size(), 3u);
        for (const RunSettings& run : runs_) {
            QCOMPARE(run.Text_Files_Portion, QStringLiteral("1"));
            QCOMPARE(run.Check_Log_Full, 1);
        }
        QCOMPARE(text("Text_Files_Portion")->text(), QStringLiteral("1"));
        QVERIFY(checkBox("Check_Log_Full")->isChecked());
        QVERIFY(!form_->modeFlags().test20GB_Mode);
        // The preset's source belongs to the user and must survive, unlike File.tmp, which an
        // ordinary run deletes at its end.
        QVERIFY(QFile::exists(large.fileName()));
        QCOMPARE(logRecords(programFolder_->path()).count(expected::kLogSeparator), 9);
    }

    // A preset's next run starts at once: the window takes no input between its runs (the
    // closing tone of one run included), only after the chain, with the results list focused.
    void presetKeepsTheWindowDisabledBetweenItsRuns() {
        makeForm();
        smallSettings();
        QFile large(programFolder_->filePath(QStringLiteral("File.20GB")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write(QByteArray(64, 'x'));
        large.close();
        // Puts the focus somewhere else first, so that finding it on the results list at the end
        // proves that the chain moved it.
        text("Text_Combination")->setFocus();

        clickAndWait(button("Command_Test_20GB"));

        QVERIFY2(messages_.messages.empty(), qPrintable(messages_.texts().join('\n')));
        // The callback comes before a run disables the window, so the first run still sees it
        // enabled. The second and third find it disabled, because it was never enabled in between.
        QCOMPARE(enabledAtRunStart_, (std::vector<bool>{true, false, false}));
        QVERIFY(form_->takesInput());
        QCOMPARE(form_->focusWidget(), resultsBox());
    }

    // A job that is no run (the formatting utility's wait) shows no progress, also after a run.
    void formattingWaitShowsNoProgress() {
        makeForm();
        smallSettings();
        // An earlier run leaves progress state behind, which the wait below must not bring back to
        // the screen.
        clickAndWait(button("Command_Test_One"));
        button("Command_Format")->show();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QString utility =
            formatUtilityPath(programFolder_->path(), form_->versionInfo().dwMajorVersion);
        const QString release = programFolder_->filePath(QStringLiteral("release"));
        QFile file(utility);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script loops until a file named release appears in its own folder, so the test
        // decides how long the job lasts.
        file.write(
            "#!/bin/sh\nwhile [ ! -e \"$(dirname \"$0\")/release\" ]; do sleep 0.02; done\n");
        file.close();
        // The window starts the file as a program, which needs the owner's execute permission.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QTest::mouseClick(button("Command_Format"), Qt::LeftButton);
        // Both observations are kept and checked after the utility has been released: a failed
        // QVERIFY returns at once and would leave the script looping.
        const bool busy = form_->isBusy();
        QTest::qWait(600);  // the window refreshes its run state meanwhile
        const bool progressShown = progressBar()->isVisible();
        QFile(release).open(QIODevice::WriteOnly);  // lets the utility end
        QVERIFY(waitForJobEnd(*form_));
        QVERIFY(busy);
        QVERIFY(!progressShown);
    }

    // Without the large file, a failed copy doesn't break the chain: the preset's three runs give
    // three messages, and the mode flag is still cleared at the end.
    void largeFilePresetWithoutTheFileShowsEachFailure() {
        makeForm();
        smallSettings();
        clickAndWait(button("Command_Test_20GB"));
        QCOMPARE(messages_.messages.size(), 3u);
        for (const auto& message : messages_.messages)
            QCOMPARE(message.title, expected::kCopyFailedTitle);
        QVERIFY(!form_->modeFlags().test20GB_Mode);
        QVERIFY(form_->takesInput());
    }

    void driveGuardFallsBackWhenTheFolderIsGone() {
        makeForm();
        QTemporaryDir other;
        const QString gone = driveFolder_->path();
        // Moves the selector to another folder, so that choosing the removed one below is a real
        // change of drive and sets off the guard.
        drive()->addFolderDrive(other.path());
        QVERIFY(messages_.messages.empty());  // present drives pass silently

        QVERIFY(QDir(gone).removeRecursively());
        drive()->setCurrentDrive(gone);

        QCOMPARE(messages_.texts(), QStringList{expected::kDriveMissingMessage});
        QCOMPARE(messages_.messages[0].title, expected::kApplicationTitle);
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
    }

    // Gives one row per error number; driveGuardErrors runs once for each, with its own init and
    // cleanup.
    void driveGuardErrors_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("device unavailable ends silently")
            << int(kErrDeviceUnavailable) << QStringList();
        QTest::newRow("other errors are reported")
            << int(kErrPermissionDenied) << QStringList{expected::kDriveGuardPermissionReport};
    }
    void driveGuardErrors() {
        QFETCH(int, error);
        QFETCH(QStringList, reports);
        FailingFolderTest fileSystem;
        fileSystem.errorNumber = error;
        QTemporaryDir failing;
        // Set before the window is built, yet makeForm passes undisturbed, since it selects a
        // different folder. The guard meets the error first at addFolderDrive below.
        fileSystem.failingPath = failing.path();
        makeForm(&fileSystem);
        drive()->addFolderDrive(failing.path());
        QCOMPARE(messages_.texts(), reports);
        // The guard went no further: the selector stays where the failed step left it.
        QCOMPARE(drive()->currentDrive(), failing.path());
        // The window works on the local file system object, which ends with this function, so it
        // must go now and not in cleanup.
        form_.reset();
    }

    // Going back to "/" changes the drive again, and the guard runs once more for it; even when
    // "/" fails too, that ends there.
    void driveGuardFallbackEndsWhenTheSystemDriveFailsToo() {
        FailingFolderTest fileSystem;
        makeForm(&fileSystem);
        QTemporaryDir other;
        // Switched on after makeForm, so that the window's own drive folder still passes the guard
        // without a message.
        fileSystem.nothingExists = true;
        drive()->addFolderDrive(other.path());
        // The first message is for the added folder, the second for "/" after the fallback. With
        // the selector already there, no third one follows.
        QCOMPARE(messages_.texts(), QStringList(2, expected::kDriveMissingMessage));
        QCOMPARE(drive()->currentDrive(), expected::kSystemDrive);
        form_.reset();
    }

    void formattingControlsWhenShown() {
        makeForm();
        // The element type is spelled out because a braced list of different widget pointer types
        // has no common type to deduce.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 checkBox("Check_Drive_Format"), combo("Combo_File_System"),
                 combo("Combo_Cluster_Size"), button("Command_Format")}) {
            widget->show();
        }
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

        QTest::mouseClick(checkBox("Check_Drive_Format"), Qt::LeftButton);
        // The list is evaluated before the loop variable comes into scope, so combo(...) here is
        // the helper, while in the body combo is the pointer. Lock and enabled state are checked
        // separately; the second click must reverse both.
        for (LockedComboBox* combo : {combo("Combo_File_System"), combo("Combo_Cluster_Size")}) {
            QVERIFY(!combo->isLocked());
            QVERIFY(combo->isEnabled());
        }
        QTest::mouseClick(checkBox("Check_Drive_Format"), Qt::LeftButton);
        for (LockedComboBox* combo : {combo("Combo_File_System"), combo("Combo_Cluster_Size")}) {
            QVERIFY(combo->isLocked());
            QVERIFY(!combo->isEnabled());
        }

        // The utility that suits this system runs to its end while the window takes no input.
        const QString utility =
            formatUtilityPath(programFolder_->path(), form_->versionInfo().dwMajorVersion);
        QVERIFY(testing::writeStubUtility(utility));
        // The click returns while the utility is still running, so the busy state can be checked
        // right after it.
        QTest::mouseClick(button("Command_Format"), Qt::LeftButton);
        QVERIFY(form_->isBusy());
        QVERIFY(!form_->takesInput());
        QVERIFY(!form_->close());
        QVERIFY(waitForJobEnd(*form_));
        const QStringList marker = testing::markerLines(programFolder_->path());
        // The stub writes one line when it starts and one when it ends; the second proves that the
        // window waited instead of cutting it off.
        QCOMPARE(marker.size(), 2);
        QVERIFY2(marker[0].startsWith(QStringLiteral("started ") + QFileInfo(utility).fileName()),
                 qPrintable(marker[0]));
        QCOMPARE(marker[1], QStringLiteral("ended"));
        QVERIFY(form_->takesInput());
        QVERIFY(messages_.messages.empty());
    }

    // Pictures of the window for the documentation, only when asked for.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TOLVARIN_SCREENSHOT_DIR");
        if (folder.isEmpty()) QSKIP("TOLVARIN_SCREENSHOT_DIR is not set");
        // With a history, as the window program keeps one: its button shows beside the chart's.
        struct NoExport final : ExportFileChooser {
            QString chooseExportFile(QWidget*, const QString&, const QString&) override {
                return {};
            }
        } noExport;
        QTemporaryDir historyFolder;
        WindowHistory history(historyFolder.filePath(QStringLiteral("history.sqlite")),
                              ClockKind::Precise, noExport);
        makeForm(nullptr, &history);
        // The first picture shows the system drive instead of the path of a temporary folder.
        drive()->setCurrentDrive(expected::kSystemDrive);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(form_->grab().save(folder + QStringLiteral("/screenshot-start.png")));
        // Selects the temporary folder again before the run, so that the copies don't go to the
        // system drive.
        drive()->addFolderDrive(driveFolder_->path());
        smallSettings();
        text("Text_Portion_Count")->setText(QStringLiteral("5"));
        text("Text_Measurement_Count")->setText(QStringLiteral("3"));
        // Timed with the precise clock, so that the headline has files per second to show.
        checkBox("Check_Precise_Clock")->setChecked(true);
        clickAndWait(button("Command_Test_One"));
        // Lets the window handle pending events before the headline is read and the picture taken.
        QTest::qWait(100);
        QVERIFY(!control<QLabel>(*form_, "Label_Headline")->text().isEmpty());
        QVERIFY(form_->grab().save(folder + QStringLiteral("/screenshot-after-run.png")));

        // The same run with the window in English.
        QVERIFY(useLanguage(Language::English));
        // Replaces the first window. The text settings are entered again for the new one, while
        // the clock choice is expected to carry over by itself.
        makeForm(nullptr, &history);
        smallSettings();
        text("Text_Portion_Count")->setText(QStringLiteral("5"));
        text("Text_Measurement_Count")->setText(QStringLiteral("3"));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(checkBox("Check_Precise_Clock")->isChecked());  // kept from the run before
        clickAndWait(button("Command_Test_One"));
        QTest::qWait(100);
        // The result is held back until the clock and the language are restored; a failed check
        // here would return before that and leave both changed.
        const bool saved =
            form_->grab().save(folder + QStringLiteral("/screenshot-after-run-en.png"));
        // The next start of these tests times in whole seconds again.
        checkBox("Check_Precise_Clock")->setChecked(false);
        QVERIFY(useLanguage(Language::Russian));
        QVERIFY(saved);
    }
};

QTEST_MAIN(FormMainRunTest)
#include "form_main_run_test.moc"
