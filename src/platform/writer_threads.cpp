// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/writer_threads.h"

#include "trap/vb_error.h"

#include <sched.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace tolvarin {

void WriterThreads::start(int count, const std::function<void(int)>& body,
                          const std::function<void()>& unblock, bool ownFileTables) {
    int failure = 0;
    try {
        threads_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([body, i, ownFileTables] {
                // Without a table of its own (no memory for the copy) the writer shares the
                // process's, as it would otherwise: slower, not wrong.
                if (ownFileTables) ::unshare(CLONE_FILES);
                body(i);
            });
        }
        return;
    } catch (const std::system_error& error) {
        failure = error.code().value();
    } catch (const std::bad_alloc&) {
        failure = ENOMEM;
    }
    unblock();
    join();
    throw VbError(kErrOutOfMemory, failure, "pthread_create");
}

void WriterThreads::join() {
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
    threads_.clear();
}

}  // namespace tolvarin
