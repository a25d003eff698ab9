#pragma once

#include <map>
#include <string>

namespace ZEL
{

// Seam: bitmap fonts come later; a font record is empty until then.
class CBitmapFont
{
};

// Reads the font list into the application's font map (seam: reads nothing yet).
void LoadFonts(const std::string& path, std::map<std::string, CBitmapFont>& fonts);

} // namespace ZEL
