#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tolvarin {

// The folder of the running executable, without a trailing separator.
QString executableFolder();

// Bytes of memory the process can still get (MemAvailable, bounded by its address-space
// limit); empty when unknown.
std::optional<std::uint64_t> availableMemoryBytes();

}  // namespace tolvarin
