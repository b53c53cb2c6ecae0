// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tolvarin {

// Where the durations of a run's timed copies go, in nanoseconds of the monotonic clock: the
// single copy loop's as writer 0, a workload's writers' each under its own number.
class CopyLatencySink {
public:
    virtual ~CopyLatencySink() = default;
    // A pass of `writers` writers is about to copy; before any duration of the pass, outside its
    // timed copies, so that whatever the sink needs for them is made here.
    virtual void passStarting(int writers) = 0;
    // The durations of `count` copies of writer `writer`. Never called for one writer from two
    // threads at once; for different writers, from their own threads.
    virtual void take(int writer, const std::int64_t* nanoseconds, std::size_t count) noexcept = 0;
    // The most memory passStarting(writers) takes, for the run's check before its first pass.
    virtual double bytesForWriters(int /*writers*/) const { return 0; }
};

// One writer's copy durations, held in a buffer made before the copies, so that timing a copy
// costs a clock reading and a store; the sink gets them at flush(), after the copies, and in
// the copies only when the buffer fills up, which a pass of up to its capacity never does. A
// cache line of its own: each writer's count of durations held changes with every copy, and
// sharing a line with another writer's would cost both.
class alignas(64) CopyDurations {
public:
    // A buffer for `files` copies (a pass's count, which may be fractional), at most for
    // `mostHeld`.
    CopyDurations(CopyLatencySink& sink, int writer, double files, std::size_t mostHeld);
    CopyDurations(const CopyDurations&) = delete;
    CopyDurations& operator=(const CopyDurations&) = delete;
    ~CopyDurations() { flush(); }

    void add(std::int64_t nanoseconds) noexcept {
        if (held_ == capacity_) flush();
        buffer_[held_++] = nanoseconds;
    }
    // Hands the durations held to the sink.
    void flush() noexcept;

    // The buffer of one writer of `writers` holds at most this many durations: some 2 MB for all
    // writers together, and never less than a thousand durations each.
    static std::size_t mostHeldPerWriter(int writers);
    // The buffers of a pass's `writers` writers of `files` copies, each at its most.
    static double bytesForPass(double files, int writers);

private:
    CopyLatencySink& sink_;
    const int writer_;
    std::size_t capacity_;
    std::size_t held_ = 0;
    std::unique_ptr<std::int64_t[]> buffer_;
};

}  // namespace tolvarin
