#pragma once

// How the shell starts and changes a game's level without knowing the game: each "game_type" registers
// one entry beside its scene creator.

#include <functional>
#include <string>

struct SLevelStart
{
    // Builds the game's scene at the level (both from 1) and makes it current.
    std::function<void(int pack, int level, bool relaxed)> startLevel;
    // The game's running scene goes on at another level; its result windows close.
    std::function<void(int pack, int level)> changeLevel;
};

// A later entry for the same game type replaces the earlier one.
void RegisterLevelStart(const std::string& gameType, SLevelStart entry);
// Null when the game type registered none.
const SLevelStart* FindLevelStart(const std::string& gameType);
// Every entry gone, as before the game's init registered them.
void ClearLevelStarts();
