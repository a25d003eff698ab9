#pragma once

#include <string>

// Suit numbers: 0 is a tile still to be dealt, 1-34 ordinary, 35-38 seasons, 39-42 flowers, 43 an extra face,
// 44-49 marks paired 44-47, 45-48, 46-49.
constexpr int SUIT_NONE = 0;
constexpr int SUIT_FIRST_SEASON = 35;
constexpr int SUIT_LAST_SEASON = 38;
constexpr int SUIT_FIRST_FLOWER = 39;
constexpr int SUIT_LAST_FLOWER = 42;
constexpr int SUIT_EXTRA = 43;
constexpr int SUIT_FIRST_MARK = 44;
constexpr int SUIT_LAST_MARK = 49;

// Types 1 and 2 play alike; gold tiles are the goal of the normal mode.
constexpr int TILE_TYPE_PLAIN = 1;
constexpr int TILE_TYPE_GOLD = 3;

// A profile without a chosen tile set.
constexpr int TILE_SET_NONE = -1;

bool IsValidSuit(int suit);
bool IsSeason(int suit);
bool IsFlower(int suit);
bool IsMark(int suit);
// The one mark a mark pairs with; 0 for anything else.
int MarkPartner(int suit);

// Whether two faces may be taken off as a pair. 43 pairs only with itself.
bool SuitsMatch(int a, int b);

// "images/game/tiles/<set>/"
std::string TileSetFolder(int tileSet);
// Empty for suit 0 and for refused suits.
std::string FaceImagePath(int tileSet, int suit);
// Marks always wear the normal bone; gold tiles the gold one unless the plain look is asked for.
std::string BoneImagePath(int tileSet, int type, int suit, bool plainLook);
std::string ShadowImagePath(int tileSet);
std::string ActiveLightImagePath(int tileSet);
std::string HoverImagePath(int tileSet);
