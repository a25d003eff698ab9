#pragma once

#include <cstdint>

namespace ZEL
{

// The engine's one random generator: 0 to ZEL_RAND_MAX, seeded once at start-up.
constexpr int ZEL_RAND_MAX = 32767;
void SeedRandom(uint32_t seed);
int Random();

// Adapter for std::shuffle over the engine's generator.
struct CRandomEngine
{
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ZEL_RAND_MAX; }
    result_type operator()() { return static_cast<result_type>(Random()); }
};

} // namespace ZEL
