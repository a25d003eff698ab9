#pragma once

// What the checks of the committed Resources/ tree share: its place, its editions and configurations, and the
// readers of its string, sound and atlas lists and of its screens.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "ImageDecoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace resource_check
{

inline const fs::path RESOURCES = fs::path(ZEL_SOURCE_DIR) / "Resources";

// Files named here that a later piece of work ships. Each piece empties this list of what it adds.
inline const std::set<std::string> PENDING = {};

inline std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return "";
    }
    return path.substr(dot + 1);
}

inline bool HasRegisteredExtension(const std::string& path)
{
    static const std::set<std::string> registered = {"png", "jpg", "bmp", "dds", "xml", "ogg"};
    return registered.count(ExtensionOf(path)) == 1;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ExpectShipped(const std::string& path, const std::string& namedBy)
{
    EXPECT_TRUE(HasRegisteredExtension(path)) << path << " (named by " << namedBy << ")";
    if (PENDING.count(path) == 1)
    {
        return;
    }
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / path)) << path << " is missing (named by " << namedBy << ")";
}

inline std::vector<std::string> Editions()
{
    std::vector<std::string> editions;
    for (const fs::directory_entry& entry : fs::directory_iterator(RESOURCES / "xml/editions"))
    {
        editions.push_back(entry.path().filename().string());
    }
    return editions;
}

// The configuration of every edition: the shared one and each one a path map points at.
inline std::vector<std::string> Configurations()
{
    std::vector<std::string> configs = {"xml/config.xml"};
    for (const std::string& edition : Editions())
    {
        pugi::xml_document doc;
        doc.load_file((RESOURCES / "xml/editions" / edition / "resources_map.xml").c_str());
        pugi::xml_node mapped =
            doc.first_child().find_child_by_attribute("resource", "path", "xml/config.xml");
        if (mapped)
        {
            configs.push_back(mapped.attribute("real_path").as_string());
        }
    }
    return configs;
}

inline std::string ConfigString(const std::string& config, const char* key)
{
    pugi::xml_document doc;
    doc.load_file((RESOURCES / config).c_str());
    for (pugi::xml_node e : doc.child("elements").children("element"))
    {
        if (std::string(e.attribute("id").as_string()) == key &&
            std::string(e.attribute("type").as_string()) == "string")
        {
            return e.attribute("value").as_string();
        }
    }
    return "";
}

// Language -> key -> text, as the KVR form holds them. A repeated key keeps the later text, as the reader.
using CStringTable = std::map<std::string, std::map<std::string, std::string>>;

inline CStringTable ReadStrings(const pugi::xml_node& root)
{
    CStringTable table;
    for (pugi::xml_node language : root.child("languages").children("language"))
    {
        table[language.attribute("name").as_string()];
    }
    for (pugi::xml_node string : root.child("strings").children("s"))
    {
        for (auto& [language, texts] : table)
        {
            texts[string.attribute("key").as_string()] = string.attribute(language.c_str()).as_string();
        }
    }
    return table;
}

// Follows "#key" aliases; empty when a key is missing or the aliases go round in a circle.
inline std::string Resolve(const std::map<std::string, std::string>& texts, const std::string& key)
{
    std::set<std::string> visited;
    std::string current = key;
    while (visited.insert(current).second)
    {
        const auto it = texts.find(current);
        if (it == texts.end())
        {
            return "";
        }
        if (it->second.empty() || it->second[0] != '#')
        {
            return it->second;
        }
        current = it->second.substr(1);
    }
    return "";
}

struct SListedSound
{
    std::string path;
    std::string group;
    bool streamed = false;
    bool looped = false;
};

// The sound list's own reading of a flag: true when the first character is one of "1tTyY".
inline bool ListFlag(const pugi::xml_node& sound, const char* name)
{
    const char first = sound.attribute(name).as_string()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// Name -> entry; the first entry of a name wins, as in the game.
inline std::map<std::string, SListedSound> ReadSoundList(std::vector<std::string>* repeated = nullptr)
{
    std::map<std::string, SListedSound> sounds;
    pugi::xml_document doc;
    doc.load_file((RESOURCES / "xml/sounds.xml").c_str());
    for (pugi::xml_node sound : doc.document_element().children("sound"))
    {
        const std::string name = sound.attribute("name").as_string();
        const SListedSound entry = {sound.attribute("path").as_string(), sound.attribute("group").as_string(),
                                    ListFlag(sound, "streamed"), ListFlag(sound, "looped")};
        if (!sounds.emplace(name, entry).second && repeated != nullptr)
        {
            repeated->push_back(name);
        }
    }
    return sounds;
}

// ---- Atlases and the images screens name ----
inline bool IsListFlag(const char* value)
{
    const char first = value[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// The atlas descriptions the engine loads: names in atlases/ ending in exactly ".xml".
inline std::vector<std::string> AtlasDescriptions()
{
    std::vector<std::string> descriptions;
    if (!fs::is_directory(RESOURCES / "atlases"))
    {
        return descriptions;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(RESOURCES / "atlases"))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && ExtensionOf(name) == "xml")
        {
            descriptions.push_back("atlases/" + name);
        }
    }
    std::sort(descriptions.begin(), descriptions.end());
    return descriptions;
}

// Width and height from a PNG's header; (0, 0) when the file is no PNG.
inline std::pair<uint32_t, uint32_t> PngSize(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
    {
        return {0, 0};
    }
    auto word = [&bytes](size_t at)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
        {
            value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
        }
        return value;
    };
    return {word(16), word(20)};
}

// Every image id of every atlas, read as the engine reads both forms.
inline std::set<std::string> AtlasIds()
{
    std::set<std::string> ids;
    for (const std::string& description : AtlasDescriptions())
    {
        pugi::xml_document doc;
        doc.load_file((RESOURCES / description).c_str());
        const pugi::xml_node packer = doc.child("ZELTexturePacker");
        if (packer)
        {
            for (pugi::xml_node texture : packer.children("texture"))
            {
                for (pugi::xml_node image : texture.child("images").children("image"))
                {
                    ids.insert(image.attribute("id").as_string());
                }
            }
            continue;
        }
        for (pugi::xml_node image : doc.document_element().children("image"))
        {
            ids.insert(image.attribute("id").as_string());
        }
    }
    return ids;
}

// Every shipped screen file, by its resource path.
inline std::vector<std::string> Screens()
{
    std::vector<std::string> screens;
    if (!fs::is_directory(RESOURCES / "xml/screens"))
    {
        return screens;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(RESOURCES / "xml/screens"))
    {
        const std::string relative = fs::relative(entry.path(), RESOURCES).string();
        if (entry.is_regular_file() && ExtensionOf(relative) == "xml")
        {
            screens.push_back(relative);
        }
    }
    std::sort(screens.begin(), screens.end());
    return screens;
}

// Path -> real path of one edition's map.
inline std::map<std::string, std::string> PathMap(const std::string& edition)
{
    std::map<std::string, std::string> map;
    pugi::xml_document doc;
    doc.load_file((RESOURCES / "xml/editions" / edition / "resources_map.xml").c_str());
    for (pugi::xml_node resource : doc.first_child().children("resource"))
    {
        map[resource.attribute("path").as_string()] = resource.attribute("real_path").as_string();
    }
    return map;
}

inline void CollectObjects(const pugi::xml_node& node, std::vector<pugi::xml_node>& objects)
{
    for (pugi::xml_node child : node.children("object"))
    {
        objects.push_back(child);
        CollectObjects(child, objects);
    }
}

// ---- Screens the code looks widgets up in ----
inline
    // The first widget with the tag, searched as the code does: children by layer, then in file order, each
    // child's subtree before its next sibling.
    pugi::xml_node
    FindByTag(const pugi::xml_node& parent, int tag)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : parent.children("object"))
    {
        children.push_back(child);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const pugi::xml_node& a, const pugi::xml_node& b)
                     { return a.attribute("layer").as_int() < b.attribute("layer").as_int(); });
    for (const pugi::xml_node& child : children)
    {
        if (child.attribute("tag").as_int(-1) == tag)
        {
            return child;
        }
        if (const pugi::xml_node found = FindByTag(child, tag))
        {
            return found;
        }
    }
    return pugi::xml_node();
}

// ---- The pack and level choosers ----
inline
    // How many of first, first + 1, ... the screen holds without a gap.
    int
    CountRun(const pugi::xml_node& root, int first)
{
    int count = 0;
    while (FindByTag(root, first + count))
    {
        ++count;
    }
    return count;
}

inline pugi::xml_node DirectChild(const pugi::xml_node& parent, int tag)
{
    for (pugi::xml_node child : parent.children("object"))
    {
        if (child.attribute("tag").as_int(-1) == tag)
        {
            return child;
        }
    }
    return pugi::xml_node();
}

// The file a path map reads for a resource path: its own when the edition maps it, else the shared one.
inline std::string MappedPath(const std::string& edition, const std::string& path)
{
    const std::map<std::string, std::string> map = PathMap(edition);
    const auto mapped = map.find(path);
    return mapped == map.end() ? path : mapped->second;
}

} // namespace resource_check
