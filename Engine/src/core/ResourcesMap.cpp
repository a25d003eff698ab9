/*
 * Maps requested resource paths to real paths, read from a per-edition XML file chosen by a config
 * file.
 */
#include "ResourcesMap.h"

#include "Application.h"
#include "Config.h"
#include "ResourceManager.h"

#include <pugixml.hpp>

namespace ZEL
{

void CResourcesMap::Load(const std::string& editionFile, const std::string& editionsFolder)
{
    CConfig edition;
    edition.Load(editionFile);
    m_Edition.clear();
    edition.GetString("edition", &m_Edition);
    if (m_Edition.empty())
    {
        // An empty edition name falls back to desktop_paid.
        m_Edition = "desktop_paid";
    }
    m_EditionsFolder = editionsFolder;
    LoadMap();
}

void CResourcesMap::LoadMap()
{
    // Emptied first, so the map file itself is read under its own name.
    m_Map.clear();
    const std::string path = m_EditionsFolder + "/" + m_Edition + "/resources_map.xml";
    CXMLResource* resource = g_Application->GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        return;
    }
    const pugi::xml_node root = resource->GetDocument().document_element();
    for (pugi::xml_node entry = root.child("resource"); entry; entry = entry.next_sibling("resource"))
    {
        // A missing attribute reads as an empty string, and a repeated path keeps its last entry.
        m_Map[entry.attribute("path").value()] = entry.attribute("real_path").value();
    }
    // The reference from GetXML is given back; the document stays cached until unused resources
    // are released.
    resource->Release();
}

std::string CResourcesMap::Resolve(const std::string& path) const
{
    const auto it = m_Map.find(path);
    // Unmapped paths come back unchanged.
    return it != m_Map.end() ? it->second : path;
}

} // namespace ZEL
