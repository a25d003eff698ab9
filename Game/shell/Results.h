#pragma once

// The results and trophy progress of the game profiles: the operations are members of CMahjongPlayer and
// CNonogramsPlayer (defined in Results.cpp); what both games share is declared here.

#include <string>

// The popup lies above everything else on the scene.
constexpr int TROPHY_POPUP_LAYER = 0x4876E7FF;
// Completed trophies are counted by this one.
constexpr const char* TROPHIES_DONE_ID = "trophy_29";
// "levels_in_pack" when the configuration does not name it.
constexpr int DEFAULT_LEVELS_IN_PACK = 20;

// "levels_in_pack", at least 1.
int GetLevelsInPack();
// The number that keys a level's stars: (pack - 1) * levels_in_pack + level, both from 1.
int GetLevelIndex(int pack, int level);
// A level of the packs: pack from 1, level from 1 to levels_in_pack. The editor's scratch level (-1) is
// none.
bool IsPackLevel(int pack, int level);
// "trophy_" and the number.
std::string TrophyId(int number);

// The popup calls it when it has closed: the current profile shows its next queued trophy, whichever game
// it belongs to.
void ShowNextQueuedTrophy();
