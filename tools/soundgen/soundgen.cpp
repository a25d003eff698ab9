// soundgen [--seed N] [--effects-quality Q] [--music-quality Q] <sounds folder>: synthesises every sound of
// the game and writes <folder>/sfx/<name>.ogg (mono) and <folder>/music/<name>.ogg (stereo).
#include "OggEncoder.h"
#include "Recipes.h"
#include "Synth.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace
{

using namespace ZEL::tools::soundgen;

// The defaults hold when a flag is absent; folder has no default and must be set by
// ParseArguments, or the run stops with the usage text.
struct SOptions
{
    uint32_t seed = 1;
    float effectsQuality = 0.3f;
    float musicQuality = 0.2f;
    std::string folder;
};

// Accepts only a whole unsigned decimal: from_chars fails on a sign, on empty text and on values
// beyond 32 bits, and the end-pointer test rejects trailing text such as "12x".
bool ParseSeed(const std::string& text, uint32_t& seed)
{
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, seed);
    return result.ec == std::errc() && result.ptr == end;
}

// The empty test is needed because strtod leaves end at the start of an empty string, which would
// otherwise pass the end test; the negated range test also rejects NaN.
bool ParseQuality(const std::string& text, float& quality)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(value >= -0.1 && value <= 1.0))
    {
        return false;
    }
    quality = static_cast<float>(value);
    return true;
}

// Each flag takes the next argument through ++i. A flag given last has no value, so it reaches the
// folder branch and fails there on its leading '-'. A second positional argument also fails.
bool ParseArguments(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--seed" && hasValue)
        {
            if (!ParseSeed(argv[++i], options.seed))
            {
                return false;
            }
        }
        else if (argument == "--effects-quality" && hasValue)
        {
            if (!ParseQuality(argv[++i], options.effectsQuality))
            {
                return false;
            }
        }
        else if (argument == "--music-quality" && hasValue)
        {
            if (!ParseQuality(argv[++i], options.musicQuality))
            {
                return false;
            }
        }
        else if (options.folder.empty() && !argument.empty() && argument[0] != '-')
        {
            options.folder = argument;
        }
        else
        {
            return false;
        }
    }
    return !options.folder.empty();
}

// Each sound draws from its own generator, so changing one recipe leaves every other file as it was.
uint32_t SeedFor(const std::string& name, uint32_t seed)
{
    // An FNV-1a hash of the name's bytes with the global seed XORed in, so a new --seed reseeds
    // every sound while renaming one sound changes only that sound.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
    {
        hash = (hash ^ c) * 16777619u;
    }
    return hash ^ seed;
}

// A failure to create the directory is recorded in code rather than thrown. The write is still
// attempted, and failure of either step makes the result false.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !code && out.good();
}

bool Make(const SRecipe& recipe, const SOptions& options)
{
    CRandom random(SeedFor(recipe.name, options.seed));
    const CBuffer buffer = recipe.render(random);
    SEncoding encoding;
    encoding.channels = buffer.Channels();
    encoding.rate = SAMPLE_RATE;
    encoding.quality = recipe.music ? options.musicQuality : options.effectsQuality;
    // Masking to 31 bits keeps the stream serial a non-negative int. It comes from the same seed
    // as the generator, so it stays the same across runs with the same seed.
    encoding.serial = static_cast<int>(SeedFor(recipe.name, options.seed) & 0x7FFFFFFF);
    encoding.title = recipe.name;
    std::vector<uint8_t> file;
    std::string error;
    if (!EncodeOggVorbis(buffer.Interleaved(), encoding, file, error))
    {
        std::fprintf(stderr, "soundgen: %s: %s\n", recipe.name, error.c_str());
        return false;
    }
    const std::string relative = std::string(recipe.music ? "music/" : "sfx/") + recipe.name + ".ogg";
    const std::filesystem::path path = std::filesystem::path(options.folder) / relative;
    if (!WriteFile(path, file))
    {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    // One summary line per file: its relative path, its length in seconds (frames / 44100), its
    // channel count and its encoded size.
    std::printf("%-24s %5.1f s %d ch %7zu bytes\n", relative.c_str(),
                static_cast<double>(buffer.Frames()) / SAMPLE_RATE, buffer.Channels(), file.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseArguments(argc, argv, options))
    {
        std::fprintf(stderr,
                     "usage: soundgen [--seed N] [--effects-quality Q] [--music-quality Q] <sounds folder>\n"
                     "       qualities from -0.1 to 1.0\n");
        return 2;
    }
    bool ok = true;
    // All effects are made before any music; the initializer list holds copies of both recipe
    // vectors for the length of the loop.
    for (const std::vector<SRecipe>& recipes : {EffectRecipes(), MusicRecipes()})
    {
        for (const SRecipe& recipe : recipes)
        {
            // Make is called before the && so that one failure does not stop the remaining sounds
            // from being made.
            ok = Make(recipe, options) && ok;
        }
    }
    // Exits 0 only when every sound was encoded and written, 1 when any failed, and 2 (above) on
    // bad arguments.
    return ok ? 0 : 1;
}
