#pragma once

#include <cstdint>
#include <type_traits>

namespace ZEL
{

// The sprite vertex: position in design units, ARGB colour (the bytes of a Color: blue, green, red, alpha
// in memory) and texture coordinates. Its layout is the vertex buffer's.
struct SVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(SVertex) == 24, "the vertex buffer's stride is 24 bytes");
static_assert(std::is_standard_layout_v<SVertex>);

} // namespace ZEL
