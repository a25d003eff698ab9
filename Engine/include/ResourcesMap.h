#pragma once

#include <map>
#include <string>

namespace ZEL
{

// The edition's path map: logical resource path -> the path this edition really reads.
class CResourcesMap
{
public:
    // Reads the edition name from the edition file ("desktop_paid" when empty), then its map.
    void Load(const std::string& editionFile, const std::string& editionsFolder);
    // Fills the map from "<editions folder>/<edition>/resources_map.xml".
    void LoadMap();
    // Applied once: a real path is not looked up again.
    std::string Resolve(const std::string& path) const;

    const std::string& GetEdition() const { return m_Edition; }
    const std::string& GetEditionsFolder() const { return m_EditionsFolder; }
    size_t GetCount() const { return m_Map.size(); }

private:
    std::map<std::string, std::string> m_Map;
    std::string m_Edition;
    std::string m_EditionsFolder;
};

} // namespace ZEL
