#pragma once

// Reads the game's sound list and gives the groups "music" and "sounds" the current player's volumes.
// The preloader's loading thread calls it.
void LoadGameSounds();
