// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portion_barrier.h"

namespace tolvarin {

std::uint64_t PortionBarrier::awaitRoundsPast(std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return rounds_ > seen || broken_; });
    return rounds_;
}

void PortionBarrier::breakBarrier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        broken_ = true;
    }
    changed_.notify_all();
}

bool PortionBarrier::broken() {
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
}

}  // namespace tolvarin
