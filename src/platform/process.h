#pragma once

#include <QString>

#include <sys/types.h>

namespace tolvarin {

// Starts the program named by the first word of `commandLine` (double quotes group words) with
// the remaining words as arguments, without a shell, and does not wait. Throws VbError when it
// cannot be started.
void startWithoutWaiting(const QString& commandLine);

// A started child process; the handle is released (the child reaped or left to be reaped) when
// it goes out of scope.
struct ProcessHandle {
    pid_t pid = -1;
    bool ended = false;  // reaped by WaitForSingleObject: the pid is no longer ours

    ProcessHandle() = default;
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
};

// Starts the program at `path` with no arguments, no shell, this program's environment and
// current folder. Returns false when it could not be started.
bool CreateProcessA(const QString& path, ProcessHandle* handle);
// Waits for the process to end, without a time-out.
void WaitForSingleObject(ProcessHandle* handle);
// Releases the handle.
void CloseHandle(ProcessHandle* handle);

}  // namespace tolvarin
