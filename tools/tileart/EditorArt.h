#pragma once

// The level editor's pictures: the board's background and the two pickers, whose cells must line up with
// the editor's hit tests (tile picker 9 x 5 cells of 51 x 70, mark picker 3 x 2 cells of 50 x 70).
#include "Canvas.h"
#include "GlyphFont.h"
#include "TileSetPainter.h"

constexpr int kEditorBoardWidth = 800;
constexpr int kEditorBoardHeight = 700;
constexpr int kTilePickerWidth = 459;
constexpr int kTilePickerHeight = 350;
constexpr int kMarkPickerWidth = 150;
constexpr int kMarkPickerHeight = 140;

// A dark felt with a faint line at every tile's width and height, so layouts line up by eye.
CCanvas EditorBoardBackground();
// Faces 1 to 42 in suit order, then the bones of the types 1, 2 and 3 with their number.
CCanvas TilePickerPicture(const CTileSetPainter& painter, const STileStyle& style, const CGlyphFont& digits);
// Marks 1 to 3 over their partners 4 to 6.
CCanvas MarkPickerPicture(const CTileSetPainter& painter, const STileStyle& style);
