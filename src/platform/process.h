// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

namespace tolvarin {

// A started child process, owned by one object at a time. A child that is dropped without
// having been waited for is reaped in the background when it ends, so none is left as a
// zombie.
class ChildProcess {
public:
    // Starts the program at `path` with `arguments`, no shell, this program's environment,
    // current folder and standard streams. Empty when it could not be started.
    static std::optional<ChildProcess> start(const QString& path,
                                             const QStringList& arguments = {});

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits for the process to end, without a time-out; returns at once once it has ended. Its
    // exit code; empty when a signal ended it, or when it had been waited for already.
    std::optional<int> wait();

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    // Hands a child not yet waited for to the background reaper.
    void release() noexcept;

    pid_t pid_ = -1;  // -1 once waited for or moved from: nothing of ours is left
};

}  // namespace tolvarin
