#pragma once

// Ogg Vorbis fixtures made in the test: a sine tone of any length, rate and channel count.
#include <string>

namespace ZEL::test
{

// The file's bytes; empty when the encoder refuses the layout. Every channel carries the same tone. Files
// with different serial numbers, put one after the other, make a chained file.
std::string EncodeOggTone(int channels, int rate, double seconds, double frequency = 440.0,
                          double amplitude = 0.5, int serial = 1234);

} // namespace ZEL::test
