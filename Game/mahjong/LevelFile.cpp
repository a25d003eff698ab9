/*
 * Reads and writes mahjong level files: an XML root "tiles" with the pack, the level, the distance
 * and the step task bounds, and one "object" child per tile with its cell, type and suit. Parsing
 * skips objects off the board and later objects on a cell already taken, logging each one.
 * Formatting drops the same objects and writes the rest in the order the game deals them.
 * WriteLevelFile saves that text under the resource folder, and TileRecordOf turns an object into
 * a board tile record.
 */
#include "mahjong/LevelFile.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "Log.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "SafeFile.h"
#include "StringUtils.h"
#include "mahjong/Board.h"

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

using ZEL::LogError;

namespace
{

std::string ObjectText(const SLevelObject& object)
{
    return "x=" + std::to_string(object.x) + " y=" + std::to_string(object.y) +
           " floor=" + std::to_string(object.floor);
}

// -1 off the board; the place of the cell among all cells otherwise.
int CellSlot(int x, int y, int floor)
{
    if (!IsCellOnBoard(x, y, floor))
    {
        return -1;
    }
    // The same slot order as the board's cell array, x slowest and floor fastest.
    return (x * BOARD_ROWS + y) * BOARD_FLOORS + floor;
}

} // namespace

std::string LevelFilePath(int pack, int level)
{
    // Either index at -1 gives the temporary file; pack 2, level 7 gives "xml/levels/2/7.xml".
    if (pack == -1 || level == -1)
    {
        return "xml/levels/temp.xml";
    }
    return "xml/levels/" + std::to_string(pack) + "/" + std::to_string(level) + ".xml";
}

SLevelData ParseLevelDocument(const pugi::xml_document& document, int missingStepTask)
{
    SLevelData data;
    // The step task bounds fall back to missingStepTask both when the root is missing and when the
    // attribute is.
    data.minStepTask = missingStepTask;
    data.maxStepTask = missingStepTask;
    const pugi::xml_node root = document.child("tiles");
    if (!root)
    {
        // No root: no objects, only the fallback step task bounds.
        return data;
    }
    data.pack = root.attribute("pack").as_int(-1);
    data.level = root.attribute("level").as_int(-1);
    data.distance = root.attribute("distance").as_int(0);
    data.minStepTask = root.attribute("min_step_task").as_int(missingStepTask);
    data.maxStepTask = root.attribute("max_step_task").as_int(missingStepTask);

    std::vector<bool> taken(BOARD_CELL_COUNT, false);
    for (const pugi::xml_node node : root.children("object"))
    {
        SLevelObject object;
        // A missing coordinate reads as 0, so such an object lands on the row, column or floor 0.
        object.x = node.attribute("x").as_int(0);
        object.y = node.attribute("y").as_int(0);
        object.floor = node.attribute("floor").as_int(0);
        object.type = node.attribute("type").as_int(0);
        object.suit = node.attribute("suit").as_int(0);
        const int slot = CellSlot(object.x, object.y, object.floor);
        if (slot < 0)
        {
            LogError("Level object off the board, skipped - " + ObjectText(object));
            continue;
        }
        // The first object on a cell wins; later ones are logged and left out.
        if (taken[static_cast<size_t>(slot)])
        {
            LogError("Level object on an occupied cell, skipped - " + ObjectText(object));
            continue;
        }
        taken[static_cast<size_t>(slot)] = true;
        data.objects.push_back(object);
    }
    return data;
}

bool ReadLevelFile(int pack, int level, SLevelData* data, int missingStepTask)
{
    const pugi::xml_document empty;
    *data = ParseLevelDocument(empty, missingStepTask);
    if (ZEL::g_Application == nullptr)
    {
        return false;
    }
    ZEL::CXMLResource* resource = ZEL::g_Application->GetResourceManager().GetXML(LevelFilePath(pack, level));
    if (resource == nullptr)
    {
        return false;
    }
    // The parse runs in any case; the result only tells whether the root was there.
    const bool found = static_cast<bool>(resource->GetDocument().child("tiles"));
    *data = ParseLevelDocument(resource->GetDocument(), missingStepTask);
    // Released once the data has been copied out of the document.
    resource->Release();
    return found;
}

std::string FormatLevelDocument(const SLevelData& data)
{
    // One object per cell, the first of a pair on one cell kept, so the order below is well defined.
    std::vector<int> cells(BOARD_CELL_COUNT, -1);
    // Stays -1 when no object is valid, and then only the root is written.
    int topFloor = -1;
    for (size_t i = 0; i < data.objects.size(); ++i)
    {
        const SLevelObject& object = data.objects[i];
        const int slot = CellSlot(object.x, object.y, object.floor);
        if (slot < 0)
        {
            LogError("Level object off the board, not saved - " + ObjectText(object));
            continue;
        }
        if (cells[static_cast<size_t>(slot)] >= 0)
        {
            LogError("Level object on an occupied cell, not saved - " + ObjectText(object));
            continue;
        }
        cells[static_cast<size_t>(slot)] = static_cast<int>(i);
        topFloor = std::max(topFloor, object.floor);
    }

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("tiles");
    root.append_attribute("pack").set_value(data.pack);
    root.append_attribute("level").set_value(data.level);
    root.append_attribute("distance").set_value(data.distance);
    root.append_attribute("min_step_task").set_value(data.minStepTask);
    root.append_attribute("max_step_task").set_value(data.maxStepTask);

    // The game deals in list order, so the tiles go floor by floor and, on a floor, by x - y from the
    // upper-right corner down to the lower-left one, each diagonal top to bottom.
    for (int floor = 0; floor <= topFloor; ++floor)
    {
        // diagonal is x - y, from 30, the single cell (30,0), down to -18, the single cell (0,18).
        for (int diagonal = BOARD_COLUMNS - 1; diagonal >= -(BOARD_ROWS - 1); --diagonal)
        {
            // y starts where x would be 0 and stops before either y or x leaves the board.
            for (int y = std::max(0, -diagonal); y < BOARD_ROWS && y + diagonal < BOARD_COLUMNS; ++y)
            {
                const int x = y + diagonal;
                // x and y are on the board here, so the slot is never -1.
                const int index = cells[static_cast<size_t>(CellSlot(x, y, floor))];
                if (index < 0)
                {
                    continue;
                }
                const SLevelObject& object = data.objects[static_cast<size_t>(index)];
                pugi::xml_node node = root.append_child("object");
                node.append_attribute("x").set_value(object.x);
                node.append_attribute("y").set_value(object.y);
                node.append_attribute("floor").set_value(object.floor);
                node.append_attribute("type").set_value(object.type);
                node.append_attribute("suit").set_value(object.suit);
            }
        }
    }
    std::ostringstream stream;
    // Saved with two spaces of indentation per level.
    document.save(stream, "  ");
    return stream.str();
}

bool WriteLevelFile(const SLevelData& data)
{
    if (ZEL::g_Application == nullptr)
    {
        return false;
    }
    const std::string relative = LevelFilePath(data.pack, data.level);
    const std::filesystem::path path =
        std::filesystem::path(ZEL::WideToUtf8(ZEL::g_Application->GetEnvironment().GetResourceDir())) /
        relative;
    std::error_code error;
    // With an error code this does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
    {
        LogError("Cannot create the level folder - " + path.parent_path().string());
        return false;
    }
    const std::string text = FormatLevelDocument(data);
    if (!ZEL::WriteFileReplacing(path.string(), text.data(), text.size()))
    {
        LogError("Cannot save the level - " + path.string());
        return false;
    }
    return true;
}

STileRecord TileRecordOf(const SLevelObject& object)
{
    // The play flags and the world position keep their defaults.
    STileRecord record;
    record.x = object.x;
    record.y = object.y;
    record.floor = object.floor;
    record.type = object.type;
    record.suit = object.suit;
    return record;
}
