// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>

namespace tolvarin {

// SIGINT, SIGTERM and SIGHUP as a request to stop. The first of them raises the stop flag, which
// a run polls and answers by removing what it created and ending; a second one, while that goes
// on, ends the process at once with the exit code 128 plus its number.
//
// The signals are blocked and taken by a thread of their own that waits for them, so no system
// call of the run is ever cut short by a handler. Call this before any other thread starts:
// threads inherit the calling thread's mask, and a thread started earlier would still take the
// signals the default way. Programs started afterwards inherit the mask too, so a process that
// starts others must not call it. A signal the process was started with ignored (SIGHUP under
// nohup) stays ignored.
void watchStopSignals();

// Raised by the first stop signal and never lowered.
const std::atomic<bool>& stopSignalFlag();

// The number of the first stop signal; 0 while none has come.
int firstStopSignal();

// True when the first stop signal came from the process that started this one, as a job
// launcher ends the processes it started (and may kill them soon after).
bool stopSignalFromParent();

// After the first stop signal, the signal thread calls `watcher` with its number every 50 ms
// until the process ends or a second signal comes, so that a process whose work cannot answer
// the request (held inside a library call) can still remove what it made and end. Set once,
// before the signal can come.
void watchUnansweredStop(std::function<void(int signal)> watcher);

}  // namespace tolvarin
