// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <QString>

namespace tolvarin {

// Where runs of several processes that measure together meet: the folder a process's copies go
// to, the start of each pass's timed section and each portion boundary. A run on its own meets
// nobody: the default does nothing and reads the run's clock, so the copy loop is the one it
// always was.
//
// A meeting point that returns false stops the run: another process of the group has failed.
// The run then ends as at a stop request ("Тест прерван.", what it created removed, no
// analysis, no log); the front-end that runs the group knows what happened and says so.
class PortionSync {
public:
    virtual ~PortionSync() = default;

    // The folder the pass's copies go to, given the pass's destination folder. Called before
    // the folder is tested, erased or created, so those steps act on the folder returned.
    // Throws VbError when what it must make cannot be made.
    virtual QString copyFolder(const QString& passFolder) { return passFolder; }

    // Before the timed section of a pass: its folder, names and source file are ready.
    virtual bool passStarting(int /*pass*/) { return true; }

    // At portion boundary `boundary` of a pass (0 is the pass's start, before its first copy):
    // stores the boundary's stamp, read from `clock`, in `reading`. Inside the timed copies: the
    // run turns the reading into a date-time value after them.
    virtual bool boundaryReached(int /*pass*/, int /*boundary*/, Clock& clock,
                                 ClockReading& reading) {
        reading = clock.read();
        return true;
    }
};

// The meeting points of runs that measure alone.
inline PortionSync& unsyncedRun() {
    static PortionSync alone;
    return alone;
}

}  // namespace tolvarin
