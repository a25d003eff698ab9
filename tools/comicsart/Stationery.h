#pragma once

// The nonograms pages' props: a picture puzzle on squared paper, its clues worked out from the picture, and
// the coloured pencils it is solved with.
#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

struct SInk
{
    char key = '.';
    SColour colour;
};

// Rows of cells, '.' for an empty one and an ink's key for a coloured one.
struct SPicture
{
    std::vector<std::string> rows;
    std::vector<SInk> inks;
};

struct SSheet
{
    const SPicture* picture = nullptr;
    // The paper's upper-left corner, before the turn.
    SPoint corner;
    // Cells may be wider than tall: a sheet lying on a table is seen from a little above.
    float cellWidth = 10.0f;
    float cellHeight = 10.0f;
    // Radians about the corner, clockwise on the page.
    float angle = 0.0f;
    // Which cells the solver has settled; none set means all of them.
    std::function<bool(int column, int row)> settled;
    // A settled empty cell carries the solver's cross; a finished sheet is shown without them.
    bool crossEmpty = true;
    // The page's light on the paper and the inks, 1 in daylight.
    float light = 1.0f;
};

void DrawSheet(CCanvas& canvas, const SSheet& sheet);

// A sharpened pencil lying from its back end to its lead's point.
void DrawPencil(CCanvas& canvas, SPoint back, SPoint tip, float width, const SColour& colour, float light);
