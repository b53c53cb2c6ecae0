// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace tolvarin {

// The threads of a pass's parallel writers, joined on every way out. The body of writer i is
// `body(i)`; it must not throw.
class WriterThreads {
public:
    WriterThreads() = default;
    ~WriterThreads() { join(); }
    WriterThreads(const WriterThreads&) = delete;
    WriterThreads& operator=(const WriterThreads&) = delete;

    // Starts `count` writers. When one cannot be started, `unblock()` is called so that those
    // already running can end, they are joined, and VbError 7 is thrown.
    //
    // With `ownFileTables`, each writer first takes a file descriptor table of its own, a copy
    // of the process's: the threads of one process share one table, and its lock, taken by
    // every open and close, holds many writers up at each other (some 15-25 % of the copies'
    // rate at 14 writers on tmpfs), where writers in processes of their own are not. A
    // descriptor a writer opens then exists in its table only: the body must close every one
    // it opened before it returns and leave the others' (the process's) open.
    void start(int count, const std::function<void(int)>& body,
               const std::function<void()>& unblock, bool ownFileTables = false);
    // Waits for every writer to end.
    void join();

private:
    std::vector<std::thread> threads_;
};

}  // namespace tolvarin
