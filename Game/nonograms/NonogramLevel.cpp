/*
 * Reads the nonogram level, balance and palette XML into plain structs, either from text through
 * the Load functions or through the application's resource manager through the Read functions.
 * Each pair shares one Parse function that first resets its output, and both wrappers still run
 * that parser on an empty document when the text is not XML, there is no application or the
 * resource is missing, so a failure leaves defaults behind. Numbers go through ReadInt, which
 * either takes a default or reports a bad entry. In a level, a malformed number refuses the whole
 * level, while an entry off the grid or outside the palette is dropped alone with an error line.
 */
#include "nonograms/NonogramLevel.h"

#include "AppLog.h"
#include "Application.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "nonograms/NonogramRules.h"
#include "shell/GameProfile.h"

#include <pugixml.hpp>

#include <algorithm>

using ZEL::LogError;

// Fixed paths shared by all packs, read by ReadNonogramBalance and ReadNonogramPalette.
const char* const NONOGRAM_BALANCE_PATH = "xml/levels_nonograms/balance.xml";
const char* const NONOGRAM_PALETTE_PATH = "xml/levels_nonograms/colors.xml";

namespace
{

// The attribute's number, read as the profile reads its numbers: a whole decimal or "0x" number with blanks
// around it and a sign. A missing attribute gives missing. Any other text ("1e9", "2.5", "3x", "abc", "",
// a number beyond an int) is a bad entry: missing as well, and false, with an error line naming the entry
// and what the reader does instead.
bool ReadInt(const pugi::xml_node& node, const char* name, int missing, const std::string& entry,
             const char* instead, int* value)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
    {
        *value = missing;
        // A missing attribute is not an error: the caller picks the default through missing, such
        // as 0 for a cell coordinate or NONOGRAM_NO_COLOR for a balance tint.
        return true;
    }
    if (game_profile::ParseProfileInt(attribute.value(), *value))
    {
        return true;
    }
    LogError(std::string("Nonogram number is not a whole number, ") + instead + " - " + entry + " " + name +
             "=\"" + attribute.value() + "\"");
    *value = missing;
    return false;
}

// Passed as the reader's action for level entries, since any bad number there refuses the whole
// level.
constexpr const char* REFUSED = "level refused";

// The level file has several top-level elements; a file wrapped in one root element is read as well.
pugi::xml_node TopElement(const pugi::xml_document& document, const char* name)
{
    const pugi::xml_node top = document.child(name);
    if (top)
    {
        return top;
    }
    // A document with neither layout yields a null node, which has no children, so callers simply
    // find nothing.
    return document.document_element().child(name);
}

bool ValidSide(int side)
{
    // Example: 25 passes; 0, 52 and 55 fail, the last for being above NONOGRAM_MAX_SIDE.
    return side >= NONOGRAM_BLOCK && side <= NONOGRAM_MAX_SIDE && side % NONOGRAM_BLOCK == 0;
}

bool InPalette(int index, int paletteSize)
{
    // NONOGRAM_UNKNOWN_PALETTE lifts only the upper bound; negative indices are refused either
    // way.
    return index >= 0 && (paletteSize == NONOGRAM_UNKNOWN_PALETTE || index < paletteSize);
}

std::string CellText(int x, int y)
{
    return "x=" + std::to_string(x) + " y=" + std::to_string(y);
}

template <class Parse> bool ParseText(const std::string& xmlText, const char* what, Parse parse)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(xmlText.data(), xmlText.size());
    if (!result)
    {
        LogError(std::string("Cannot parse the nonogram ") + what + " - " + result.description() +
                 " at byte " + std::to_string(result.offset));
        // Clears whatever a partial load left, so the parser below sees an empty document.
        document.reset();
    }
    // parse is evaluated first so it runs in every case and resets its output; a load failure then
    // makes the result false even when parse succeeds on the empty document.
    return parse(document) && static_cast<bool>(result);
}

template <class Parse> bool ParseResource(const std::string& path, Parse parse)
{
    const pugi::xml_document empty;
    // Without an application or a resource, parse still runs on an empty document to reset its
    // output, and false is returned whatever it says.
    if (ZEL::g_Application == nullptr)
    {
        parse(empty);
        return false;
    }
    ZEL::CXMLResource* resource = ZEL::g_Application->GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        parse(empty);
        return false;
    }
    const bool read = parse(resource->GetDocument());
    // Released only after parse has finished reading the resource's document.
    resource->Release();
    return read;
}

} // namespace

int SNonogramLevel::ColoredCount() const
{
    int count = 0;
    for (const std::vector<int>& column : solution)
    {
        // Any non-negative value is a coloured cell, so cells holding NONOGRAM_NO_COLOR are not
        // counted.
        count += static_cast<int>(std::count_if(column.begin(), column.end(), [](int c) { return c >= 0; }));
    }
    return count;
}

std::string NonogramLevelPath(int pack, int level)
{
    // Example: pack 2, level 14 gives "xml/levels_nonograms/2/14.xml".
    return "xml/levels_nonograms/" + std::to_string(pack) + "/" + std::to_string(level) + ".xml";
}

bool ParseNonogramLevel(const pugi::xml_document& document, SNonogramLevel* level, int paletteSize)
{
    *level = SNonogramLevel();
    // The output was reset above, so every false return below leaves a 0 x 0 level with no
    // colours.
    const pugi::xml_node cells = TopElement(document, "cells");
    if (!cells)
    {
        return false;
    }
    int width = 0;
    int height = 0;
    // A missing width or height reads as 0, which ValidSide then refuses with the size error line.
    if (!ReadInt(cells, "width", 0, "cells", REFUSED, &width) ||
        !ReadInt(cells, "height", 0, "cells", REFUSED, &height))
    {
        return false;
    }
    if (!ValidSide(width) || !ValidSide(height))
    {
        LogError("Nonogram level refused, its sides must be multiples of 5 from 5 to 50 - " +
                 std::to_string(width) + " x " + std::to_string(height));
        return false;
    }

    // Per colour entry of the file, its palette index or -1 when it was skipped, so the cells' colour
    // numbers keep pointing at the entries the author meant.
    std::vector<int> entries;
    // A missing colors element gives no children, leaving entries empty, so every cell colour is
    // skipped later; a colour without color_id reads as palette index 0.
    for (const pugi::xml_node color : TopElement(document, "colors").children("color"))
    {
        int entry = 0;
        if (!ReadInt(color, "color_id", 0, "color " + std::to_string(entries.size() + 1), REFUSED, &entry))
        {
            return false;
        }
        entries.push_back(entry);
    }
    // The limit counts every entry of the file, including ones about to be skipped as outside the
    // palette.
    if (entries.size() > static_cast<size_t>(NONOGRAM_MAX_COLORS))
    {
        LogError("Nonogram level refused, more than three colours - " + std::to_string(entries.size()));
        return false;
    }
    std::vector<int> colors;
    // Example with a palette of 10 and entries {2, 12, 4}: colors becomes {2, 4} and entries {2,
    // -1, 4}, so a cell with color=2 still gets palette index 4 and color=1 is skipped.
    for (int& entry : entries)
    {
        if (!InPalette(entry, paletteSize))
        {
            LogError("Nonogram colour outside the palette, skipped - color_id=" + std::to_string(entry));
            entry = NONOGRAM_NO_COLOR;
            continue;
        }
        colors.push_back(entry);
    }

    level->width = width;
    level->height = height;
    level->colors = colors;
    // Column-major with every cell empty at first; cells the file does not list stay
    // NONOGRAM_NO_COLOR.
    level->solution.assign(static_cast<size_t>(width),
                           std::vector<int>(static_cast<size_t>(height), NONOGRAM_NO_COLOR));
    const auto onGrid = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };

    // One-based and counting skipped cells too, so error lines give the element's position in the
    // file.
    int ordinal = 0;
    for (const pugi::xml_node cell : cells.children("cell"))
    {
        const std::string entry = "cell " + std::to_string(++ordinal);
        int x = 0;
        int y = 0;
        int color = 0;
        // Unlike an off-grid cell or an unknown colour, a malformed number throws away the cells
        // read so far.
        if (!ReadInt(cell, "x", 0, entry, REFUSED, &x) || !ReadInt(cell, "y", 0, entry, REFUSED, &y) ||
            !ReadInt(cell, "color", 0, entry, REFUSED, &color))
        {
            *level = SNonogramLevel();
            return false;
        }
        if (!onGrid(x, y))
        {
            LogError("Nonogram cell off the grid, skipped - " + CellText(x, y));
            continue;
        }
        if (color < 0 || color >= static_cast<int>(entries.size()) ||
            entries[static_cast<size_t>(color)] == NONOGRAM_NO_COLOR)
        {
            LogError("Nonogram cell colour not among the level's colours, skipped - " + CellText(x, y) +
                     " color=" + std::to_string(color));
            continue;
        }
        // A cell listed twice keeps the last colour read; the stored value is the palette index,
        // not the file's colour number.
        level->solution[static_cast<size_t>(x)][static_cast<size_t>(y)] = entries[static_cast<size_t>(color)];
    }

    ordinal = 0;
    // Background cells may be absent; their colour is a palette index directly, not a position in
    // the colours list.
    for (const pugi::xml_node cell : TopElement(document, "back_cells").children("cell"))
    {
        const std::string entry = "background cell " + std::to_string(++ordinal);
        SNonogramBackTint tint;
        if (!ReadInt(cell, "x", 0, entry, REFUSED, &tint.column) ||
            !ReadInt(cell, "y", 0, entry, REFUSED, &tint.row) ||
            !ReadInt(cell, "color", 0, entry, REFUSED, &tint.color))
        {
            *level = SNonogramLevel();
            return false;
        }
        if (!onGrid(tint.column, tint.row))
        {
            LogError("Nonogram background cell off the grid, skipped - " + CellText(tint.column, tint.row));
            continue;
        }
        if (!InPalette(tint.color, paletteSize))
        {
            LogError("Nonogram background colour outside the palette, skipped - " +
                     CellText(tint.column, tint.row) + " color=" + std::to_string(tint.color));
            continue;
        }
        // Duplicates stay as separate tints in file order.
        level->backTints.push_back(tint);
    }
    return true;
}

bool LoadNonogramLevel(const std::string& xmlText, SNonogramLevel* level, int paletteSize)
{
    return ParseText(xmlText, "level",
                     [&](const pugi::xml_document& document)
                     { return ParseNonogramLevel(document, level, paletteSize); });
}

bool ReadNonogramLevel(int pack, int level, SNonogramLevel* data, int paletteSize)
{
    // A missing file or no application yields a reset level and false without an error line.
    return ParseResource(NonogramLevelPath(pack, level), [&](const pugi::xml_document& document)
                         { return ParseNonogramLevel(document, data, paletteSize); });
}

bool ParseNonogramBalance(const pugi::xml_document& document, int pack, int level, SNonogramBalance* balance,
                          int paletteSize)
{
    *balance = SNonogramBalance();
    const std::string packId = std::to_string(pack);
    const std::string levelId = std::to_string(level);
    // Missing parents give null nodes, so a missing packs element, pack or level all end at the
    // single check below; ids are compared as decimal text.
    const pugi::xml_node packNode = document.child("packs").find_child_by_attribute("id", packId.c_str());
    const pugi::xml_node levelNode = packNode.find_child_by_attribute("id", levelId.c_str());
    if (!levelNode)
    {
        return false;
    }
    const std::string entry = "pack " + packId + " level " + levelId;
    // Both have a value for a missing entry, which a bad one takes too.
    ReadInt(levelNode, "start_life", 0, entry, "0 lives taken", &balance->startLife);
    ReadInt(levelNode, "back_tiles_color_id", NONOGRAM_NO_COLOR, entry, "no background colour taken",
            &balance->backColor);
    // Example: start_life="-2" parses, is logged here and becomes 0.
    if (balance->startLife < 0)
    {
        LogError("Nonogram level with negative lives, 0 taken - pack " + packId + " level " + levelId);
        balance->startLife = 0;
    }
    // NONOGRAM_NO_COLOR is let through explicitly because InPalette refuses negatives.
    if (balance->backColor != NONOGRAM_NO_COLOR && !InPalette(balance->backColor, paletteSize))
    {
        LogError("Nonogram background colour outside the palette, skipped - pack " + packId + " level " +
                 levelId + " back_tiles_color_id=" + std::to_string(balance->backColor));
        balance->backColor = NONOGRAM_NO_COLOR;
    }
    // True once the level element exists, even when its entries fell back to defaults.
    return true;
}

bool LoadNonogramBalance(const std::string& xmlText, int pack, int level, SNonogramBalance* balance,
                         int paletteSize)
{
    return ParseText(xmlText, "balance",
                     [&](const pugi::xml_document& document)
                     { return ParseNonogramBalance(document, pack, level, balance, paletteSize); });
}

bool ReadNonogramBalance(int pack, int level, SNonogramBalance* balance, int paletteSize)
{
    return ParseResource(NONOGRAM_BALANCE_PATH, [&](const pugi::xml_document& document)
                         { return ParseNonogramBalance(document, pack, level, balance, paletteSize); });
}

void ParseNonogramPalette(const pugi::xml_document& document, std::vector<ZEL::Color>* palette)
{
    palette->clear();
    // Takes the first element whatever its name; each color child adds exactly one entry, so
    // indices follow element order.
    for (const pugi::xml_node color : document.document_element().children("color"))
    {
        palette->push_back(ZEL::Color(std::string(color.attribute("color").value())));
    }
}

bool LoadNonogramPalette(const std::string& xmlText, std::vector<ZEL::Color>* palette)
{
    // The lambda always succeeds, so the result only says whether the text was XML; a well-formed
    // file without colours gives true and an empty palette.
    return ParseText(xmlText, "palette",
                     [&](const pugi::xml_document& document)
                     {
                         ParseNonogramPalette(document, palette);
                         return true;
                     });
}

bool ReadNonogramPalette(std::vector<ZEL::Color>* palette)
{
    return ParseResource(NONOGRAM_PALETTE_PATH,
                         [&](const pugi::xml_document& document)
                         {
                             ParseNonogramPalette(document, palette);
                             // Here success means the resource has a root element; an empty
                             // document gives false and an empty palette.
                             return static_cast<bool>(document.document_element());
                         });
}
