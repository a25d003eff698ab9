#pragma once

#include <string>

namespace ZEL
{

// Seam: atlas descriptions are read with the texture Parts; until then no atlas image exists.
class CTextureAtlases
{
public:
    void LoadAll(const std::string& folder);
};

} // namespace ZEL
