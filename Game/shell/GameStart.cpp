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
#include "shell/Results.h"

#include <string>
#include <vector>

namespace
{

constexpr const char* TITLE_SCENE = "title";
constexpr const char* TITLE_MUSIC = "title";

} // namespace

void FirstLevelWithoutStars(const std::vector<int>& stars, int levelsInPack, int* pack, int* level)
{
    *pack = 1;
    *level = 1;
    if (levelsInPack < 1)
    {
        return;
    }
    for (size_t index = 1; index < stars.size(); ++index)
    {
        if (stars[index] <= 0)
        {
            const int zeroBased = static_cast<int>(index) - 1;
            *pack = zeroBased / levelsInPack + 1;
            *level = zeroBased % levelsInPack + 1;
            return;
        }
    }
}

namespace
{

// The configured game's entry, or null (with nothing to start) for a game type that registered none.
const SLevelStart* GameEntry()
{
    const SLevelStart* entry = FindLevelStart(ZEL::g_Application->GetConfig().ReadString("game_type", ""));
    // Seam: the nonograms game registers its entry with its scene, a later issue; until then it has no
    // level to open.
    return entry != nullptr && entry->startLevel ? entry : nullptr;
}

} // namespace

void StartGameLevel(int pack, int level)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    const SLevelStart* entry = GameEntry();
    if (entry == nullptr)
    {
        return;
    }
    app.GetSoundManager().Stop(TITLE_MUSIC);
    ZEL::GetMusicPlaylist()->PlayNext(-1);
    bool relaxed = false;
    if (auto* player = dynamic_cast<CMahjongPlayer*>(app.GetPlayersManager().GetCurrentPlayer()))
    {
        relaxed = static_cast<int>(player->GetCurrentMode()) == GAME_MODE_RELAXED;
    }
    entry->startLevel(pack, level, relaxed);
}

void StartGame()
{
    if (GameEntry() == nullptr)
    {
        return;
    }
    int pack = 1;
    int level = 1;
    if (auto* player =
            dynamic_cast<CMahjongPlayer*>(ZEL::g_Application->GetPlayersManager().GetCurrentPlayer()))
    {
        const int mode = static_cast<int>(player->GetCurrentMode());
        if (mode >= 0 && mode < GAME_MODE_COUNT)
        {
            FirstLevelWithoutStars(player->m_Stars[mode], GetLevelsInPack(), &pack, &level);
        }
    }
    StartGameLevel(pack, level);
}

void GoToTitle()
{
    ZEL::fulcrum::managers::CScenesManager* manager = ZEL::fulcrum::managers::GetScenesManager();
    if (manager->IsSceneRegistered(TITLE_SCENE))
    {
        manager->SwitchScene(TITLE_SCENE);
        return;
    }
    // Seam: the title scene is a later issue; until it is registered the game goes on at its next level.
    StartGame();
}
