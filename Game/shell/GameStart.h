#pragma once

// The way from the title into the game and back.

// The configured "game_type" registered a level-start entry.
bool CanStartGameLevels();
// Through the level-start entry of the configured "game_type": stops the title music, starts the in-game
// playlist and makes the game's scene current at the level (both from 1), in the profile's current mode.
// Nothing, and false, for a game type without an entry.
bool StartGameLevel(int pack, int level);

// Switches to the title scene through the scenes manager's registry.
void GoToTitle();
