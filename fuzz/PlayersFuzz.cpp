// libFuzzer target: any bytes as the list of profiles ("players.dat") beside three profiles as the game saves
// them (slots 0, 1 and 3), read as the game reads its profiles at start. The current profile must be one
// that exists, and the list the game then saves must read back to the same current profile.
#include "Application.h"
#include "FuzzSupport.h"
#include "PlayersManager.h"
#include "shell/MahjongPlayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

std::filesystem::path g_Folder;

void WriteProfile(int slot)
{
    CMahjongPlayer player;
    player.Reset();
    player.SetName(L"Slot " + std::to_wstring(slot));
    const std::string bytes = ZEL::CPlayersManager::ProfileFileBytes(player);
    const std::string name = "player_" + std::to_string(slot) + ".dat";
    ZEL::fuzz::WriteBytes(g_Folder / name, bytes);
    ZEL::fuzz::WriteBytes(g_Folder / (name + ".size"), ZEL::fuzz::SizeRecord(bytes.size()));
}

std::unique_ptr<ZEL::CPlayersManager> Start()
{
    auto players = std::make_unique<ZEL::CPlayersManager>();
    players->InitMahjongPlayers();
    players->SetSaveDirectory("Fuzz", "Profiles", "");
    players->LoadPlayers();
    return players;
}

bool Sound(ZEL::CPlayersManager& players)
{
    const int current = players.GetCurrentIndex();
    if (current < -1 || current >= 7 || players.GetCurrentPlayer() == nullptr)
    {
        return false;
    }
    // With profiles on the disk the current one is one of them (or the default profile, when the list says
    // so); never a slot without a profile.
    return current == -1 || players.GetCurrentPlayer()->m_InUse;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    g_Folder = ZEL::fuzz::StartProfilesApplication("players-fuzz");
    for (const int slot : {0, 1, 3})
    {
        WriteProfile(slot);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::fuzz::WriteBytes(g_Folder / "players.dat", data, size);
    const std::unique_ptr<ZEL::CPlayersManager> first = Start();
    if (!Sound(*first) || !first->SavePlayersList())
    {
        std::abort();
    }
    const std::unique_ptr<ZEL::CPlayersManager> again = Start();
    if (!Sound(*again) || again->GetCurrentIndex() != first->GetCurrentIndex())
    {
        std::abort();
    }
    return 0;
}
