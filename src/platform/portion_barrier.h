// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tolvarin {

// A reusable barrier for a fixed number of threads: each round ends when the last of them has
// arrived, and that last one runs the round's completion before any of them goes on, so the
// slowest thread decides when a round is over. Other threads may watch the rounds go by without
// taking part. A broken barrier lets every waiting and later arrival go at once.
//
// An early arrival watches the round for a short while before it sleeps: the writers of a
// portion end within a few files of each other, and a thread put to sleep and woken again by
// the last one often waits milliseconds on a busy machine for a processor to run on, all of
// which the next portion's time counts while it copies nothing.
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
            endedRounds_.store(rounds_, std::memory_order_release);
            lock.unlock();
            changed_.notify_all();
            return true;
        }
        lock.unlock();
        if (watchRound(round)) return true;
        lock.lock();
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

    // How long an early arrival watches its round before it sleeps.
    static constexpr std::int64_t kWatchNanoseconds = 200'000;

private:
    // True when round `round` ended (the completion's writes seen) within kWatchNanoseconds,
    // unbroken; it spins without a system call.
    bool watchRound(std::uint64_t round);

    std::mutex mutex_;
    std::condition_variable changed_;
    const int participants_;
    int arrived_ = 0;
    std::uint64_t rounds_ = 0;
    bool broken_ = false;
    // Copies of rounds_ and broken_ for the watch, read without the lock.
    std::atomic<std::uint64_t> endedRounds_{0};
    std::atomic<bool> brokenSeen_{false};
};

}  // namespace tolvarin
