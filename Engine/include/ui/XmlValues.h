#pragma once

#include "../Render.h"
#include "WidgetTypes.h"

#include <string_view>

namespace ZEL::fulcrum::ui
{

// How screen files spell values. Pure functions: the same text reads the same in every locale and on
// every thread.

// Spaces and tabs cut from both ends.
std::string_view TrimBlanks(std::string_view text);
// A piece of a list ("3, 1, 2", "0 0 1 1") that must be one whole number, blanks around it allowed; false
// and the value untouched otherwise (also for a float that is not finite).
bool ParseWholeInt(std::string_view text, int& value);
bool ParseWholeFloat(std::string_view text, float& value);

// True when the first character is one of "1tTyY"; the empty text is false.
bool ReadXmlBool(std::string_view text);
// The longest decimal prefix after leading blanks: sign, digits, fraction, exponent. No hex, inf or nan;
// text that does not start with a number is 0. Too large a value gives the largest float of its sign,
// too small a one gives 0.
float ReadXmlFloat(std::string_view text);
// As pugixml reads integers: leading blanks, a sign, decimal or "0x" hex digits up to the first other
// character, clamped to the int range.
int ReadXmlInt(std::string_view text);
// "HS_UL" ... "HS_DR"; any other name, also the empty one, gives HS_MID.
EHotSpot ReadXmlHotSpot(std::string_view text);
// "add", "mod" and "screen"; any other text keeps the current mode.
EBlendMode ReadXmlBlend(std::string_view text, EBlendMode current);

} // namespace ZEL::fulcrum::ui
