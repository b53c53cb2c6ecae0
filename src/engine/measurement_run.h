// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/portion_sync.h"
#include "engine/read_back.h"
#include "engine/results_list.h"
#include "engine/run_observer.h"
#include "engine/run_progress.h"
#include "engine/run_settings.h"
#include "engine/workload_settings.h"
#include "trap/prompt.h"

#include <QLocale>
#include <QString>

#include <atomic>
#include <optional>
#include <string>

namespace tolvarin {

class FileSystem;
class Clock;
class Tone;
class RandomSource;
class CopyLatencySink;

// How a run ended. Stopped: a front-end asked it to stop, and it removed what it had created.
enum class RunOutcome { Refused, Completed, CopyFailure, ErrorReport, Stopped };

// The window's enabled state, which a run switches off at its start and on at its end.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    virtual void setWindowEnabled(bool enabled) = 0;
};

// The stop request of the runs that nobody can stop; never raised.
inline const std::atomic<bool>& neverStopped() {
    static const std::atomic<bool> never{false};
    return never;
}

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
    // Raised by a front-end, from any thread, to stop the run. The run looks at it before every
    // copy and between its other steps; once it sees it raised, the run removes the destination
    // folder and the source file it created, writes no log and ends with "Тест прерван.".
    const std::atomic<bool>& stop = neverStopped();
    PortionSync& sync = unsyncedRun();        // a group's, when processes run together
    RunObserver& observer = unobservedRun();  // a result document's, when one is kept
    WorkloadSettings workload{};              // none: the single copy loop
    ReadBackSettings readBack{};              // none: the copies are not read back
    // Where the source file File.tmp goes, without a trailing separator: a folder for scratch
    // files, apart from the one that keeps the log, when the program folder is not writable.
    // None: the program folder. File.20GB and the log stay in the program folder either way.
    std::optional<QString> scratchFolder = std::nullopt;
    // Put before every copy's name: a group's process that copies into a folder the others
    // copy into too keeps its names apart with it. None: the names as ever.
    std::string nameMark{};
    // A front-end's, when every copy is timed: each pass's copy durations go there.
    CopyLatencySink* latencies = nullptr;
};

inline const QString kRunErrorPrefix = QStringLiteral("Ошибка функции Command_Test_One_Click №");

// The start button's handler: one measurement run. Returns when the run is over. Never throws.
// A run that is stopped, or that ends through its error trap, removes what it created first:
// the destination folder of the pass under way (with erasing off only when it is still empty,
// as its copies are the user's to keep then) and the source file it wrote.
RunOutcome Command_Test_One_Click(const RunSettings& settings, const ModeFlags& flags,
                                  RunEnvironment& environment);

// The destination base folder on a drive: the drive's text followed by "/Результат".
QString destinationBaseFolder(const QString& drive);

}  // namespace tolvarin
