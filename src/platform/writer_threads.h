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
    void start(int count, const std::function<void(int)>& body,
               const std::function<void()>& unblock);
    // Waits for every writer to end.
    void join();

private:
    std::vector<std::thread> threads_;
};

}  // namespace tolvarin
