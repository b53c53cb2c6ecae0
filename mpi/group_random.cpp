// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group_random.h"

namespace tolvarin::mpi {

GroupRandom::GroupRandom(std::uint64_t groupSeed) : groupSeed_(groupSeed) { Randomize(); }

void GroupRandom::Randomize() {
    const std::uint64_t seed = mixSeed(groupSeed_ ^ mixSeed(reseeds_++));
    engine_.seed(static_cast<std::uint32_t>(seed % 2147483646u) + 1u);
}

float GroupRandom::Rnd() {
    // 24 random bits fill a float's mantissa exactly, so the value never rounds up to 1.
    return static_cast<float>(engine_() >> 7) * (1.0f / 16777216.0f);
}

}  // namespace tolvarin::mpi
