// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace tolvarin {

// SplitMix64's finaliser: spreads nearby values (timer ticks, re-seed counts, a group's seed)
// over the whole range before they seed a generator.
std::uint64_t mixSeed(std::uint64_t value);

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Re-seeds from the system timer.
    virtual void Randomize() = 0;
    // A single-precision fraction in [0, 1).
    virtual float Rnd() = 0;
};

// A seeded standard generator, seeded from a high-resolution timer so that re-seeding twice in
// one millisecond still gives different sequences.
class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    void Randomize() override;
    float Rnd() override;

private:
    std::minstd_rand engine_;
};

}  // namespace tolvarin
