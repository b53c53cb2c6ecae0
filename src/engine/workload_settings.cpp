// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/workload_settings.h"

namespace tolvarin {

namespace {

// Turns sync modes and timed phases into the words the command line and the result document use,
// and sync words back into modes. Both sync lookups walk this one table, so a new mode needs just
// one row here to work both ways.
constexpr struct {
    SyncMode mode;
    const char* name;
} kSyncModes[] = {{SyncMode::None, "none"},
                  {SyncMode::Fsync, "fsync"},
                  {SyncMode::Fdatasync, "fdatasync"},
                  {SyncMode::Syncfs, "syncfs"}};

}  // namespace

const char* syncModeName(SyncMode mode) {
    for (const auto& entry : kSyncModes) {
        if (entry.mode == mode) return entry.name;
    }
    // A mode without a row in the table reads as no syncing.
    return "none";
}

std::optional<SyncMode> syncModeNamed(std::string_view name) {
    for (const auto& entry : kSyncModes) {
        if (name == entry.name) return entry.mode;
    }
    return std::nullopt;
}

const char* phaseName(WorkloadPhase phase) {
    switch (phase) {
        case WorkloadPhase::Stat:
            return "stat";
        case WorkloadPhase::Read:
            return "read";
        case WorkloadPhase::Delete:
            return "delete";
    }
    return "";
}

}  // namespace tolvarin
