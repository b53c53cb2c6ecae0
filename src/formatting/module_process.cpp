// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatting/module_process.h"

#include "platform/process.h"
#include "trap/error_trap.h"

#include <optional>

namespace tolvarin {

void Run_Process_And_Wait(const QString& path, const QString& arguments, Prompt& prompt) {
    Q_UNUSED(arguments);
    int line = 0;
    runTrapped(prompt, kRunProcessPrefix, line, [&] {
        // posix_spawn takes no start-up record: the child gets this program's environment and
        // current folder without one.
        line = 3;
        line = 4;
        std::optional<ChildProcess> child = ChildProcess::start(path);
        if (!child) {
            return;  // nothing was started, so there is nothing to wait for
        }
        line = 5;
        child->wait();
        line = 6;
        child.reset();
    });
}

}  // namespace tolvarin
