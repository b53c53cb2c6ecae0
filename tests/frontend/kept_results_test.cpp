// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/kept_results.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

namespace tolvarin::frontend {
namespace {

// A run without --latency has nowhere to put copy durations, so its copy loop times nothing;
// with it, the copies still go to the file system the run was given, timed in the loop.
TEST(KeptResults, OnlyARunThatAsksForLatenciesTimesItsCopies) {
    PosixFileSystem real;
    const Warn ignore = [](const QString&) {};
    const ResultOptions plain;
    KeptResults untimed(plain, ClockKind::Precise, real, ignore);
    EXPECT_EQ(&untimed.fileSystem(), &real);
    EXPECT_EQ(untimed.latencies(), nullptr);

    ResultOptions withLatency;
    withLatency.latency = true;
    KeptResults timed(withLatency, ClockKind::Precise, real, ignore);
    EXPECT_EQ(&timed.fileSystem(), &real);
    EXPECT_NE(timed.latencies(), nullptr);
}

}  // namespace
}  // namespace tolvarin::frontend
