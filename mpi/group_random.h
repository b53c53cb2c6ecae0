// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/random_source.h"

#include <cstdint>
#include <random>

namespace tolvarin::mpi {

// Random fractions that every process of a group draws alike: seeded from one value the group
// shares, and re-seeded from that value and the count of re-seeds instead of the timer. Every
// process runs the same steps, so each pass's destination folder gets the same name on all of
// them, and each process's copies, in a folder of its own, the same names as the others'.
class GroupRandom final : public RandomSource {
public:
    explicit GroupRandom(std::uint64_t groupSeed);
    void Randomize() override;
    float Rnd() override;

private:
    std::uint64_t groupSeed_;
    std::uint64_t reseeds_ = 0;
    std::minstd_rand engine_;
};

}  // namespace tolvarin::mpi
