// The deal of the largest shipped level (most tiles, then most floors) at the distances levels use, and the
// hint search on its full board.
#include "mahjong/PathBuilder.h"
#include "Config.h"
#include "Log.h"
#include "Random.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Every normal-mode build prints three lines; the measurement must not include the terminal.
class CNullConsole : public ZEL::IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

// Filled by FullBoard with the "pack/number" of the chosen level; empty until FullBoard first
// runs.
std::string& LargestName()
{
    static std::string name;
    return name;
}

// Built once, on first call: scans the shipped levels, keeps the one with the most tiles, breaking
// ties by most floors, and places its tiles with the geometry from the shipped config.
CBoard& FullBoard()
{
    static CBoard board = []()
    {
        static CNullConsole silence;
        ZEL::SetConsoleSink(&silence);
        // The build compiles this file by its full path, so the shipped resources are found beside it.
        const std::string root =
            (std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources/xml/").string();
        pugi::xml_document config;
        if (!config.load_file((root + "config.xml").c_str()))
        {
            std::fprintf(stderr, "shipped resources not found under %s\n", root.c_str());
            std::exit(1);
        }
        std::vector<SLevelObject> largest;
        int largestFloors = 0;
        // Packs 1 to 9 and up to 99 levels each; a pack ends at its first level file that will not
        // load.
        for (int pack = 1; pack <= 9; ++pack)
        {
            for (int number = 1; number <= 99; ++number)
            {
                pugi::xml_document level;
                const std::string path =
                    root + "levels/" + std::to_string(pack) + "/" + std::to_string(number) + ".xml";
                if (!level.load_file(path.c_str()))
                {
                    break;
                }
                const std::vector<SLevelObject> objects = ParseLevelDocument(level, 0).objects;
                int floors = 0;
                for (const SLevelObject& object : objects)
                {
                    // Floors are numbered from 0, so the count is the highest floor plus one.
                    floors = std::max(floors, object.floor + 1);
                }
                // Strictly greater, so on a full tie the level found first is kept.
                if (objects.size() > largest.size() ||
                    (objects.size() == largest.size() && floors > largestFloors))
                {
                    largest = objects;
                    largestFloors = floors;
                    LargestName() = std::to_string(pack) + "/" + std::to_string(number);
                }
            }
        }
        ZEL::CConfig values;
        values.Parse(config.child("elements"));
        CBoard built;
        for (const SLevelObject& object : largest)
        {
            built.AddTile(TileRecordOf(object));
        }
        built.PlaceTiles(SBoardGeometry::FromConfig(values));
        return built;
    }();
    return board;
}

void BM_BuildFullBoard(benchmark::State& state)
{
    // The distance comes from the benchmark argument: 0 or 300.
    const float distance = static_cast<float>(state.range(0));
    // A fixed seed, so every run deals the same board.
    ZEL::SeedRandom(1);
    CPathBuilder builder;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Each iteration builds on a fresh copy of the placed board, and the copy is made outside
        // the timed part.
        CBoard board = FullBoard();
        state.ResumeTiming();
        benchmark::DoNotOptimize(builder.Build(distance, false, board, true, false));
    }
    // The tile count of the board that was dealt.
    state.counters["tiles"] = static_cast<double>(FullBoard().GetTileCount());
    state.SetLabel("level " + LargestName());
}
BENCHMARK(BM_BuildFullBoard)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_FindHintPairFullBoard(benchmark::State& state)
{
    ZEL::SeedRandom(1);
    CBoard board = FullBoard();
    CPathBuilder builder;
    // Dealt once, then RefreshBlocked before the hint search, which is timed on that same board.
    builder.Build(0.0f, false, board, true, false);
    board.RefreshBlocked();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(builder.FindHintPair(board));
    }
}
BENCHMARK(BM_FindHintPairFullBoard)->Unit(benchmark::kMicrosecond);

} // namespace
