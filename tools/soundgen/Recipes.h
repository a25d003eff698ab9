#pragma once

// The fixed recipes of the game's sounds: each renders its samples from a generator seeded for it alone.
#include "Synth.h"

#include <vector>

namespace ZEL::tools::soundgen
{

using RenderFunction = CBuffer (*)(CRandom& random);

struct SRecipe
{
    const char* name = "";
    // Music is stereo and written to "music/"; effects are mono and go to "sfx/".
    bool music = false;
    RenderFunction render = nullptr;
};

// The short effects the game plays by name.
std::vector<SRecipe> EffectRecipes();
// The title theme and the in-game tracks.
std::vector<SRecipe> MusicRecipes();

} // namespace ZEL::tools::soundgen
