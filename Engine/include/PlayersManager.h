#pragma once

#include "BasePlayer.h"

#include <string>

namespace ZEL
{

// Seam: the seven profile slots, "players.dat" and the profile files come later. Until then there is only
// the default profile, and loading applies the default display settings (windowed, arrow cursor).
class CPlayersManager
{
public:
    void InitMahjongPlayers();
    void InitNonogramsPlayers();
    // The save folder: the user's data folder, [publisher/] company/ product/ (created).
    void SetSaveDirectory(const std::string& company, const std::string& product,
                          const std::string& publisher);
    void LoadPlayers();
    void SavePlayers();
    void SaveCurrentPlayer();
    CBasePlayer* GetCurrentPlayer() { return &m_Default; }

    const std::wstring& GetSaveDirectory() const { return m_SaveDirectory; }
    int GetSaveCount() const { return m_SaveCount; }

private:
    CBasePlayer m_Default;
    std::wstring m_SaveDirectory;
    int m_SaveCount = 0;
};

} // namespace ZEL
