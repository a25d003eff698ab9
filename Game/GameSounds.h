#pragma once

// Reads the game's sound list and gives the groups "music" and "sounds" the current player's volumes.
// Seam: the preloader's loading thread does this once it exists, and this call leaves the game init.
void LoadGameSounds();
