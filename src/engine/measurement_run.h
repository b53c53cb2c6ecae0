#pragma once

#include "engine/portion_sync.h"
#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"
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
    PortionSync& sync = unsyncedRun();               // a group's, when processes run together
};

inline const QString kRunErrorPrefix = QStringLiteral("Ошибка функции Command_Test_One_Click №");

// The start button's handler: one measurement run. Returns when the run is over. Never throws.
RunOutcome Command_Test_One_Click(const RunSettings& settings, const ModeFlags& flags,
                                  RunEnvironment& environment);

// The destination base folder on a drive: the drive's text followed by "/Результат".
QString destinationBaseFolder(const QString& drive);

}  // namespace tolvarin
