#include "shell/Results.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "Log.h"
#include "PlayersManager.h"
#include "managers/ScenesManager.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "shell/TrophyWindow.h"
#include "ui/BaseWidget.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace results
{

using ZEL::LogError;

constexpr int MAX_STARS = 3;
constexpr int STAR_TROPHY_COUNT = 3;
// The pack trophies follow the star trophies: pack 1 drives "trophy_4".
constexpr int PACK_TROPHY_OFFSET = 3;

void SaveCurrentPlayer()
{
    ZEL::g_Application->GetPlayersManager().SaveCurrentPlayer();
}

// The current mode's slot; a mode outside the two the profile keeps is refused.
template <class TPlayer> bool CurrentMode(const TPlayer& player, int* mode)
{
    const int current = static_cast<int>(player.m_CurrentMode);
    if (current < 0 || current >= GAME_MODE_COUNT)
    {
        LogError("Game mode out of range - " + std::to_string(current));
        return false;
    }
    *mode = current;
    return true;
}

// The number of levels: the stars arrays keep entry 0 unused.
int LevelCount(const std::vector<int>& stars)
{
    return stars.empty() ? 0 : static_cast<int>(stars.size()) - 1;
}

// While the popup is open, and also while it is still closing (attached until its hide animation ends),
// a trophy must wait: showing it then would add the popup again and let the pending detach strand it. A
// popup whose scene was switched away is still open until it reaches the new scene.
bool IsPopupBusy(const CTrophyWindow& popup)
{
    return popup.IsOpen() || popup.GetParent() != nullptr;
}

// Fills the popup and puts it on top of the current scene. False when there is no scene to show it on.
bool PresentTrophy(CTrophyWindow& popup, const STrophy& trophy)
{
    ZEL::fulcrum::ui::CBaseWidget* scene = ZEL::fulcrum::managers::GetScenesManager()->GetCurrentScene();
    if (scene == nullptr)
    {
        return false;
    }
    popup.SetTrophy(trophy.id);
    popup.PlaceOn(scene);
    popup.Show();
    return true;
}

// The nonograms game announces only the trophies the strings table describes.
bool HasDescription(const STrophy& trophy)
{
    if (trophy.id.empty())
    {
        return false;
    }
    return ZEL::g_Application->GetLocalization().GetText(trophy.id + "_description") != L"default_text";
}

template <class TPlayer> void ShowTrophy(TPlayer& player, const STrophy& trophy)
{
    CTrophyWindow* popup = GetTrophyWindow();
    if (IsPopupBusy(*popup))
    {
        player.m_TrophyQueue.push_back(trophy);
        return;
    }
    if (!PresentTrophy(*popup, trophy))
    {
        // Kept for the next closing of the popup rather than lost.
        player.m_TrophyQueue.push_back(trophy);
    }
}

template <class TPlayer> void ShowNextTrophy(TPlayer& player)
{
    if (player.m_TrophyQueue.empty())
    {
        return;
    }
    CTrophyWindow* popup = GetTrophyWindow();
    if (IsPopupBusy(*popup))
    {
        // Its own closing shows the next one.
        return;
    }
    const STrophy next = player.m_TrophyQueue.front();
    if (PresentTrophy(*popup, next))
    {
        player.m_TrophyQueue.pop_front();
    }
}

template <class TPlayer> void AddTrophyProgress(TPlayer& player, const std::string& id, int amount)
{
    int mode = 0;
    if (!CurrentMode(player, &mode))
    {
        return;
    }
    std::map<std::string, STrophy>& trophies = player.m_Trophies[mode];
    auto found = trophies.find(id);
    if (found == trophies.end())
    {
        // Kept as the profile would keep it, but with no need it never completes: an undefined trophy
        // must not be awarded, announced and counted at its first step.
        LogError("Trophy is not defined in xml/config/trophies.xml - " + id);
        STrophy added;
        added.id = id;
        found = trophies.emplace(id, added).first;
    }
    STrophy& trophy = found->second;
    if (trophy.done)
    {
        return;
    }
    if (amount > 0 && trophy.count > INT_MAX - amount)
    {
        trophy.count = INT_MAX;
    }
    else
    {
        trophy.count += amount;
    }
    if (trophy.need > 0 && trophy.count >= trophy.need)
    {
        trophy.done = true;
        const STrophy completed = trophy;
        player.AddTrophyProgress(TROPHIES_DONE_ID, 1);
        player.ShowTrophy(completed);
    }
    SaveCurrentPlayer();
}

template <class TPlayer> void ResetTrophyIfNotDone(TPlayer& player, const std::string& id)
{
    int mode = 0;
    if (!CurrentMode(player, &mode))
    {
        return;
    }
    auto found = player.m_Trophies[mode].find(id);
    if (found != player.m_Trophies[mode].end() && !found->second.done)
    {
        found->second.count = 0;
    }
}

template <class TPlayer> void SetLevelStars(TPlayer& player, int level, int stars)
{
    int mode = 0;
    if (!CurrentMode(player, &mode))
    {
        return;
    }
    std::vector<int>& levels = player.m_Stars[mode];
    const int count = LevelCount(levels);
    if (level < 1 || level > count)
    {
        LogError("Level index out of range, stars not recorded - " + std::to_string(level) + " of " +
                 std::to_string(count));
        return;
    }
    if (stars < 0 || stars > MAX_STARS)
    {
        LogError("Stars out of range, not recorded - " + std::to_string(stars));
        return;
    }
    int& entry = levels[static_cast<size_t>(level)];
    if (entry >= stars)
    {
        return;
    }
    entry = stars;

    const int levelsInPack = GetLevelsInPack();
    if (level % levelsInPack == 0)
    {
        player.AddTrophyProgress(TrophyId(level / levelsInPack + PACK_TROPHY_OFFSET), 1);
    }
    for (int star = 1; star <= STAR_TROPHY_COUNT; ++star)
    {
        player.ResetTrophyIfNotDone(TrophyId(star));
    }
    int total = 0;
    for (int i = 1; i <= count; ++i)
    {
        total += levels[static_cast<size_t>(i)];
    }
    for (int star = 1; star <= STAR_TROPHY_COUNT; ++star)
    {
        player.AddTrophyProgress(TrophyId(star), total);
    }
    SaveCurrentPlayer();
}

template <class TPlayer> int GetLastCompletedLevel(const TPlayer& player)
{
    int mode = 0;
    if (!CurrentMode(player, &mode))
    {
        return 0;
    }
    const std::vector<int>& levels = player.m_Stars[mode];
    const int count = LevelCount(levels);
    if (count > 0 && levels[static_cast<size_t>(count)] > 0)
    {
        return count;
    }
    int last = 0;
    while (last < count && levels[static_cast<size_t>(last + 1)] > 0)
    {
        ++last;
    }
    return last;
}

template <class TPlayer> int GetPackStars(const TPlayer& player, int pack)
{
    int mode = 0;
    if (!CurrentMode(player, &mode))
    {
        return 0;
    }
    if (pack < 0)
    {
        LogError("Pack index out of range - " + std::to_string(pack));
        return 0;
    }
    const std::vector<int>& levels = player.m_Stars[mode];
    const long long levelsInPack = GetLevelsInPack();
    const long long count = LevelCount(levels);
    // A pack beyond the configured levels has only the levels that exist.
    const long long first = static_cast<long long>(pack) * levelsInPack + 1;
    const long long last = std::min(first + levelsInPack - 1, count);
    int sum = 0;
    for (long long i = first; i <= last; ++i)
    {
        sum += levels[static_cast<size_t>(i)];
    }
    return sum;
}

} // namespace results

int GetLevelsInPack()
{
    int levelsInPack = DEFAULT_LEVELS_IN_PACK;
    ZEL::g_Application->GetConfig().GetInt("levels_in_pack", &levelsInPack);
    if (levelsInPack < 1)
    {
        // Every level index is divided by it.
        ZEL::LogError("levels_in_pack must be 1 or more, " + std::to_string(DEFAULT_LEVELS_IN_PACK) +
                      " used - " + std::to_string(levelsInPack));
        levelsInPack = DEFAULT_LEVELS_IN_PACK;
    }
    return levelsInPack;
}

int GetLevelIndex(int pack, int level)
{
    return (pack - 1) * GetLevelsInPack() + level;
}

bool IsPackLevel(int pack, int level)
{
    return pack >= 1 && level >= 1 && level <= GetLevelsInPack();
}

std::string TrophyId(int number)
{
    return "trophy_" + std::to_string(number);
}

void ShowNextQueuedTrophy()
{
    ZEL::CBasePlayer* current = ZEL::g_Application->GetPlayersManager().GetCurrentPlayer();
    if (auto* mahjong = dynamic_cast<CMahjongPlayer*>(current))
    {
        mahjong->ShowNextTrophy();
    }
    else if (auto* nonograms = dynamic_cast<CNonogramsPlayer*>(current))
    {
        nonograms->ShowNextTrophy();
    }
}

// The two profiles ---------------------------------------------------------------------------------------

void CMahjongPlayer::SetLevelStars(int level, int stars)
{
    results::SetLevelStars(*this, level, stars);
}

void CMahjongPlayer::AddTrophyProgress(const std::string& id, int amount)
{
    results::AddTrophyProgress(*this, id, amount);
}

void CMahjongPlayer::ResetTrophyIfNotDone(const std::string& id)
{
    results::ResetTrophyIfNotDone(*this, id);
}

void CMahjongPlayer::ShowTrophy(const STrophy& trophy)
{
    results::ShowTrophy(*this, trophy);
}

void CMahjongPlayer::ShowNextTrophy()
{
    results::ShowNextTrophy(*this);
}

int CMahjongPlayer::GetLastCompletedLevel() const
{
    return results::GetLastCompletedLevel(*this);
}

int CMahjongPlayer::GetPackStars(int pack) const
{
    return results::GetPackStars(*this, pack);
}

void CNonogramsPlayer::SetLevelStars(int level, int stars)
{
    results::SetLevelStars(*this, level, stars);
}

void CNonogramsPlayer::AddTrophyProgress(const std::string& id, int amount)
{
    results::AddTrophyProgress(*this, id, amount);
}

void CNonogramsPlayer::ResetTrophyIfNotDone(const std::string& id)
{
    results::ResetTrophyIfNotDone(*this, id);
}

void CNonogramsPlayer::ShowTrophy(const STrophy& trophy)
{
    // A trophy without a description completes silently: neither shown nor queued.
    if (!results::HasDescription(trophy))
    {
        return;
    }
    results::ShowTrophy(*this, trophy);
}

void CNonogramsPlayer::ShowNextTrophy()
{
    results::ShowNextTrophy(*this);
}

int CNonogramsPlayer::GetLastCompletedLevel() const
{
    return results::GetLastCompletedLevel(*this);
}

int CNonogramsPlayer::GetPackStars(int pack) const
{
    return results::GetPackStars(*this, pack);
}
