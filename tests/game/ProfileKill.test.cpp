// A profile saved over and over by a process killed at random moments always reads back whole.
#include "Config.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Process.h"
#include "TestApp.h"
#include "shell/MahjongPlayer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

using namespace ZEL;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{

constexpr const char* HOME_VARIABLE = "ZEL_PROFILE_KILL_HOME";
constexpr const char* SAVING = "saving profiles";
constexpr int ROUNDS = 40;

// The game's profiles over a data folder, as a start of the game sets them up.
class CProfileHost
{
public:
    explicit CProfileHost(const fs::path& dataHome)
    {
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        m_App.App().GetOS().SetPlatformWindow(std::make_unique<test::CFakeWindow>());
        pugi::xml_document config;
        config.load_string(R"(<elements><element id="levels_count" type="int" value="120"/></elements>)");
        m_App.App().GetConfig().Parse(config.child("elements"));
        Players().InitMahjongPlayers();
        Players().SetSaveDirectory("Studio", "Game", "");
        Players().LoadPlayers();
    }
    CPlayersManager& Players() { return m_App.App().GetPlayersManager(); }
    fs::path Folder() const { return fs::path(std::getenv("XDG_DATA_HOME")) / "Studio" / "Game"; }

private:
    test::CTestApp m_App;
};

// Runs only as the child the test below starts; it saves until it is killed.
TEST(ProfileKillChild, SavesUntilKilled)
{
    const char* home = std::getenv(HOME_VARIABLE);
    if (home == nullptr)
    {
        GTEST_SKIP() << "started by ProfileKill only";
    }
    CProfileHost host{fs::path(home)};
    auto* player = dynamic_cast<CMahjongPlayer*>(host.Players().GetCurrentPlayer());
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->m_Corrupted);
    // From here on there is a profile on disk, so every kill lands on a save that replaces one.
    player->SetName(L"Player");
    host.Players().SaveCurrentPlayer();
    std::printf("%s\n", SAVING);
    std::fflush(stdout);
    for (int i = 0; i < 1000000; ++i)
    {
        // The length changes from save to save, so a size record of another save shows.
        player->SetName(L"Player" + std::wstring(static_cast<size_t>(i % 37), L'x'));
        player->m_Stars[1][static_cast<size_t>(1 + i % 120)] = i % 4;
        host.Players().SaveCurrentPlayer();
    }
}

TEST(ProfileKill, KilledWhileSavingTheProfileAlwaysReadsBack)
{
    if (std::getenv(HOME_VARIABLE) != nullptr)
    {
        GTEST_SKIP();
    }
    test::CTempDir home;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(0, 25000);
    for (int round = 0; round < ROUNDS; ++round)
    {
        SCOPED_TRACE(round);
        test::CChildProcess child;
        ASSERT_TRUE(child.Start(self.string(),
                                {{HOME_VARIABLE, home.Path().string()},
                                 {"GTEST_FILTER", "ProfileKillChild.*"},
                                 {"SDL_VIDEODRIVER", "offscreen"},
                                 {"SDL_AUDIODRIVER", "dummy"}},
                                home.Path() / "child.log"));
        ASSERT_TRUE(child.WaitForOutput(SAVING)) << child.Output();
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        child.Signal(SIGKILL);
        ASSERT_EQ(child.Wait(), -SIGKILL) << child.Output();

        test::CConsoleCapture console;
        CProfileHost host(home.Path());
        const CBasePlayer* player = host.Players().GetPlayer(0);
        EXPECT_TRUE(player->m_InUse);
        EXPECT_FALSE(player->m_Corrupted);
        EXPECT_EQ(player->m_Name.rfind(L"Player", 0), 0u);
        EXPECT_EQ(host.Players().GetCurrentIndex(), 0);
        EXPECT_FALSE(console.Contains("File is corrupted!"));
        ASSERT_FALSE(fs::exists(host.Folder() / "player_0.dat.bad"));
    }
}

} // namespace
