#pragma once

#include <cstdint>

namespace ZEL
{

// One turn in 4096 steps: entry i is sin(i * 2 pi / 4096). Every rotation in the engine takes its sine and
// cosine from here, never from the C library.
constexpr int SIN_TABLE_SIZE = 4096;
extern float g_SinTable[SIN_TABLE_SIZE];

// The table is also filled before main, so lookups work before start-up runs.
void FillSinTable();

// The angle in 1/65536 turns, through int64 so that large angles stay defined. Floats beyond that range
// are whole numbers of turns anyway, and NaN reads as 0.
inline int64_t SinTableAngle(float radians)
{
    const float turns = radians * 10430.378f;
    if (!(turns > -9.0e18f && turns < 9.0e18f))
    {
        return 0;
    }
    return static_cast<int64_t>(turns);
}

inline float TableSin(float radians)
{
    return g_SinTable[(SinTableAngle(radians) >> 4) & 4095];
}
inline float TableCos(float radians)
{
    return g_SinTable[((SinTableAngle(radians) + 16384) >> 4) & 4095];
}

} // namespace ZEL
