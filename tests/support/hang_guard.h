// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

namespace tolvarin::testing {

// Ends the test program when the test waits forever instead of going on (a pipe opened for
// writing that nobody reads, say): an alarm whose default action ends the process, which ctest
// then reports as failed.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 60) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace tolvarin::testing
