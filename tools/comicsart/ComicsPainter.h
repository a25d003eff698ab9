#pragma once

// The comics pages: one calm picture for the opening of the game and one for its end, the same lake
// pavilion at dawn and by moonlight; the nonograms edition's pair in the morning and the evening.
#include "Canvas.h"

constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 700;

// Dawn: mist over the lake, the tiles laid out on the pavilion's table, still face down.
CCanvas StartPage();
// Night: the moon over the water, lanterns lit, the tiles turned up in matched pairs.
CCanvas FinalPage();

// Morning: a picture puzzle half solved on the pavilion's table, the coloured pencils beside it.
CCanvas NonogramsStartPage();
// Evening: the finished picture pinned to a post, the lanterns lit, the pencils worn down.
CCanvas NonogramsFinalPage();
