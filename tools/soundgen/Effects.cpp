/*
 * Defines the game's mono sound effects as recipes. Each one sizes a CBuffer in seconds, then
 * mixes in layers at chosen start times and gains: a glassy chime, a harmonic bell, a struck
 * clack, a noise whoosh, a short tick or a plain Tone. Some recipes add Reverb, and every one ends
 * in Finish, which normalises the sound and softens both ends. Recipes that vary draw from the
 * CRandom they are handed, so the same generator state gives the same sound. EffectRecipes pairs
 * each recipe with the name it is listed under.
 */
#include "Recipes.h"

#include <initializer_list>

namespace ZEL::tools::soundgen
{

namespace
{

// Effects are mono; room for a reverb tail is added by each recipe.
constexpr int MONO = 1;

// Notes used by the chimes (MIDI numbers).
constexpr double C5 = 72;
// In semitones above C5 (MIDI 72, about 523 Hz), E5 is +4 and G5 is +7, G4 is G5 an octave lower,
// and the notes from 84 up lie in the next octave.
constexpr double E5 = 76;
constexpr double G5 = 79;
constexpr double G4 = 67;
constexpr double C6 = 84;
constexpr double D6 = 86;
constexpr double E6 = 88;
constexpr double G6 = 91;

// A glassy ring: inharmonic upper partials that fade much sooner than the fundamental.
std::vector<float> Chime(double note, double length, float brightness = 0.25f)
{
    // With length 0.55, the fundamental, the 2.76x partial and the 5.4x partial decay over about
    // 0.19 s, 0.066 s and a fixed 0.03 s, and brightness scales only the upper two.
    SEnvelope envelope;
    envelope.attack = 0.004;
    envelope.hold = length;
    envelope.release = 0.02;
    return Tone(
        MidiToFrequency(note),
        {{1.0, 1.0f, length * 0.35}, {2.76, brightness, length * 0.12}, {5.4, brightness * 0.3f, 0.03}},
        envelope);
}

// A warm bell: harmonic partials, so chords of it stay sweet.
std::vector<float> Bell(double note, double length)
{
    // The partials at 2, 3 and 4.2 times the fundamental drop both in level and in decay time, so
    // a 0.9 s bell's fundamental decays over 0.36 s against 0.135 s for its octave.
    SEnvelope envelope;
    envelope.attack = 0.006;
    envelope.hold = length;
    envelope.release = 0.03;
    return Tone(MidiToFrequency(note),
                {{1.0, 1.0f, length * 0.4},
                 {2.0, 0.35f, length * 0.15},
                 {3.0, 0.12f, length * 0.08},
                 {4.2, 0.05f, 0.04}},
                envelope);
}

// A hard mahjong tile struck: a brief woody ring over a click of noise.
std::vector<float> Clack(CRandom& random, double hz, float click = 0.5f)
{
    SEnvelope ring;
    ring.attack = 0.0005;
    ring.hold = 0.09;
    ring.release = 0.02;
    // The ring glides from hz down to 97% of it, so TileSelect's 1000 Hz ends at 970 Hz.
    std::vector<float> voice =
        Tone(hz, hz * 0.97, {{1.0, 1.0f, 0.025}, {2.7, 0.5f, 0.012}, {5.1, 0.2f, 0.006}}, ring);
    SEnvelope burst;
    burst.attack = 0.0003;
    burst.decay = 0.003;
    burst.sustain = 0.0f;
    burst.hold = 0.02;
    burst.release = 0.005;
    // The click is added only where both arrays have samples, so it can never lengthen the voice.
    const std::vector<float> noise = BandNoise(random, burst.Length(), 3200, 2200, 1.2, burst);
    for (size_t i = 0; i < noise.size() && i < voice.size(); ++i)
    {
        voice[i] += noise[i] * click;
    }
    return voice;
}

// A soft rush of air whose colour slides from one band to another.
std::vector<float> Whoosh(CRandom& random, double seconds, double fromHz, double toHz)
{
    // Attack and release each take 45% of seconds, so the rush swells in and dies away gradually
    // instead of starting abruptly.
    SEnvelope swell;
    swell.attack = seconds * 0.45;
    swell.hold = seconds * 0.55;
    swell.release = seconds * 0.45;
    return BandNoise(random, swell.Length(), fromHz, toHz, 1.8, swell);
}

std::vector<float> Tick(double hz, double length)
{
    SEnvelope envelope;
    envelope.attack = 0.0005;
    envelope.hold = length;
    envelope.release = 0.008;
    // The pitch falls to 60% of hz over the tick, so ButtonClick's 2000 Hz drops to 1200 Hz.
    return Tone(hz, hz * 0.6, {{1.0, 1.0f, 0.008}, {2.3, 0.4f, 0.004}}, envelope);
}

CBuffer Finish(CBuffer buffer, float peak)
{
    // Normalising first sets the loudest sample to peak, and the fades after it can only lower the
    // ends.
    buffer.Normalise(peak);
    // A few milliseconds at each end keep the first and last samples from clicking.
    buffer.FadeIn(0.0005);
    buffer.FadeOut(0.004);
    return buffer;
}

CBuffer OpenWindow(CRandom& random)
{
    CBuffer buffer(MONO, 0.95);
    // Opening rises from G5 to D6 70 ms later over a whoosh sweeping up; CloseWindow plays the
    // same pair falling, with its whoosh sweeping down.
    buffer.Mix(Chime(G5, 0.55), 0.0, 0.8f);
    buffer.Mix(Chime(D6, 0.6), 0.07, 0.7f);
    buffer.Mix(Whoosh(random, 0.16, 1200, 4000), 0.0, 0.15f);
    Reverb(buffer, 0.72f, 0.5f, 0.5f);
    return Finish(buffer, 0.6f);
}

CBuffer CloseWindow(CRandom& random)
{
    CBuffer buffer(MONO, 0.85);
    buffer.Mix(Chime(D6, 0.45), 0.0, 0.7f);
    buffer.Mix(Chime(G5, 0.5), 0.07, 0.8f);
    buffer.Mix(Whoosh(random, 0.14, 3500, 1100), 0.0, 0.12f);
    Reverb(buffer, 0.7f, 0.5f, 0.45f);
    return Finish(buffer, 0.55f);
}

CBuffer ButtonClick(CRandom& random)
{
    // A 2 kHz tick, a thump sliding from 320 to 200 Hz and a 3 kHz noise burst all start at zero,
    // giving one 70 ms click.
    CBuffer buffer(MONO, 0.07);
    buffer.Mix(Tick(2000, 0.04), 0.0, 1.0f);
    SEnvelope thump;
    thump.attack = 0.001;
    thump.hold = 0.04;
    thump.release = 0.01;
    buffer.Mix(Tone(320, 200, {{1.0, 1.0f, 0.012}}, thump), 0.0, 0.4f);
    SEnvelope burst;
    burst.attack = 0.0003;
    burst.decay = 0.004;
    burst.sustain = 0.0f;
    burst.hold = 0.02;
    burst.release = 0.005;
    buffer.Mix(BandNoise(random, burst.Length(), 3000, 3000, 1.5, burst), 0.0, 0.3f);
    return Finish(buffer, 0.7f);
}

CBuffer CheckboxClick(CRandom& random)
{
    CBuffer buffer(MONO, 0.1);
    buffer.Mix(Tick(1500, 0.035), 0.0, 0.8f);
    // The higher tick and its noise burst start 35 ms in, as the first tick's 35 ms hold ends, so
    // the click sounds in two steps.
    buffer.Mix(Tick(2400, 0.045), 0.035, 1.0f);
    SEnvelope burst;
    burst.attack = 0.0003;
    burst.decay = 0.003;
    burst.sustain = 0.0f;
    burst.hold = 0.015;
    burst.release = 0.005;
    buffer.Mix(BandNoise(random, burst.Length(), 2600, 2600, 1.5, burst), 0.035, 0.25f);
    return Finish(buffer, 0.65f);
}

CBuffer TileSelect(CRandom& random)
{
    CBuffer buffer(MONO, 0.13);
    buffer.Mix(Clack(random, 1000), 0.0, 1.0f);
    return Finish(buffer, 0.7f);
}

CBuffer TileTake(CRandom& random)
{
    CBuffer buffer(MONO, 0.75);
    // Two clacks 60 ms apart, the second higher and louder, are followed by faint chimes on MIDI
    // 96 and 100 at 90 and 130 ms.
    buffer.Mix(Clack(random, 1150, 0.6f), 0.0, 0.8f);
    buffer.Mix(Clack(random, 1250, 0.7f), 0.06, 1.0f);
    buffer.Mix(Chime(C6 + 12, 0.3, 0.15f), 0.09, 0.25f);
    buffer.Mix(Chime(E6 + 12, 0.3, 0.15f), 0.13, 0.2f);
    Reverb(buffer, 0.6f, 0.5f, 0.3f);
    return Finish(buffer, 0.75f);
}

CBuffer TileFly(CRandom& random)
{
    CBuffer buffer(MONO, 0.5);
    // A second whoosh, 40 ms later, half as loud and in a higher band, widens the sweep.
    buffer.Mix(Whoosh(random, 0.32, 450, 2200), 0.0, 1.0f);
    buffer.Mix(Whoosh(random, 0.26, 900, 3500), 0.04, 0.5f);
    return Finish(buffer, 0.5f);
}

CBuffer ShuffleReady(CRandom&)
{
    CBuffer buffer(MONO, 0.95);
    double start = 0.0;
    // C6, E6 and G6 bells start 60 ms apart, forming a rising major triad.
    for (double note : {C6, E6, G6})
    {
        buffer.Mix(Bell(note, 0.4), start, 0.8f);
        start += 0.06;
    }
    Reverb(buffer, 0.72f, 0.45f, 0.5f);
    return Finish(buffer, 0.65f);
}

CBuffer ShuffleUse(CRandom& random)
{
    CBuffer buffer(MONO, 0.75);
    buffer.Mix(Whoosh(random, 0.5, 600, 1500), 0.0, 0.35f);
    // Tiles knocking against each other while they are mixed: random in time, pitch and force.
    for (int i = 0; i < 9; ++i)
    {
        // The nine knocks start 60 ms apart from 20 ms, each pushed later by 0.02 times Uniform();
        // if Uniform stays below 1, the last one starts before 0.52 s, inside the 0.75 s buffer.
        const double at = 0.02 + 0.06 * i + 0.02 * random.Uniform();
        const double hz = 900 + 600 * random.Uniform();
        buffer.Mix(Clack(random, hz, 0.4f), at, 0.5f + 0.5f * random.Uniform());
    }
    return Finish(buffer, 0.7f);
}

CBuffer Error(CRandom&)
{
    CBuffer buffer(MONO, 0.4);
    // Odd harmonics only: a soft square, low enough to sound like a gentle "no".
    const std::vector<SPartial> buzz = {{1.0, 1.0f}, {3.0, 0.3f}, {5.0, 0.12f}, {7.0, 0.05f}};
    SEnvelope pulse;
    pulse.attack = 0.012;
    pulse.hold = 0.11;
    pulse.release = 0.04;
    // The lower tone starts at 0.17 s, just after the first tone's 0.012 + 0.11 + 0.04 s envelope,
    // so the two are heard as a falling pair.
    buffer.Mix(Tone(165, buzz, pulse), 0.0, 1.0f);
    buffer.Mix(Tone(150, buzz, pulse), 0.17, 1.0f);
    // Held tones sound louder than struck ones at the same peak.
    return Finish(buffer, 0.4f);
}

CBuffer Level(std::initializer_list<double> notes, double seconds)
{
    // Notes start 160 ms apart, each a bell with a quieter bell an octave up; the length grows by
    // 0.15 s per note, so in Level3 the last note enters at 0.32 s of the 1.6 s.
    CBuffer buffer(MONO, seconds);
    double start = 0.0;
    for (double note : notes)
    {
        buffer.Mix(Bell(note, 0.9), start, 0.8f);
        buffer.Mix(Bell(note + 12, 0.5), start, 0.15f);
        start += 0.16;
    }
    Reverb(buffer, 0.8f, 0.45f, 0.55f);
    return Finish(buffer, 0.7f);
}

CBuffer Level1(CRandom&)
{
    return Level({C5}, 1.3);
}

CBuffer Level2(CRandom&)
{
    return Level({C5, E5}, 1.45);
}

CBuffer Level3(CRandom&)
{
    return Level({C5, E5, G5}, 1.6);
}

CBuffer Trophy(CRandom& random)
{
    CBuffer buffer(MONO, 2.3);
    double start = 0.0;
    // An arpeggio of G4, C5, E5 and G5 in 0.1 s steps leads into a C major chord held from 0.45 s.
    for (double note : {G4, C5, E5, G5})
    {
        buffer.Mix(Bell(note, 0.5), start, 0.6f);
        start += 0.1;
    }
    for (double note : {C5, E5, G5, C6})
    {
        buffer.Mix(Bell(note, 1.4), 0.45, 0.45f);
    }
    // Sparkle over the held chord.
    for (int i = 0; i < 6; ++i)
    {
        // Each sparkle lies 0, 4 or 8 semitones above MIDI 96 according to i % 3, an octave higher
        // when Below(2) gives 1, and starts at 0.5 s plus 90 ms per step.
        const double note = C6 + 12 + (i % 3) * 4 + 12 * (random.Below(2));
        buffer.Mix(Chime(note, 0.2, 0.1f), 0.5 + 0.09 * i, 0.12f);
    }
    Reverb(buffer, 0.82f, 0.45f, 0.55f);
    return Finish(buffer, 0.75f);
}

CBuffer ErrorNonograms(CRandom&)
{
    CBuffer buffer(MONO, 0.32);
    SEnvelope bonk;
    bonk.attack = 0.004;
    bonk.decay = 0.09;
    bonk.sustain = 0.0f;
    bonk.hold = 0.25;
    bonk.release = 0.05;
    // A sustain of 0 after a 90 ms decay keeps the bonk short despite the 0.25 s hold, while the
    // pitch slides from 270 down to 180 Hz.
    buffer.Mix(Tone(270, 180, {{1.0, 1.0f}, {2.0, 0.25f, 0.05}, {3.0, 0.1f, 0.03}}, bonk), 0.0, 1.0f);
    return Finish(buffer, 0.55f);
}

CBuffer HintUse(CRandom& random)
{
    CBuffer buffer(MONO, 1.2);
    SEnvelope glide;
    glide.attack = 0.2;
    glide.hold = 0.5;
    glide.release = 0.2;
    // A quiet tone gliding from 600 to 1200 Hz lies under the pings.
    buffer.Mix(Tone(600, 1200, {{1.0, 1.0f}, {2.0, 0.2f}}, glide), 0.0, 0.12f);
    // Rising pings on a major pentatonic, so any order of them stays consonant.
    constexpr double PENTATONIC[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < 10; ++i)
    {
        // The first five pings pick from the C6 octave and the last five from the octave above,
        // since i / 5 is 0 and then 1; onsets run from 40 ms to 580 ms plus jitter.
        const double note = C6 + PENTATONIC[random.Below(5)] + 12 * (i / 5);
        buffer.Mix(Chime(note, 0.25, 0.12f), 0.04 + 0.06 * i + 0.02 * random.Uniform(), 0.35f);
    }
    Reverb(buffer, 0.78f, 0.4f, 0.6f);
    return Finish(buffer, 0.6f);
}

// Under a comics page: a slow, soft bell phrase that rises and settles, quiet enough to read over.
CBuffer ComicsPage(CRandom& random)
{
    CBuffer buffer(MONO, 3.4);
    double start = 0.0;
    for (double note : {G4, C5, E5, G5, E5})
    {
        buffer.Mix(Bell(note, 1.1), start, 0.4f);
        start += 0.32;
    }
    // The five phrase notes start at 0, 0.32, 0.64, 0.96 and 1.28 s, leaving start at 1.6 s, where
    // the closing C5 and G5 bells begin and hold for 1.8 s up to the 3.4 s buffer length.
    buffer.Mix(Bell(C5, 1.8), start, 0.3f);
    buffer.Mix(Bell(G5, 1.8), start, 0.22f);
    // A few far-off glints over the last chord.
    for (int i = 0; i < 3; ++i)
    {
        // The glints lie 0, 4 or 8 semitones above C6 and start at 1.85, 2.05 and 2.25 s.
        buffer.Mix(Chime(C6 + 4 * random.Below(3), 0.3, 0.08f), start + 0.25 + 0.2 * i, 0.08f);
    }
    Reverb(buffer, 0.85f, 0.5f, 0.6f);
    return Finish(buffer, 0.55f);
}

} // namespace

std::vector<SRecipe> EffectRecipes()
{
    // Each entry pairs an output name with false and the recipe function, and every effect listed
    // here carries false.
    return {
        {"open_window", false, OpenWindow},
        {"close_window", false, CloseWindow},
        {"button_click", false, ButtonClick},
        {"checkbox_click", false, CheckboxClick},
        {"tile_select", false, TileSelect},
        {"tile_take", false, TileTake},
        {"tile_fly", false, TileFly},
        {"shuffle_ready", false, ShuffleReady},
        {"shuffle_use", false, ShuffleUse},
        {"error", false, Error},
        {"level_1", false, Level1},
        {"level_2", false, Level2},
        {"level_3", false, Level3},
        {"trophy", false, Trophy},
        {"error_nonograms", false, ErrorNonograms},
        {"hint_use", false, HintUse},
        {"comics_page", false, ComicsPage},
    };
}

} // namespace ZEL::tools::soundgen
