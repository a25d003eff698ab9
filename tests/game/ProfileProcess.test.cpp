// The real game keeps its profile in the user's data folder across runs.
#include "PlayersManager.h"
#include "Process.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

using namespace ZEL;
using namespace ZEL::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{

// The game prints this line once it has loaded, and RunAndQuit waits for it before sending the
// signal.
constexpr const char* READY = "Complete loading engine!";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// XOR with one byte undoes itself, so the same call turns a saved profile into readable XML and
// would scramble it again.
std::string Xor(std::string bytes)
{
    for (char& c : bytes)
    {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ CPlayersManager::SCRAMBLE_BYTE);
    }
    return bytes;
}

class ProfileProcess : public ::testing::Test
{
protected:
    // Runs the game until it has loaded, then ends it as a desktop session would.
    void RunAndQuit(const std::string& log)
    {
        CChildProcess game;
        ASSERT_TRUE(game.Start(ZEL_GAME_BINARY,
                               {{"XDG_DATA_HOME", (m_Home.Path() / "data").string()},
                                {"XDG_RUNTIME_DIR", (m_Home.Path() / "run").string()},
                                {"SDL_VIDEODRIVER", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"}},
                               m_Home.Path() / log));
        ASSERT_TRUE(game.WaitForOutput(READY)) << game.Output();
        // SIGTERM and then an exit code of 0 means the game has to handle the signal and quit on
        // its own; a process ended by a signal reports minus that signal instead.
        game.Signal(SIGTERM);
        ASSERT_EQ(game.Wait(), 0) << game.Output();
    }
    fs::path Folder() const { return m_Home.Path() / "data" / "Tidewater Games" / "Mahjong"; }

    CTempDir m_Home;
};

TEST_F(ProfileProcess, QuitSavesTheProfileAndTheNextRunReadsItBack)
{
    // XDG_RUNTIME_DIR points at this folder, so it is created before the first run.
    fs::create_directories(m_Home.Path() / "run");
    RunAndQuit("first.log");
    const fs::path profile = Folder() / "player_0.dat";
    ASSERT_TRUE(fs::exists(profile));
    ASSERT_TRUE(fs::exists(Folder() / "player_0.dat.size"));
    EXPECT_NE(ReadBytes(Folder() / "players.dat").find("current_player=\"0\""), std::string::npos);

    // Edited between runs, as plain XML with a size record to match.
    std::string text = Xor(ReadBytes(profile));
    const std::string key = "<name value=\"";
    const size_t start = text.find(key);
    ASSERT_NE(start, std::string::npos) << text;
    // end is the quote that closes the name, so the replaced span is the old name alone: for
    // value="Player" the span is its six characters.
    const size_t end = text.find('"', start + key.size());
    text.replace(start + key.size(), end - start - key.size(), "Tester");
    WriteBytes(profile, text);
    // The size record holds the new byte count of the edited plain text, written low byte first:
    // 300 (0x12C) is stored as 0x2C, 0x01, 0, 0.
    const uint32_t length = static_cast<uint32_t>(text.size());
    WriteBytes(Folder() / "player_0.dat.size",
               std::string{static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                           static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)});

    RunAndQuit("second.log");
    const std::string saved = ReadBytes(profile);
    // The second run saved the profile again, so its start is no longer the plain XML header that
    // was written in.
    EXPECT_NE(saved.substr(0, 5), "<?xml") << "written back scrambled";
    EXPECT_NE(Xor(saved).find("<name value=\"Tester\""), std::string::npos) << Xor(saved);
    EXPECT_FALSE(fs::exists(Folder() / "player_0.dat.bad"));
}

} // namespace
