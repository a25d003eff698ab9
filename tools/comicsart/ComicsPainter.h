#pragma once

// The comics pages: one calm picture for the opening of the game and one for its end, the same lake
// pavilion at dawn and by moonlight.
#include "Canvas.h"

constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 700;

// Dawn: mist over the lake, the tiles laid out on the pavilion's table, still face down.
CCanvas StartPage();
// Night: the moon over the water, lanterns lit, the tiles turned up in matched pairs.
CCanvas FinalPage();
