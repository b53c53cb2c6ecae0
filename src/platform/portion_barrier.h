// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tolvarin {

// A reusable barrier for a fixed number of threads: each round ends when the last of them has
// arrived, and that last one runs the round's completion before any of them goes on, so the
// slowest thread decides when a round is over. Other threads may watch the rounds go by without
// taking part. A broken barrier lets every waiting and later arrival go at once.
class PortionBarrier {
public:
    explicit PortionBarrier(int participants) : participants_(participants) {}
    PortionBarrier(const PortionBarrier&) = delete;
    PortionBarrier& operator=(const PortionBarrier&) = delete;

    // Arrives and waits for the round's end. The last arrival runs `completion()` under the
    // barrier's lock first. False when the barrier is broken, before or while waiting.
    template <typename Completion>
    bool arriveAndWait(Completion&& completion) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (broken_) return false;
        const std::uint64_t round = rounds_;
        if (++arrived_ == participants_) {
            arrived_ = 0;
            completion();
            ++rounds_;
            lock.unlock();
            changed_.notify_all();
            return true;
        }
        changed_.wait(lock, [&] { return rounds_ != round || broken_; });
        return !broken_;
    }
    bool arriveAndWait() {
        return arriveAndWait([] {});
    }

    // For a watcher: waits until more than `seen` rounds have ended or the barrier is broken,
    // and returns the rounds ended so far.
    std::uint64_t awaitRoundsPast(std::uint64_t seen);
    // Lets every waiting and later arrival go with false.
    void breakBarrier();
    bool broken();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const int participants_;
    int arrived_ = 0;
    std::uint64_t rounds_ = 0;
    bool broken_ = false;
};

}  // namespace tolvarin
