/*
 * Suit numbers become pairing rules and image paths for a tile set. The predicates split the suit
 * range into seasons, flowers and marks. SuitsMatch uses them to decide whether two faces leave
 * the board together. The path helpers build every file name under the folder TileSetFolder
 * returns.
 */
#include "mahjong/TileSuits.h"

bool IsValidSuit(int suit)
{
    return suit >= SUIT_NONE && suit <= SUIT_LAST_MARK;
}

bool IsSeason(int suit)
{
    return suit >= SUIT_FIRST_SEASON && suit <= SUIT_LAST_SEASON;
}

bool IsFlower(int suit)
{
    return suit >= SUIT_FIRST_FLOWER && suit <= SUIT_LAST_FLOWER;
}

bool IsMark(int suit)
{
    return suit >= SUIT_FIRST_MARK && suit <= SUIT_LAST_MARK;
}

int MarkPartner(int suit)
{
    if (!IsMark(suit))
    {
        return 0;
    }
    // Marks pair three apart, so 44 gives 47 and 48 gives 45.
    return suit > SUIT_FIRST_MARK + 2 ? suit - 3 : suit + 3;
}

bool SuitsMatch(int a, int b)
{
    // Both suits above the extra face are handled as marks and must be partners. For example, a=46
    // gives 49, so only b=49 matches.
    if (a > SUIT_EXTRA && b > SUIT_EXTRA)
    {
        return b == (a > SUIT_FIRST_MARK + 2 ? a - 3 : a + 3);
    }
    if (a == SUIT_NONE || b == SUIT_NONE)
    {
        return false;
    }
    if (a == b)
    {
        return true;
    }
    // Any two seasons match, such as 35 with 38, and likewise any two flowers. Other suits match
    // only when they are equal.
    if (IsSeason(a))
    {
        return IsSeason(b);
    }
    if (IsFlower(a))
    {
        return IsFlower(b);
    }
    return false;
}

std::string TileSetFolder(int tileSet)
{
    return "images/game/tiles/" + std::to_string(tileSet) + "/";
}

std::string FaceImagePath(int tileSet, int suit)
{
    if (suit == SUIT_NONE || !IsValidSuit(suit))
    {
        return {};
    }
    // Marks are numbered from 1 in their file names, so suit 44 becomes "mark_1.png"; other suits
    // use their own number, such as "12.png".
    if (suit > SUIT_EXTRA)
    {
        return TileSetFolder(tileSet) + "mark_" + std::to_string(suit - SUIT_EXTRA) + ".png";
    }
    return TileSetFolder(tileSet) + std::to_string(suit) + ".png";
}

std::string BoneImagePath(int tileSet, int type, int suit, bool plainLook)
{
    if (suit > SUIT_EXTRA)
    {
        return TileSetFolder(tileSet) + "bone_normal.png";
    }
    if (type == TILE_TYPE_GOLD && !plainLook)
    {
        return TileSetFolder(tileSet) + "bone_gold.png";
    }
    return TileSetFolder(tileSet) + "bone_silver.png";
}

std::string ShadowImagePath(int tileSet)
{
    return TileSetFolder(tileSet) + "shadow.png";
}

std::string ActiveLightImagePath(int tileSet)
{
    return TileSetFolder(tileSet) + "active_light.png";
}

std::string HoverImagePath(int tileSet)
{
    return TileSetFolder(tileSet) + "bone_normal.png";
}
