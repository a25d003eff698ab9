/*
 * Writes the 54-byte file and info header little-endian, then appends side*side pixels, each the
 * grey from greyAt(x, y) repeated as blue, green and red, with y = 0 as the bottom row.
 */
#pragma once

// A 24-bit bottom-up BMP, square, one grey per pixel, for benchmark fixtures.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZEL::bench
{

template <class Grey> std::string GreyBmp(int side, Grey greyAt)
{
    const uint32_t pixelBytes = static_cast<uint32_t>(side * side * 3);
    std::string bytes(54, '\0');
    // Stores value little-endian at offset at; for side 4, 54 + 48 = 102 is stored as 102, 0, 0,
    // 0.
    auto put32 = [&bytes](size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
        {
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(side));
    put32(22, static_cast<uint32_t>(side));
    // One plane, 24 bits per pixel; the fields left zero mean no compression.
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, pixelBytes);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            bytes.append(3, static_cast<char>(greyAt(x, y)));
        }
    }
    return bytes;
}

} // namespace ZEL::bench
