// The committed Resources/ tree: every file the configuration, the path maps and start-up name is there,
// under an exact, lower-case extension the resource manager registers.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const fs::path RESOURCES = fs::path(ZEL_SOURCE_DIR) / "Resources";

// Files named here that a later piece of work ships. Each piece empties this list of what it adds.
const std::set<std::string> PENDING = {
    "xml/fonts.xml",
    "xml/strings.xml",
    "xml/music.xml",
};

// Files start-up reads by a fixed name.
const std::vector<std::string> STARTUP_FILES = {"edition.xml", "xml/config.xml", "xml/fonts.xml",
                                                "xml/strings.xml"};

bool HasRegisteredExtension(const std::string& path)
{
    static const std::set<std::string> registered = {"png", "jpg", "bmp", "dds", "xml", "ogg"};
    size_t dot = path.rfind('.');
    return dot != std::string::npos && registered.count(path.substr(dot + 1)) == 1;
}

void ExpectShipped(const std::string& path, const std::string& namedBy)
{
    EXPECT_TRUE(HasRegisteredExtension(path)) << path << " (named by " << namedBy << ")";
    if (PENDING.count(path) == 1)
    {
        return;
    }
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / path)) << path << " is missing (named by " << namedBy << ")";
}

std::vector<std::string> Editions()
{
    std::vector<std::string> editions;
    for (const fs::directory_entry& entry : fs::directory_iterator(RESOURCES / "xml/editions"))
    {
        editions.push_back(entry.path().filename().string());
    }
    return editions;
}

struct SKey
{
    const char* id;
    const char* type;
};

// Every key the program reads from its configuration, with the type its reader asks for.
const SKey CONFIG_KEYS[] = {
    {"game_type", "string"},
    {"use_log", "bool"},
    {"start_scene", "string"},
    {"after_splash_scene", "string"},
    {"after_preloader_scene", "string"},
    {"cheats", "bool"},
    {"company_name", "string"},
    {"product_name", "string"},
    {"publisher_name", "string"},
    {"survey", "bool"},
    {"use_default_player", "bool"},
    {"locale", "string"},
    {"ce", "bool"},
    {"in_game_music_xml", "string"},
    {"levels_in_pack", "int"},
    {"levels_count", "int"},
    {"mahjong_suit_offset_x", "float"},
    {"mahjong_suit_offset_y", "float"},
    {"mahjong_take_anim_time", "float"},
    {"mahjong_shuffle_btn_grow_per_step", "float"},
    {"cell_width", "int"},
    {"cell_height", "int"},
    {"cell_width", "float"},
    {"cell_height", "float"},
    {"cell_floor_offset_x", "float"},
    {"cell_floor_offset_y", "float"},
    {"shake_anim_max_angle", "float"},
    {"shake_anim_time", "float"},
    {"shake_anim_step_count", "int"},
    {"debug_print_pairs", "bool"},
    {"field_offset_x", "int"},
    {"field_offset_y", "int"},
    {"one_section_count", "int"},
    {"one_section_offset_x", "int"},
    {"one_section_offset_y", "int"},
};

TEST(ResourceCheck, StartupFilesAreShipped)
{
    for (const std::string& path : STARTUP_FILES)
    {
        ExpectShipped(path, "start-up");
    }
}

TEST(ResourceCheck, TheEditionFileNamesAnEditionWithAMap)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "edition.xml").c_str()));
    std::string edition = doc.child("elements")
                              .find_child_by_attribute("element", "id", "edition")
                              .attribute("value")
                              .as_string();
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / "xml/editions" / edition / "resources_map.xml")) << edition;
}

TEST(ResourceCheck, EveryPathMapPointsAtShippedFiles)
{
    for (const std::string& edition : Editions())
    {
        std::string map = "xml/editions/" + edition + "/resources_map.xml";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / map).c_str())) << map;
        for (pugi::xml_node resource : doc.first_child().children("resource"))
        {
            ExpectShipped(resource.attribute("path").as_string(), map);
            ExpectShipped(resource.attribute("real_path").as_string(), map);
        }
    }
}

TEST(ResourceCheck, EveryConfigurationHoldsEveryKeyAndItsFiles)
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
    for (const std::string& config : configs)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / config).c_str())) << config;
        pugi::xml_node elements = doc.child("elements");
        for (const SKey& key : CONFIG_KEYS)
        {
            bool found = false;
            for (pugi::xml_node e : elements.children("element"))
            {
                found = found || (std::string(e.attribute("id").as_string()) == key.id &&
                                  std::string(e.attribute("type").as_string()) == key.type);
            }
            EXPECT_TRUE(found) << config << " lacks " << key.id << " (" << key.type << ")";
        }
        std::string music = elements.find_child_by_attribute("element", "id", "in_game_music_xml")
                                .attribute("value")
                                .as_string();
        ExpectShipped(music, config);
    }
}

TEST(ResourceCheck, TheTwoGamesKeepSeparateProfiles)
{
    std::set<std::string> products;
    std::set<std::string> types;
    for (const char* config : {"xml/config.xml", "xml/editions/nonograms/config.xml"})
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / config).c_str()));
        pugi::xml_node elements = doc.child("elements");
        products.insert(
            elements.find_child_by_attribute("element", "id", "product_name").attribute("value").as_string());
        types.insert(
            elements.find_child_by_attribute("element", "id", "game_type").attribute("value").as_string());
    }
    EXPECT_EQ(products.size(), 2u);
    EXPECT_EQ(types, (std::set<std::string>{"mahjong", "nonograms"}));
}

TEST(ResourceCheck, EveryFileHasAnExactLowerCaseExtension)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(RESOURCES))
    {
        if (entry.is_regular_file())
        {
            std::string relative = fs::relative(entry.path(), RESOURCES).string();
            EXPECT_TRUE(HasRegisteredExtension(relative)) << relative;
        }
    }
}

} // namespace
