// One save of a full game profile: building, serializing and scrambling it and writing the temporary, and
// the whole save with its fsyncs and renames.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "PlayersManager.h"
#include "StringUtils.h"
#include "shell/MahjongPlayer.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kLevels = 120;
constexpr int kTrophies = 29;

struct SFixture
{
    std::string folder;

    SFixture()
    {
        char pattern[] = "/tmp/zel-bench-profile-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
        {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        std::filesystem::create_directories(folder + "/Resources/xml/config");
        std::ofstream trophies(folder + "/Resources/xml/config/trophies.xml");
        trophies << "<trophies>";
        for (int i = 1; i <= kTrophies; ++i)
        {
            trophies << "<trophy id=\"trophy_" << i << "\" need=\"" << i * 3 << "\"/>";
        }
        trophies << "</trophies>";
        trophies.close();

        ZEL::g_Application = new ZEL::CGameApplication();
        ZEL::g_Application->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(folder + "/Resources/"));
        pugi::xml_document config;
        config.load_string(("<elements><element id=\"levels_count\" type=\"int\" value=\"" +
                            std::to_string(kLevels) + "\"/></elements>")
                               .c_str());
        ZEL::g_Application->GetConfig().Parse(config.child("elements"));
        ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
        players.InitMahjongPlayers();
        players.SetSaveDirectory("Studio", "Game", "");
        players.CreatePlayer(L"Benchmark player");
        auto* player = dynamic_cast<CMahjongPlayer*>(players.GetCurrentPlayer());
        for (int mode = 0; mode < GAME_MODE_COUNT && player != nullptr; ++mode)
        {
            for (int level = 1; level <= kLevels; ++level)
            {
                player->m_Stars[mode][static_cast<size_t>(level)] = level % 4;
            }
        }
    }

    ~SFixture()
    {
        delete ZEL::g_Application;
        ZEL::g_Application = nullptr;
        std::error_code code;
        std::filesystem::remove_all(folder, code);
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void BM_ProfileSave_BeforeSync(benchmark::State& state)
{
    Fixture();
    ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
    const std::string temporary = ZEL::WideToUtf8(players.GetProfilePath(0)) + ".bench";
    for (auto _ : state)
    {
        const std::string bytes = ZEL::CPlayersManager::ProfileFileBytes(*players.GetCurrentPlayer());
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
    ::unlink(temporary.c_str());
}
BENCHMARK(BM_ProfileSave_BeforeSync)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ProfileSave_WholeWithSync(benchmark::State& state)
{
    Fixture();
    ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
    for (auto _ : state)
    {
        players.SaveCurrentPlayer();
    }
}
BENCHMARK(BM_ProfileSave_WholeWithSync)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
