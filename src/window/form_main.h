// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"
#include "engine/measurement_run.h"
#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"
#include "formatting/formatting_launcher.h"
#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/system_version.h"
#include "results/run_record.h"
#include "trap/prompt.h"
#include "window/gui_thread_prompt.h"
#include "window/job_runner.h"
#include "window/queued_results_view.h"
#include "window/window_profiles.h"

#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tolvarin {

class Clock;
class DriveSelector;
class FileSystem;
class FolderChooser;
class LiveRunChart;
class LockedComboBox;
class PresetHost;
class RunRecorder;
class Tone;
class WindowHistory;

inline const QString kFormLoadPrefix = QStringLiteral("Ошибка функции Form_Load №");
inline const QString kDriveChangePrefix = QStringLiteral("Ошибка функции Drive_Change №");
inline const QString kDriveMissingMessage =
    QStringLiteral("Диск недоступен или отсутствует. Перевыбран системный.");
inline const QString kSystemDrive = QStringLiteral("/");
inline const QString kResultsWindowLine = QStringLiteral("Окно результатов.");

// What the window takes from its surroundings: app/main.cpp hands in the real services, tests
// their own. The window owns none of them; each must outlive it.
struct FormMainServices {
    FileSystem& fileSystem;
    Clock& clock;  // times the portions
    Tone& tone;    // the run's closing tone
    // Shows the message boxes; called on the window's thread only.
    Prompt& messages;
    // Asked on the window's thread when the user picks "Другая папка…" in the drive list.
    FolderChooser& folderChooser;
    // Where the source file, the log and the formatting utilities are.
    QString programFolder;
    // Told, on the window's thread, of the settings of every run the window starts; may be
    // left empty.
    std::function<void(const RunSettings&)> runStarting = {};
    // The run history: every run the window starts is recorded there, and the button
    // "История…" shows it. Without one the window keeps no history and the button is hidden.
    WindowHistory* history = nullptr;
    // Where File.tmp goes when it is not the program folder (a folder for scratch files).
    std::optional<QString> scratchFolder = std::nullopt;
    // Asks the user a yes-or-no question on the window's thread; true for yes. Left empty, the
    // window asks nothing and goes on as it would without the question.
    std::function<bool(const QString& text)> askYesNo = {};
    // Times the portions of the runs started with "Точное время" ticked. Left empty, the window
    // uses a monotonic high-resolution clock of its own, anchored anew at each run.
    Clock* preciseClock = nullptr;
    // A folder the program was told to measure: added to the drive list and chosen at start.
    std::optional<QString> folderDrive = std::nullopt;
    // Reads and checks a profile as the command line does. Left empty, the window offers no
    // profiles: the "Профиль" list and "Сохранить профиль…" are not there.
    ProfileReader readProfile = {};
    // The folders the "Профиль" list offers the profiles of: the user's own first, where
    // "Сохранить профиль…" writes, then those the package ships.
    QStringList profileFolders = {};
    // Asks for the name of the profile to write, suggested in `folder`; empty when the user
    // cancels. Left empty, the desktop's file dialog asks.
    std::function<QString(QWidget* parent, const QString& folder)> chooseProfileFile = {};
};

// The program's only window. A run, a preset chain or the formatting utility's wait goes on the
// job runner's worker thread while this window's thread keeps its event loop: the window takes
// no input and cannot be closed until the job has ended, and the worker hands over plain data
// only. During a run or a preset chain the one exception is the stop button "Стоп" beside the
// progress bar (Esc presses it too), which stops the run and ends the chain. Tests find the
// controls by their object names.
class Form_Main final : public QWidget {
    Q_OBJECT

public:
    explicit Form_Main(const FormMainServices& services, QWidget* parent = nullptr);
    ~Form_Main() override;

    // A run, preset chain or formatting wait is going on.
    bool isBusy() const { return jobs_.isBusy(); }
    // The window's controls take input: false from a run's start to its end (the stop button
    // aside) and while the formatting utility runs.
    bool takesInput() const;
    // The window-level mode flags; read them only while no job goes on.
    const ModeFlags& modeFlags() const { return modeFlags_; }
    const OSVERSIONINFO& versionInfo() const { return osVersion_Info; }
    const QString& programFolder() const { return services_.programFolder; }
    // The results list as the runs left it; read it only while no job goes on.
    const ResultsList& resultsList() const { return results_; }
    // Opens the chart window with runs of the past laid over each other, one colour a run,
    // until the next run starts. Each is a run of a result document as the history keeps it.
    void showPastRunsInChart(const std::vector<QJsonObject>& runs);
    // The same with the runs' chart values made and labelled by the caller, as the history
    // dialog names them by their history numbers.
    void showPastRunsInChart(std::vector<RunChartData> runs);

signals:
    // A job (run, preset chain, formatting wait) has ended and the window takes input again.
    void jobFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Presets;
    class RunWindowState;
    class ComboLists;

    void createControls();
    // The results list's tooltip: the folders the log and the source file go to.
    QString programFolderToolTip() const;
    void connectHandlers();

    // The window's handlers, each with its own error trap.
    void Form_Initialize();
    void Form_Load();
    void Drive_Change();
    void Command_Test_One_Click();
    void Command_Test_Many_Click();
    void Command_Test_20GB_Click();
    void Check_Drive_Format_Click();
    void Command_Format_Click();

    // False, after the guard's message and the fall-back to the system drive, when the current
    // drive is no longer on the mount it was chosen on; window's thread only.
    bool driveReadyForRun();
    // Once a session, for a user who may not create the destination folder on the chosen drive:
    // asks whether to measure that drive in the user's home folder instead, and chooses it then.
    void offerHomeFolderOnce();
    // The controls as they now stand; window's thread only.
    RunSettings settingsFromControls();
    // One measurement run with `settings`, on the calling worker thread; `precise` times it with
    // the precise clock.
    RunOutcome runMeasurement(const RunSettings& settings, bool precise);
    // Runs `job` on the worker with the window busy; false when a job is going on already.
    bool startJob(std::function<void()> job);
    void finishJob();
    // Applies the queued changes of the results list and the progress to the widgets.
    void showRunState();
    // The results list's newest line is in view, or the list is empty: the list follows its
    // lines until the user scrolls away from the end.
    bool resultsListAtEnd() const;
    // The run asked for the results list's focus: given so that a list at its end stays there.
    void focusResultsList();
    // The line below the results after a run; an empty text while a run goes on.
    void showHeadline(const QString& headline);
    // The run's switch of the window's input: off leaves the stop button the one control that
    // takes input.
    void setRunInput(bool enabled);
    // Input that came while a run's closing tone sounded waits for the job's end; false when no
    // job is going on and the input is to be taken now.
    bool deferWhileBusy(std::function<void()> input);
    void takeDeferredInput();
    void Command_Stop_Click();
    // Opens the history dialog over the window.
    void Command_History_Click();
    // A preset chain's job: `chain` runs between the history's chain marks.
    void runChain(RunOutcome (*chain)(PresetHost&));
    // Shows the history's warning, once per session, after the job that met it.
    void showHistoryWarning();
    void showVerificationFailure();
    // The profile chosen in the "Профиль" list fills the controls; a bad one is said and fills
    // nothing.
    void Combo_Profile_Activated();
    // Writes the controls as a profile under a name the user gives.
    void Command_Save_Profile_Click();

    // The 25 controls of the window, by their object names.
    QPushButton* Command_Test_20GB = nullptr;
    QPushButton* Command_Test_Many = nullptr;
    QCheckBox* Check_Log_Full = nullptr;
    QCheckBox* Check_Log_Erase = nullptr;
    QLineEdit* Text_Portion_Difference_Max = nullptr;
    QPushButton* Command_Format = nullptr;
    QLineEdit* Text_Measurement_Count = nullptr;
    LockedComboBox* Combo_Cluster_Size = nullptr;
    LockedComboBox* Combo_File_System = nullptr;
    QCheckBox* Check_Drive_Format = nullptr;
    QCheckBox* Check_Folder_Erase = nullptr;
    QCheckBox* Check_Folder_Const = nullptr;
    QLineEdit* Text_Files_Portion = nullptr;
    QListWidget* List_Times = nullptr;
    DriveSelector* Drive = nullptr;
    QLineEdit* Text_Combination = nullptr;
    QPushButton* Command_Test_One = nullptr;
    QLineEdit* Text_Portion_Count = nullptr;
    QLineEdit* Text_Size = nullptr;
    QLabel* Label_Portion_Difference_Max = nullptr;
    QLabel* Label_Measurement_Count = nullptr;
    QLabel* Label_Files_Portion = nullptr;
    QLabel* Label_Combination = nullptr;
    QLabel* Label_Count = nullptr;
    QLabel* Label_Size = nullptr;
    // Where a run stands, in the free space below the results list; shown only while one goes
    // on.
    QProgressBar* Progress_Run = nullptr;
    // Beside the progress bar, shown only while a run or a preset chain goes on.
    QPushButton* Command_Stop = nullptr;
    // Below the stop button: opens the run history; hidden when the window keeps none. It lies
    // on the controls' panel, so a run disables it with them; it is none of the 25 and comes
    // after them in the Tab order (Alt+И reaches it too).
    QPushButton* Command_History = nullptr;
    // Right of the chart button: times the runs with a monotonic high-resolution clock instead
    // of whole seconds, as tolvarin-cli --precise-clock does; the choice is kept for the next
    // session. Off at a first start.
    QCheckBox* Check_Precise_Clock = nullptr;
    // Where the progress bar stands during a run: after it, the run's files per second.
    QLabel* Label_Headline = nullptr;
    // Holds the 25 controls, so that disabling it disables "the whole window" while the stop
    // button and the progress bar, outside it, stay live.
    QWidget* controls_ = nullptr;
    // Opens the chart window, which follows the runs; in the free space below the results list.
    QPushButton* Command_Chart = nullptr;
    // "Проверять записанное": each run of the window reads its copies back (--verify).
    QCheckBox* Check_Verify = nullptr;
    // Where the progress bar and the stop button stand during a run, which hides them: the
    // profiles (the command line's options in INI files) that fill the controls, and the button
    // that writes the controls as one. There only when the window was given a profile reader.
    ProfileComboBox* Combo_Profile = nullptr;
    QPushButton* Command_Save_Profile = nullptr;

    FormMainServices services_;

    // Window-level state.
    ModeFlags modeFlags_;
    OSVERSIONINFO osVersion_Info{};

    // The run's services of the window's own.
    SystemRandom random_;
    GuiThreadPrompt prompt_;
    QueuedResultsView resultsView_;
    ResultsList results_;
    std::unique_ptr<RunWindowState> runWindow_;
    std::unique_ptr<ComboLists> comboLists_;
    RunProgress progress_;
    PreciseClock ownPreciseClock_;
    // The record of the runs, for the headline: the history's recorder, or one of the window's
    // own when it keeps no history.
    std::unique_ptr<RunRecorder> ownRecorder_;
    RunRecorder* recorder_ = nullptr;
    ClockKind baseClockKind_ = ClockKind::WholeSecond;  // what services_.clock is
    std::unique_ptr<LiveRunChart> liveChart_;           // draws progress_'s portions
    QLocale runLocale_;
    int driveGuardDepth_ = 0;

    // Window's thread only: the job is a preset chain, whose runs keep the window disabled in
    // between, and a run asked for the focus while the window was disabled.
    bool chainRunning_ = false;
    bool focusPending_ = false;
    bool homeFolderOffered_ = false;
    // Window's thread only: the user stopped the run, which removes its copies before it gives
    // the window back.
    bool stopping_ = false;
    // Window's thread only: a run has ended and given the window back, but its job goes on with
    // the closing tone. Clicks and a close request meanwhile wait in deferredInput_ for the job's
    // end, as they would wait behind a run that held the window's thread to its end.
    bool closingTone_ = false;
    std::deque<std::function<void()>> deferredInput_;
    // Taken from Check_Verify when a job starts, on the window's thread; the job's runs read it
    // and add what they read back, which the window's thread reads once the job has ended.
    bool verifyCopies_ = false;
    std::int64_t jobCopiesVerified_ = 0;
    std::int64_t jobBadCopies_ = 0;

    // Last, so that it is destroyed first: a job still going on ends before anything it uses.
    JobRunner jobs_;
};

}  // namespace tolvarin
