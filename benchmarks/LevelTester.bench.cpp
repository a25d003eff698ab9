// The level tester's plays of the largest shipped level (144 tiles) with the shipped configuration, at deal
// distances 0 and 300: a test of a few thousand plays holds the editor until it ends.
#include "mahjong/editor/LevelTester.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "Log.h"
#include "Random.h"
#include "StringUtils.h"
#include "mahjong/LevelFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace
{

constexpr int PACK = 6;
constexpr int LEVEL = 20;

// The deal builder reports every failed pass; the measurement must not include the terminal.
class CNullConsole : public ZEL::IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

// The application over the source tree's Resources, with only its configuration read.
struct SShippedConfig
{
    std::mutex engineMutex;
    CNullConsole silence;
    std::unique_ptr<ZEL::CGameApplication> app;
    SLevelData level;

    SShippedConfig()
    {
        ZEL::SetConsoleSink(&silence);
        ZEL::g_EngineMutex = &engineMutex;
        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        // The build compiles by full paths, so the shipped resources are found beside this file.
        const std::filesystem::path resources =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
        app->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(resources.string() + "/"));
        app->GetConfig().Load("xml/config.xml");
        if (!ReadLevelFile(PACK, LEVEL, &level, 0))
        {
            std::fprintf(stderr, "shipped level %d/%d not found under %s\n", PACK, LEVEL,
                         resources.string().c_str());
            std::exit(1);
        }
    }
};

SShippedConfig& Shipped()
{
    static SShippedConfig shipped;
    return shipped;
}

void BM_TesterPlayFullLevel(benchmark::State& state)
{
    SLevelData level = Shipped().level;
    level.distance = static_cast<int>(state.range(0));
    ZEL::SeedRandom(1);
    CSceneMahjongLevelTester tester;
    tester.Init();
    tester.SetLevel(level);
    tester.SetOptions(false, false);
    int64_t redeals = 0;
    int64_t wins = 0;
    for (auto _ : state)
    {
        const STestResult result = tester.PlayOnce();
        redeals += result.redeals;
        wins += result.won;
    }
    state.counters["plays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["redeals/play"] =
        benchmark::Counter(static_cast<double>(redeals), benchmark::Counter::kAvgIterations);
    state.counters["won"] = benchmark::Counter(static_cast<double>(wins), benchmark::Counter::kAvgIterations);
    state.counters["tiles"] = static_cast<double>(tester.GetBoard().GetTileCount());
    state.counters["K"] = tester.GetPairsPerRedeal();
}
BENCHMARK(BM_TesterPlayFullLevel)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
