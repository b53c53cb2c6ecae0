// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form_main.h"

#include "charts/chart_data_of_run.h"

#include "engine/preset_runs.h"
#include "engine/run_folders.h"
#include "engine/settings_table.h"
#include "language/user_language.h"
#include "platform/file_system.h"
#include "platform/folder_access.h"
#include "results/run_recorder.h"
#include "trap/error_trap.h"
#include "trap/vb_error.h"
#include "window/drive_selector.h"
#include "window/gui_thread.h"
#include "window/history_dialog.h"
#include "window/kept_preferences.h"
#include "window/live_run_chart.h"
#include "window/locked_combo_box.h"
#include "window/run_headline.h"
#include "window/window_history.h"
#include "window/window_icon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <chrono>

#ifndef TOLVARIN_MAKER_ADDRESS
#define TOLVARIN_MAKER_ADDRESS "https://tolvarin.example"
#endif

namespace tolvarin {

namespace {

// How often the window takes over the lines a run has queued and its progress.
constexpr std::chrono::milliseconds kRefreshInterval{250};

QFont windowFont() {
    // DejaVu Sans carries Cyrillic and is on every machine the program is set up on; its
    // condensed face fits the labels' widths, which were laid out for a narrow 8.25-point font.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPointSizeF(8.25);
    return font;
}

}  // namespace

// The run's switch of the window's enabled state, handed to the window's thread in order.
class Form_Main::RunWindowState final : public RunWindow {
public:
    explicit RunWindowState(Form_Main& form) : form_(form) {}
    void setWindowEnabled(bool enabled) override {
        Form_Main* form = &form_;
        // On the run's thread, which the record belongs to: the run gives the window back when
        // its passes are over, and they are all in the record by then.
        QString headline;
        if (enabled) {
            if (const RunRecord* run = form_.recorder_->runSoFar()) {
                headline = runHeadline(*run, form_.runLocale_);
            }
        }
        postToThreadOf(form, [form, enabled, headline] {
            form->showRunState();
            form->showHeadline(headline);
            // Between the runs of a preset the window stays disabled: the next run starts at
            // once, and input taken in between (during the closing tone) would change the
            // settings that run reads. The chain's end enables it.
            if (enabled && form->chainRunning_) return;
            form->setRunInput(enabled);
        });
    }

private:
    Form_Main& form_;
};

// The two formatting lists as the launcher sees them.
class Form_Main::ComboLists final : public FormatLists {
public:
    explicit ComboLists(Form_Main& form) : form_(form) {}
    void setListLocked(FormatList list, bool locked) override { combo(list)->setLocked(locked); }
    void setListEnabled(FormatList list, bool enabled) override {
        combo(list)->setEnabled(enabled);
    }

private:
    LockedComboBox* combo(FormatList list) {
        return list == FormatList::Combo_File_System ? form_.Combo_File_System
                                                     : form_.Combo_Cluster_Size;
    }
    Form_Main& form_;
};

// The presets' view of the window. They run on the worker thread: the values they write reach
// the controls on the window's thread, where they are seen, and each run reads the controls
// there as they then stand.
class Form_Main::Presets final : public PresetHost {
public:
    explicit Presets(Form_Main& form) : form_(form) {}
    ModeFlags& modeFlags() override { return form_.modeFlags_; }
    void setText_Size(const QString& text) override {
        runOnThreadOf(&form_, [&] { form_.Text_Size->setText(text); });
    }
    void setText_Files_Portion(const QString& text) override {
        runOnThreadOf(&form_, [&] { form_.Text_Files_Portion->setText(text); });
    }
    void setCheck_Log_Full(int value) override {
        runOnThreadOf(&form_, [&] { form_.Check_Log_Full->setChecked(value == 1); });
    }
    RunOutcome clickCommand_Test_One() override {
        // Once the drive has left its mount the chain's other runs would go to the system
        // drive the guard chose instead; none of them starts.
        if (driveLost_) return RunOutcome::Refused;
        RunSettings settings;
        bool precise = false;
        runOnThreadOf(&form_, [&] {
            driveLost_ = !form_.driveReadyForRun();
            if (driveLost_) return;
            settings = form_.settingsFromControls();
            precise = form_.Check_Precise_Clock->isChecked();
        });
        if (driveLost_) return RunOutcome::Refused;
        return form_.runMeasurement(settings, precise);
    }
    Prompt& prompt() override { return form_.prompt_; }

private:
    Form_Main& form_;
    bool driveLost_ = false;
};

Form_Main::Form_Main(const FormMainServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      services_(services),
      prompt_(this, services_.messages, [this] { showRunState(); }),
      resultsView_([this] { postToThreadOf(this, [this] { showRunState(); }); },
                   [this] {
                       postToThreadOf(this, [this] {
                           showRunState();
                           // A disabled window takes no focus; the chain's end gives it.
                           if (takesInput()) {
                               focusResultsList();
                           } else {
                               focusPending_ = true;
                           }
                       });
                   }),
      runWindow_(std::make_unique<RunWindowState>(*this)),
      comboLists_(std::make_unique<ComboLists>(*this)),
      liveChart_(std::make_unique<LiveRunChart>(progress_)),
      jobs_(kRefreshInterval) {
    if (services_.history != nullptr) {
        recorder_ = &services_.history->recorder();
    } else {
        // Only for the headline: it hands its records to nobody and keeps none.
        ownRecorder_ =
            std::make_unique<RunRecorder>(QStringLiteral("window"), ClockKind::WholeSecond);
        ownRecorder_->setKeepRecords(false);
        recorder_ = ownRecorder_.get();
    }
    baseClockKind_ = recorder_->clock();
    setFont(windowFont());
    setFixedSize(775, 340);
    setWindowIcon(makeWindowIcon());

    createControls();
    results_.append(kResultsWindowLine);
    results_.setView(&resultsView_);

    connect(&jobs_, &JobRunner::refreshDue, this, &Form_Main::showRunState);
    connect(&jobs_, &JobRunner::finished, this, &Form_Main::finishJob);

    Form_Initialize();
    Form_Load();
    connectHandlers();
    // After the handlers, so that the drive guard looks at it as at any drive chosen.
    if (services_.folderDrive) Drive->addFolderDrive(*services_.folderDrive);
    Text_Combination->setFocus();
}

// Nothing to wait for here: the job runner, the member destroyed first, waits for a job that
// still goes on, before anything the job uses goes away.
Form_Main::~Form_Main() = default;

void Form_Main::connectHandlers() {
    connect(Drive, &DriveSelector::driveChanged, this, &Form_Main::Drive_Change);
    connect(Command_Test_One, &QPushButton::clicked, this, &Form_Main::Command_Test_One_Click);
    connect(Command_Test_Many, &QPushButton::clicked, this, &Form_Main::Command_Test_Many_Click);
    connect(Command_Test_20GB, &QPushButton::clicked, this, &Form_Main::Command_Test_20GB_Click);
    connect(Check_Drive_Format, &QCheckBox::clicked, this, &Form_Main::Check_Drive_Format_Click);
    connect(Command_Format, &QPushButton::clicked, this, &Form_Main::Command_Format_Click);
    connect(Command_Stop, &QPushButton::clicked, this, &Form_Main::Command_Stop_Click);
    connect(Command_History, &QPushButton::clicked, this, &Form_Main::Command_History_Click);
    connect(Command_Chart, &QPushButton::clicked, this, [this] { liveChart_->open(); });
    connect(Check_Precise_Clock, &QCheckBox::toggled, this, [](bool on) { keepPreciseClock(on); });
    if (Combo_Profile != nullptr) {
        connect(Combo_Profile, qOverload<int>(&QComboBox::activated), this,
                &Form_Main::Combo_Profile_Activated);
        connect(Command_Save_Profile, &QPushButton::clicked, this,
                &Form_Main::Command_Save_Profile_Click);
    }
}

void Form_Main::showPastRunsInChart(const std::vector<QJsonObject>& runs) {
    std::vector<RunChartData> drawn;
    drawn.reserve(runs.size());
    for (const QJsonObject& run : runs) drawn.push_back(chartDataOfRun(run));
    showPastRunsInChart(std::move(drawn));
}

void Form_Main::showPastRunsInChart(std::vector<RunChartData> runs) {
    liveChart_->showPastRuns(std::move(runs));
}

void Form_Main::Form_Initialize() {
    // Nothing to start: here the text boxes carry no data-format object, so there is no
    // component to register before the window loads.
}

void Form_Main::Form_Load() {
    int line = 0;
    runTrapped(prompt_, kFormLoadPrefix, line, [&] {
        line = 1;
        setWindowTitle(kApplicationTitle + QStringLiteral(" (" TOLVARIN_MAKER_ADDRESS ")"));
        line = 2;
        osVersion_Info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
        line = 3;
        // A failed query leaves the other fields zero, which the formatting launcher treats as
        // an old system.
        GetVersionExA(&osVersion_Info);
    });
}

void Form_Main::Drive_Change() {
    // Choosing the system drive below changes the drive again and so runs this guard once more,
    // nested; it stops there, so that a missing "/" cannot loop.
    if (driveGuardDepth_ >= 2) return;
    ++driveGuardDepth_;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{driveGuardDepth_};

    int line = 1;
    runTrapped(prompt_, kDriveChangePrefix, line, [&] {
        try {
            line = 3;
            const QString drive = Drive->currentDrive();
            line = 4;
            // An empty mount point is no drive: its card has been taken out, and what is
            // written there lands on the file system beneath.
            if (services_.fileSystem.FolderExists(drive) && Drive->currentDriveOnItsMount()) {
                return;
            }
            line = 5;
            prompt_.showMessage(kDriveMissingMessage, kApplicationTitle);
            line = 6;
            Drive->setCurrentDrive(kSystemDrive);
        } catch (const VbError& error) {
            // A device that is unavailable ends the guard silently; anything else is reported.
            if (error.number() != kErrDeviceUnavailable) throw;
        }
    });
}

void Form_Main::offerHomeFolderOnce() {
    // Root, and a drive the user may write, go on as ever; the question comes once.
    if (homeFolderOffered_ || !services_.askYesNo || effectiveUserIsRoot()) return;
    // What decides whether the destination folder is to be created, read without telling
    // anyone of a run: none starts here.
    RunSettings settings;
    settings.Drive = Drive->currentDrive();
    settings.Check_Folder_Const = Check_Folder_Const->isChecked() ? 1 : 0;
    settings.Check_Folder_Erase = Check_Folder_Erase->isChecked() ? 1 : 0;
    const int error = destinationCreationError(settings);
    if (error == 0) return;
    const std::optional<QString> home = writableHomeOnDriveOf(settings.Drive);
    if (!home) return;
    homeFolderOffered_ = true;
    const QString question =
        uiText("tolvarin::Form_Main",
               "Нет права создать папку «%1» на диске «%2». Измерить этот диск в домашней "
               "папке «%3»?")
            .arg(destinationBaseFolder(settings.Drive), settings.Drive, *home);
    if (services_.askYesNo(question)) Drive->setCurrentDrive(*home);
}

bool Form_Main::driveReadyForRun() {
    // A run writes on no other file system than the drive the user chose: one that has left
    // its mount since gets the guard's message and the system drive instead of a run.
    if (Drive->currentDriveOnItsMount()) return true;
    prompt_.showMessage(kDriveMissingMessage, kApplicationTitle);
    Drive->setCurrentDrive(kSystemDrive);
    return false;
}

RunSettings Form_Main::settingsFromControls() {
    RunSettings settings;
    // A setting the window shows no control for keeps its default.
    for (const SettingRow& row : settingsTable()) {
        const QString name = QString::fromLatin1(row.name);
        if (row.isCheckBox()) {
            if (auto* box = controls_->findChild<QCheckBox*>(name, Qt::FindDirectChildrenOnly)) {
                settings.*row.checkField = box->isChecked() ? 1 : 0;
            }
        } else if (auto* text =
                       controls_->findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)) {
            settings.*row.textField = text->text();
        }
    }
    settings.Drive = Drive->currentDrive();
    liveChart_->runStarting(settings, QLocale::system());
    if (services_.runStarting) services_.runStarting(settings);
    return settings;
}

RunOutcome Form_Main::runMeasurement(const RunSettings& settings, bool precise) {
    progress_.reset();
    Clock* clock = &services_.clock;
    if (precise) {
        clock = services_.preciseClock;
        if (clock == nullptr) {
            // As tolvarin-cli --precise-clock does for each run of a chain.
            ownPreciseClock_.reanchor();
            clock = &ownPreciseClock_;
        }
    }
    recorder_->setClock(precise ? ClockKind::Precise : baseClockKind_);
    RunEnvironment environment{services_.fileSystem,
                               *clock,
                               services_.tone,
                               random_,
                               prompt_,
                               results_,
                               *runWindow_,
                               services_.programFolder,
                               runLocale_,
                               progress_,
                               jobs_.stopFlag(),
                               unsyncedRun(),
                               *recorder_};
    environment.scratchFolder = services_.scratchFolder;
    environment.readBack.verify = verifyCopies_;
    const RunOutcome outcome = tolvarin::Command_Test_One_Click(settings, modeFlags_, environment);
    progress_.portionStamps.endRun(outcome == RunOutcome::Completed);
    jobCopiesVerified_ += progress_.copiesVerified;
    jobBadCopies_ += progress_.badCopies;
    return outcome;
}

void Form_Main::Command_Test_One_Click() {
    if (deferWhileBusy([this] { Command_Test_One_Click(); })) return;
    offerHomeFolderOnce();
    if (!driveReadyForRun()) return;
    const RunSettings settings = settingsFromControls();
    const bool precise = Check_Precise_Clock->isChecked();
    startJob([this, settings, precise] { runMeasurement(settings, precise); });
}

void Form_Main::Command_Test_Many_Click() {
    if (deferWhileBusy([this] { Command_Test_Many_Click(); })) return;
    runChain(&tolvarin::Command_Test_Many_Click);
}

void Form_Main::Command_Test_20GB_Click() {
    if (deferWhileBusy([this] { Command_Test_20GB_Click(); })) return;
    runChain(&tolvarin::Command_Test_20GB_Click);
}

void Form_Main::runChain(RunOutcome (*chain)(PresetHost&)) {
    offerHomeFolderOnce();
    chainRunning_ = true;
    startJob([this, chain] {
        // The chain's runs share its mark in the history.
        if (services_.history != nullptr) services_.history->beginChain();
        Presets presets(*this);
        chain(presets);
        if (services_.history != nullptr) services_.history->endChain();
    });
}

void Form_Main::Check_Drive_Format_Click() {
    tolvarin::Check_Drive_Format_Click(Check_Drive_Format->isChecked() ? 1 : 0, *comboLists_,
                                       prompt_);
}

void Form_Main::Command_Format_Click() {
    if (deferWhileBusy([this] { Command_Format_Click(); })) return;
    // The utility is awaited on the worker: the window takes no input until it has ended, but it
    // still repaints. It is no run: there is nothing to stop.
    controls_->setEnabled(false);
    startJob([this] {
        tolvarin::Command_Format_Click(osVersion_Info, services_.programFolder,
                                       services_.fileSystem, prompt_);
    });
}

bool Form_Main::startJob(std::function<void()> job) {
    if (isBusy()) return false;
    runLocale_ = QLocale::system();
    verifyCopies_ = Check_Verify->isChecked();
    jobCopiesVerified_ = 0;
    jobBadCopies_ = 0;
    // A job that is no run must not show the last run's progress.
    progress_.reset();
    return jobs_.start(std::move(job));
}

void Form_Main::Command_History_Click() {
    if (services_.history == nullptr) return;
    if (deferWhileBusy([this] { Command_History_Click(); })) return;
    // Window-modal and not waited for: the window's thread keeps its event loop, and the
    // dialog goes when it is closed.
    auto* dialog = new HistoryDialog(*services_.history, services_.messages, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The chart window is a window of its own, which the dialog's modality leaves free to use.
    dialog->setChartViewer(
        [this](std::vector<RunChartData> runs) { showPastRunsInChart(std::move(runs)); });
    dialog->open();
}

void Form_Main::showHistoryWarning() {
    if (services_.history == nullptr) return;
    const QString warning = services_.history->takeWarning();
    if (!warning.isEmpty()) services_.messages.showMessage(warning, kApplicationTitle);
}

// After a job whose runs read back a bad copy: the medium lost or garbled data that every
// timing took for written.
void Form_Main::showVerificationFailure() {
    if (jobBadCopies_ == 0) return;
    services_.messages.showMessage(
        uiText("tolvarin::Form_Main",
               "Проверка записанного: испорчено копий: %1 из %2. Носитель теряет или портит "
               "данные: доверять ему файлы нельзя.")
            .arg(jobBadCopies_)
            .arg(jobCopiesVerified_),
        kApplicationTitle);
    jobBadCopies_ = 0;
}

void Form_Main::Command_Stop_Click() {
    jobs_.requestStop();
    // Taken: the run stops at its next file, and a second press would add nothing.
    Command_Stop->setEnabled(false);
    // Removing the copies of a large pass takes a while, during which the window still takes
    // no input: the bar says why until the run gives the window back.
    stopping_ = true;
    showRunState();
}

bool Form_Main::takesInput() const { return controls_->isEnabled(); }

void Form_Main::setRunInput(bool enabled) {
    // Enabled before the stop button goes, so that the focus it had finds a control to go to.
    controls_->setEnabled(enabled);
    closingTone_ = enabled && isBusy();
    Command_Stop->setEnabled(!enabled);
    Command_Stop->setVisible(!enabled);
    // The progress bar and the stop button stand where the profiles do.
    for (QWidget* profiles :
         {static_cast<QWidget*>(Combo_Profile), static_cast<QWidget*>(Command_Save_Profile)}) {
        if (profiles != nullptr) profiles->setVisible(enabled);
    }
    if (!enabled) Command_Stop->setFocus();
}

bool Form_Main::deferWhileBusy(std::function<void()> input) {
    if (!isBusy()) return false;
    // Otherwise the controls take no input while a job goes on, and nothing arrives here.
    if (closingTone_) deferredInput_.push_back(std::move(input));
    return true;
}

void Form_Main::takeDeferredInput() {
    // In the order it came; input that starts a job leaves the rest waiting for that job's end.
    while (!deferredInput_.empty() && !isBusy()) {
        const std::function<void()> input = std::move(deferredInput_.front());
        deferredInput_.pop_front();
        input();
    }
}

void Form_Main::finishJob() {
    showRunState();
    Progress_Run->hide();
    // Also after a run that ended through its error trap: the window must take input again, or
    // it could neither be used nor closed.
    controls_->setEnabled(true);
    Command_Stop->hide();
    closingTone_ = false;
    if (focusPending_) focusResultsList();
    focusPending_ = false;
    chainRunning_ = false;
    stopping_ = false;
    // After the job and its lines: the runs have been recorded, or have failed to be, by now.
    showHistoryWarning();
    showVerificationFailure();
    emit jobFinished();
    takeDeferredInput();
}

void Form_Main::showRunState() {
    const std::vector<QueuedResultsView::Change> changes = resultsView_.takeChanges();
    if (!changes.empty()) {
        // Judged before the lines come: the user who scrolled back to read stays where he is.
        bool following = resultsListAtEnd();
        // Lines appended before a clear are gone with it, so only the tail after the last clear
        // reaches the list box, in one batch.
        QStringList appended;
        for (const QueuedResultsView::Change& change : changes) {
            if (change.clear) {
                appended.clear();
                List_Times->clear();
                following = true;
            } else {
                appended.append(change.line);
            }
        }
        List_Times->addItems(appended);
        if (following) List_Times->scrollToBottom();
    }

    const int passes = progress_.passes;
    const int portions = progress_.portions;
    if (isBusy() && passes > 0 && portions > 0) {
        const int pass = progress_.pass;
        const int boundary = progress_.boundary;
        Progress_Run->setRange(0, passes * portions);
        Progress_Run->setValue(qBound(0, pass * portions + boundary, passes * portions));
        const QString format = uiText("tolvarin::Form_Main", "Проход %1 из %2, порция %3 из %4");
        Progress_Run->setFormat(
            format.arg(qMin(pass + 1, passes)).arg(passes).arg(boundary).arg(portions));
        Progress_Run->show();
    }
    if (stopping_ && !takesInput()) {
        Progress_Run->setFormat(uiText("tolvarin::Form_Main", "Удаление копий…"));
        Progress_Run->show();
    }
    Progress_Run->setAccessibleDescription(Progress_Run->text());
    liveChart_->refresh();
}

bool Form_Main::resultsListAtEnd() const {
    const QScrollBar* bar = List_Times->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void Form_Main::focusResultsList() {
    // A list that takes the focus without a current line makes its first line current and
    // scrolls up to it; at its end the newest line becomes the current one instead.
    if (resultsListAtEnd() && List_Times->currentRow() < 0 && List_Times->count() > 0) {
        List_Times->setCurrentRow(List_Times->count() - 1, QItemSelectionModel::NoUpdate);
    }
    List_Times->setFocus();
}

void Form_Main::showHeadline(const QString& headline) {
    Label_Headline->setText(headline);
    Label_Headline->setAccessibleName(headline);
    // Beside the profiles the row holds only the headline's start.
    if (Combo_Profile != nullptr) Label_Headline->setToolTip(headline);
}

void Form_Main::closeEvent(QCloseEvent* event) {
    // While a job runs the window takes no input, its close button included; during a run's
    // closing tone the request waits for the job's end. A window that closes then takes nothing
    // that came after the request.
    if (isBusy()) {
        if (closingTone_) {
            deferredInput_.push_back([this] {
                if (close()) deferredInput_.clear();
            });
        }
        event->ignore();
        return;
    }
    event->accept();
}

void Form_Main::keyPressEvent(QKeyEvent* event) {
    // Keys the focused control leaves alone come here; with no control focused, all of them.
    if (event->key() == Qt::Key_Escape && Command_Stop->isVisible() && Command_Stop->isEnabled()) {
        Command_Stop->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tolvarin
