// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_tables.h"

#include "platform/available_memory.h"
#include "trap/vb_error.h"

#include <new>

namespace tolvarin {

// When the available memory is unknown the check is skipped, and only a failed allocation can
// report the shortage. Checking beforehand matters because a system that overcommits memory may
// grant a table it cannot back.
void requireMemory(double bytes) {
    const auto available = availableMemoryBytes();
    if (available && bytes > static_cast<double>(*available)) throw VbError(kErrOutOfMemory);
}

// Both arguments are highest indices, so 4 and 10 mean 5 * 11 * 8 = 440 bytes. Working in double
// keeps the largest indices from overflowing.
double portionTimesBytes(std::int32_t lastPass, std::int32_t lastBoundary) {
    if (lastPass < 0 || lastBoundary < 0) return 0;
    return (static_cast<double>(lastPass) + 1.0) * (static_cast<double>(lastBoundary) + 1.0) *
           sizeof(double);
}

double portionAveragesBytes(std::int32_t last) {
    if (last < 0) return 0;
    return (static_cast<double>(last) + 1.0) * sizeof(double);
}

PortionTimes::PortionTimes(std::int32_t lastPass, std::int32_t lastBoundary) {
    if (lastPass < 0 || lastBoundary < 0) throw VbError(kErrSubscriptOutOfRange);
    // Widened before adding 1, as the largest int32 would overflow otherwise.
    passes_ = std::int64_t{lastPass} + 1;
    boundaries_ = std::int64_t{lastBoundary} + 1;
    requireMemory(portionTimesBytes(lastPass, lastBoundary));
    // A count beyond what the vector can hold throws length_error, reported as out of memory too.
    try {
        values_.assign(static_cast<std::size_t>(passes_ * boundaries_), 0.0);
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    } catch (const std::length_error&) {
        throw VbError(kErrOutOfMemory);
    }
}

// Passes lie one after another: with 11 boundaries, pass 2, boundary 3 is element 25. Each index
// is checked separately, since boundary 11 of pass 0 would otherwise land on pass 1's start.
double& PortionTimes::at(std::int64_t pass, std::int64_t boundary) {
    if (pass < 0 || pass >= passes_ || boundary < 0 || boundary >= boundaries_) {
        throw VbError(kErrSubscriptOutOfRange);
    }
    return values_[static_cast<std::size_t>(pass * boundaries_ + boundary)];
}

PortionAverages::PortionAverages(std::int32_t last) {
    if (last < 0) throw VbError(kErrSubscriptOutOfRange);
    requireMemory(portionAveragesBytes(last));
    try {
        values_.assign(static_cast<std::size_t>(last) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    }
}

double& PortionAverages::at(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(values_.size())) {
        throw VbError(kErrSubscriptOutOfRange);
    }
    return values_[static_cast<std::size_t>(index)];
}

}  // namespace tolvarin
