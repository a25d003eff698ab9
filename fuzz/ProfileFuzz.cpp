// libFuzzer target: any bytes as the first profile file of each game (mahjong and nonograms), with a size
// record that matches, read as the game reads its profiles at start. What the game would then save must
// read back as the same profile: a profile that survives one start survives every later one.
#include "Application.h"
#include "FuzzSupport.h"
#include "PlayersManager.h"
#include "StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace
{

std::filesystem::path g_Folder;

void WriteProfile(const std::string& bytes)
{
    ZEL::fuzz::WriteBytes(g_Folder / "player_0.dat", bytes);
    ZEL::fuzz::WriteBytes(g_Folder / "player_0.dat.size", ZEL::fuzz::SizeRecord(bytes.size()));
}

std::unique_ptr<ZEL::CPlayersManager> Start(bool mahjong)
{
    auto players = std::make_unique<ZEL::CPlayersManager>();
    if (mahjong)
    {
        players->InitMahjongPlayers();
    }
    else
    {
        players->InitNonogramsPlayers();
    }
    players->SetSaveDirectory("Fuzz", "Profiles", "");
    players->LoadPlayers();
    return players;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    g_Folder = ZEL::fuzz::StartProfilesApplication("profile-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const bool mahjong : {true, false})
    {
        std::error_code ignored;
        std::filesystem::remove(g_Folder / "player_0.dat.bad", ignored);
        ZEL::fuzz::WriteBytes(g_Folder / "players.dat", std::string("<players current_player=\"0\"/>"));
        WriteProfile(bytes);
        const std::string first = ZEL::CPlayersManager::ProfileFileBytes(*Start(mahjong)->GetPlayer(0));

        WriteProfile(first);
        const std::unique_ptr<ZEL::CPlayersManager> again = Start(mahjong);
        const ZEL::CBasePlayer& player = *again->GetPlayer(0);
        if (player.m_Corrupted || ZEL::CPlayersManager::ProfileFileBytes(player) != first)
        {
            std::abort();
        }
    }
    return 0;
}
