// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace tolvarin {

// Bytes of memory the process can still get (MemAvailable, bounded by its address-space
// limit); empty when unknown.
std::optional<std::uint64_t> availableMemoryBytes();

}  // namespace tolvarin
