// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/random_source.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tolvarin {

std::uint64_t mixSeed(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

SystemRandom::SystemRandom() { Randomize(); }

void SystemRandom::Randomize() {
    // The counter separates re-seeds that read the same timer value.
    static std::atomic<std::uint64_t> reseeds{0};
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t seed =
        mixSeed(ticks ^ mixSeed(reseeds.fetch_add(1, std::memory_order_relaxed)));
    // A run re-seeds before every target name, hundreds of thousands of times, so the generator
    // must be cheap to seed; the mixed seed keeps neighbouring timer values apart.
    engine_.seed(static_cast<std::uint32_t>(seed % 2147483646u) + 1u);
}

float SystemRandom::Rnd() {
    // 24 random bits fill a float's mantissa exactly, so the value never rounds up to 1.
    return static_cast<float>(engine_() >> 7) * (1.0f / 16777216.0f);
}

}  // namespace tolvarin
