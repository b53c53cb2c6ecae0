// SPDX-License-Identifier: GPL-3.0-or-later
// What the window adds around a run for a user at the desk: the precise clock's box, the
// headline after a run, a results list that follows its newest line, the removal after a stop,
// and the added controls' letters, Tab turns and names.

#include "chart_window_test_support.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/clock.h"
#include "platform/mounts.h"
#include "support/expected_texts.h"
#include "support/forwarding_file_system.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/window_history.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace tolvarin;
using tolvarin::testing::control;
using tolvarin::testing::waitForJobEnd;
using tolvarin::testing::WindowServices;

namespace {

// A clock whose every reading lies `step` seconds after the one before, so that each portion of
// a run takes `step` seconds. It counts its readings and can hold the run at a chosen one until
// the test lets it go on.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(double step) : step_(step) {}
    double now() override {
        const std::size_t reading = readings++;
        if (reading == holdAt) {
            held = true;
            while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        seconds_ += step_;
        return seconds_ / kSecondsPerDay;
    }
    void Sleep(unsigned milliseconds) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        seconds_ += milliseconds / 1000.0;
    }

    std::atomic<std::size_t> readings{0};
    std::atomic<std::size_t> holdAt{static_cast<std::size_t>(-1)};
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};

private:
    const double step_;
    std::mutex mutex_;
    double seconds_ = 3'900'000'000.0;
};

// The real file system, except that removing a folder waits until the test lets it.
class HeldRemoval final : public testing::ForwardingFileSystem {
public:
    void DeleteFolder(const QString& path) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            removing_ = true;
            changed_.wait(lock, [this] { return released_; });
        }
        ForwardingFileSystem::DeleteFolder(path);
    }
    bool removing() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return removing_;
    }
    void release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool removing_ = false;
    bool released_ = false;
};

class NoExport final : public ExportFileChooser {
public:
    QString chooseExportFile(QWidget*, const QString&, const QString&) override { return {}; }
};

// The name assistive tools read for `widget`.
QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// The letter a caption marks with '&', upper case; none when it marks none.
QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// Every letter marked in a caption of `window`'s buttons and labels, with the controls marking it.
std::map<QChar, QStringList> mnemonicsOf(const QWidget& window) {
    std::map<QChar, QStringList> letters;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
        if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
        const QChar letter = mnemonicOf(caption);
        if (!letter.isNull()) letters[letter].append(widget->objectName());
    }
    return letters;
}

constexpr int kPasses = 3;
constexpr int kPortions = 3;

}  // namespace

class FormMainRunAidsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> driveFolder_;
    WindowServices services_;
    std::unique_ptr<SteppingClock> wholeSeconds_;
    std::unique_ptr<SteppingClock> precise_;
    NoExport noExport_;
    std::unique_ptr<WindowHistory> history_;
    // Lives until the window's job has ended, however the test ends.
    std::unique_ptr<HeldRemoval> heldRemoval_;
    std::unique_ptr<Form_Main> form_;

    // A window on the test's folders, its runs timed by the stepping clocks: a second a portion,
    // a fifth of one with "Точное время".
    void makeForm(FileSystem* fileSystem = nullptr, bool withHistory = false) {
        FormMainServices services = services_.services(
            fileSystem ? *fileSystem : services_.fileSystem, programFolder_->path());
        FormMainServices timed{services.fileSystem, *wholeSeconds_,         services.tone,
                               services.messages,   services.folderChooser, services.programFolder};
        timed.preciseClock = precise_.get();
        if (withHistory) {
            history_ = std::make_unique<WindowHistory>(
                programFolder_->filePath(QStringLiteral("history.sqlite")), ClockKind::WholeSecond,
                noExport_);
            timed.history = history_.get();
        }
        form_ = std::make_unique<Form_Main>(timed);
        control<DriveSelector>(*form_, "Drive")->addFolderDrive(driveFolder_->path());
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void smallSettings(int passes = kPasses) {
        text("Text_Files_Portion")->setText(QStringLiteral("1"));
        text("Text_Portion_Count")->setText(QString::number(kPortions));
        text("Text_Measurement_Count")->setText(QString::number(passes));
    }
    QLineEdit* text(const char* name) { return control<QLineEdit>(*form_, name); }
    QPushButton* button(const char* name) { return control<QPushButton>(*form_, name); }
    QCheckBox* preciseBox() { return control<QCheckBox>(*form_, "Check_Precise_Clock"); }
    QLabel* headline() { return control<QLabel>(*form_, "Label_Headline"); }
    QListWidget* resultsBox() { return control<QListWidget>(*form_, "List_Times"); }
    QProgressBar* progressBar() { return control<QProgressBar>(*form_, "Progress_Run"); }
    void clickAndWait(QPushButton* pressed) {
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY(waitForJobEnd(*form_));
    }
    // The headline of a run of this test whose portions all took `seconds`, one file each, in
    // the locale the run reads its settings in.
    QString headlineOfPortions(double seconds) const {
        const QString rate = QLocale::system().toString(1.0 / seconds, 'f', 1);
        return expected::headline(rate, rate, rate, fileSystemTypeHolding(driveFolder_->path()));
    }
    bool lastLineInView() {
        QListWidget* list = resultsBox();
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        return list->viewport()->rect().contains(last);
    }

private slots:
    void initTestCase() { QVERIFY(prepareHistoryDriver()); }
    void init() {
        // A first start: nothing kept from an earlier one (the test's own configuration).
        QSettings(QStringLiteral("tolvarin"), QStringLiteral("tolvarin")).clear();
        programFolder_ = std::make_unique<QTemporaryDir>();
        driveFolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(programFolder_->isValid() && driveFolder_->isValid());
        wholeSeconds_ = std::make_unique<SteppingClock>(1.0);
        precise_ = std::make_unique<SteppingClock>(0.2);
        services_.messages.messages.clear();
    }
    void cleanup() {
        wholeSeconds_->released = true;
        precise_->released = true;
        if (heldRemoval_) heldRemoval_->release();
        if (form_) QVERIFY(waitForJobEnd(*form_));
        form_.reset();
        heldRemoval_.reset();
        history_.reset();
    }

    void thePreciseClockBoxIsOffAtAFirstStartAndKeptForTheNext() {
        makeForm();
        QCheckBox* box = preciseBox();
        QCOMPARE(box->text(), expected::kPreciseClockCaption);
        QCOMPARE(box->toolTip().remove(QRegularExpression(QStringLiteral("<[^>]*>"))),
                 expected::kPreciseClockToolTip);
        QVERIFY(!box->isChecked());
        // Below the results list, clear of it and of the other controls there.
        for (const char* name : {"List_Times", "Command_Chart", "Command_History", "Progress_Run",
                                 "Command_Stop", "Command_Test_20GB"}) {
            QVERIFY2(!control<QWidget>(*form_, name)->geometry().intersects(box->geometry()), name);
        }
        QVERIFY(form_->rect().contains(box->geometry()));

        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        form_.reset();
        makeForm();
        QVERIFY(preciseBox()->isChecked());
        preciseBox()->setChecked(false);
        form_.reset();
        makeForm();
        QVERIFY(!preciseBox()->isChecked());
    }

    void theBoxChoosesTheClockOfTheRun_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("withHistory");
        QTest::newRow("whole seconds") << false << false;
        QTest::newRow("precise") << true << false;
        QTest::newRow("whole seconds, recorded in the history") << false << true;
        QTest::newRow("precise, recorded in the history") << true << true;
    }
    // The box times the portions as --precise-clock does, a preset's runs too; the headline
    // after each run gives its files per second, and the history records the clock it used.
    void theBoxChoosesTheClockOfTheRun() {
        QFETCH(bool, ticked);
        QFETCH(bool, withHistory);
        makeForm(nullptr, withHistory);
        smallSettings();
        preciseBox()->setChecked(ticked);
        QVERIFY(headline()->text().isEmpty());
        clickAndWait(button("Command_Test_One"));
        QVERIFY2(services_.messages.messages.empty(),
                 qPrintable(services_.messages.texts().join('\n')));
        QCOMPARE(resultsBox()->item(resultsBox()->count() - 1)->text(), expected::kLogWritten);
        SteppingClock& used = ticked ? *precise_ : *wholeSeconds_;
        SteppingClock& unused = ticked ? *wholeSeconds_ : *precise_;
        QVERIFY(used.readings > kPasses * (kPortions + 1));
        QCOMPARE(unused.readings.load(), 0u);
        const QString expectedHeadline = headlineOfPortions(ticked ? 0.2 : 1.0);
        QCOMPARE(headline()->text(), expectedHeadline);
        QCOMPARE(accessibleName(headline()), expectedHeadline);
        QVERIFY(headline()->isVisible());
        if (withHistory) {
            QCOMPARE(history_->recorder().clock(),
                     ticked ? ClockKind::Precise : ClockKind::WholeSecond);
        }
    }

    // While a run goes on the headline is empty; the run's end gives its own.
    void theHeadlineIsEmptyWhileARunGoes() {
        makeForm();
        smallSettings();
        clickAndWait(button("Command_Test_One"));
        QCOMPARE(headline()->text(), headlineOfPortions(1.0));

        preciseBox()->setChecked(true);
        precise_->holdAt = 4;
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return precise_->held.load(); }, 60000));
        QTRY_VERIFY(headline()->text().isEmpty());
        QVERIFY(accessibleName(headline()).isEmpty());
        QVERIFY(form_->isBusy());
        precise_->released = true;
        QVERIFY(waitForJobEnd(*form_));
        QCOMPARE(headline()->text(), headlineOfPortions(0.2));

        // A refused run leaves the window as it was, the headline included.
        text("Text_Portion_Count")->setText(QStringLiteral("2"));
        clickAndWait(button("Command_Test_One"));
        QCOMPARE(services_.messages.texts(), QStringList{expected::kRefusedPortionCount});
        QCOMPARE(headline()->text(), headlineOfPortions(0.2));
    }

    void theResultsListFollowsItsNewestLine_data() {
        QTest::addColumn<bool>("scrolledAway");
        QTest::newRow("left at the end") << false;
        QTest::newRow("scrolled away") << true;
    }
    // A run of many more lines than the list shows: the newest stays in view during the run and
    // at its end, unless the reader has gone up the list.
    void theResultsListFollowsItsNewestLine() {
        QFETCH(bool, scrolledAway);
        makeForm();
        constexpr int passes = 12;
        smallSettings(passes);
        // Held in the ninth pass, dozens of lines after the list has filled.
        wholeSeconds_->holdAt = 2 + 8 * (kPortions + 1);
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wholeSeconds_->held.load(); }, 60000));
        QScrollBar* bar = resultsBox()->verticalScrollBar();
        QTRY_VERIFY(resultsBox()->count() > 60);
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(lastLineInView());
        if (scrolledAway) bar->setValue(0);
        wholeSeconds_->released = true;
        QVERIFY(waitForJobEnd(*form_));

        QListWidget* list = resultsBox();
        QCOMPARE(list->item(list->count() - 1)->text(), expected::kLogWritten);
        QCOMPARE(form_->focusWidget(), list);
        if (scrolledAway) {
            QCOMPARE(bar->value(), 0);
            QVERIFY(!lastLineInView());
        } else {
            QCOMPARE(bar->value(), bar->maximum());
            QVERIFY(lastLineInView());
            // The newest line is the current one, where the keys go on from.
            QCOMPARE(list->currentRow(), list->count() - 1);
        }
        // The list's lines are the run's, none added or moved by following them.
        QCOMPARE(list->count(), int(form_->resultsList().lines().size()));
        for (int i = 0; i < list->count(); ++i) {
            QCOMPARE(list->item(i)->text(), form_->resultsList().lines()[i]);
        }
    }

    // After "Стоп" the bar says that the copies are being removed until they are, and the
    // window takes input only then.
    void stopSaysTheCopiesAreBeingRemovedUntilTheyAreGone() {
        heldRemoval_ = std::make_unique<HeldRemoval>();
        HeldRemoval& fileSystem = *heldRemoval_;
        makeForm(&fileSystem);
        // The window's defaults: two hundred thousand copies a pass, stopped in the first.
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return progressBar()->isVisible() &&
                       QDir(driveFolder_->path())
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                               .size() == 1;
            },
            60000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return fileSystem.removing(); }, 60000));
        QTest::qWait(600);  // refreshes of the run's state meanwhile keep the text
        QVERIFY(progressBar()->isVisible());
        QCOMPARE(progressBar()->text(), expected::kRemovingCopies);
        QCOMPARE(progressBar()->accessibleDescription(), expected::kRemovingCopies);
        QVERIFY(!form_->takesInput());
        QVERIFY(headline()->text().isEmpty());

        fileSystem.release();
        QVERIFY(waitForJobEnd(*form_));
        QVERIFY(form_->takesInput());
        QVERIFY(progressBar()->isHidden());
        QCOMPARE(resultsBox()->item(resultsBox()->count() - 1)->text(), expected::kRunStopped);
        QCOMPARE(QDir(driveFolder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());

        // The next run's bar says where that run stands again.
        smallSettings();
        wholeSeconds_->holdAt = wholeSeconds_->readings + 4;
        QTest::mouseClick(button("Command_Test_One"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wholeSeconds_->held.load(); }, 60000));
        QTRY_VERIFY(progressBar()->isVisible());
        QVERIFY(progressBar()->text() != expected::kRemovingCopies);
    }

    // In English the added controls speak English, letters included.
    void theAddedControlsSpeakEnglish() {
        QVERIFY(useLanguage(Language::English));
        makeForm();
        const QString caption = preciseBox()->text();
        const QString toolTip = preciseBox()->toolTip();
        const QString chart = button("Command_Chart")->text();
        const QString stop = button("Command_Stop")->text();
        const QString name = accessibleName(preciseBox());
        form_.reset();
        QVERIFY(useLanguage(Language::Russian));
        QCOMPARE(caption, QStringLiteral("&Precise clock"));
        QVERIFY2(toolTip.contains(QStringLiteral("monotonic high-resolution clock")),
                 qPrintable(toolTip));
        QCOMPARE(chart, QStringLiteral("&Chart"));
        QCOMPARE(stop, QStringLiteral("&Stop"));
        QCOMPARE(name, QStringLiteral("Precise clock"));
    }

    // The controls beyond the 25 each take the keyboard with a letter of their own and carry a
    // name that assistive tools read; so do the chart window's.
    void theAddedControlsHaveALetterAndAName() {
        makeForm(nullptr, true);
        const std::map<QChar, QStringList> letters = mnemonicsOf(*form_);
        for (const auto& [letter, names] : letters) {
            QVERIFY2(names.size() == 1, qPrintable(QString(letter) + names.join(' ')));
        }
        const struct {
            const char* name;
            QString caption;
            QString accessible;
        } added[] = {
            {"Check_Precise_Clock", expected::kPreciseClockCaption, expected::kPreciseClockName},
            {"Command_Chart", expected::kChartCaption, QStringLiteral("График")},
            {"Command_History", expected::kHistoryCaption, QStringLiteral("История…")},
            {"Command_Stop", expected::kStopCaption, QStringLiteral("Стоп")},
        };
        for (const auto& control : added) {
            auto* widget = testing::control<QAbstractButton>(*form_, control.name);
            QCOMPARE(widget->text(), control.caption);
            QCOMPARE(accessibleName(widget), control.accessible);
            QVERIFY2(widget->focusPolicy() & Qt::TabFocus, control.name);
        }
        QCOMPARE(accessibleName(headline()), QString());
        QCOMPARE(accessibleName(progressBar()), QStringLiteral("Ход теста"));

        // Alt and the letter: the box ticks, the chart window opens.
        const auto pressLetterOf = [&](const QString& caption) {
            const QChar letter = mnemonicOf(caption);
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                Qt::Key(letter.unicode()), QString(letter.toLower()),
                                Qt::AltModifier);
        };
        // A letter presses its button as a click does, which takes a moment to be seen.
        pressLetterOf(expected::kPreciseClockCaption);
        QTRY_VERIFY(preciseBox()->isChecked());
        QCOMPARE(QApplication::focusWidget(), preciseBox());
        pressLetterOf(expected::kChartCaption);
        QTRY_VERIFY(testing::chartWindow() != nullptr);
        RunChartWindow* chart = testing::chartWindow();
        QVERIFY(QTest::qWaitForWindowExposed(chart));

        // The chart window: its controls in the order they stand, each named, letters unique.
        for (const auto& [letter, names] : mnemonicsOf(*chart)) {
            QVERIFY2(names.size() == 1, qPrintable(QString(letter) + names.join(' ')));
        }
        auto* quantity = testing::control<QWidget>(*chart, "Chart_Quantity");
        auto* save = testing::control<QPushButton>(*chart, "Chart_Save");
        auto* view = testing::control<QWidget>(*chart, "Chart_View");
        QVERIFY(!mnemonicOf(save->text()).isNull());
        QStringList chain;
        QWidget* widget = quantity;
        for (int i = 0; i < 50 && chain.size() < 3; ++i, widget = widget->nextInFocusChain()) {
            if (widget->focusPolicy() & Qt::TabFocus) chain.append(widget->objectName());
        }
        QCOMPARE(chain, (QStringList{"Chart_Quantity", "Chart_Save", "Chart_View"}));
        for (QWidget* widget : {quantity, static_cast<QWidget*>(save), view}) {
            QVERIFY2(!accessibleName(widget).isEmpty(), qPrintable(widget->objectName()));
        }
        chart->close();
    }
};

QTEST_MAIN(FormMainRunAidsTest)
#include "form_main_run_aids_test.moc"
