#include "window/form_main.h"

#include "engine/preset_runs.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/program_folder.h"
#include "platform/tone.h"
#include "trap/error_trap.h"
#include "trap/vb_error.h"
#include "window/drive_selector.h"
#include "window/gui_thread.h"
#include "window/locked_combo_box.h"
#include "window/message_box_prompt.h"
#include "window/window_icon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <chrono>

#ifndef TOLVARIN_MAKER_ADDRESS
#define TOLVARIN_MAKER_ADDRESS "https://tolvarin.example"
#endif

namespace tolvarin {

namespace {

// How often the window takes over the lines a run has queued and its progress.
constexpr int kRefreshMilliseconds = 250;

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
        postToThreadOf(form, [form, enabled] {
            form->showRunState();
            // Between the runs of a preset the window stays disabled: the next run starts at
            // once, and input taken in between (during the closing tone) would change the
            // settings that run reads. The chain's end enables it.
            if (enabled && form->chainRunning_) return;
            form->setEnabled(enabled);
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
        RunSettings settings;
        runOnThreadOf(&form_, [&] { settings = form_.settingsFromControls(); });
        return form_.runMeasurement(settings);
    }
    Prompt& prompt() override { return *form_.prompt_; }

private:
    Form_Main& form_;
};

Form_Main::Form_Main(FormMainOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)),
      resultsView_([this] { postToThreadOf(this, [this] { showRunState(); }); },
                   [this] {
                       postToThreadOf(this, [this] {
                           showRunState();
                           // A disabled window takes no focus; the chain's end gives it.
                           if (isEnabled()) {
                               List_Times->setFocus();
                           } else {
                               focusPending_ = true;
                           }
                       });
                   }) {
    programFolder_ = options_.programFolder.isEmpty() ? executableFolder() : options_.programFolder;

    fileSystem_ = options_.fileSystem;
    if (fileSystem_ == nullptr) {
        ownFileSystem_ = std::make_unique<PosixFileSystem>();
        fileSystem_ = ownFileSystem_.get();
    }
    clock_ = options_.clock;
    if (clock_ == nullptr) {
        ownClock_ = std::make_unique<WholeSecondClock>();
        clock_ = ownClock_.get();
    }
    tone_ = options_.tone;
    if (tone_ == nullptr) {
        ownTone_ = std::make_unique<AlsaTone>();
        tone_ = ownTone_.get();
    }
    Prompt* messages = options_.messages;
    if (messages == nullptr) {
        ownMessages_ = std::make_unique<MessageBoxPrompt>();
        messages = ownMessages_.get();
    }
    prompt_ = std::make_unique<GuiThreadPrompt>(this, *messages, [this] { showRunState(); });
    runWindow_ = std::make_unique<RunWindowState>(*this);
    comboLists_ = std::make_unique<ComboLists>(*this);

    setFont(windowFont());
    setFixedSize(775, 340);
    setWindowIcon(makeWindowIcon());

    createControls();
    results_.append(kResultsWindowLine);
    results_.setView(&resultsView_);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(kRefreshMilliseconds);
    connect(refreshTimer_, &QTimer::timeout, this, &Form_Main::showRunState);

    Form_Initialize();
    Form_Load();
    connectHandlers();
    Text_Combination->setFocus();
}

Form_Main::~Form_Main() {
    // A window that goes away while a job runs (the program is quitting) lets the job end first:
    // the worker may be waiting for this thread to show a message.
    while (!workerDone_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (worker_.joinable()) worker_.join();
    results_.setView(nullptr);
}

void Form_Main::connectHandlers() {
    connect(Drive, &DriveSelector::driveChanged, this, &Form_Main::Drive_Change);
    connect(Command_Test_One, &QPushButton::clicked, this, &Form_Main::Command_Test_One_Click);
    connect(Command_Test_Many, &QPushButton::clicked, this, &Form_Main::Command_Test_Many_Click);
    connect(Command_Test_20GB, &QPushButton::clicked, this, &Form_Main::Command_Test_20GB_Click);
    connect(Check_Drive_Format, &QCheckBox::clicked, this, &Form_Main::Check_Drive_Format_Click);
    connect(Command_Format, &QPushButton::clicked, this, &Form_Main::Command_Format_Click);
}

void Form_Main::Form_Initialize() {
    // The original start-up registered a data-formatting component that the text boxes carried.
    // Linux has neither that component nor its registration tool, and nothing here depends on
    // them, so there is nothing to start.
}

void Form_Main::Form_Load() {
    int line = 0;
    runTrapped(*prompt_, kFormLoadPrefix, line, [&] {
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
    runTrapped(*prompt_, kDriveChangePrefix, line, [&] {
        try {
            line = 3;
            const QString drive = Drive->currentDrive();
            line = 4;
            if (fileSystem_->FolderExists(drive)) return;
            line = 5;
            prompt_->showMessage(kDriveMissingMessage, kApplicationTitle);
            line = 6;
            Drive->setCurrentDrive(kSystemDrive);
        } catch (const VbError& error) {
            // A device that is unavailable ends the guard silently; anything else is reported.
            if (error.number() != kErrDeviceUnavailable) throw;
        }
    });
}

RunSettings Form_Main::settingsFromControls() {
    RunSettings settings;
    settings.Text_Combination = Text_Combination->text();
    settings.Text_Size = Text_Size->text();
    settings.Text_Files_Portion = Text_Files_Portion->text();
    settings.Text_Portion_Count = Text_Portion_Count->text();
    settings.Text_Measurement_Count = Text_Measurement_Count->text();
    settings.Text_Portion_Difference_Max = Text_Portion_Difference_Max->text();
    settings.Check_Folder_Const = Check_Folder_Const->isChecked() ? 1 : 0;
    settings.Check_Folder_Erase = Check_Folder_Erase->isChecked() ? 1 : 0;
    settings.Check_Log_Erase = Check_Log_Erase->isChecked() ? 1 : 0;
    settings.Check_Log_Full = Check_Log_Full->isChecked() ? 1 : 0;
    settings.Drive = Drive->currentDrive();
    if (options_.runStarting) options_.runStarting(settings);
    return settings;
}

RunOutcome Form_Main::runMeasurement(const RunSettings& settings) {
    progress_.reset();
    RunEnvironment environment{*fileSystem_, *clock_,     *tone_,         random_,    *prompt_,
                               results_,     *runWindow_, programFolder_, runLocale_, progress_};
    return tolvarin::Command_Test_One_Click(settings, modeFlags_, environment);
}

void Form_Main::Command_Test_One_Click() {
    if (busy_) return;
    const RunSettings settings = settingsFromControls();
    startJob([this, settings] { runMeasurement(settings); });
}

void Form_Main::Command_Test_Many_Click() {
    if (busy_) return;
    chainRunning_ = true;
    startJob([this] {
        Presets presets(*this);
        tolvarin::Command_Test_Many_Click(presets);
    });
}

void Form_Main::Command_Test_20GB_Click() {
    if (busy_) return;
    chainRunning_ = true;
    startJob([this] {
        Presets presets(*this);
        tolvarin::Command_Test_20GB_Click(presets);
    });
}

void Form_Main::Check_Drive_Format_Click() {
    tolvarin::Check_Drive_Format_Click(Check_Drive_Format->isChecked() ? 1 : 0, *comboLists_,
                                       *prompt_);
}

void Form_Main::Command_Format_Click() {
    if (busy_) return;
    // The utility is awaited on the worker: the window takes no input until it has ended, but it
    // still repaints.
    setEnabled(false);
    startJob([this] {
        tolvarin::Command_Format_Click(osVersion_Info, programFolder_, *fileSystem_, *prompt_);
    });
}

bool Form_Main::startJob(std::function<void()> job) {
    if (busy_) return false;
    if (worker_.joinable()) worker_.join();
    busy_ = true;
    runLocale_ = QLocale::system();
    // A job that is no run must not show the last run's progress.
    progress_.reset();
    workerDone_ = false;
    refreshTimer_->start();
    worker_ = std::thread([this, job = std::move(job)] {
        try {
            job();
        } catch (...) {
            // The handlers trap their own errors; this only keeps the window alive.
        }
        workerDone_ = true;
        postToThreadOf(this, [this] { finishJob(); });
    });
    return true;
}

void Form_Main::finishJob() {
    if (worker_.joinable()) worker_.join();
    refreshTimer_->stop();
    showRunState();
    Progress_Run->hide();
    // Also after a run that ended through its error trap: the window must take input again, or
    // it could neither be used nor closed.
    setEnabled(true);
    if (focusPending_) List_Times->setFocus();
    focusPending_ = false;
    chainRunning_ = false;
    busy_ = false;
    emit jobFinished();
}

void Form_Main::showRunState() {
    const std::vector<QueuedResultsView::Change> changes = resultsView_.takeChanges();
    if (!changes.empty()) {
        // Lines appended before a clear are gone with it, so only the tail after the last clear
        // reaches the list box, in one batch.
        QStringList appended;
        for (const QueuedResultsView::Change& change : changes) {
            if (change.clear) {
                appended.clear();
                List_Times->clear();
            } else {
                appended.append(change.line);
            }
        }
        List_Times->addItems(appended);
    }

    const int passes = progress_.passes;
    const int portions = progress_.portions;
    if (busy_ && passes > 0 && portions > 0) {
        const int pass = progress_.pass;
        const int boundary = progress_.boundary;
        Progress_Run->setRange(0, passes * portions);
        Progress_Run->setValue(qBound(0, pass * portions + boundary, passes * portions));
        Progress_Run->setFormat(QStringLiteral("Проход %1 из %2, порция %3 из %4")
                                    .arg(qMin(pass + 1, passes))
                                    .arg(passes)
                                    .arg(boundary)
                                    .arg(portions));
        Progress_Run->show();
    }
}

void Form_Main::closeEvent(QCloseEvent* event) {
    // While a job runs the window is disabled, its close button included.
    if (busy_) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tolvarin
