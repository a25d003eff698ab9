/*
 * Starts the configured game's levels from the title, and leads back to the title. The entry is
 * looked up by "game_type" on every call, and an entry without a startLevel function counts as
 * missing, so CanStartGameLevels and StartGameLevel always agree.
 */
#include "shell/GameStart.h"

#include "Application.h"
#include "Config.h"
#include "MusicPlaylist.h"
#include "PlayersManager.h"
#include "SoundManager.h"
#include "managers/ScenesManager.h"
#include "shell/GameMode.h"
#include "shell/LevelStart.h"
#include "shell/MahjongPlayer.h"

namespace
{

constexpr const char* TITLE_SCENE = "title";
constexpr const char* TITLE_MUSIC = "title";

// The configured game's entry, or null (with nothing to start) for a game type that registered none.
const SLevelStart* GameEntry()
{
    const SLevelStart* entry = FindLevelStart(ZEL::g_Application->GetConfig().ReadString("game_type", ""));
    return entry != nullptr && entry->startLevel ? entry : nullptr;
}

} // namespace

bool CanStartGameLevels()
{
    return GameEntry() != nullptr;
}

bool StartGameLevel(int pack, int level)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    const SLevelStart* entry = GameEntry();
    if (entry == nullptr)
    {
        return false;
    }
    app.GetSoundManager().Stop(TITLE_MUSIC);
    ZEL::GetMusicPlaylist()->PlayNext(-1);
    bool relaxed = false;
    // Relaxed is passed only for a mahjong profile in relaxed mode; every other profile starts
    // non-relaxed.
    if (auto* player = dynamic_cast<CMahjongPlayer*>(app.GetPlayersManager().GetCurrentPlayer()))
    {
        relaxed = static_cast<int>(player->GetCurrentMode()) == GAME_MODE_RELAXED;
    }
    entry->startLevel(pack, level, relaxed);
    return true;
}

void GoToTitle()
{
    ZEL::fulcrum::managers::GetScenesManager()->SwitchScene(TITLE_SCENE);
}
