/*
 * Provides the sound-building pieces used by the recipes: a seeded random generator, envelopes,
 * additive tones that can glide in pitch, swept band-pass noise, a multichannel buffer and a comb
 * and all-pass reverb. A recipe renders voices as plain sample vectors with Tone or BandNoise,
 * each shaped by SEnvelope::At. It then adds them into a CBuffer with Mix, applies Reverb and
 * finishes with calls such as Trim, FoldTail, the fades and Normalise. Interleaved produces the
 * frame-by-frame layout for encoding.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ZEL::tools::soundgen
{

namespace
{

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Components above this are left out: they would fold back as harsh low tones.
constexpr double HIGHEST_FREQUENCY = 0.45 * SAMPLE_RATE;

// Rounds to the nearest frame; zero or negative durations give no frames.
size_t FramesFor(double seconds)
{
    return seconds > 0.0 ? static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)) : 0;
}

// A feedback delay line with a one-pole low-pass in its loop: damping 0 keeps the highs in the
// echoes, and values towards 1 darken them faster. The length is at least 1, so the position
// modulo never divides by zero.
class CComb
{
public:
    explicit CComb(size_t length) : m_Line(std::max<size_t>(length, 1), 0.0f) {}
    float Process(float input, float feedback, float damping)
    {
        const float output = m_Line[m_Position];
        m_Store = output * (1.0f - damping) + m_Store * damping;
        m_Line[m_Position] = input + m_Store * feedback;
        m_Position = (m_Position + 1) % m_Line.size();
        return output;
    }

private:
    std::vector<float> m_Line;
    size_t m_Position = 0;
    float m_Store = 0.0f;
};

// Returns the delayed sample minus the input and feeds back half of the delayed sample. This
// smears echoes in time without changing the overall tone much.
class CAllPass
{
public:
    explicit CAllPass(size_t length) : m_Line(std::max<size_t>(length, 1), 0.0f) {}
    float Process(float input)
    {
        const float delayed = m_Line[m_Position];
        m_Line[m_Position] = input + delayed * 0.5f;
        m_Position = (m_Position + 1) % m_Line.size();
        return delayed - input;
    }

private:
    std::vector<float> m_Line;
    size_t m_Position = 0;
};

} // namespace

CRandom::CRandom(uint32_t seed) : m_State(0x9E3779B97F4A7C15ull ^ seed) {}

uint32_t CRandom::Next()
{
    // splitmix64: every seed, zero included, gives a full-period sequence.
    m_State += 0x9E3779B97F4A7C15ull;
    uint64_t z = m_State;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 32);
}

float CRandom::Uniform()
{
    // The top 24 bits divided by 2^24 give a value in [0, 1) that never reaches 1.
    return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

float CRandom::Signed()
{
    return Uniform() * 2.0f - 1.0f;
}

// Takes the remainder of the next draw, so the result is in 0..count-1. A count of zero or less
// always gives 0.
int CRandom::Below(int count)
{
    return count > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(count)) : 0;
}

// Rises linearly over attack, then falls exponentially towards sustain with time constant decay,
// and stays flat when decay is zero. After hold it ramps linearly from the level reached at hold
// down to zero over release. For example, with attack 0.8, hold 2 and release 1.2, time 0.4 gives
// 0.5, and time 2.6 gives 1 × (1 − 0.6 / 1.2) = 0.5.
float SEnvelope::At(double time) const
{
    if (time < 0.0 || time >= Length())
    {
        return 0.0f;
    }
    const auto held = [this](double t)
    {
        if (attack > 0.0 && t < attack)
        {
            return static_cast<float>(t / attack);
        }
        if (decay <= 0.0)
        {
            return 1.0f;
        }
        const double fall = std::exp(-(t - attack) / decay);
        return static_cast<float>(sustain + (1.0 - sustain) * fall);
    };
    if (time < hold)
    {
        return held(time);
    }
    const float level = held(hold);
    return release > 0.0 ? level * static_cast<float>(1.0 - (time - hold) / release) : 0.0f;
}

double MidiToFrequency(double note)
{
    // Note 69 is 440 Hz and each semitone scales by 2^(1/12), so note 60 gives about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::vector<float> Tone(double frequency, double endFrequency, const std::vector<SPartial>& partials,
                        const SEnvelope& envelope)
{
    const size_t frames = FramesFor(envelope.Length());
    std::vector<float> samples(frames, 0.0f);
    if (frames == 0 || frequency <= 0.0 || endFrequency <= 0.0)
    {
        return samples;
    }
    // Per-frame log step, so the pitch moves exponentially: an end frequency twice the start rises
    // exactly one octave over the whole length.
    const double glide = std::log(endFrequency / frequency) / static_cast<double>(frames);
    for (const SPartial& partial : partials)
    {
        double phase = 0.0;
        for (size_t i = 0; i < frames; ++i)
        {
            const double t = static_cast<double>(i) / SAMPLE_RATE;
            const double hz = frequency * std::exp(glide * static_cast<double>(i)) * partial.ratio;
            // A partial above the limit is silent but its phase still advances, so it returns
            // smoothly if a falling glide brings it back below the limit.
            if (hz < HIGHEST_FREQUENCY)
            {
                const double fall = partial.decay > 0.0 ? std::exp(-t / partial.decay) : 1.0;
                samples[i] += static_cast<float>(partial.gain * fall * std::sin(phase));
            }
            // Wrapping the phase keeps it small, so the sine stays precise over long tones.
            phase = std::fmod(phase + TWO_PI * hz / SAMPLE_RATE, TWO_PI);
        }
    }
    for (size_t i = 0; i < frames; ++i)
    {
        samples[i] *= envelope.At(static_cast<double>(i) / SAMPLE_RATE);
    }
    return samples;
}

std::vector<float> Tone(double frequency, const std::vector<SPartial>& partials, const SEnvelope& envelope)
{
    return Tone(frequency, frequency, partials, envelope);
}

std::vector<float> BandNoise(CRandom& random, double seconds, double fromHz, double toHz, double resonance,
                             const SEnvelope& envelope)
{
    // The length comes from seconds, not from the envelope, so frames past the envelope's end come
    // out silent.
    const size_t frames = FramesFor(seconds);
    std::vector<float> samples(frames, 0.0f);
    // The state-variable filter stays stable well below a sixth of the rate.
    const double top = SAMPLE_RATE / 6.0;
    const double from = std::clamp(fromHz, 20.0, top);
    const double to = std::clamp(toHz, 20.0, top);
    // A resonance floor of 0.5 caps damping at 2; higher resonance narrows the band.
    const double damping = 1.0 / std::max(resonance, 0.5);
    double low = 0.0;
    double band = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double progress = frames > 1 ? static_cast<double>(i) / static_cast<double>(frames - 1) : 0.0;
        // Sweeps geometrically, so going from 200 to 800 Hz passes 400 Hz halfway through.
        const double centre = from * std::pow(to / from, progress);
        const double f = 2.0 * std::sin(std::numbers::pi * centre / SAMPLE_RATE);
        const double input = random.Signed();
        low += f * band;
        const double high = input - low - damping * band;
        band += f * high;
        samples[i] = static_cast<float>(band) * envelope.At(static_cast<double>(i) / SAMPLE_RATE);
    }
    return samples;
}

// At least one channel is always allocated, each holding the same number of frames.
CBuffer::CBuffer(int channels, double seconds)
    : m_Data(static_cast<size_t>(std::max(channels, 1)), std::vector<float>(FramesFor(seconds), 0.0f))
{
}

// Adds a voice, scaled by gain, from start onwards. A mono buffer ignores pan. Samples past the
// end are dropped, or with wrap are folded back onto the start, more than once if the voice is
// longer than the buffer. A negative start adds nothing.
void CBuffer::Mix(const std::vector<float>& voice, double start, float gain, float pan, bool wrap)
{
    const size_t frames = Frames();
    if (frames == 0 || start < 0.0)
    {
        return;
    }
    // Constant power: the centre is 3 dB down on each side rather than 6.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    const std::array<float, 2> sides = {static_cast<float>(std::cos(angle)),
                                        static_cast<float>(std::sin(angle))};
    const size_t first = FramesFor(start);
    for (size_t c = 0; c < m_Data.size(); ++c)
    {
        // Any channel beyond the second takes the right-hand gain.
        const float level = m_Data.size() == 1 ? gain : gain * sides[std::min<size_t>(c, 1)];
        std::vector<float>& channel = m_Data[c];
        for (size_t i = 0; i < voice.size(); ++i)
        {
            size_t at = first + i;
            if (at >= frames)
            {
                if (!wrap)
                {
                    break;
                }
                at %= frames;
            }
            channel[at] += voice[i] * level;
        }
    }
}

// Scales every channel by one factor, so the loudest sample of the whole buffer lands on peak;
// silence is left untouched.
void CBuffer::Normalise(float peak)
{
    float loudest = 0.0f;
    for (const std::vector<float>& channel : m_Data)
    {
        for (float sample : channel)
        {
            loudest = std::max(loudest, std::fabs(sample));
        }
    }
    if (loudest <= 0.0f)
    {
        return;
    }
    const float scale = peak / loudest;
    for (std::vector<float>& channel : m_Data)
    {
        for (float& sample : channel)
        {
            sample *= scale;
        }
    }
}

void CBuffer::FadeIn(double seconds)
{
    const size_t length = std::min(FramesFor(seconds), Frames());
    for (std::vector<float>& channel : m_Data)
    {
        for (size_t i = 0; i < length; ++i)
        {
            channel[i] *= static_cast<float>(i) / static_cast<float>(length);
        }
    }
}

void CBuffer::FadeOut(double seconds)
{
    const size_t frames = Frames();
    const size_t length = std::min(FramesFor(seconds), frames);
    for (std::vector<float>& channel : m_Data)
    {
        for (size_t i = 0; i < length; ++i)
        {
            channel[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(length);
        }
    }
}

void CBuffer::Trim(double seconds)
{
    const size_t length = FramesFor(seconds);
    for (std::vector<float>& channel : m_Data)
    {
        if (length < channel.size())
        {
            channel.resize(length);
        }
    }
}

// Adds everything past the given length back onto the start, wrapping every length frames, then
// cuts the buffer to that length. Sound ringing past the end of a loop is then heard at its start.
void CBuffer::FoldTail(double seconds)
{
    const size_t length = FramesFor(seconds);
    if (length == 0)
    {
        return;
    }
    for (std::vector<float>& channel : m_Data)
    {
        for (size_t i = length; i < channel.size(); ++i)
        {
            channel[i % length] += channel[i];
        }
        channel.resize(length, 0.0f);
    }
}

// Frame-major layout: frame i of channel c goes to index i × channels + c.
std::vector<float> CBuffer::Interleaved() const
{
    const size_t frames = Frames();
    const size_t channels = m_Data.size();
    std::vector<float> samples(frames * channels, 0.0f);
    for (size_t c = 0; c < channels; ++c)
    {
        for (size_t i = 0; i < frames; ++i)
        {
            samples[i * channels + c] = m_Data[c][i];
        }
    }
    return samples;
}

// Each channel runs through eight parallel combs whose outputs are summed, then through four
// all-passes in series. The result is added to the dry signal scaled by mix. roomSize is the comb
// feedback.
void Reverb(CBuffer& buffer, float roomSize, float damping, float mix)
{
    // Mutually prime delays (samples at 44.1 kHz) keep the echoes from lining up into a pitch.
    constexpr std::array<size_t, 8> COMBS = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<size_t, 4> ALL_PASSES = {556, 441, 341, 225};
    constexpr size_t SPREAD = 23;
    constexpr float INPUT_GAIN = 0.015f;
    for (int c = 0; c < buffer.Channels(); ++c)
    {
        // Each later channel gets delays 23 samples longer, so left and right echoes differ and
        // the sound spreads.
        const size_t offset = static_cast<size_t>(c) * SPREAD;
        std::vector<CComb> combs;
        std::vector<CAllPass> allPasses;
        for (size_t length : COMBS)
        {
            combs.emplace_back(length + offset);
        }
        for (size_t length : ALL_PASSES)
        {
            allPasses.emplace_back(length + offset);
        }
        std::vector<float>& channel = buffer.Channel(c);
        for (float& sample : channel)
        {
            // The small input gain keeps the sum of eight feeding-back combs from growing far
            // beyond the dry level.
            const float input = sample * INPUT_GAIN;
            float wet = 0.0f;
            for (CComb& comb : combs)
            {
                wet += comb.Process(input, roomSize, damping);
            }
            for (CAllPass& allPass : allPasses)
            {
                wet = allPass.Process(wet);
            }
            sample += wet * mix;
        }
    }
}

} // namespace ZEL::tools::soundgen
