#pragma once

#include "mahjong/Board.h"

#include <string>
#include <vector>

namespace pugi
{
class xml_document;
}

// One "object" of a level file.
struct SLevelObject
{
    int x = 0;
    int y = 0;
    int floor = 0;
    int type = 0;
    int suit = 0;
};

// The rules' record of a level object, with the flags of a fresh deal.
STileRecord TileRecordOf(const SLevelObject& object);

// A level as read or to be written; the objects keep the file's order, which drives the deal.
struct SLevelData
{
    int pack = -1;
    int level = -1;
    int distance = 0;
    int minStepTask = 0;
    int maxStepTask = 0;
    std::vector<SLevelObject> objects;
};

// "xml/levels/<pack>/<level>.xml", or "xml/levels/temp.xml" when either is -1.
std::string LevelFilePath(int pack, int level);

// Reads the objects of a parsed document. Objects off the board or on a cell already taken are skipped
// with an error line. The step tasks take missingStepTask when absent (0 in the game, -1 in the editor).
SLevelData ParseLevelDocument(const pugi::xml_document& document, int missingStepTask);

// Reads the level through the resource manager; a missing or broken file gives an empty level and false.
bool ReadLevelFile(int pack, int level, SLevelData* data, int missingStepTask);

// Writes the level under the resource directory, floors bottom up, each floor's cells along the diagonals
// from the upper-right corner. The pack folder is made when missing; the old file survives any failure,
// which is logged and returns false.
bool WriteLevelFile(const SLevelData& data);

// The writer's document as text, for tools and tests.
std::string FormatLevelDocument(const SLevelData& data);
