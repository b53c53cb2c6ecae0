// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/latency_histogram.h"

#include <algorithm>
#include <cmath>

namespace tolvarin {

namespace {

// Buckets up to the largest 64-bit value.
constexpr std::size_t kBuckets = 128 * (64 - 7 + 1);

}  // namespace

// All 7424 counters exist from the start, so recording never allocates, and the largest 64-bit
// value falls in the last one, index 7423.
LatencyHistogram::LatencyHistogram() : counts_(kBuckets, 0) {}

double LatencyHistogram::heldBytes() {
    return static_cast<double>(sizeof(LatencyHistogram) + kBuckets * sizeof(std::uint64_t));
}

void LatencyHistogram::clear() {
    std::fill(counts_.begin(), counts_.end(), 0);
    count_ = 0;
    max_ = 0;
}

void LatencyHistogram::add(const LatencyHistogram& other) {
    // Every histogram has the same bucket layout, so equal indexes cover equal values and the sum
    // is as if all copies had been recorded in one.
    for (std::size_t bucket = 0; bucket < counts_.size(); ++bucket) {
        counts_[bucket] += other.counts_[bucket];
    }
    count_ += other.count_;
    max_ = std::max(max_, other.max_);
}

// The inverse of bucketOf. Values below 128 have a bucket each. For 1000, bucketOf shifts by 2 and
// gives 128 * 3 + (250 - 128) = 506; here 506 gives shift 2 and mantissa 250, so the end is 251 *
// 4 - 1 = 1003. For the last bucket the shift wraps to 0 and the subtraction gives the largest
// 64-bit value, as unsigned arithmetic allows.
std::uint64_t LatencyHistogram::upperEnd(std::size_t bucket) {
    if (bucket < kSubBuckets) return bucket;
    const std::size_t shift = bucket / kSubBuckets - 1;
    const std::uint64_t mantissa = kSubBuckets + bucket % kSubBuckets;
    return ((mantissa + 1) << shift) - 1;
}

std::uint64_t LatencyHistogram::percentile(double fraction) const {
    if (count_ == 0) return 0;
    const double wanted = std::ceil(fraction * static_cast<double>(count_));
    // Ranks start at 1, so a fraction of 0 gives the first bucket that holds a copy. With 3
    // copies, 0.5 gives ceil(1.5) = 2, the second smallest.
    const std::uint64_t rank = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(wanted));
    std::uint64_t seen = 0;
    for (std::size_t bucket = 0; bucket < counts_.size(); ++bucket) {
        seen += counts_[bucket];
        if (seen >= rank) return std::min(upperEnd(bucket), max_);
    }
    return max_;
}

std::vector<LatencyHistogram::Bin> LatencyHistogram::powerOfTwoBins() const {
    std::vector<Bin> bins(64);
    for (int k = 0; k < 64; ++k) {
        // 2^64 doesn't fit, so the top bin ends at the largest 64-bit value instead.
        bins[static_cast<std::size_t>(k)] = {
            std::uint64_t{1} << k, k == 63 ? ~std::uint64_t{0} : std::uint64_t{1} << (k + 1), 0};
    }
    std::uint64_t zeros = 0;
    for (std::size_t bucket = 0; bucket < counts_.size(); ++bucket) {
        if (counts_[bucket] == 0) continue;
        const std::uint64_t value = upperEnd(bucket);
        // Zero has no highest set bit, and __builtin_clzll(0) is undefined.
        if (value == 0) {
            zeros += counts_[bucket];
            continue;
        }
        // No bucket straddles a power of two, so its upper end has the same highest bit as all its
        // values: 1003 goes to bin 9, 512 to 1024.
        bins[static_cast<std::size_t>(63 - __builtin_clzll(value))].count += counts_[bucket];
    }
    // A copy timed as 0 ns counts in the lowest bin.
    bins[0].count += zeros;
    std::size_t first = 0;
    while (first < bins.size() && bins[first].count == 0) ++first;
    std::size_t last = bins.size();
    while (last > first && bins[last - 1].count == 0) --last;
    return std::vector<Bin>(bins.begin() + static_cast<std::ptrdiff_t>(first),
                            bins.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace tolvarin
