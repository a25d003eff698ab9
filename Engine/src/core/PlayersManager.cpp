#include "PlayersManager.h"

#include "AppEnvironment.h"
#include "Application.h"

namespace ZEL
{

void CBasePlayer::Reset()
{
    m_InUse = true;
    m_Fullscreen = false;
    m_SoundVolume = 50.0f;
    m_MusicVolume = 50.0f;
    m_CustomCursor = false;
}

void CPlayersManager::InitMahjongPlayers()
{
    // Still missing: the seven mahjong profile slots.
}

void CPlayersManager::InitNonogramsPlayers()
{
    // Still missing: the seven nonograms profile slots.
}

void CPlayersManager::SetSaveDirectory(const std::string& company, const std::string& product,
                                       const std::string& publisher)
{
    m_SaveDirectory = BuildUserDataPath(company, product, publisher);
}

void CPlayersManager::LoadPlayers()
{
    // Still missing: "players.dat" and the profile files. The default profile's display settings apply.
    m_Default.Reset();
    m_Default.m_Name.clear();
    SetArrowCursor();
    g_Application->SetFullscreen(m_Default.m_Fullscreen);
}

void CPlayersManager::SavePlayers()
{
    // Still missing: writing the list and the profile files.
    ++m_SaveCount;
}

void CPlayersManager::SaveCurrentPlayer()
{
    // Still missing: writing the current profile.
}

} // namespace ZEL
