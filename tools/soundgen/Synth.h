#pragma once

// The building blocks the sound recipes are made of: a seeded generator, envelopes, tones, filtered noise,
// a small reverb and a multi-channel buffer to mix them into.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEL::tools::soundgen
{

constexpr int SAMPLE_RATE = 44100;

// Our own generator, so the same seed gives the same samples with every standard library.
class CRandom
{
public:
    explicit CRandom(uint32_t seed);
    uint32_t Next();
    // 0 to 1.
    float Uniform();
    // -1 to 1.
    float Signed();
    // 0 to count - 1; 0 when count is not positive.
    int Below(int count);

private:
    uint64_t m_State = 0;
};

// Linear attack, exponential fall towards the sustain level while held, linear release.
struct SEnvelope
{
    double attack = 0.005;
    // Time constant of the fall after the attack; 0 keeps the full level.
    double decay = 0.0;
    float sustain = 1.0f;
    // Time from the start until the release begins.
    double hold = 0.2;
    double release = 0.05;

    double Length() const { return hold + release; }
    float At(double time) const;
};

// One sine component of a tone: frequency ratio, level and its own decay time constant (0: none).
struct SPartial
{
    double ratio = 1.0;
    float gain = 1.0f;
    double decay = 0.0;
};

double MidiToFrequency(double note);

// A tone of partials under an envelope. The pitch glides exponentially from frequency to endFrequency over
// the whole length (equal values: steady).
std::vector<float> Tone(double frequency, double endFrequency, const std::vector<SPartial>& partials,
                        const SEnvelope& envelope);
std::vector<float> Tone(double frequency, const std::vector<SPartial>& partials, const SEnvelope& envelope);

// White noise through a resonant band-pass whose centre glides from low to high (Hz) over the length.
std::vector<float> BandNoise(CRandom& random, double seconds, double fromHz, double toHz, double resonance,
                             const SEnvelope& envelope);

// Frames of a multi-channel signal, stored per channel.
class CBuffer
{
public:
    CBuffer(int channels, double seconds);

    int Channels() const { return static_cast<int>(m_Data.size()); }
    size_t Frames() const { return m_Data.empty() ? 0 : m_Data[0].size(); }
    std::vector<float>& Channel(int channel) { return m_Data[static_cast<size_t>(channel)]; }
    const std::vector<float>& Channel(int channel) const { return m_Data[static_cast<size_t>(channel)]; }

    // Adds a mono voice from start (seconds), panned -1 (left) to 1 (right) with constant power; a mono
    // buffer ignores the pan. Samples past the end wrap to the start when wrap is set (seamless loops).
    void Mix(const std::vector<float>& voice, double start, float gain, float pan = 0.0f, bool wrap = false);
    // Scales so that the loudest sample reaches peak; silence stays silent.
    void Normalise(float peak);
    void FadeIn(double seconds);
    void FadeOut(double seconds);
    // Ends the buffer at the given length; a longer length leaves it as it is.
    void Trim(double seconds);
    // Adds the frames past length onto the start and trims to length, so a looped playback hears the tails.
    void FoldTail(double seconds);
    // Frames interleaved channel by channel.
    std::vector<float> Interleaved() const;

private:
    std::vector<std::vector<float>> m_Data;
};

// Schroeder reverb: parallel combs then series all-passes, with different delays per channel for width.
// mix is the level of the reverberated signal added to the dry one.
void Reverb(CBuffer& buffer, float roomSize, float damping, float mix);

} // namespace ZEL::tools::soundgen
