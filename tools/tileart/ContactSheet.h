#pragma once

// One picture of every file of the tile sets, each shown as the game draws it (bone, face, overlay) at the
// tiles' 0.75 scale and at full size, labelled by name, plus a small stacked board per set.
#include "Canvas.h"
#include "GlyphFont.h"
#include "TileSetPainter.h"

#include <vector>

struct SSheetSet
{
    int set = 0;
    std::vector<STileImage> images;
};

CCanvas ContactSheet(const std::vector<SSheetSet>& sets, const CGlyphFont& labels);
