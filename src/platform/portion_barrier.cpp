// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portion_barrier.h"

#include "platform/monotonic_time.h"

namespace tolvarin {

namespace {

// Tells the processor that this is a wait loop, so that a sibling hardware thread gets the core
// meanwhile and leaving the loop does not stall on memory ordering.
inline void relaxInWaitLoop() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

bool PortionBarrier::watchRound(std::uint64_t round) {
    const std::int64_t until = monotonicNanoseconds() + kWatchNanoseconds;
    for (int look = 1;; ++look) {
        if (brokenSeen_.load(std::memory_order_relaxed)) return false;
        if (endedRounds_.load(std::memory_order_acquire) != round) {
            return !brokenSeen_.load(std::memory_order_relaxed);
        }
        relaxInWaitLoop();
        // The clock once in 64 looks: a reading costs as much as several dozen of them.
        if (look % 64 == 0 && monotonicNanoseconds() >= until) return false;
    }
}

std::uint64_t PortionBarrier::awaitRoundsPast(std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return rounds_ > seen || broken_; });
    return rounds_;
}

void PortionBarrier::breakBarrier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        broken_ = true;
        brokenSeen_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
}

bool PortionBarrier::broken() {
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
}

}  // namespace tolvarin
