#include "Recipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ZEL::tools::soundgen
{

namespace
{

constexpr int STEREO = 2;
// Time left after the last bar for the notes and the reverb to ring out.
constexpr double TAIL_SECONDS = 4.0;
constexpr double END_FADE_SECONDS = 2.5;

constexpr std::array<int, 7> MAJOR = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> MINOR = {0, 2, 3, 5, 7, 8, 10};

struct SSong
{
    // MIDI note of the key's root, near middle C: the pads sit around it.
    int tonic = 60;
    bool minor = false;
    double bpm = 72.0;
    // One chord per bar, as scale degrees from 0 (the tonic chord).
    std::vector<int> progression;
    int passes = 3;
    // A looped song wraps its tails onto its start; the others end on the tonic chord and fade.
    bool looped = false;
    // Seconds for a melody note to swell in: short is plucked, long is breathy.
    double melodyAttack = 0.015;
    // Order in which the arpeggio walks the chord (indices into root, third, fifth, octave).
    std::array<int, 8> arpeggio = {0, 1, 2, 3, 2, 1, 2, 1};
};

// The scale of the song as note numbers: index 0 is the tonic, 7 the tonic an octave up, negatives below.
class CScale
{
public:
    explicit CScale(const SSong& song) : m_Tonic(song.tonic), m_Steps(song.minor ? MINOR : MAJOR) {}

    int Note(int index) const
    {
        const int octave = index >= 0 ? index / 7 : -((6 - index) / 7);
        const int step = index - octave * 7;
        return m_Tonic + 12 * octave + m_Steps[static_cast<size_t>(step)];
    }

    int Tonic() const { return m_Tonic; }

private:
    int m_Tonic = 60;
    std::array<int, 7> m_Steps = MAJOR;
};

bool IsChordTone(int index, int degree)
{
    const int relative = ((index - degree) % 7 + 7) % 7;
    return relative == 0 || relative == 2 || relative == 4;
}

// A soft pad: a sine with a little warmth and a slightly detuned twin that makes it shimmer.
std::vector<float> Pad(double note, double seconds)
{
    SEnvelope envelope;
    envelope.attack = 0.8;
    envelope.hold = seconds;
    envelope.release = 1.2;
    const double hz = MidiToFrequency(note);
    return Tone(hz, {{1.0, 1.0f}, {1.004, 0.5f}, {2.0, 0.15f}, {3.0, 0.04f}}, envelope);
}

std::vector<float> Bass(double note, double seconds)
{
    SEnvelope envelope;
    envelope.attack = 0.01;
    envelope.hold = seconds;
    envelope.release = 0.2;
    return Tone(MidiToFrequency(note), {{1.0, 1.0f, 1.5}, {2.0, 0.35f, 0.4}, {3.0, 0.1f, 0.2}}, envelope);
}

std::vector<float> Pluck(double note)
{
    SEnvelope envelope;
    envelope.attack = 0.004;
    envelope.hold = 0.5;
    envelope.release = 0.1;
    return Tone(MidiToFrequency(note), {{1.0, 1.0f, 0.45}, {2.0, 0.3f, 0.18}, {4.0, 0.06f, 0.08}}, envelope);
}

std::vector<float> Lead(double note, double seconds, double attack)
{
    SEnvelope envelope;
    envelope.attack = attack;
    envelope.hold = seconds;
    envelope.release = 0.3;
    return Tone(MidiToFrequency(note), {{1.0, 1.0f, 1.8}, {2.0, 0.25f, 0.6}, {3.0, 0.08f, 0.3}}, envelope);
}

// Lifts each chord tone by octaves into the window around the tonic, so chords move by small steps.
int Voice(int note, int tonic)
{
    while (note < tonic - 5)
    {
        note += 12;
    }
    while (note > tonic + 7)
    {
        note -= 12;
    }
    return note;
}

struct SNote
{
    // Beat within the bar, length in beats, scale index.
    double beat = 0.0;
    double length = 1.0;
    int index = 7;
};

// Rhythms of one bar, in beats; each adds up to four.
const std::vector<std::vector<double>> RHYTHMS = {
    {1.5, 0.5, 2.0}, {1.0, 1.0, 1.0, 1.0}, {2.0, 1.0, 1.0}, {3.0, 1.0}, {1.0, 1.0, 2.0}, {2.0, 2.0},
};

// A melody over one pass of the progression: chord tones on the first beat of a bar, steps between.
std::vector<std::vector<SNote>> ComposePhrase(const SSong& song, CRandom& random)
{
    std::vector<std::vector<SNote>> bars;
    int previous = 9;
    for (size_t bar = 0; bar < song.progression.size(); ++bar)
    {
        const int degree = song.progression[bar];
        const bool last = bar + 1 == song.progression.size();
        const std::vector<double>& rhythm =
            last ? RHYTHMS[static_cast<size_t>(3 + random.Below(3))]
                 : RHYTHMS[static_cast<size_t>(random.Below(static_cast<int>(RHYTHMS.size())))];
        std::vector<SNote> notes;
        double beat = 0.0;
        for (size_t n = 0; n < rhythm.size(); ++n)
        {
            int index = previous;
            if (n == 0)
            {
                // The chord tone nearest the previous note.
                int best = previous;
                for (int candidate = previous - 3; candidate <= previous + 3; ++candidate)
                {
                    if (IsChordTone(candidate, degree) &&
                        (!IsChordTone(best, degree) ||
                         std::abs(candidate - previous) < std::abs(best - previous)))
                    {
                        best = candidate;
                    }
                }
                index = best;
            }
            else
            {
                const int step = random.Below(2) == 0 ? 1 : 2;
                index = previous + (random.Below(2) == 0 ? step : -step);
            }
            index = std::clamp(index, 6, 13);
            // A rest now and then, never on the first beat.
            if (n == 0 || random.Uniform() > 0.15f)
            {
                notes.push_back({beat, rhythm[n], index});
            }
            previous = index;
            beat += rhythm[n];
        }
        bars.push_back(notes);
    }
    return bars;
}

// The same phrase with some inner notes nudged one scale step.
std::vector<std::vector<SNote>> Vary(std::vector<std::vector<SNote>> phrase, CRandom& random)
{
    for (std::vector<SNote>& bar : phrase)
    {
        for (size_t n = 1; n < bar.size(); ++n)
        {
            if (random.Uniform() < 0.35f)
            {
                bar[n].index = std::clamp(bar[n].index + (random.Below(2) == 0 ? 1 : -1), 6, 13);
            }
        }
    }
    return phrase;
}

CBuffer RenderSong(const SSong& song, CRandom& random)
{
    const CScale scale(song);
    const double beat = 60.0 / song.bpm;
    const double bar = 4.0 * beat;
    const int bars = static_cast<int>(song.progression.size()) * song.passes;
    const double body = bar * (bars + (song.looped ? 0 : 1));
    CBuffer buffer(STEREO, body + TAIL_SECONDS);
    const bool wrap = song.looped;

    const std::vector<std::vector<SNote>> theme = ComposePhrase(song, random);
    const std::vector<std::vector<SNote>> variation = Vary(theme, random);

    for (int b = 0; b < bars; ++b)
    {
        const size_t inPhrase = static_cast<size_t>(b) % song.progression.size();
        const int pass = b / static_cast<int>(song.progression.size());
        const int degree = song.progression[inPhrase];
        const double start = b * bar;
        const std::array<int, 3> triad = {scale.Note(degree), scale.Note(degree + 2), scale.Note(degree + 4)};

        constexpr std::array<float, 3> PAD_PANS = {-0.45f, 0.1f, 0.45f};
        for (size_t v = 0; v < triad.size(); ++v)
        {
            buffer.Mix(Pad(Voice(triad[v], scale.Tonic()), bar), start, 0.14f, PAD_PANS[v], wrap);
        }

        int root = triad[0] - 24;
        while (root < 36)
        {
            root += 12;
        }
        buffer.Mix(Bass(root, 2.0 * beat * 0.95), start, 0.35f, 0.0f, wrap);
        // From the second pass the bass walks to the fifth on the third beat.
        const int second = pass > 0 && b % 2 == 1 ? root + 7 : root;
        buffer.Mix(Bass(second, 2.0 * beat * 0.95), start + 2.0 * beat, 0.3f, 0.0f, wrap);

        if (pass > 0)
        {
            const std::array<int, 4> tones = {triad[0] + 12, triad[1] + 12, triad[2] + 12, triad[0] + 24};
            for (size_t e = 0; e < song.arpeggio.size(); ++e)
            {
                const int note = Voice(tones[static_cast<size_t>(song.arpeggio[e])], scale.Tonic() + 12);
                const float pan = e % 2 == 0 ? -0.5f : 0.5f;
                buffer.Mix(Pluck(note + (song.arpeggio[e] == 3 ? 12 : 0)), start + e * beat / 2.0, 0.06f, pan,
                           wrap);
            }
        }

        const std::vector<SNote>& notes = (pass % 2 == 1 ? variation : theme)[inPhrase];
        for (const SNote& note : notes)
        {
            const double at = start + note.beat * beat;
            const std::vector<float> lead =
                Lead(scale.Note(note.index), note.length * beat * 0.92, song.melodyAttack);
            buffer.Mix(lead, at, 0.22f, 0.1f, wrap);
            // A quiet echo three quarters of a beat later, on the other side.
            buffer.Mix(lead, at + 0.75 * beat, 0.07f, -0.6f, wrap);
        }
    }

    if (!song.looped)
    {
        const double start = bars * bar;
        const std::array<int, 3> home = {scale.Note(0), scale.Note(2), scale.Note(4)};
        for (int note : home)
        {
            buffer.Mix(Pad(Voice(note, scale.Tonic()), bar * 0.8), start, 0.14f, 0.0f);
        }
        int root = scale.Tonic() - 24;
        while (root < 36)
        {
            root += 12;
        }
        buffer.Mix(Bass(root, bar * 0.8), start, 0.35f);
        // The melody comes home to the tonic.
        buffer.Mix(Lead(scale.Note(7), bar * 0.8, song.melodyAttack), start, 0.22f, 0.1f);
    }

    Reverb(buffer, 0.84f, 0.45f, 0.35f);
    if (song.looped)
    {
        buffer.FoldTail(body);
    }
    else
    {
        buffer.Trim(body + TAIL_SECONDS);
        buffer.FadeOut(END_FADE_SECONDS);
    }
    buffer.Normalise(0.7f);
    return buffer;
}

CBuffer Title(CRandom& random)
{
    SSong song;
    song.tonic = 60;
    song.bpm = 72.0;
    song.progression = {0, 5, 3, 4};
    song.passes = 3;
    song.looped = true;
    return RenderSong(song, random);
}

CBuffer InGame1(CRandom& random)
{
    SSong song;
    song.tonic = 65;
    song.bpm = 80.0;
    song.progression = {0, 3, 5, 4};
    song.passes = 3;
    song.arpeggio = {0, 2, 1, 2, 3, 2, 1, 2};
    return RenderSong(song, random);
}

CBuffer InGame2(CRandom& random)
{
    SSong song;
    song.tonic = 57;
    song.minor = true;
    song.bpm = 68.0;
    song.progression = {0, 5, 2, 6};
    song.passes = 3;
    song.melodyAttack = 0.06;
    song.arpeggio = {0, 1, 2, 1, 3, 1, 2, 1};
    return RenderSong(song, random);
}

CBuffer InGame3(CRandom& random)
{
    SSong song;
    song.tonic = 62;
    song.bpm = 76.0;
    song.progression = {0, 4, 5, 3};
    song.passes = 4;
    song.melodyAttack = 0.03;
    song.arpeggio = {0, 1, 2, 3, 0, 1, 2, 3};
    return RenderSong(song, random);
}

} // namespace

std::vector<SRecipe> MusicRecipes()
{
    return {
        {"title", true, Title},
        {"ingame_1", true, InGame1},
        {"ingame_2", true, InGame2},
        {"ingame_3", true, InGame3},
    };
}

} // namespace ZEL::tools::soundgen
