#pragma once

#include <string>

enum EGameMode
{
    GAME_MODE_NORMAL = 0,
    GAME_MODE_RELAXED = 1,
};

// Both modes have their stars and trophies in every profile.
constexpr int GAME_MODE_COUNT = 2;

// "normal", "relaxed", anything else "undefined mode".
std::string GameModeToName(int mode);
// "relaxed" is relaxed; every other text (also "Relaxed" and the empty one) is normal.
int GameModeFromName(const std::string& name);

// One trophy of one mode and its progress.
struct STrophy
{
    std::string id;
    // The progress that completes it.
    int need = 0;
    int count = 0;
    bool done = false;
};
