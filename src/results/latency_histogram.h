// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace tolvarin {

// Copy latencies in nanoseconds, kept in buckets 1/128 of a power of two wide, so that a
// percentile is known within 1 % whatever the count of copies; recording is a few arithmetic
// steps and one increment.
class LatencyHistogram {
public:
    LatencyHistogram();
    // The memory one histogram holds.
    static double heldBytes();

    void record(std::uint64_t nanoseconds) {
        ++counts_[bucketOf(nanoseconds)];
        ++count_;
        if (nanoseconds > max_) max_ = nanoseconds;
    }
    void clear();
    // Counts `other`'s copies in this one as well.
    void add(const LatencyHistogram& other);

    std::uint64_t count() const { return count_; }
    std::uint64_t max() const { return max_; }
    // The smallest recorded value that `fraction` of the copies do not exceed, as the upper
    // end of its bucket (never above the maximum); 0 without copies.
    std::uint64_t percentile(double fraction) const;

    // Copies per power of two: bin k counts latencies from 2^k up to 2^(k+1) nanoseconds.
    struct Bin {
        std::uint64_t fromNanoseconds;
        std::uint64_t toNanoseconds;
        std::uint64_t count;
    };
    // The bins from the first to the last that holds a copy.
    std::vector<Bin> powerOfTwoBins() const;

private:
    static constexpr int kSubBits = 7;
    static constexpr std::uint64_t kSubBuckets = 1u << kSubBits;

    static std::size_t bucketOf(std::uint64_t value) {
        if (value < kSubBuckets) return static_cast<std::size_t>(value);
        const int width = 64 - __builtin_clzll(value);
        const int shift = width - 1 - kSubBits;
        return static_cast<std::size_t>(kSubBuckets * (shift + 1) +
                                        ((value >> shift) - kSubBuckets));
    }
    // The largest value that falls in `bucket`.
    static std::uint64_t upperEnd(std::size_t bucket);

    std::vector<std::uint64_t> counts_;
    std::uint64_t count_ = 0;
    std::uint64_t max_ = 0;
};

}  // namespace tolvarin
