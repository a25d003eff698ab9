#pragma once

// Boards for the path builder and layout tests, from any list of places that name a tile's cell, floor, suit
// and type.
#include "mahjong/Board.h"

#include <vector>

namespace ZEL::test
{

template <class TPlace> CBoard BoardOf(const std::vector<TPlace>& places, const SBoardGeometry& geometry)
{
    CBoard board;
    for (const TPlace& place : places)
    {
        STileRecord tile;
        tile.x = place.x;
        tile.y = place.y;
        tile.floor = place.floor;
        tile.type = place.type;
        tile.suit = place.suit;
        board.AddTile(tile);
    }
    board.PlaceTiles(geometry);
    return board;
}

} // namespace ZEL::test
