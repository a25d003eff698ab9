#pragma once

// The way from the title into the game and back.

#include <vector>

// Through the level-start entry of the configured "game_type": stops the title music, starts the in-game
// playlist and makes the game's scene current at the first level of the profile's mode that has no stars
// yet (1-1 when every level has some). Nothing for a game type without an entry.
void StartGame();
// The same at the given level (both from 1), in the profile's current mode.
void StartGameLevel(int pack, int level);

// Switches to the title scene. Seam: while no "title" scene is registered, the game starts again instead.
void GoToTitle();

// The level StartGame opens, for the profile's stars of the current mode (entry 0 unused).
void FirstLevelWithoutStars(const std::vector<int>& stars, int levelsInPack, int* pack, int* level);
