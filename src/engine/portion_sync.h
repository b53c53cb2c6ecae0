// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <QString>

#include <cstdint>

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

    // A workload's pass meets besides: before its copies' first stamp, once the writers'
    // folders are made, and before and after each timed phase, so that each step starts when
    // every process is ready and ends when the slowest is done.
    virtual bool stepMeeting(int /*pass*/) { return true; }

    // Under a time limit, at each portion's end of a workload's pass before its stamp: whether
    // this process's copies met the limit (`reachedHere`) and the files it has made in the pass
    // (`madeHere`) against the group's: whether any process met it and the most files any made.
    // Every process stops its copies when one met the limit.
    struct LimitCheck {
        bool reachedHere = false;
        std::int64_t madeHere = 0;
        bool reachedAnywhere = false;
        std::int64_t mostMade = 0;
    };
    virtual bool limitMeeting(int /*pass*/, LimitCheck& check) {
        check.reachedAnywhere = check.reachedHere;
        check.mostMade = check.madeHere;
        return true;
    }
    // Under a time limit: whether the processes that made fewer files than the most go on
    // until they made as many before the pass's last stamp ("wear-out").
    virtual bool wearsOut() const { return false; }
};

// The meeting points of runs that measure alone.
inline PortionSync& unsyncedRun() {
    static PortionSync alone;
    return alone;
}

}  // namespace tolvarin
