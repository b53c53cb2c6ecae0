// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/copy_latencies.h"

#include <algorithm>
#include <cmath>

namespace tolvarin {

namespace {

constexpr std::size_t kHeldForAllWriters = std::size_t{1} << 18;
constexpr std::size_t kLeastHeldPerWriter = std::size_t{1} << 10;

// Room for `files` durations, at least one, at most `mostHeld`.
std::size_t capacityFor(double files, std::size_t mostHeld) {
    if (!(files > 1)) return 1;
    if (!(files < static_cast<double>(mostHeld))) return std::max<std::size_t>(mostHeld, 1);
    return static_cast<std::size_t>(std::ceil(files));
}

}  // namespace

CopyDurations::CopyDurations(CopyLatencySink& sink, int writer, double files, std::size_t mostHeld)
    : sink_(sink),
      writer_(writer),
      capacity_(capacityFor(files, mostHeld)),
      // Zeroed, so that its pages are the process's before the copies rather than faulted in
      // during them.
      buffer_(new std::int64_t[capacity_]()) {}

void CopyDurations::flush() noexcept {
    if (held_ == 0) return;
    sink_.take(writer_, buffer_.get(), held_);
    held_ = 0;
}

std::size_t CopyDurations::mostHeldPerWriter(int writers) {
    return std::max(kLeastHeldPerWriter,
                    kHeldForAllWriters / static_cast<std::size_t>(std::max(writers, 1)));
}

double CopyDurations::bytesForPass(double files, int writers) {
    const int each = std::max(writers, 1);
    return static_cast<double>(each) *
           static_cast<double>(capacityFor(files, mostHeldPerWriter(each))) * sizeof(std::int64_t);
}

}  // namespace tolvarin
