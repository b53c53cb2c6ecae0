#pragma once

#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"
#include "engine/workload_record.h"
#include "engine/workload_settings.h"
#include "trap/prompt.h"

#include <QLocale>
#include <QString>

namespace tolvarin {

class FileSystem;
class Clock;
class Tone;
class RandomSource;

// How a run ended.
enum class RunOutcome { Refused, Completed, CopyFailure, ErrorReport };

// The window's enabled state, which a run switches off at its start and on at its end.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    virtual void setWindowEnabled(bool enabled) = 0;
};

// Everything a run talks to besides its settings.
struct RunEnvironment {
    FileSystem& fileSystem;
    Clock& clock;
    Tone& tone;
    RandomSource& random;
    Prompt& prompt;
    ResultsList& results;
    RunWindow& window;
    QString programFolder;                           // without a trailing separator
    QLocale locale;                                  // the user's locale for numbers and dates
    RunProgress& progress = unwatchedRunProgress();  // a front-end's, when one watches
    WorkloadSettings workload{};                     // none: the single copy loop
    WorkloadRecord* workloadRecord = nullptr;        // receives each pass's workload, when kept
};

inline const QString kRunErrorPrefix = QStringLiteral("Ошибка функции Command_Test_One_Click №");

// The start button's handler: one measurement run. Returns when the run is over. Never throws.
RunOutcome Command_Test_One_Click(const RunSettings& settings, const ModeFlags& flags,
                                  RunEnvironment& environment);

// The destination base folder on a drive: the drive's text followed by "/Результат".
QString destinationBaseFolder(const QString& drive);

}  // namespace tolvarin
