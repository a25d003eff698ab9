// Plays every shipped mahjong level in normal mode and shuffles the board after each pair while gold is left,
// as the player's shuffle re-deals it, counting the re-deals that fall back to the random last resort. Every
// step has its own seed, so two builds of the deal builder can be compared shuffle for shuffle: the digest
// covers every re-deal that the builder's first passes solved.
#include "Config.h"
#include "Log.h"
#include "Random.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Keeps the builder's lines off the screen.
class CQuietConsole : public ZEL::CScopedConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

struct STally
{
    int redeals = 0;
    int random = 0;
    // Solved by the top-floor-first pass after the first pass failed.
    int rescued = 0;
    int levelDealsRandom = 0;
    // Plays that met a board without a free pair before the last gold tile.
    int stuckPlays = 0;
    uint64_t digest = 14695981039346656037ull;
};

void Mix(uint64_t* digest, int value)
{
    *digest = (*digest ^ static_cast<uint32_t>(value)) * 1099511628211ull;
}

bool AnyGoldLeft(const CBoard& board)
{
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        if (!tile.gone && tile.type == TILE_TYPE_GOLD)
        {
            return true;
        }
    }
    return false;
}

// One seed for every step of every play, so a re-deal that draws more or fewer numbers than before changes
// nothing after it.
uint32_t StepSeed(int pack, int level, uint32_t seed, int step, bool redeal)
{
    const uint32_t play = (static_cast<uint32_t>(pack) * 100u + static_cast<uint32_t>(level)) * 1000u + seed;
    return (play * 1000u + static_cast<uint32_t>(step)) * 2u + (redeal ? 1u : 0u);
}

// One level, one seed: the level's deal, played by the hint as a player might, with a shuffle of a copy of
// the board after every pair while gold is left. The play goes on from the board before the shuffle.
void PlayLevel(int pack, int level, const SLevelData& data, const SBoardGeometry& geometry, uint32_t seed,
               STally* tally, int* levelRandom)
{
    CBoard board;
    for (const SLevelObject& object : data.objects)
    {
        board.AddTile(TileRecordOf(object));
    }
    board.PlaceTiles(geometry);
    const float distance = static_cast<float>(data.distance);
    ZEL::SeedRandom(seed);
    CPathBuilder builder;
    if (builder.Build(distance, false, board, true, false) == EDealResult::Random)
    {
        ++tally->levelDealsRandom;
    }
    for (int step = 1; AnyGoldLeft(board); ++step)
    {
        board.RefreshBlocked();
        const auto [a, b] = builder.FindHintPair(board);
        if (a < 0)
        {
            ++tally->stuckPlays;
            return;
        }
        board.RemoveTile(a);
        board.RemoveTile(b);
        board.GetTile(a)->gone = true;
        board.GetTile(b)->gone = true;
        if (!AnyGoldLeft(board))
        {
            return;
        }
        CBoard shuffled = board;
        ZEL::SeedRandom(StepSeed(pack, level, seed, step, true));
        CPathBuilder redealer;
        const EDealResult result = redealer.Build(distance, false, shuffled, false, false);
        ZEL::SeedRandom(StepSeed(pack, level, seed, step, false));
        ++tally->redeals;
        if (result == EDealResult::Random)
        {
            ++tally->random;
            ++*levelRandom;
        }
        else if (redealer.IsRestTopFirst())
        {
            ++tally->rescued;
        }
        else
        {
            for (int i = 0; i < shuffled.GetTileCount(); ++i)
            {
                Mix(&tally->digest, shuffled.GetTile(i)->suit);
            }
            for (const auto& [first, second] : redealer.GetTakenPairs())
            {
                Mix(&tally->digest, first);
                Mix(&tally->digest, second);
            }
        }
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: redeals [--seeds N] <resource folder>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int seeds = 1;
    std::string resources;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--seeds" && i + 1 < argc)
        {
            const std::string value = argv[++i];
            const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), seeds);
            if (error != std::errc() || last != value.data() + value.size() || seeds < 1 || seeds > 999)
            {
                return Usage();
            }
        }
        else if (resources.empty())
        {
            resources = argument;
        }
        else
        {
            return Usage();
        }
    }
    if (resources.empty())
    {
        return Usage();
    }
    const std::filesystem::path xml = std::filesystem::path(resources) / "xml";
    pugi::xml_document configDocument;
    if (!configDocument.load_file((xml / "config.xml").c_str()))
    {
        std::fprintf(stderr, "no %s\n", (xml / "config.xml").c_str());
        return 1;
    }
    ZEL::CConfig config;
    config.Parse(configDocument.child("elements"));
    const SBoardGeometry geometry = SBoardGeometry::FromConfig(config);
    int packs = 0;
    int levelsInPack = 0;
    config.GetInt("levels_count", &packs);
    config.GetInt("levels_in_pack", &levelsInPack);
    if (geometry.cellWidth <= 0 || geometry.cellHeight <= 0 || levelsInPack <= 0)
    {
        std::fprintf(stderr, "no cell size or level count in %s\n", (xml / "config.xml").c_str());
        return 1;
    }
    packs /= levelsInPack;

    CQuietConsole quiet;
    STally tally;
    std::printf("%-6s %8s %7s\n", "level", "redeals", "random");
    for (int pack = 1; pack <= packs; ++pack)
    {
        for (int level = 1; level <= levelsInPack; ++level)
        {
            const std::filesystem::path path =
                xml / "levels" / std::to_string(pack) / (std::to_string(level) + ".xml");
            pugi::xml_document document;
            if (!document.load_file(path.c_str()))
            {
                std::fprintf(stderr, "no %s\n", path.c_str());
                return 1;
            }
            const SLevelData data = ParseLevelDocument(document, 0);
            const int before = tally.redeals;
            int levelRandom = 0;
            for (int seed = 1; seed <= seeds; ++seed)
            {
                PlayLevel(pack, level, data, geometry, static_cast<uint32_t>(seed), &tally, &levelRandom);
            }
            std::printf("%d/%-4d %8d %7d\n", pack, level, tally.redeals - before, levelRandom);
        }
    }
    std::printf("mid-game re-deals with gold left: %d\n", tally.redeals);
    std::printf("random last resorts: %d\n", tally.random);
    std::printf("solved top floor first after the first pass failed: %d\n", tally.rescued);
    std::printf("level deals that went random: %d\n", tally.levelDealsRandom);
    std::printf("plays stuck without a free pair: %d\n", tally.stuckPlays);
    std::printf("digest of the re-deals the first passes solved: %016llx\n",
                static_cast<unsigned long long>(tally.digest));
    return 0;
}
