#pragma once

// Ogg Vorbis fixtures made in the test: a sine tone of any length, rate and channel count.
#include <string>

namespace ZEL::test
{

// The file's bytes; empty when the encoder refuses the layout. Every channel carries the same tone.
std::string EncodeOggTone(int channels, int rate, double seconds, double frequency = 440.0,
                          double amplitude = 0.5);

} // namespace ZEL::test
