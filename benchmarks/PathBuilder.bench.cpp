// The deal of the largest shipped layout at the distances levels use, and the hint search on its full board.
#include "mahjong/PathBuilder.h"
#include "Config.h"
#include "Log.h"
#include "Random.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Every normal-mode build prints three lines; the measurement must not include the terminal.
class CNullConsole : public ZEL::IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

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
        pugi::xml_document level;
        if (!config.load_file((root + "config.xml").c_str()) ||
            !level.load_file((root + "levels/2/20.xml").c_str()))
        {
            std::fprintf(stderr, "shipped resources not found under %s\n", root.c_str());
            std::exit(1);
        }
        ZEL::CConfig values;
        values.Parse(config.child("elements"));
        CBoard built;
        for (const SLevelObject& object : ParseLevelDocument(level, 0).objects)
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
    const float distance = static_cast<float>(state.range(0));
    ZEL::SeedRandom(1);
    CPathBuilder builder;
    for (auto _ : state)
    {
        state.PauseTiming();
        CBoard board = FullBoard();
        state.ResumeTiming();
        benchmark::DoNotOptimize(builder.Build(distance, false, board, true, false));
    }
    state.counters["tiles"] = static_cast<double>(FullBoard().GetTileCount());
}
BENCHMARK(BM_BuildFullBoard)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_FindHintPairFullBoard(benchmark::State& state)
{
    ZEL::SeedRandom(1);
    CBoard board = FullBoard();
    CPathBuilder builder;
    builder.Build(0.0f, false, board, true, false);
    board.RefreshBlocked();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(builder.FindHintPair(board));
    }
}
BENCHMARK(BM_FindHintPairFullBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
