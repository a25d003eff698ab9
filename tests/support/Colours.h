#pragma once

// Comparing drawn pixels with the colours a test expects.
#include <cstdint>
#include <cstdlib>

namespace ZEL::test
{

// Each channel of two 0xRRGGBB colours within the tolerance: what filtering and colour conversion leave of
// a flat colour.
inline bool RgbNear(uint32_t a, uint32_t b, int tolerance)
{
    for (const int shift : {16, 8, 0})
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
        {
            return false;
        }
    }
    return true;
}

} // namespace ZEL::test
