// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/available_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace tolvarin {

namespace {

// The value in kB of the line `key` of a /proc status file, in bytes.
std::optional<std::uint64_t> procKilobytes(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        try {
            // stoull skips the padding before the number and stops at the unit: "MemAvailable:
            // 2048 kB" gives 2048 * 1024 = 2097152.
            return static_cast<std::uint64_t>(std::stoull(line.substr(key.size()))) * 1024;
        } catch (...) {
            // stoull throws when no number follows the key or it is out of range; both count as
            // unknown.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> availableMemoryBytes() {
    std::optional<std::uint64_t> available = procKilobytes("/proc/meminfo", "MemAvailable:");
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = procKilobytes("/proc/self/status", "VmSize:").value_or(0);
        // The values are unsigned, so use at or above the limit must give 0 rather than wrap
        // around. A limit of 4 GiB with 1 GiB mapped leaves 3 GiB.
        const std::uint64_t cap = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
        available = available ? std::min(*available, cap) : cap;
    }
    return available;
}

}  // namespace tolvarin
