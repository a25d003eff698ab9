// One save of a full game profile: building, serializing and scrambling it and writing the temporary, and
// the whole save with its fsyncs and renames.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "PlayersManager.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "shell/MahjongPlayer.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

// Stars are set for levels 1 to kLevels in every mode, and kLevels also goes into the config as
// levels_count.
constexpr int kLevels = 120;
constexpr int kTrophies = 29;

// One profile built once and reused; ready is false if the player could not be created or is not a
// mahjong player, and both benchmarks then skip.
struct SFixture
{
    ZEL::bench::CScratchFolder folder{"profile"};
    bool ready = false;

    SFixture()
    {
        const std::string root = folder.Path().string();
        // Set before the application is created, so the profile is saved inside the scratch
        // folder.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        std::string trophies = "<trophies>";
        for (int i = 1; i <= kTrophies; ++i)
        {
            // Trophy i needs i * 3: trophy_1 needs 3 and trophy_29 needs 87.
            trophies +=
                "<trophy id=\"trophy_" + std::to_string(i) + "\" need=\"" + std::to_string(i * 3) + "\"/>";
        }
        folder.Write("Resources/xml/config/trophies.xml", trophies + "</trophies>");

        ZEL::g_Application = new ZEL::CGameApplication();
        ZEL::g_Application->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(root + "/Resources/"));
        pugi::xml_document config;
        // Only levels_count is configured; it is parsed before the players are set up.
        config.load_string(("<elements><element id=\"levels_count\" type=\"int\" value=\"" +
                            std::to_string(kLevels) + "\"/></elements>")
                               .c_str());
        ZEL::g_Application->GetConfig().Parse(config.child("elements"));
        ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
        players.InitMahjongPlayers();
        players.SetSaveDirectory("Studio", "Game", "");
        // The player just created is the one GetCurrentPlayer returns below.
        ready = players.CreatePlayer(L"Benchmark player");
        auto* player = dynamic_cast<CMahjongPlayer*>(players.GetCurrentPlayer());
        ready = ready && player != nullptr;
        for (int mode = 0; mode < GAME_MODE_COUNT && player != nullptr; ++mode)
        {
            for (int level = 1; level <= kLevels; ++level)
            {
                // Levels are indexed from 1, and the stars cycle 1, 2, 3, 0: level 4 gets 0 and
                // level 5 gets 1.
                player->m_Stars[mode][static_cast<size_t>(level)] = level % 4;
            }
        }
    }

    // The application is created with new in the constructor and deleted here, and the global is
    // then cleared.
    ~SFixture()
    {
        delete ZEL::g_Application;
        ZEL::g_Application = nullptr;
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

// Times the profile's bytes and one plain write to a separate file with a ".bench" suffix, with no
// fsync or rename, so the real profile is left untouched.
void BM_ProfileSave_BeforeSync(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    if (!fixture.folder.Check(state, fixture.ready, "no profile could be made"))
    {
        return;
    }
    ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
    const std::string temporary = ZEL::WideToUtf8(players.GetProfilePath(0)) + ".bench";
    for (auto _ : state)
    {
        const std::string bytes = ZEL::CPlayersManager::ProfileFileBytes(*players.GetCurrentPlayer());
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
        // The size of the serialized profile, the same on every iteration.
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
    ::unlink(temporary.c_str());
}
// Five repetitions with only their aggregates reported.
BENCHMARK(BM_ProfileSave_BeforeSync)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ProfileSave_WholeWithSync(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    if (!fixture.folder.Check(state, fixture.ready, "no profile could be made"))
    {
        return;
    }
    ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
    for (auto _ : state)
    {
        // The full save of the current player, fsyncs and renames included.
        players.SaveCurrentPlayer();
    }
}
BENCHMARK(BM_ProfileSave_WholeWithSync)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
