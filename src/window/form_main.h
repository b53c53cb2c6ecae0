#pragma once

#include "engine/measurement_run.h"
#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"
#include "formatting/formatting_launcher.h"
#include "platform/random_source.h"
#include "platform/system_version.h"
#include "trap/prompt.h"
#include "window/gui_thread_prompt.h"
#include "window/queued_results_view.h"

#include <QLocale>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tolvarin {

class Clock;
class DriveSelector;
class FileSystem;
class LockedComboBox;
class Tone;

inline const QString kFormLoadPrefix = QStringLiteral("Ошибка функции Form_Load №");
inline const QString kDriveChangePrefix = QStringLiteral("Ошибка функции Drive_Change №");
inline const QString kDriveMissingMessage =
    QStringLiteral("Диск недоступен или отсутствует. Перевыбран системный.");
inline const QString kSystemDrive = QStringLiteral("/");
inline const QString kResultsWindowLine = QStringLiteral("Окно результатов.");

// What the window takes from its surroundings. Every service left empty is the real one; tests
// replace some. Services given here are not owned and must outlive the window.
struct FormMainOptions {
    QString programFolder;                  // empty: the folder of the running executable
    Prompt* messages = nullptr;             // shows message boxes on the window's thread
    FileSystem* fileSystem = nullptr;       // the operating system's file system
    Clock* clock = nullptr;                 // whole seconds of the wall clock
    Tone* tone = nullptr;                   // ALSA's default device
    std::function<QString()> chooseFolder;  // the folder chooser of "Другая папка…"
    // Told, on the window's thread, of the settings of every run the window starts.
    std::function<void(const RunSettings&)> runStarting;
};

// The program's only window. A run, a preset chain or the formatting utility's wait goes on a
// worker thread while this window's thread keeps its event loop: the window is disabled and
// cannot be closed until the job has ended, and the worker hands over plain data only.
class Form_Main final : public QWidget {
    Q_OBJECT

public:
    explicit Form_Main(FormMainOptions options = {}, QWidget* parent = nullptr);
    ~Form_Main() override;

    // A run, preset chain or formatting wait is going on.
    bool isBusy() const { return busy_; }
    // The window-level mode flags; read them only while no job goes on.
    const ModeFlags& modeFlags() const { return modeFlags_; }
    const OSVERSIONINFO& versionInfo() const { return osVersion_Info; }
    const QString& programFolder() const { return programFolder_; }
    // The results list as the runs left it; read it only while no job goes on.
    const ResultsList& resultsList() const { return results_; }

signals:
    // A job (run, preset chain, formatting wait) has ended and the window takes input again.
    void jobFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Presets;
    class RunWindowState;
    class ComboLists;

    void createControls();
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

    // The controls as they now stand; window's thread only.
    RunSettings settingsFromControls();
    // One measurement run with `settings`, on the calling worker thread.
    RunOutcome runMeasurement(const RunSettings& settings);
    // Runs `job` on a worker thread with the window busy; false when a job is going on already.
    bool startJob(std::function<void()> job);
    void finishJob();
    // Applies the queued changes of the results list and the progress to the widgets.
    void showRunState();

public:
    // The 25 controls, named as the window knows them.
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
    // Our addition: where a run stands, shown only while one goes on.
    QProgressBar* Progress_Run = nullptr;

private:
    FormMainOptions options_;
    QString programFolder_;

    // Window-level state.
    ModeFlags modeFlags_;
    OSVERSIONINFO osVersion_Info{};
    std::unique_ptr<FileSystem> ownFileSystem_;
    FileSystem* fileSystem_ = nullptr;

    // The run's services.
    std::unique_ptr<Clock> ownClock_;
    Clock* clock_ = nullptr;
    std::unique_ptr<Tone> ownTone_;
    Tone* tone_ = nullptr;
    SystemRandom random_;
    std::unique_ptr<Prompt> ownMessages_;
    std::unique_ptr<GuiThreadPrompt> prompt_;
    QueuedResultsView resultsView_;
    ResultsList results_;
    std::unique_ptr<RunWindowState> runWindow_;
    std::unique_ptr<ComboLists> comboLists_;
    RunProgress progress_;
    QLocale runLocale_;

    // The job on the worker thread.
    bool busy_ = false;
    std::thread worker_;
    std::atomic<bool> workerDone_{true};
    QTimer* refreshTimer_ = nullptr;
    int driveGuardDepth_ = 0;
    // Window's thread only: a preset chain is the job, and a run asked for the focus while the
    // window was disabled.
    bool chainRunning_ = false;
    bool focusPending_ = false;
};

}  // namespace tolvarin
