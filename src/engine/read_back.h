// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/copy_check.h"
#include "platform/page_cache.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvarin {

// What a run reads back of its copies besides its timed phases, neither of it in a portion's
// time. A fresh value asks for nothing, and the run is the one it always was.
struct ReadBackSettings {
    // Each pass's copies read back after the copies and their phases but the deletion, and
    // every byte compared with the source's.
    bool verify = false;
    // The copies taken out of the page cache before the phases that read them (stat, read) and
    // before the verification, so that those reach the medium and not the memory.
    bool dropCaches = false;

    bool active() const { return verify || dropCaches; }
};

// The bad copies a pass's record names; the rest are only counted.
inline constexpr std::size_t kNotedCopyFaults = 10;

struct CopyFaultNote {
    QString file;  // from the pass's folder down, as the copy failure's detail names a file
    CopyCheck check;
};

// One pass's copies read back: how many, how long it took on the monotonic clock, how the
// cache was dropped first, and the bad ones.
struct VerificationRecord {
    int pass = 0;  // 0-based
    std::int64_t files = 0;
    std::int64_t bad = 0;
    double seconds = 0;
    CacheDrop cache = CacheDrop::Warm;
    std::vector<CopyFaultNote> faults;  // the first kNotedCopyFaults, in the order of the copies
};

// The names the result document uses.
const char* cacheDropName(CacheDrop drop);
const char* copyFaultName(CopyFault fault);

}  // namespace tolvarin
