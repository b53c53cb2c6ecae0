// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/available_memory.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// Checks that the amount of available memory can be read on Linux and is not zero.
TEST(AvailableMemory, IsKnownOnLinux) {
    const auto bytes = availableMemoryBytes();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0u);
}

}  // namespace
}  // namespace tolvarin
