#pragma once

#include <cstdint>
#include <string>

namespace ZEL::test
{

// The bytes of a PNG of width x height pixels of the given channel count (rows from the top, no padding).
std::string EncodePng(int width, int height, int channels, const uint8_t* pixels);
// An opaque PNG of one 0xRRGGBB colour.
std::string FlatColourPng(int width, int height, uint32_t rgb);

} // namespace ZEL::test
