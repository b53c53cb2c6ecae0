// SPDX-License-Identifier: GPL-3.0-or-later
// The window's run history: every run the window starts lands in a real SQLite database, one that
// cannot be used costs no run and is told once, and the history dialog lists, sorts, shows,
// exports and compares the runs.

#include "chart_window_test_support.h"
#include "charts/run_chart.h"
#include "charts/run_chart_window.h"
#include "history/history_store.h"
#include "platform/code_page.h"
#include "results/run_comparison.h"
#include "results/run_csv.h"
#include "results/run_document.h"
#include "results/run_record.h"
#include "support/chart_checks.h"
#include "support/expected_texts.h"
#include "support/tmpfs_mount.h"
#include "window/comparison_dialog.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/history_dialog.h"
#include "window/run_numbers_text.h"
#include "window/window_history.h"
#include "window_test_support.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

#include <sys/mount.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace tolvarin;
using tolvarin::chart_testing::lineSeries;
using tolvarin::testing::asList;
using tolvarin::testing::chartWindow;
using tolvarin::testing::completedRunDocument;
using tolvarin::testing::control;
using tolvarin::testing::waitForJobEnd;
using tolvarin::testing::WindowServices;
using tolvarin::testing::xValues;
using tolvarin::testing::yValues;

namespace {

// Stands in for the save dialog: remembers what it was asked and gives the answer set
// beforehand (empty: the user cancelled).
class ScriptedExportChooser final : public ExportFileChooser {
public:
    // Each request is noted, cancelled ones too, so entry i of `suggested` and entry i of
    // `filters` come from the same click.
    QString chooseExportFile(QWidget*, const QString& suggestedName,
                             const QString& filter) override {
        suggested.append(suggestedName);
        filters.append(filter);
        return answer;
    }

    QStringList suggested;
    QStringList filters;
    // Stays in force until changed, so a test sets it before each export that should go elsewhere.
    QString answer;
};

// A file that is missing or cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts records by their CRLF line ends; a log that does not exist reads as empty and gives 0.
int logRecordCount(const QString& programFolder) {
    return static_cast<int>(
        bytesOf(programFolder + QLatin1Char('/') + expected::kLogFileName).count("\r\n"));
}

QStringList listLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
    return lines;
}

// A run's object as the history keeps it, with the values the list shows and sorts by.
QJsonObject storedRun(const QString& started, const QString& drive, double filesPerSecond,
                      double portionAverage) {
    // The start time serves as id and chain as well, so each such run is a chain of its own, and
    // two runs with the same start need their ids set apart by the caller. The least and greatest
    // rates lie ten percent either side of the median: for 900.0 they are 810 and 990. The passes
    // are empty, so the run has numbers to list and compare but no measured curve.
    return QJsonObject{
        {QStringLiteral("id"), started},
        {QStringLiteral("chain"), started},
        {QStringLiteral("run_in_chain"), 1},
        {QStringLiteral("front_end"), QStringLiteral("window")},
        {QStringLiteral("started"), started},
        {QStringLiteral("clock"), QStringLiteral("precise")},
        {QStringLiteral("preset"), QStringLiteral("none")},
        {QStringLiteral("environment"),
         QJsonObject{{QStringLiteral("drive"),
                      QJsonObject{{QStringLiteral("path"), drive},
                                  {QStringLiteral("mount_point"), drive},
                                  {QStringLiteral("type"), QStringLiteral("tmpfs")},
                                  {QStringLiteral("source"), QStringLiteral("tmpfs")}}}}},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("typed"),
                      QJsonObject{{QStringLiteral("size"), QStringLiteral("512")},
                                  {QStringLiteral("files_portion"), QStringLiteral("1")}}}}},
        {QStringLiteral("statistics"),
         QJsonObject{{QStringLiteral("pass_files_per_second"),
                      QJsonObject{{QStringLiteral("median"), filesPerSecond},
                                  {QStringLiteral("min"), filesPerSecond * 0.9},
                                  {QStringLiteral("max"), filesPerSecond * 1.1}}}}},
        {QStringLiteral("analysis"),
         QJsonObject{{QStringLiteral("portions"),
                      QJsonArray{QJsonObject{{QStringLiteral("portion"), 2},
                                             {QStringLiteral("average_seconds"), portionAverage},
                                             {QStringLiteral("warning"), false}}}},
                     {QStringLiteral("overall_average_seconds"), portionAverage}}},
        {QStringLiteral("passes"), QJsonArray{}},
        {QStringLiteral("outcome"),
         QJsonObject{{QStringLiteral("result"), QStringLiteral("completed")}}}};
}

// The windows a modal window keeps from input just now, as Qt tells them (a window, or its
// widget, gets WindowBlocked when a modal window starts to block it and WindowUnblocked when it
// stops).
class BlockedWindows final : public QObject {
public:
    // Installed on the application, the filter sees events for other objects as well. It only
    // knows of blocks that begin after this point, so it has to be made before the modal window is
    // shown.
    BlockedWindows() { qApp->installEventFilter(this); }
    ~BlockedWindows() override { qApp->removeEventFilter(this); }
    // A copy would not be registered as a filter, and its set would never change.
    BlockedWindows(const BlockedWindows&) = delete;
    BlockedWindows& operator=(const BlockedWindows&) = delete;

    bool blocks(QWidget* widget) const {
        // A widget without a native window has a null windowHandle(), which is never in the set,
        // so the second test is then simply false.
        return blocked_.contains(widget) || blocked_.contains(widget->windowHandle());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) blocked_.insert(watched);
        if (event->type() == QEvent::WindowUnblocked) blocked_.remove(watched);
        // False lets the event go on to its receiver; the filter only watches.
        return false;
    }

private:
    // The pointers are only compared, never followed, so an object destroyed while blocked does no
    // more than leave its address behind.
    QSet<QObject*> blocked_;
};

// The legend's visible entries for the passes, in the chart's order.
// A time as the dialog writes it in the Russian locale: local, to the second.
QString localTime(const QDateTime& time) {
    // Converts with the machine's own time zone, as the dialog does, so the expected texts hold
    // wherever the tests run. At two hours ahead of UTC, 10:00:00Z on 20 December 2026 reads
    // "20.12.2026 12:00:00".
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Collects the visible legend entries of series whose object name starts with "pass ", in the
// legend's order. Averages and warnings fall out by name. Hidden markers fall out too, which is
// how an overlay comes to one entry a run although each run has several pass series.
QStringList passLegend(QChart& chart) {
    QStringList legend;
    for (QLegendMarker* marker : chart.legend()->markers()) {
        if (marker->isVisible() &&
            marker->series()->objectName().startsWith(QStringLiteral("pass "))) {
            legend.append(marker->label());
        }
    }
    return legend;
}

}  // namespace

// Drives a real window whose history is a real database file. A test either lets the window record
// runs by clicking its buttons, or fills the file through a HistoryStore before the window opens
// it. It then reads the dialogs' controls and compares them with what a separate store object
// reads from the same file.
class HistoryWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the history and the exported files, apart from the program's folder and the measured
    // drive, so neither gets mixed up with logs or copies.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> driveFolder_;
    WindowServices services_;
    // The window reaches this very object through history_: answers set after makeForm() take
    // effect at the next export.
    ScriptedExportChooser exports_;
    // The form gets a plain pointer to this, so it has to outlive form_; hence its place before it
    // here and the order of the resets in cleanup().
    std::unique_ptr<WindowHistory> history_;
    std::unique_ptr<Form_Main> form_;

    QString path(const QString& name) const { return folder_->filePath(name); }

    // A window that records its runs in `historyFile`, on the drive folder.
    void makeForm(const QString& historyFile) {
        // Replaces the history at once, so a test that makes a second window calls cleanup()
        // first; otherwise the old form would still point at the history destroyed here.
        history_ = std::make_unique<WindowHistory>(historyFile, ClockKind::Precise, exports_);
        FormMainServices services = services_.services(programFolder_->path());
        services.history = history_.get();
        form_ = std::make_unique<Form_Main>(services);
        control<DriveSelector>(*form_, "Drive")->addFolderDrive(driveFolder_->path());
        form_->show();
        // Being exposed is enough for mouse clicks, which QTest sends straight to the widget.
        // Tests that need the keyboard focus activate their window themselves.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    QPushButton* button(const char* name) { return control<QPushButton>(*form_, name); }

    // Runs of two passes of three one-file portions.
    void smallSettings() {
        // One file x three portions x two passes gives six copies a run, and two entries in the
        // recorded "passes".
        control<QLineEdit>(*form_, "Text_Files_Portion")->setText(QStringLiteral("1"));
        control<QLineEdit>(*form_, "Text_Portion_Count")->setText(QStringLiteral("3"));
        control<QLineEdit>(*form_, "Text_Measurement_Count")->setText(QStringLiteral("2"));
    }

    // For buttons that start a job. The history button opens a dialog instead and goes through
    // openDialog().
    void clickAndWait(QPushButton* pushButton) {
        QTest::mouseClick(pushButton, Qt::LeftButton);
        QVERIFY(waitForJobEnd(*form_));
    }

    QStringList historyWarnings() const {
        QStringList warnings;
        for (const QString& text : services_.messages.texts()) {
            // The warning for an empty problem, less its last character, is just the lead-in that
            // ends in a colon and a space. Matching by that start finds the warning whatever
            // problem it names, and leaves out the messages a run gives for other reasons.
            if (text.startsWith(historyWarningText(QString()).chopped(1))) warnings.append(text);
        }
        return warnings;
    }

    // The click returns with the dialog still open, so the test can go on to work it. Null means
    // that no dialog came up or that it was not shown in time; callers check this before using it.
    HistoryDialog* openDialog() {
        QTest::mouseClick(button("Command_History"), Qt::LeftButton);
        // Finds any dialog that is still a child of the form. A closed one stays a child until its
        // deferred deletion, so a test that opens the dialog twice waits for the first to go.
        auto* dialog = form_->findChild<HistoryDialog*>();
        if (dialog != nullptr && !QTest::qWaitForWindowExposed(dialog)) return nullptr;
        return dialog;
    }

    // The table's column as the view shows it, top to bottom.
    static QStringList column(const HistoryDialog& dialog, int column) {
        // Reads the model the view is set to, so the rows come in the sorted order on screen and
        // not in that of the database.
        const auto* table = control<QTableView>(dialog, "Table_Runs");
        QStringList texts;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            texts.append(table->model()->index(row, column).data().toString());
        }
        return texts;
    }

    // Aims four pixels inside the section's left edge at half the header's height. The position is
    // relative to the viewport, so a table scrolled sideways is allowed for.
    static void clickHeader(const HistoryDialog& dialog, int column) {
        QHeaderView* header = control<QTableView>(dialog, "Table_Runs")->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }

    // Selects the rows whose history ids are `ids`, as a user does with Ctrl held.
    static void select(const HistoryDialog& dialog, const QStringList& ids) {
        auto* table = control<QTableView>(dialog, "Table_Runs");
        // A click with Ctrl toggles a row, so the selection has to start empty for each click to
        // add one.
        table->clearSelection();
        // The rows are clicked from top to bottom whatever the order of `ids`, and an id that is
        // not in the table is passed over without a word. Tests that rely on the selection check
        // it through selectedIds() or through what the dialog then does.
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (!ids.contains(
                    table->model()->index(row, HistoryDialog::IdColumn).data().toString()))
                continue;
            // The first column stands for the whole row; visualRect() already gives viewport
            // coordinates, which is what the click needs.
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              cell.center());
        }
    }

private slots:
    void initTestCase() {
        // Comes before any store is opened. If it fails here, Qt Test skips the test functions
        // altogether.
        QVERIFY(prepareHistoryDriver());
        // The dialog writes times as the user's locale does; the runs' lines keep the system's.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        programFolder_ = std::make_unique<QTemporaryDir>();
        driveFolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid() && programFolder_->isValid() && driveFolder_->isValid());
        // The message list and the chooser belong to the test object and outlast a single test, so
        // both are emptied here.
        services_.messages.messages.clear();
        // Assigned over rather than made anew, so the object keeps its address.
        exports_ = ScriptedExportChooser();
    }

    // Waits for the job, then destroys the form, and only then the history it points to. Some
    // tests call it midway, to start a second window or to let go of the file; the later call by
    // Qt Test then finds null pointers and has nothing to do.
    void cleanup() {
        if (form_) QVERIFY(waitForJobEnd(*form_));
        form_.reset();
        history_.reset();
    }

    void everyRunOfTheWindowLandsInTheHistory() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        makeForm(historyFile);
        smallSettings();
        clickAndWait(button("Command_Test_One"));
        // Both the lines and the record count are taken before the next click, since the preset's
        // runs add to the same list and may add to the same log.
        const QStringList lines = listLines(control<QListWidget>(*form_, "List_Times"));
        const int logRecords = logRecordCount(programFolder_->path());
        // The large-file preset without its file: three runs that fail their copies.
        clickAndWait(button("Command_Test_20GB"));
        QCOMPARE(historyWarnings(), QStringList());

        // A second, read-only connection while the window is still open, so what it reads has
        // really reached the file.
        HistoryStore store(historyFile, HistoryStore::Access::ReadOnly);
        QVERIFY2(store.usable(), qPrintable(store.problem()));
        const QJsonArray runs = store.allRuns();
        // One single run and the three of the preset, oldest first: index 0 is the single run.
        QCOMPARE(runs.size(), 4);
        const QJsonObject single = runs[0].toObject();
        QCOMPARE(single.value(QStringLiteral("front_end")).toString(), QStringLiteral("window"));
        QCOMPARE(single.value(QStringLiteral("outcome")).toObject().value(QStringLiteral("result")),
                 QJsonValue(QStringLiteral("completed")));
        QCOMPARE(single.value(QStringLiteral("environment"))
                     .toObject()
                     .value(QStringLiteral("drive"))
                     .toObject()
                     .value(QStringLiteral("path"))
                     .toString(),
                 driveFolder_->path());
        // The two passes set in smallSettings() have to come back from the database, and the
        // stored number of log records has to match the lines really in the log.
        QCOMPARE(single.value(QStringLiteral("passes")).toArray().size(), 2);
        QCOMPARE(single.value(QStringLiteral("log_records")).toInt(), logRecords);
        QCOMPARE(lines.last(), expected::kLogWritten);

        QString chain;
        // With the single run at index 0, the preset's runs stand at 1 to 3, so i is both the
        // index and the expected place in the chain.
        for (int i = 1; i <= 3; ++i) {
            const QJsonObject run = runs[i].toObject();
            QCOMPARE(run.value(QStringLiteral("preset")).toString(), QStringLiteral("large-file"));
            QCOMPARE(run.value(QStringLiteral("run_in_chain")).toInt(), i);
            QCOMPARE(
                run.value(QStringLiteral("outcome")).toObject().value(QStringLiteral("result")),
                QJsonValue(QStringLiteral("copy-failure")));
            // The first of the three sets the chain's name, and the next two have to repeat it.
            if (i == 1) chain = run.value(QStringLiteral("chain")).toString();
            QCOMPARE(run.value(QStringLiteral("chain")).toString(), chain);
        }
        // The single run made before has a chain of its own; the same window does not join
        // separate clicks together.
        QVERIFY(chain != single.value(QStringLiteral("chain")).toString());
    }

    void aCorruptHistoryCostsNoRunAndIsToldOncePerSession() {
        // The same run without a history, for its lines and its log.
        makeForm(path(QStringLiteral("unused/history.sqlite")));
        smallSettings();
        clickAndWait(button("Command_Test_One"));
        // The list length and the log count of this run are the measure for the run with the
        // damaged file further down.
        const int normalLines = control<QListWidget>(*form_, "List_Times")->count();
        const int normalLog = logRecordCount(programFolder_->path());
        // The form and its history go first; then the log is removed, so that the second run's
        // records are counted from zero again.
        cleanup();
        QFile::remove(programFolder_->filePath(expected::kLogFileName));
        services_.messages.messages.clear();

        const QString historyFile = path(QStringLiteral("corrupt.sqlite"));
        // SQLite knows its files by a fixed text at their start. Ten thousand letters x lack it,
        // so the file is turned down as "not a database" instead of being taken for a new one, as
        // an empty file would be.
        const QByteArray garbage(10000, 'x');
        {
            QFile file(historyFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        makeForm(historyFile);
        smallSettings();
        clickAndWait(button("Command_Test_One"));
        const QStringList lines = listLines(control<QListWidget>(*form_, "List_Times"));
        // The trouble with the history adds no line to the results and takes none away.
        QCOMPARE(lines.size(), normalLines);
        QCOMPARE(lines.last(), expected::kLogWritten);
        QCOMPARE(logRecordCount(programFolder_->path()), normalLog);
        const QStringList warnings = historyWarnings();
        QCOMPARE(warnings.size(), 1);
        // The whole message is spelled out: what is lost, the path, the cause with SQLite's own
        // words in brackets, and what became of the file.
        QCOMPARE(warnings[0],
                 QStringLiteral("История запусков недоступна, запуски в неё не записываются: ") +
                     historyFile +
                     QStringLiteral(" — не база истории или повреждена (file is not a database); "
                                    "файл оставлен как есть."));
        // One message in all, so the run itself had nothing to report.
        QCOMPARE(services_.messages.messages.size(), 1u);
        QCOMPARE(services_.messages.messages[0].title, expected::kApplicationTitle);

        // Later runs, a preset's among them, say nothing more; the file stays as it was.
        clickAndWait(button("Command_Test_One"));
        clickAndWait(button("Command_Test_20GB"));
        // Counts history warnings only, as the preset's runs fail without their large file and may
        // have messages of their own.
        QCOMPARE(historyWarnings().size(), 1);
        // The bytes have to be the very ones written above: the file is neither repaired nor
        // replaced, nor is a table added to it.
        QCOMPARE(bytesOf(historyFile), garbage);
        QVERIFY(form_->takesInput());

        // The dialog says what is wrong with the file and lists nothing.
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(control<QLabel>(*dialog, "Label_History_State")->text().contains(historyFile));
        // The dialog still opens with a broken file; its state label names the path and the table
        // stays empty.
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), QStringList());
        dialog->close();
    }

    void aReadOnlyHistoryCostsNoRun() {
        const QString where = path(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(where));
        // A small file system of its own over the folder lets the test make just the history
        // read-only. File permissions would not do, since root, which the mount needs, writes past
        // them.
        tolvarin::testing::TmpfsMount mount(where.toStdString(), "size=1m");
        if (!mount.mounted()) QSKIP("mounting a tmpfs needs root");
        const QString historyFile = where + QStringLiteral("/history.sqlite");
        makeForm(historyFile);
        smallSettings();
        clickAndWait(button("Command_Test_One"));
        // This first run goes to a writable mount and has to be recorded without a warning; it
        // becomes the history's run 1.
        QCOMPARE(historyWarnings(), QStringList());
        const int normalLog = logRecordCount(programFolder_->path());
        // Closes the database first: Linux refuses to turn a file system read-only while a file on
        // it is open for writing.
        cleanup();
        // A remount changes the flags of the mount already there and keeps its files, so the
        // history with run 1 stays in place.
        QCOMPARE(::mount(nullptr, where.toUtf8().constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                         "size=1m"),
                 0);
        // Read after the remount, so the comparison at the end covers only what the second window
        // does.
        const QByteArray before = bytesOf(historyFile);
        QFile::remove(programFolder_->filePath(expected::kLogFileName));

        makeForm(historyFile);
        smallSettings();
        clickAndWait(button("Command_Test_One"));
        const QStringList lines = listLines(control<QListWidget>(*form_, "List_Times"));
        QCOMPARE(lines.last(), expected::kLogWritten);
        QCOMPARE(logRecordCount(programFolder_->path()), normalLog);
        // The run is finished and logged as usual, and the one warning names the file that could
        // not be written.
        QCOMPARE(historyWarnings().size(), 1);
        QVERIFY(historyWarnings()[0].contains(historyFile));
        QCOMPARE(bytesOf(historyFile), before);

        // What it holds can still be read.
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        // Only run 1 is listed: the second run was measured but could not be stored.
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), QStringList{QStringLiteral("1")});
        dialog->close();
        // Called here and not left to Qt Test: the form and the history have to let go of the
        // database before `mount` goes out of scope.
        cleanup();
    }

    void theButtonOpensTheHistoryAndTakesItsTurnInTheTabOrder() {
        // Without a history the window has no button to show.
        {
            // Uses the services as they come, with no history set, which makeForm() would add.
            Form_Main plain(services_.services(programFolder_->path()));
            QVERIFY(control<QPushButton>(plain, "Command_History")->isHidden());
        }
        makeForm(path(QStringLiteral("history.sqlite")));
        QPushButton* history = button("Command_History");
        QVERIFY(history->isVisible());
        // The ampersand marks the mnemonic letter, and the end is a single ellipsis character, not
        // three dots.
        QCOMPARE(history->text(), QStringLiteral("&История…"));
        // In the free space below the results list, clear of the progress bar and the stop
        // button.
        const QRect place = history->geometry();
        QVERIFY(form_->rect().contains(place));
        for (const char* name : {"List_Times", "Progress_Run", "Command_Stop"}) {
            QVERIFY2(!control<QWidget>(*form_, name)->geometry().intersects(place), name);
        }
        // Tab reaches it after the window's own controls, once a round.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        // In 38 presses of Tab the button has to get the focus exactly twice. A control added to
        // the window or taken out of it changes the length of a round, so this number may then
        // have to change with it.
        int reached = 0;
        for (int i = 0; i < 38; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == history) ++reached;
        }
        QCOMPARE(reached, 2);
        // An empty history opens to an empty list.
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), QStringList());
        // With no run selected there are no two to compare.
        QVERIFY(!control<QPushButton>(*dialog, "Command_Compare")->isEnabled());
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Close"), Qt::LeftButton);
        // The dialog is deleted only once the event loop runs again, so the check is repeated
        // until the child is gone.
        QTRY_VERIFY(form_->findChild<HistoryDialog*>() == nullptr);
    }

    void theDialogSortsShowsExportsAndCompares() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        // The runs get ids 1 to 3 in this order. Their times, drives and rates are chosen so that
        // sorting by each gives an order that can be told from the wrong one: sorted as text,
        // 15000.0 would come before 40.5 and 900.0.
        const std::vector<QJsonObject> runs = {
            storedRun(QStringLiteral("2026-12-20T10:00:00.000+02:00"), QStringLiteral("/mnt/b"),
                      900.0, 0.002),
            storedRun(QStringLiteral("2026-12-20T07:30:00.000Z"), QStringLiteral("/mnt/c"), 15000.0,
                      0.0001),
            storedRun(QStringLiteral("2026-12-19T23:00:00.000Z"), QStringLiteral("/mnt/a"), 40.5,
                      0.05)};
        {
            // The store lives in a block of its own, so its connection is closed before the window
            // opens the file.
            HistoryStore store(historyFile);
            for (const QJsonObject& run : runs) {
                QVERIFY2(store.record(run).has_value(), qPrintable(store.problem()));
            }
        }
        makeForm(historyFile);
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        // The newest run first, and selected, with its numbers shown.
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), (QStringList{"3", "2", "1"}));
        // Newest goes by the order of recording: run 3 leads although its start time is the
        // earliest of the three.
        QCOMPARE(dialog->selectedIds(), std::vector<qint64>{3});
        QVERIFY(control<QPlainTextEdit>(*dialog, "Text_Run")
                    ->toPlainText()
                    .contains(QStringLiteral("/mnt/a")));

        // By time, in UTC: 08:00Z, 07:30Z, 23:00Z the day before.
        clickHeader(*dialog, HistoryDialog::TimeColumn);
        // The first click sorts upwards, which here gives the same 3, 2, 1 the dialog opened with.
        // Only the second click, which turns it round, shows that the header really sorts.
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), (QStringList{"3", "2", "1"}));
        clickHeader(*dialog, HistoryDialog::TimeColumn);
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), (QStringList{"1", "2", "3"}));
        // Going to another column starts upwards again, whatever the direction of the last one.
        clickHeader(*dialog, HistoryDialog::DriveColumn);
        QCOMPARE(column(*dialog, HistoryDialog::DriveColumn),
                 (QStringList{"/mnt/a", "/mnt/b", "/mnt/c"}));
        // Files per second as numbers, not as texts.
        clickHeader(*dialog, HistoryDialog::RateColumn);
        QCOMPARE(column(*dialog, HistoryDialog::RateColumn),
                 (QStringList{"40.5", "900.0", "15000.0"}));

        // One run: its numbers, and its export in either format.
        select(*dialog, {QStringLiteral("2")});
        QCOMPARE(dialog->selectedIds(), std::vector<qint64>{2});
        auto* details = control<QPlainTextEdit>(*dialog, "Text_Run");
        HistoryStore reader(historyFile, HistoryStore::Access::ReadOnly);
        // The same object as the dialog should show, fetched by its id from the file; it is the
        // measure for the details and both exports below.
        const QJsonObject second = *reader.run(2);
        // Both sides come from runNumbersText(), so this checks which run is shown; the wording
        // has a test of its own further down.
        QCOMPARE(details->toPlainText(), runNumbersText(second));
        QVERIFY(details->toPlainText().contains(QStringLiteral("/mnt/c")));
        QVERIFY(!control<QPushButton>(*dialog, "Command_Compare")->isEnabled());

        exports_.answer = path(QStringLiteral("run.json"));
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Export_Json"), Qt::LeftButton);
        QString error;
        // The export is read back by the program's own reader, so what counts is that the run
        // comes through whole and not how the JSON is laid out.
        const std::optional<QJsonArray> exported = runsOfDocument(bytesOf(exports_.answer), &error);
        QVERIFY2(exported.has_value(), qPrintable(error));
        QCOMPARE(*exported, QJsonArray{second});
        exports_.answer = path(QStringLiteral("run.csv"));
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Export_Csv"), Qt::LeftButton);
        QCOMPARE(bytesOf(exports_.answer), runsToCsv(QJsonArray{second}));
        // The run's id goes into the suggested name, and the format clicked decides its ending.
        QCOMPARE(exports_.suggested, (QStringList{"tolvarin-run-2.json", "tolvarin-run-2.csv"}));
        QCOMPARE(exports_.filters, (QStringList{"JSON (*.json)", "CSV (*.csv)"}));

        // Cancelled: nothing is written. A file that cannot be written gets a message box.
        exports_.answer.clear();
        // Even this cancelled request is noted by the chooser, as is the failed one after it; the
        // check of the names further down has to skip them.
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Export_Json"), Qt::LeftButton);
        QVERIFY(services_.messages.messages.empty());
        // The folder "missing" is never made, so the file cannot be opened for writing.
        exports_.answer = path(QStringLiteral("missing/run.json"));
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Export_Json"), Qt::LeftButton);
        QCOMPARE(services_.messages.messages.size(), 1u);
        QVERIFY(services_.messages.messages[0].text.contains(exports_.answer));
        QVERIFY(!QFile::exists(exports_.answer));

        // Two runs: exported together into one document, oldest first.
        select(*dialog, {QStringLiteral("3"), QStringLiteral("1")});
        exports_.answer = path(QStringLiteral("two.json"));
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Export_Json"), Qt::LeftButton);
        const std::optional<QJsonArray> both = runsOfDocument(bytesOf(exports_.answer), &error);
        QVERIFY2(both.has_value(), qPrintable(error));
        // Run 1 stands before run 3 although the table shows, and the test clicks, run 3 first.
        QCOMPARE(*both, (QJsonArray{*reader.run(1), *reader.run(3)}));
        exports_.answer = path(QStringLiteral("two.csv"));
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Export_Csv"), Qt::LeftButton);
        QCOMPARE(bytesOf(exports_.answer), runsToCsv(QJsonArray{*reader.run(1), *reader.run(3)}));
        // Skips the four earlier requests: two exports of run 2, the cancelled one and the failed
        // one.
        QCOMPARE(exports_.suggested.mid(4),
                 (QStringList{"tolvarin-runs-1-3.json", "tolvarin-runs-1-3.csv"}));

        // And compared in a table, the older one as A: the command line's lines, the verdict
        // beneath.
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Compare"), Qt::LeftButton);
        // The comparison is a child of the history dialog, not of the main window, so it is looked
        // for there.
        auto* comparisonDialog = dialog->findChild<ComparisonDialog*>();
        QVERIFY(comparisonDialog != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(comparisonDialog));
        // The expected table is worked out from the stored runs, with the lower id as A. The
        // checks with fixed texts below make sure that the shared code is not wrong on both sides
        // alike.
        const RunComparison comparison =
            compareRuns(*reader.run(1), QStringLiteral("#1"), *reader.run(3), QStringLiteral("#3"));
        // The default locale, which initTestCase() has set to Russian.
        const QLocale locale;
        const std::vector<ComparisonRow> rows =
            comparisonRows(comparison, SettingNames::Captions, &locale);
        auto* table = control<QTableWidget>(*comparisonDialog, "Table_Comparison");
        QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
        QCOMPARE(table->horizontalHeaderItem(ComparisonDialog::AColumn)->text(),
                 QStringLiteral("A (#1)"));
        QCOMPARE(table->horizontalHeaderItem(ComparisonDialog::ChangeColumn)->text(),
                 QStringLiteral("Изменение, %"));
        // The row is found by its heading, so rows may be added or moved without breaking the
        // test.
        int medianRow = -1;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->verticalHeaderItem(row)->text() == QStringLiteral("файлов/с, медиана"))
                medianRow = row;
        }
        QVERIFY(medianRow >= 0);
        QCOMPARE(table->item(medianRow, ComparisonDialog::AColumn)->text(),
                 QStringLiteral("900.0"));
        QCOMPARE(table->item(medianRow, ComparisonDialog::BColumn)->text(), QStringLiteral("40.5"));
        // From 900.0 to 40.5 the change is (40.5 - 900) / 900 = -0.955, shown as -95.5 %.
        QCOMPARE(table->item(medianRow, ComparisonDialog::ChangeColumn)->text(),
                 QStringLiteral("-95.5 %"));
        auto* verdict = control<QLabel>(*comparisonDialog, "Label_Verdict");
        QCOMPARE(verdict->text(), verdictText(comparison));
        // A higher rate is better: 900.0 files per second for A against 40.5 for B makes A the
        // faster one.
        QVERIFY(verdict->text().startsWith(QStringLiteral("Итог: A (#1) быстрее")));
        comparisonDialog->close();
        dialog->close();
    }

    // "График" draws the selected runs in the main window's chart window: one run with its passes,
    // average and warnings, several laid over each other in one colour each, named by drive, file
    // system and date. The values are the durations the history holds.
    // "Отчёт…" writes the selected runs as one page, with their charts and, for two, their
    // comparison; a name the page cannot take is told in a message box before anything is drawn.
    void theDialogWritesTheReportPageOfTheSelectedRuns() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        {
            HistoryStore store(historyFile);
            // The first drive's name holds the characters <, > and &, which would break the page
            // or change its meaning if they were written as they stand.
            for (const QJsonObject& run : {storedRun(QStringLiteral("2026-12-20T10:00:00.000Z"),
                                                     QStringLiteral("/mnt/<b>&card"), 900.0, 0.002),
                                           storedRun(QStringLiteral("2026-12-20T11:00:00.000Z"),
                                                     QStringLiteral("/mnt/c"), 15000.0, 0.0001)}) {
                QVERIFY2(store.record(run).has_value(), qPrintable(store.problem()));
            }
        }
        makeForm(historyFile);
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        auto* report = control<QPushButton>(*dialog, "Command_Report");
        // Enabled as soon as the dialog opens, since the newest run is already selected.
        QVERIFY(report->isEnabled());

        select(*dialog, {QStringLiteral("1")});
        exports_.answer = path(QStringLiteral("one.html"));
        QTest::mouseClick(report, Qt::LeftButton);
        QVERIFY(services_.messages.messages.empty());
        const QString one = QString::fromUtf8(bytesOf(exports_.answer));
        QVERIFY(one.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(one.contains(QStringLiteral("Запуск #1")));
        // The name has to appear escaped, and the next check makes sure that it does not also
        // appear raw somewhere else on the page.
        QVERIFY(one.contains(QStringLiteral("/mnt/&lt;b&gt;&amp;card")));
        QVERIFY(!one.contains(QStringLiteral("<b>&card")));
        QCOMPARE(one.count(QStringLiteral("<svg")), 1);
        // A comparison takes two runs, so the page of one run has no such section.
        QVERIFY(!one.contains(QStringLiteral("id=\"comparison\"")));

        select(*dialog, {QStringLiteral("2"), QStringLiteral("1")});
        exports_.answer = path(QStringLiteral("two.html"));
        QTest::mouseClick(report, Qt::LeftButton);
        const QString two = QString::fromUtf8(bytesOf(exports_.answer));
        QVERIFY(two.contains(QStringLiteral("id=\"comparison\"")));
        // The runs stand oldest first, although the selection names run 2 before run 1.
        QVERIFY(two.indexOf(QStringLiteral("Запуск #1")) <
                two.indexOf(QStringLiteral("Запуск #2")));
        // One run brought one drawing, while two runs bring three: one more than one apiece.
        QCOMPARE(two.count(QStringLiteral("<svg")), 3);
        // The ids in the suggested name also go upwards, and one chooser request is made for each
        // page.
        QCOMPARE(exports_.suggested,
                 (QStringList{"tolvarin-report-1.html", "tolvarin-report-1-2.html"}));
        QCOMPARE(exports_.filters, (QStringList{"HTML (*.html)", "HTML (*.html)"}));

        // A folder holds the name: a message box, and the folder is left as it was.
        exports_.answer = path(QStringLiteral("folder.html"));
        // A folder under the chosen name cannot be opened as a file, not even by root, so this
        // failure needs no special rights.
        QVERIFY(QDir().mkdir(exports_.answer));
        QTest::mouseClick(report, Qt::LeftButton);
        QCOMPARE(services_.messages.messages.size(), 1u);
        QVERIFY(services_.messages.messages[0].text.contains(exports_.answer));
        QVERIFY(QFileInfo(exports_.answer).isDir());
        dialog->close();
    }

    void theDialogDrawsTheSelectedRunsInTheChartWindow() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        // 09:30 at one hour ahead of UTC, that is 08:30Z. The titles are compared through
        // localTime(), so the offset has to be carried through to the history and back.
        const QDateTime morning(QDate(2026, 12, 21), QTime(9, 30), Qt::OffsetFromUTC, 3600);
        // The outer list holds the passes, the inner one the seconds of each portion. The values
        // differ between the runs, and `memory` has three passes of three portions against two of
        // four, so mixed-up runs or passes would show.
        const std::vector<std::vector<double>> card = {{0.30, 0.32, 0.31, 0.35},
                                                       {0.29, 0.41, 0.30, 0.36}};
        const std::vector<std::vector<double>> disk = {{0.10, 0.11, 0.12, 0.125},
                                                       {0.14, 0.15, 0.13, 0.12}};
        const std::vector<std::vector<double>> memory = {
            {0.020, 0.021, 0.019}, {0.022, 0.018, 0.020}, {0.021, 0.020, 0.023}};
        {
            // Recorded in this order, the card gets id 1, the disk 2 and the memory 3. The 1000
            // files a portion come back at the end, where the rates are checked; the {3} marks the
            // card's third portion as warned.
            HistoryStore store(historyFile);
            for (const QJsonObject& run :
                 {completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"),
                                       morning, card, 1000, {3}),
                  completedRunDocument(QStringLiteral("/mnt/disk"), QStringLiteral("ext4"),
                                       morning.addDays(1), disk, 1000),
                  completedRunDocument(QStringLiteral("/dev/shm"), QStringLiteral("tmpfs"),
                                       morning.addDays(2).addSecs(3600), memory, 1000)}) {
                QVERIFY2(store.record(run).has_value(), qPrintable(store.problem()));
            }
        }
        makeForm(historyFile);
        // Made before the dialog opens, because the event that says the main window is blocked is
        // sent at that moment.
        const BlockedWindows blocked;
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        auto* chartButton = control<QPushButton>(*dialog, "Command_Chart");
        QVERIFY(chartButton->isVisible());
        QCOMPARE(chartButton->text(), QStringLiteral("&График"));
        // The newest run is selected from the start, and nothing is drawn until asked.
        QVERIFY(chartButton->isEnabled());
        QCOMPARE(dialog->selectedIds(), std::vector<qint64>{3});
        QVERIFY(chartWindow() == nullptr);

        // One run: its own passes, its average, and the portion its analysis warned about.
        select(*dialog, {QStringLiteral("1")});
        QVERIFY(chartButton->isEnabled());
        QTest::mouseClick(chartButton, Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The dialog keeps the main window from input, and leaves the chart window free.
        QVERIFY(blocked.blocks(form_.get()));
        // Matters because both stay open side by side: the user can work the chart while the
        // dialog keeps the main window waiting.
        QVERIFY(!blocked.blocks(window));
        QChart& chart = window->chart();
        QCOMPARE(chart.title(), QStringLiteral("#1 /media/card, ") + localTime(morning));
        for (int p = 0; p < 2; ++p) {
            // The first number is the run's place in the chart, not its history id, and the second
            // is the pass; both count from 1.
            QLineSeries* pass = lineSeries(chart, passSeriesName(1, p + 1));
            QVERIFY(pass != nullptr);
            QCOMPARE(yValues(pass), asList(card[static_cast<std::size_t>(p)]));
            // The portions are numbered from 1 along the axis, one point for each of the four
            // durations.
            QCOMPARE(xValues(pass), (QList<double>{1, 2, 3, 4}));
        }
        QVERIFY(lineSeries(chart, passSeriesName(1, 3)) == nullptr);
        QTRY_COMPARE(passLegend(chart),
                     (QStringList{QStringLiteral("Проход 1"), QStringLiteral("Проход 2")}));
        QLineSeries* average = lineSeries(chart, averageSeriesName(1));
        QVERIFY(average != nullptr);
        // The average line begins at portion 2; the first portion is drawn with the passes but
        // left out of the average.
        QCOMPARE(xValues(average), (QList<double>{2, 3, 4}));
        const QList<double> averages = yValues(average);
        // Each point is the mean of one portion over the two passes: for portion 2, (0.32 + 0.41)
        // / 2 = 0.365 s.
        const double expectedAverages[] = {(0.32 + 0.41) / 2, (0.31 + 0.30) / 2, (0.35 + 0.36) / 2};
        // Compared within a tiny margin, as adding in another order can change the last digits of
        // a double.
        for (int k = 0; k < 3; ++k) QVERIFY(std::abs(averages[k] - expectedAverages[k]) < 1e-12);
        QXYSeries* warned = nullptr;
        for (QAbstractSeries* series : chart.series()) {
            // Looked up by name in the chart's whole list and cast to QXYSeries, so the test does
            // not depend on whether the warnings are drawn as points or as a line.
            if (series->objectName() == warnedSeriesName(1))
                warned = qobject_cast<QXYSeries*>(series);
        }
        QVERIFY(warned != nullptr);
        QCOMPARE(warned->count(), 1);
        // The one warned point stands at portion 3, the portion marked when the run was recorded.
        QCOMPARE(warned->at(0).x(), 3.0);

        // Two runs, picked newest first: the older one is run 1, each in a colour of its own.
        select(*dialog, {QStringLiteral("3"), QStringLiteral("1")});
        QTest::mouseClick(chartButton, Qt::LeftButton);
        // The open window is used again rather than a second one made, which also keeps the
        // `chart` reference good for the rest of the test.
        QCOMPARE(chartWindow(), window);
        QCOMPARE(chart.title(), QStringLiteral("Сравнение прогонов"));
        // Place 1 is the card, history id 1, and place 2 is the memory, history id 3: the places
        // close up over the run left out.
        const std::vector<std::vector<double>>* shown[] = {&card, &memory};
        QColor colours[2];
        for (int r = 0; r < 2; ++r) {
            const auto& recorded = *shown[r];
            QLineSeries* first = lineSeries(chart, passSeriesName(r + 1, 1));
            QVERIFY(first != nullptr);
            // The colour of a run's first pass is the measure for its other passes.
            colours[r] = first->pen().color();
            for (std::size_t p = 0; p < recorded.size(); ++p) {
                QLineSeries* pass =
                    lineSeries(chart, passSeriesName(r + 1, static_cast<int>(p) + 1));
                QVERIFY(pass != nullptr);
                QCOMPARE(yValues(pass), asList(recorded[p]));
                QCOMPARE(pass->pen().color(), colours[r]);
            }
            // No pass beyond those recorded: a third for the card or a fourth for the memory would
            // be left over or made up.
            QVERIFY(lineSeries(chart, passSeriesName(r + 1, static_cast<int>(recorded.size()) +
                                                                1)) == nullptr);
        }
        QVERIFY(colours[0] != colours[1]);
        QVERIFY(lineSeries(chart, passSeriesName(3, 1)) == nullptr);
        // The legend shows its new entries once the chart has laid itself out again.
        QTRY_COMPARE(passLegend(chart),
                     (QStringList{QStringLiteral("#1 /media/card, ") + localTime(morning),
                                  QStringLiteral("#3 /dev/shm, ") +
                                      localTime(morning.addDays(2).addSecs(3600))}));

        // All three; and a double click on a row draws that run alone.
        select(*dialog, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        QTest::mouseClick(chartButton, Qt::LeftButton);
        // With three runs drawn the disk is at place 2, and this is its second pass.
        QCOMPARE(yValues(lineSeries(chart, passSeriesName(2, 2))), asList(disk[1]));
        QCOMPARE(yValues(lineSeries(chart, passSeriesName(3, 3))), asList(memory[2]));
        auto* table = control<QTableView>(*dialog, "Table_Runs");
        // The row is looked up by id, so the test does not rely on the table's sorting.
        int diskRow = -1;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, HistoryDialog::IdColumn).data().toString() ==
                QStringLiteral("2"))
                diskRow = row;
        }
        QVERIFY(diskRow >= 0);
        const QPoint cell = table->visualRect(table->model()->index(diskRow, 0)).center();
        // The plain click without Ctrl drops the selection of all three and leaves this row alone;
        // the double click then draws it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(chart.title(), QStringLiteral("#2 /mnt/disk, ") + localTime(morning.addDays(1)));
        // Drawn alone, the run with history id 2 is at place 1, and nothing is left at place 2.
        QCOMPARE(yValues(lineSeries(chart, passSeriesName(1, 1))), asList(disk[0]));
        QCOMPARE(yValues(lineSeries(chart, passSeriesName(1, 2))), asList(disk[1]));
        QVERIFY(lineSeries(chart, passSeriesName(2, 1)) == nullptr);

        // Files per second from the same durations: the run's 1000 files a portion over each.
        window->setQuantity(ChartQuantity::FilesPerSecond);
        const QList<double> rates = yValues(lineSeries(chart, passSeriesName(1, 1)));
        QCOMPARE(rates.size(), 4);
        for (int k = 0; k < 4; ++k) {
            // One thousand files in 0.10 s is 10000 files per second, and in 0.125 s it is 8000; a
            // small margin allows for rounding.
            QVERIFY(std::abs(rates[k] - 1000.0 / disk[0][static_cast<std::size_t>(k)]) < 1e-9);
        }
        dialog->close();
    }

    // The list and a run's numbers in the user's words: outcomes as words, times in local time
    // to the second, settings by the window's labels with check boxes as yes or no.
    void theDialogSpeaksTheUsersWords() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        // The milliseconds are there on purpose: the list and the details are to show the time
        // without them.
        const QString started = QStringLiteral("2026-12-25T19:52:57.352Z");
        {
            HistoryStore store(historyFile);
            for (const char* outcome :
                 {"completed", "refused", "stopped", "copy-failure", "error-report"}) {
                QJsonObject run = storedRun(started, QStringLiteral("/mnt/a"), 100, 0.01);
                // storedRun() makes the id from the start time, which is the same for these five,
                // so the outcome takes its place to keep them apart.
                run.insert(QStringLiteral("id"), QString::fromLatin1(outcome));
                run.insert(QStringLiteral("outcome"),
                           QJsonObject{{QStringLiteral("result"), QString::fromLatin1(outcome)}});
                // The two flags are stored as 1 and 0, and the details are expected to show them
                // as yes and no.
                QJsonObject typed{{QStringLiteral("files_portion"), QStringLiteral("10000")},
                                  {QStringLiteral("folder_const"), 1},
                                  {QStringLiteral("log_full"), 0}};
                run.insert(QStringLiteral("settings"),
                           QJsonObject{{QStringLiteral("typed"), typed}});
                QVERIFY(store.record(run).has_value());
            }
        }
        makeForm(historyFile);
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        // The newest run comes first, so the words stand in the reverse of the order in which the
        // outcomes were recorded.
        QCOMPARE(column(*dialog, HistoryDialog::OutcomeColumn),
                 (QStringList{"сообщение об ошибке", "ошибка копирования", "прерван", "отказ",
                              "завершён"}));
        const QString local = localTime(QDateTime::fromString(started, Qt::ISODateWithMs));
        QCOMPARE(column(*dialog, HistoryDialog::TimeColumn), QStringList(5, local));
        // The newest run is selected on opening, so these are the numbers of the "error-report"
        // run.
        const QString details = control<QPlainTextEdit>(*dialog, "Text_Run")->toPlainText();
        // Builds one line of the details: the name padded to 36 characters, two spaces, the value
        // and the line's end. "Начало" has 6 letters and gets 30 blanks, so its value starts at
        // the 39th character. As the line end is part of it, a value with something after it, such
        // as milliseconds, does not match.
        const auto line = [](const QString& name, const QString& value) {
            return name.leftJustified(36) + QStringLiteral("  ") + value + QLatin1Char('\n');
        };
        for (const QString& expected :
             {line(QStringLiteral("Начало"), local),
              line(QStringLiteral("  Файлов в порции (>=10000 или =1)"), QStringLiteral("10000")),
              line(QStringLiteral("  Постоянная папка результатов"), QStringLiteral("да")),
              line(QStringLiteral("  Подробный лог"), QStringLiteral("нет")),
              line(QStringLiteral("Итог"), QStringLiteral("сообщение об ошибке"))}) {
            QVERIFY2(details.contains(expected), qPrintable(details));
        }
        // Neither the stored name of a setting nor the stored form of the time may show through.
        QVERIFY(!details.contains(QStringLiteral("files_portion")));
        QVERIFY(!details.contains(started));
        dialog->close();
    }

    // A note of one line on a run is kept in the history and shown in the list; runs leave the
    // history only after the user says yes.
    void notesAreKeptAndRunsRemovedAfterAQuestion() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        {
            HistoryStore store(historyFile);
            // Makes ids 1 to 4 from i = 0 to 3, a day apart, from 20 to 23 December, on the drives
            // /mnt/0 to /mnt/3.
            for (int i = 0; i < 4; ++i) {
                QVERIFY(store
                            .record(storedRun(QStringLiteral("2026-12-2%1T10:00:00.000Z").arg(i),
                                              QStringLiteral("/mnt/%1").arg(i), 100.0 + i, 0.01))
                            .has_value());
            }
        }
        makeForm(historyFile);
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QStringList asked;
        bool answer = false;
        // Takes the place of the dialog's yes-or-no question. Both variables are captured by
        // reference, so the test can change the answer later without setting the question again,
        // and both have to outlive the dialog's use of them.
        dialog->setQuestion([&](const QString& question) {
            asked.append(question);
            return answer;
        });

        select(*dialog, {QStringLiteral("2")});
        auto* note = control<QLineEdit>(*dialog, "Text_Note");
        QVERIFY(note->isEnabled());
        note->setFocus();
        // The text is typed with two spaces between the first words; the note is kept with one.
        note->setText(QStringLiteral("после  замены карты"));
        QTest::keyClick(note, Qt::Key_Return);
        // The rows run from id 4 down to 1, so the note on run 2 is in the third.
        QCOMPARE(column(*dialog, HistoryDialog::NoteColumn),
                 (QStringList{"", "", "после замены карты", ""}));
        select(*dialog, {QStringLiteral("1"), QStringLiteral("2")});
        // A note belongs to one run: with two selected the field is closed and shows neither run's
        // note.
        QVERIFY(!note->isEnabled());
        QVERIFY(note->text().isEmpty());
        dialog->close();
        // openDialog() takes the first dialog it finds under the form, so the closed one has to be
        // gone before the next is opened.
        QTRY_VERIFY(form_->findChild<HistoryDialog*>() == nullptr);
        {
            HistoryStore reader(historyFile, HistoryStore::Access::ReadOnly);
            // The store lists the oldest run first, the other way round from the dialog, so index
            // 1 is run 2.
            QCOMPARE(reader.list()[1].note, QStringLiteral("после замены карты"));
        }

        dialog = openDialog();
        QVERIFY(dialog != nullptr);
        // The second dialog is a new object and does not know the question given to the first.
        dialog->setQuestion([&](const QString& question) {
            asked.append(question);
            return answer;
        });
        select(*dialog, {QStringLiteral("2")});
        // This dialog can only have the note from the file, which shows that it was stored and not
        // just kept on screen.
        QCOMPARE(control<QLineEdit>(*dialog, "Text_Note")->text(),
                 QStringLiteral("после замены карты"));
        // No: nothing goes.
        select(*dialog, {QStringLiteral("4"), QStringLiteral("2")});
        auto* remove = control<QPushButton>(*dialog, "Command_Delete");
        QTest::mouseClick(remove, Qt::LeftButton);
        // The question gives the number of runs in brackets and their ids in rising order,
        // although run 4 stands above run 2 in the table.
        QCOMPARE(asked, QStringList{QStringLiteral(
                            "Удалить из истории запуски (2): #2, #4? Их нельзя будет вернуть.")});
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), (QStringList{"4", "3", "2", "1"}));
        // Yes: both go, and the newest left is selected.
        answer = true;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), (QStringList{"3", "1"}));
        // Run 3 is selected without a click, so the next press of the button concerns that run
        // alone.
        QCOMPARE(dialog->selectedIds(), std::vector<qint64>{3});
        QTest::mouseClick(remove, Qt::LeftButton);
        // For a single run the question has a wording of its own, without the count.
        QCOMPARE(asked.last(),
                 QStringLiteral("Удалить запуск #3 из истории? Его нельзя будет вернуть."));
        QCOMPARE(column(*dialog, HistoryDialog::IdColumn), QStringList{"1"});
        QVERIFY(control<QLabel>(*dialog, "Label_History_State")
                    ->text()
                    .endsWith(QStringLiteral("запусков: 1")));
        // Read from the file once more: the runs have gone from the history and not merely from
        // the table.
        HistoryStore reader(historyFile, HistoryStore::Access::ReadOnly);
        QCOMPARE(reader.list().size(), std::size_t{1});
        QVERIFY(services_.messages.messages.empty());
        dialog->close();
    }

    // From the keyboard: Tab goes through every control of the dialog in the order it reads,
    // "Отчёт…" and "График" among them; each has a mnemonic of its own and a name for a screen
    // reader.
    void theDialogIsUsableFromTheKeyboard() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        {
            HistoryStore store(historyFile);
            QVERIFY(store
                        .record(storedRun(QStringLiteral("2026-12-20T10:00:00.000Z"),
                                          QStringLiteral("/mnt/a"), 100, 0.01))
                        .has_value());
        }
        makeForm(historyFile);
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        dialog->activateWindow();
        // Tab moves the focus only in the active window, and focusWidget() would be null without
        // one.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* table = control<QTableView>(*dialog, "Table_Runs");
        table->setFocus();
        QStringList visited;
        // Eleven steps for ten controls: the last has to be the table again, which shows that the
        // round closes. Each name is taken before Tab is pressed. The compare button is missing
        // from the round because it is disabled while only one run is selected.
        for (int i = 0; i < 11; ++i) {
            visited.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited,
                 (QStringList{"Table_Runs", "Text_Note", "Command_Save_Note", "Text_Run",
                              "Command_Export_Json", "Command_Export_Csv", "Command_Report",
                              "Command_Chart", "Command_Delete", "Command_Close", "Table_Runs"}));
        // Shared by the buttons and the labels below, since a letter used by one of each would
        // clash just as two buttons would.
        QSet<QString> mnemonics;
        for (QPushButton* pushButton : dialog->findChildren<QPushButton*>()) {
            if (!pushButton->isVisibleTo(dialog)) continue;
            QVERIFY2(!pushButton->accessibleName().isEmpty(), qPrintable(pushButton->objectName()));
            const QKeySequence mnemonic = QKeySequence::mnemonic(pushButton->text());
            QVERIFY2(!mnemonic.isEmpty(), qPrintable(pushButton->text()));
            QVERIFY2(!mnemonics.contains(mnemonic.toString()), qPrintable(pushButton->text()));
            mnemonics.insert(mnemonic.toString());
        }
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Only a label with a buddy can pass the focus on by its mnemonic, so the others need
            // none.
            if (label->buddy() == nullptr) continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
            QVERIFY2(!mnemonics.contains(mnemonic.toString()), qPrintable(label->text()));
            mnemonics.insert(mnemonic.toString());
            QVERIFY(!label->buddy()->accessibleName().isEmpty());
        }
        // Alt+Г draws the selected run.
        // Each button's mnemonic is its shortcut; "График", reached by Tab, draws the selected
        // run at a press of the space bar.
        auto* chartButton = control<QPushButton>(*dialog, "Command_Chart");
        QCOMPARE(chartButton->shortcut(), QKeySequence::mnemonic(QStringLiteral("&График")));
        table->setFocus();
        // Ends because the chart button is part of the round checked above.
        while (QApplication::focusWidget() != chartButton) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(chartButton, Qt::Key_Space);
        QVERIFY(chartWindow() != nullptr);
        // The title is polled rather than read once, and it has to name the one run in the
        // history.
        QTRY_VERIFY(chartWindow()->chart().title().startsWith(QStringLiteral("#1 /mnt/a")));
        dialog->close();
    }

    // At the comparison's smallest size the table scrolls and the verdict wraps: no cell is
    // narrower than its text and the verdict has the lines it needs.
    void theComparisonCutsNothingOffAtItsSmallestSize() {
        // The long drive name makes for wide cells and a long verdict, which is what the smallest
        // size has to cope with.
        QJsonObject a = storedRun(QStringLiteral("2026-12-20T10:00:00.000Z"),
                                  QStringLiteral("/media/card-with-a-long-name"), 900.0, 0.002);
        QJsonObject b = storedRun(QStringLiteral("2026-12-21T10:00:00.000Z"),
                                  QStringLiteral("/mnt/disk"), 15000.0, 0.0001);
        // Made straight from two run objects, with no window, history file or parent needed.
        ComparisonDialog dialog(compareRuns(a, QStringLiteral("#1"), b, QStringLiteral("#2")));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(dialog.minimumSize());
        // Gives the layout a moment to follow the new size; the next check makes sure that the
        // size was really taken.
        QTest::qWait(20);
        QCOMPARE(dialog.size(), dialog.minimumSize());
        auto* table = control<QTableWidget>(dialog, "Table_Comparison");
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(row, c);
                // Empty places have no text to cut off, and a cell that spans several columns has
                // more room than the width of its first, so both are left out.
                if (item == nullptr || table->columnSpan(row, c) > 1) continue;
                QVERIFY2(
                    table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(item->text()),
                    qPrintable(item->text()));
            }
        }
        // The row headings stand outside the cells looked at above, so one of the long ones is
        // measured by itself.
        QVERIFY(table->verticalHeader()->width() >=
                table->fontMetrics().horizontalAdvance(QStringLiteral("среднее в целом, сек.")));
        auto* verdict = control<QLabel>(dialog, "Label_Verdict");
        QVERIFY(verdict->wordWrap());
        // heightForWidth() gives the height the wrapped text needs at the label's present width; a
        // smaller label would hide its last lines.
        QVERIFY(verdict->height() >= verdict->heightForWidth(verdict->width()));
        QVERIFY(dialog.rect().contains(verdict->geometry()));
        // Makes sure the case is a real one: on a single line the verdict would not fit, so it has
        // to wrap.
        QVERIFY(verdict->width() < verdict->fontMetrics().horizontalAdvance(verdict->text()));
    }

    // Two runs of the same minute stay apart in an overlay: each is named by its history number
    // and its time to the second. A run that has nothing to draw, as one refused before its
    // first pass, says so in the legend in its colour.
    void overlaidRunsAreNamedByTheirHistoryNumbers() {
        const QString historyFile = path(QStringLiteral("history.sqlite"));
        // With this start the other two begin at 19:52:53 and 19:52:57, within the same minute, so
        // a name without seconds could not tell them apart.
        const QDateTime minute(QDate(2026, 12, 25), QTime(19, 52, 3), Qt::OffsetFromUTC, 0);
        const std::vector<std::vector<double>> passes = {{0.30, 0.32, 0.31}, {0.29, 0.33, 0.30}};
        QJsonObject refused =
            completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"),
                                 minute.addSecs(50), passes, 1000);
        // A complete document with its passes and analysis taken out stands for a run that ended
        // before it measured anything.
        refused.insert(QStringLiteral("passes"), QJsonArray());
        refused.remove(QStringLiteral("analysis"));
        {
            HistoryStore store(historyFile);
            for (const QJsonObject& run :
                 {completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"),
                                       minute, passes, 1000),
                  completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"),
                                       minute.addSecs(54), passes, 1000),
                  refused}) {
                QVERIFY2(store.record(run).has_value(), qPrintable(store.problem()));
            }
        }
        makeForm(historyFile);
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        select(*dialog, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Chart"), Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QChart& chart = window->chart();
        // Only the two measured runs have pass series. The third is named by a series of another
        // kind, checked next.
        QTRY_COMPARE(
            passLegend(chart),
            (QStringList{QStringLiteral("#1 /media/card, ") + localTime(minute),
                         QStringLiteral("#2 /media/card, ") + localTime(minute.addSecs(54))}));
        QLineSeries* none = lineSeries(chart, noRatesSeriesName(3));
        QVERIFY(none != nullptr);
        // The series has no points; it is there to give the run its legend entry and its colour.
        QCOMPARE(none->count(), 0);
        QCOMPARE(none->name(), QStringLiteral("#3 /media/card, ") + localTime(minute.addSecs(50)) +
                                   QStringLiteral(" — нет замеров"));
        QVERIFY(none->pen().color() != lineSeries(chart, passSeriesName(1, 1))->pen().color());
        bool shown = false;
        // If the legend had no marker for this series, the loop would not run and `shown` would
        // stay false.
        for (QLegendMarker* marker : chart.legend()->markers(none)) shown = marker->isVisible();
        QVERIFY(shown);
        for (QAbstractSeries* series : chart.series()) {
            // Each run here has at most two passes, so a series name ending in 3 points to the
            // third run, and the empty series is to be the only one of that kind.
            QVERIFY2(!series->objectName().endsWith(QStringLiteral(" 3")) || series == none,
                     qPrintable(series->objectName()));
        }
        dialog->close();
    }

    // Pictures of the window and its history for the documentation, only when asked for.
    void screenshots() {
        // The folder is taken as it is and not made here; if a picture cannot be written there,
        // save() returns false and the test fails.
        const QString folder = qEnvironmentVariable("TOLVARIN_SCREENSHOT_DIR");
        if (folder.isEmpty()) QSKIP("TOLVARIN_SCREENSHOT_DIR is not set");
        makeForm(path(QStringLiteral("history.sqlite")));
        smallSettings();
        // Five portions and three passes replace the three and two just set, which gives the
        // pictures longer curves and more of them: 1 x 5 x 3 = 15 copies a run.
        control<QLineEdit>(*form_, "Text_Portion_Count")->setText(QStringLiteral("5"));
        control<QLineEdit>(*form_, "Text_Measurement_Count")->setText(QStringLiteral("3"));
        clickAndWait(button("Command_Test_One"));
        // A second run, since the comparison and the overlay both need two.
        clickAndWait(button("Command_Test_One"));
        HistoryDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        // The list as it opens, the newest run selected, with a note on it.
        control<QLineEdit>(*dialog, "Text_Note")->setText(QStringLiteral("после замены карты"));
        QTest::keyClick(control<QLineEdit>(*dialog, "Text_Note"), Qt::Key_Return);
        // Lets the saved note and the table be drawn before the picture is taken.
        QTest::qWait(100);
        QVERIFY(dialog->grab().save(folder + QStringLiteral("/screenshot-history.png")));
        select(*dialog, {QStringLiteral("1"), QStringLiteral("2")});
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Compare"), Qt::LeftButton);
        auto* comparison = dialog->findChild<ComparisonDialog*>();
        QVERIFY(comparison != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(comparison));
        QTest::qWait(100);
        QVERIFY(comparison->grab().save(folder + QStringLiteral("/screenshot-comparison.png")));
        // Closed before the history dialog beneath it is used again for the overlay.
        comparison->close();
        QTest::mouseClick(control<QPushButton>(*dialog, "Command_Chart"), Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A longer wait than for the dialogs, as the chart lays itself out and fills its legend
        // only after the window is shown.
        QTest::qWait(300);
        QVERIFY(window->grab().save(folder + QStringLiteral("/screenshot-overlay.png")));
        dialog->close();
        // Taken last, with the dialog closed, so the window shows the result lines of both runs
        // and its history button.
        QVERIFY(form_->grab().save(folder + QStringLiteral("/screenshot-window-history.png")));
    }
};

QTEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
