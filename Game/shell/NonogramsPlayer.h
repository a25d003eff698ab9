#pragma once

#include "BasePlayer.h"
#include "shell/GameMode.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

// The nonograms game's profile: the same as the mahjong one, except that it always plays relaxed.
class CNonogramsPlayer : public ZEL::CBasePlayer
{
public:
    CNonogramsPlayer();

    void Reset() override;
    void Save(pugi::xml_node& node) const override;
    // The mode in the file is not read: the game has only the relaxed mode.
    void Load(const pugi::xml_node& node) override;
    void OnLoaded() override {}
    int GetProfileTag() const override { return PROFILE_TAG; }

    virtual EGameMode GetCurrentMode() const { return m_CurrentMode; }
    virtual void SetCurrentMode(EGameMode mode) { m_CurrentMode = mode; }
    virtual bool GetFirstComicsShowed() const { return m_FirstComicsShowed; }
    virtual void SetFirstComicsShowed(bool shown) { m_FirstComicsShowed = shown; }
    virtual bool GetFirstStart() const { return m_FirstStart; }
    virtual void SetFirstStart(bool first) { m_FirstStart = first; }
    virtual int GetCurrentSet() const { return m_CurrentSet; }
    virtual void SetCurrentSet(int set) { m_CurrentSet = set; }

    // Results and trophy progress (shell/Results.cpp).
    void SetLevelStars(int level, int stars);
    void AddTrophyProgress(const std::string& id, int amount);
    void ResetTrophyIfNotDone(const std::string& id);
    void ShowTrophy(const STrophy& trophy);
    void ShowNextTrophy();
    int GetLastCompletedLevel() const;
    int GetPackStars(int pack) const;

    EGameMode m_CurrentMode = GAME_MODE_RELAXED;
    bool m_FirstComicsShowed = false;
    bool m_FirstStart = true;
    // The chosen tile set, 1 or more.
    int m_CurrentSet = 1;
    // Per mode, indexed by level number 1 to levels; entry 0 is not a level. 0 (not won) to 3.
    std::vector<int> m_Stars[GAME_MODE_COUNT];
    // "levels_count" + 1: the length of each stars array.
    int m_StarsCount = 1;
    // Per mode, by id in byte order.
    std::map<std::string, STrophy> m_Trophies[GAME_MODE_COUNT];
    // The number of trophy definitions ("max_trophies").
    int m_MaxTrophies = 0;
    // Completed trophies waiting for the popup, first in, first out.
    std::deque<STrophy> m_TrophyQueue;
};
