#pragma once

#include "mahjong/LevelFile.h"

#include <map>
#include <string>
#include <vector>

// A level as the designer writes it in a layout file. Each line is one command:
//
//   # a comment                       (also after a command)
//   pack 1
//   level 3
//   distance 200                      the largest deal distance wanted; the tool lowers it until the deal
//   works steps 40 55                       optional: min and max step task; derived from the deal when
//   absent key A 1 39                        the character A stands for a tile of type 1 with the fixed suit
//   39 rect 2 2 12 8 0 [c]               tiles every two cells from (2, 2) to (12, 8) inclusive on floor 0
//   tile 14 6 1 [c]                   one tile; a tile already anchored there takes the new character
//   hole 4 4 8 6 0                    removes the tiles anchored inside the rectangle on that floor
//   floor 2                           starts a drawing of floor 2: the lines after it that begin with '|'
//   |..o.o..g                         are rows 0, 1, ... and each character a column from 0
//
// Characters: '.' and ' ' are empty, 'o' a plain tile to be dealt, 'g' a gold tile to be dealt, others by
// "key".
struct SLayout
{
    std::string name;
    int pack = 0;
    int level = 0;
    int distance = 0;
    int minSteps = -1;
    int maxSteps = -1;
    // In the order the commands made them; the written file has the writer's order.
    std::vector<SLevelObject> objects;
};

// False with a message naming the line on the first error.
bool ParseLayout(const std::string& text, SLayout* layout, std::string* error);

// Every rule a shipped level must keep; one message per broken rule.
std::vector<std::string> CheckLayout(const SLayout& layout);
