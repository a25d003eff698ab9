#pragma once

#include <string>

namespace ZEL
{

// Seam: the strings table comes later; until then every key gives "default_text", as a missing key does.
class CLocalization
{
public:
    void Load(const std::string& path);
    std::wstring GetText(const std::string& key) const;
};

} // namespace ZEL
