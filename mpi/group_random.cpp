#include "mpi/group_random.h"

namespace tolvarin::mpi {

namespace {

std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

}  // namespace

GroupRandom::GroupRandom(std::uint64_t groupSeed) : groupSeed_(groupSeed) { Randomize(); }

void GroupRandom::Randomize() {
    const std::uint64_t seed = mix(groupSeed_ ^ mix(reseeds_++));
    engine_.seed(static_cast<std::uint32_t>(seed % 2147483646u) + 1u);
}

float GroupRandom::Rnd() {
    // 24 random bits fill a float's mantissa exactly, so the value never rounds up to 1.
    return static_cast<float>(engine_() >> 7) * (1.0f / 16777216.0f);
}

}  // namespace tolvarin::mpi
