// The committed Resources/ tree: every file the configuration, the path maps and start-up name is there,
// under an exact, lower-case extension the resource manager registers; and the font, string and sound
// lists hold what the code asks for by name, in the form their readers take; the atlases hold every image the
// screens name, and the screens and the trophy list have the shape the code looks them up by.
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

namespace
{

// Every resource path below is joined to this root, built from the ZEL_SOURCE_DIR definition.
const fs::path RESOURCES = fs::path(ZEL_SOURCE_DIR) / "Resources";

// Files named here that a later piece of work ships. Each piece empties this list of what it adds.
const std::set<std::string> PENDING = {};

// Files start-up reads by a fixed name.
const std::vector<std::string> STARTUP_FILES = {"edition.xml", "xml/config.xml", "xml/fonts.xml",
                                                "xml/strings.xml"};

// Returns the text after the last dot of the last path component: images/a.png gives png,
// dir.v2/file gives an empty string because its dot lies before the last slash, a.png.bak gives
// bak, and a.PNG gives PNG with its case kept.
std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return "";
    }
    return path.substr(dot + 1);
}

bool HasRegisteredExtension(const std::string& path)
{
    // Every registered extension is lower case, so an upper-case or mixed-case extension never
    // matches, and neither does a name without a dot.
    static const std::set<std::string> registered = {"png", "jpg", "bmp", "dds", "xml", "ogg"};
    return registered.count(ExtensionOf(path)) == 1;
}

std::string ReadFile(const fs::path& path)
{
    // Opened in binary so the bytes come back unchanged; a missing or unreadable file yields an
    // empty string, which callers treat as absent.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectShipped(const std::string& path, const std::string& namedBy)
{
    // The extension is checked even for a pending file, so a name in PENDING must still carry a
    // registered extension.
    EXPECT_TRUE(HasRegisteredExtension(path)) << path << " (named by " << namedBy << ")";
    // A pending file skips only the existence check.
    if (PENDING.count(path) == 1)
    {
        return;
    }
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / path)) << path << " is missing (named by " << namedBy << ")";
}

std::vector<std::string> Editions()
{
    std::vector<std::string> editions;
    // directory_iterator throws filesystem_error when xml/editions is absent, failing the calling
    // test; every entry's name is taken without filtering, in the order the file system gives.
    for (const fs::directory_entry& entry : fs::directory_iterator(RESOURCES / "xml/editions"))
    {
        editions.push_back(entry.path().filename().string());
    }
    return editions;
}

// One configuration key: the id of its element and the type attribute that element must carry.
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

// Each file read by a fixed name at start-up must exist under Resources with a registered
// extension.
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
    // The edition name comes from the value of the element with id edition, and must name a folder
    // under xml/editions that holds resources_map.xml.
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
        // Both sides of each mapping must be shipped: path is the name the code asks for,
        // real_path the file this edition gets instead.
        for (pugi::xml_node resource : doc.first_child().children("resource"))
        {
            ExpectShipped(resource.attribute("path").as_string(), map);
            ExpectShipped(resource.attribute("real_path").as_string(), map);
        }
    }
}

// The configuration of every edition: the shared one and each one a path map points at.
std::vector<std::string> Configurations()
{
    std::vector<std::string> configs = {"xml/config.xml"};
    for (const std::string& edition : Editions())
    {
        pugi::xml_document doc;
        // A map that fails to load leaves an empty document whose null nodes find nothing, so that
        // edition adds no configuration here; EveryPathMapPointsAtShippedFiles reports the load
        // failure.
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

// Returns the value of the first element with the id whose type is string; an element of another
// type is passed over, and a missing key or unloadable file gives an empty string.
std::string ConfigString(const std::string& config, const char* key)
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

// Every configuration an edition reads must declare every key of CONFIG_KEYS with its type, and
// the playlist file it names must be shipped.
TEST(ResourceCheck, EveryConfigurationHoldsEveryKeyAndItsFiles)
{
    for (const std::string& config : Configurations())
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / config).c_str())) << config;
        pugi::xml_node elements = doc.child("elements");
        for (const SKey& key : CONFIG_KEYS)
        {
            bool found = false;
            for (pugi::xml_node e : elements.children("element"))
            {
                // A key passes when any element matches both id and type, so the order of elements
                // does not matter.
                found = found || (std::string(e.attribute("id").as_string()) == key.id &&
                                  std::string(e.attribute("type").as_string()) == key.type);
            }
            EXPECT_TRUE(found) << config << " lacks " << key.id << " (" << key.type << ")";
        }
        // The playlist path is taken from the first element with this id whatever its type; a
        // missing key gives an empty path, which fails the extension check in ExpectShipped.
        std::string music = elements.find_child_by_attribute("element", "id", "in_game_music_xml")
                                .attribute("value")
                                .as_string();
        ExpectShipped(music, config);
    }
}

// The base configuration and the nonograms one must differ in product name and between them name
// exactly the two game types.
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
    // Two entries mean the two product names differ; a shared name would leave the set with one
    // entry.
    EXPECT_EQ(products.size(), 2u);
    EXPECT_EQ(types, (std::set<std::string>{"mahjong", "nonograms"}));
}

// Walks every regular file under Resources, folders excluded, and checks the extension of its path
// relative to Resources.
TEST(ResourceCheck, EveryFileHasAnExactLowerCaseExtension)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(RESOURCES))
    {
        if (entry.is_regular_file())
        {
            std::string relative = fs::relative(entry.path(), RESOURCES).string();
            // Plain-text notes (licences, a folder's README) are read by people, never by the game.
            EXPECT_TRUE(HasRegisteredExtension(relative) || ExtensionOf(relative) == "txt") << relative;
        }
    }
}

// ---- Fonts ----

// The statistics overlay asks for this font by name.
const char* const OVERLAY_FONT = "text";

// For each listed font: both files shipped and outside atlases/, a descriptor with a font root,
// common as its second child with positive scales, a glyph for the space, and a chars count equal
// to its char children.
TEST(ResourceCheck, EveryFontHasADescriptorAndATexture)
{
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file((RESOURCES / "xml/fonts.xml").c_str()));
    std::set<std::string> names;
    for (pugi::xml_node font : list.document_element().children("font"))
    {
        const std::string name = font.attribute("name").as_string();
        const std::string descriptor = font.attribute("descPath").as_string();
        const std::string texture = font.attribute("texturePath").as_string();
        names.insert(name);
        ExpectShipped(descriptor, "xml/fonts.xml");
        ExpectShipped(texture, "xml/fonts.xml");
        // Every descriptor in atlases/ is read as an atlas, and font textures are drawn as real files.
        EXPECT_NE(descriptor.rfind("atlases/", 0), 0u) << descriptor;
        EXPECT_NE(texture.rfind("atlases/", 0), 0u) << texture;

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / descriptor).c_str())) << descriptor;
        const pugi::xml_node root = doc.document_element();
        EXPECT_STREQ(root.name(), "font") << descriptor;
        // The reader finds "common" by its place, as the second child element.
        const pugi::xml_node second = root.first_child().next_sibling();
        EXPECT_STREQ(second.name(), "common") << descriptor;
        EXPECT_GT(second.attribute("scaleW").as_int(), 0) << descriptor;
        EXPECT_GT(second.attribute("scaleH").as_int(), 0) << descriptor;

        const pugi::xml_node chars = root.child("chars");
        int count = 0;
        bool hasSpace = false;
        for (pugi::xml_node glyph : chars.children("char"))
        {
            ++count;
            // Glyph 32 is the space character; every char child is counted for the comparison
            // below.
            hasSpace = hasSpace || glyph.attribute("id").as_int() == 32;
        }
        EXPECT_TRUE(hasSpace) << descriptor << " has no glyph 32";
        // A missing count attribute reads 0, which matches only a font with no char elements.
        EXPECT_EQ(chars.attribute("count").as_int(), count) << descriptor;
    }
    // The overlay's font name must be among the names of xml/fonts.xml.
    EXPECT_EQ(names.count(OVERLAY_FONT), 1u);
}

// ---- Strings ----

struct SFixedString
{
    // The key as the code asks for it; it is resolved through # aliases before the checks.
    const char* key;
    // What the code fills in and so must be in the text ("" for none).
    const char* placeholder;
};

// Every key the code reads by name.
const SFixedString FIXED_STRINGS[] = {
    {"common_window_title", ""},
    {"common_window_title_se", ""},
    {"common_default_player_name", ""},
    {"dialog_profile_corrupted_title", ""},
    {"dialog_profile_corrupted_text", "%s"},
    {"dialog_exit_title", ""},
    {"dialog_exit_text", ""},
    {"add_player_title", ""},
    {"edit_player_title", ""},
    {"dialog_delete_player_title", ""},
    {"dialog_delete_player_text", ""},
    {"dialog_empty_name_title", ""},
    {"dialog_empty_name_text", ""},
    {"dialog_duplicate_name_title", ""},
    {"dialog_duplicate_name_text", ""},
    {"dialog_tutorial_title", ""},
    {"dialog_tutorial_text", ""},
    {"dialog_deadlock_title", ""},
    {"dialog_deadlock_text", ""},
    {"dialog_shuffle_title", ""},
    {"dialog_shuffle_text", ""},
    {"dialog_shuffle_no_title", ""},
    {"dialog_shuffle_no_text", ""},
    {"dialog_leave_level_title", ""},
    {"dialog_leave_level_text", ""},
    {"dialog_leave_menu_title", ""},
    {"dialog_leave_menu_text", ""},
    {"dialog_restart_level_title", ""},
    {"dialog_restart_level_text", ""},
    {"normal_win_goals_2", "%s"},
    {"normal_win_goals_2_failed", "%s"},
    {"normal_win_goals_3", "%s"},
    {"normal_win_goals_3_failed", "%s"},
    {"goals_title_unnumbered", ""},
    {"win_title_unnumbered", ""},
    {"tutorial_pair", ""},
    {"tutorial_key", ""},
    {"tutorial_darker", ""},
    {"tutorial_flowers", ""},
    {"tutorial_seasons", ""},
    {"tutorial_shuffle", ""},
    {"tutorial_shuffle_relaxed", ""},
    {"tutorial_gold", ""},
    {"tutorial_continue", ""},
    {"tutorial_end", ""},
    {"tut_1_1", ""},
    {"tut_1_2", ""},
    {"tut_1_3", ""},
    {"tut_1_4", ""},
    {"tut_1_5", ""},
    {"tut_1_6", ""},
    {"tut_1_7", ""},
    {"tut_1_8", ""},
    {"tut_1_9", ""},
    {"tut_1_10", ""},
    {"tut_1_11", ""},
    {"tut_1_12", ""},
    {"tut_2_1", ""},
    {"tut_2_2", ""},
    {"tut_2_3", ""},
    {"tut_2_4", ""},
    {"tut_2_5", ""},
    {"tut_2_6", ""},
    {"tut_3_1", ""},
    {"tut_3_2", ""},
    {"tut_3_3", ""},
    {"tut_3_4", ""},
    {"tut_3_5", ""},
    {"tut_3_6", ""},
    {"tutorial_click_to_continue", ""},
};

// Language -> key -> text, as the KVR form holds them. A repeated key keeps the later text, as the reader.
using CStringTable = std::map<std::string, std::map<std::string, std::string>>;

// Languages are created first from the languages list, so a language without strings still appears
// with no keys; each s element then writes its text under every listed language from the attribute
// of that language's name, storing an empty text when the attribute is missing. Attributes of
// unlisted languages are never read.
CStringTable ReadStrings(const pugi::xml_node& root)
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
            // A repeated key overwrites the earlier text in each language, so the last occurrence
            // wins.
            texts[string.attribute("key").as_string()] = string.attribute(language.c_str()).as_string();
        }
    }
    return table;
}

// Follows "#key" aliases; empty when a key is missing or the aliases go round in a circle.
std::string Resolve(const std::map<std::string, std::string>& texts, const std::string& key)
{
    std::set<std::string> visited;
    std::string current = key;
    // visited ends the walk when a key comes round again: a = #b and b = #a visit a, then b, then
    // fail to insert a and return an empty string.
    while (visited.insert(current).second)
    {
        const auto it = texts.find(current);
        if (it == texts.end())
        {
            return "";
        }
        // A text not starting with # is the answer, and an empty text comes back empty, which
        // callers treat like a missing key; a = #b with b = Hello gives Hello.
        if (it->second.empty() || it->second[0] != '#')
        {
            return it->second;
        }
        // The leading # is dropped to give the next key.
        current = it->second.substr(1);
    }
    return "";
}

TEST(ResourceCheck, TheStringsHoldEveryFixedKeyInEveryLanguage)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const pugi::xml_node root = doc.document_element();
    // ReadStrings understands only the KVR form, so any other version stops the test here.
    ASSERT_STREQ(root.attribute("version").as_string(), "KVR");
    const CStringTable table = ReadStrings(root);
    ASSERT_FALSE(table.empty());
    for (const auto& [language, texts] : table)
    {
        for (const SFixedString& fixed : FIXED_STRINGS)
        {
            const std::string text = Resolve(texts, fixed.key);
            // An empty result covers a missing key, an alias chain that ends in a missing key or a
            // circle, and a text left empty in this language.
            EXPECT_FALSE(text.empty()) << fixed.key << " (" << language << ")";
            // find of an empty placeholder returns 0, so keys without one always pass; %s must
            // appear in the resolved text of every language.
            EXPECT_NE(text.find(fixed.placeholder), std::string::npos)
                << fixed.key << " (" << language << ") lacks " << fixed.placeholder;
        }
    }
}

TEST(ResourceCheck, EveryConfigurationsLocaleIsALanguageOfTheStrings)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const CStringTable table = ReadStrings(doc.document_element());
    for (const std::string& config : Configurations())
    {
        const std::string locale = ConfigString(config, "locale");
        // The locale must be a language of the strings file's languages list.
        EXPECT_EQ(table.count(locale), 1u) << config << ": " << locale;
        // Any locale but the fallback needs its folder, or the game quietly shows English.
        if (locale != "en")
        {
            EXPECT_TRUE(fs::is_directory(RESOURCES / "localization" / locale)) << locale;
        }
    }
}

// ---- Sounds ----

struct SFixedSound
{
    // The sound's name, followed by the values its list entry must hold.
    const char* name;
    const char* group;
    bool streamed;
    bool looped;
};

// Every sound the code plays by name.
const SFixedSound FIXED_SOUNDS[] = {
    {"open_window", "sounds", false, false},
    {"close_window", "sounds", false, false},
    {"button_click", "sounds", false, false},
    {"checkbox_click", "sounds", false, false},
    {"title", "music", true, true},
    {"tile_select", "sounds", false, false},
    {"tile_take", "sounds", false, false},
    {"tile_fly", "sounds", false, false},
    {"shuffle_ready", "sounds", false, false},
    {"shuffle_use", "sounds", false, false},
    {"error", "sounds", false, false},
    {"level_1", "sounds", false, false},
    {"level_2", "sounds", false, false},
    {"level_3", "sounds", false, false},
    {"trophy", "sounds", false, false},
    {"error_nonograms", "sounds", false, false},
    {"hint_use", "sounds", false, false},
};

// Only these get a volume from the player's settings; a sound in any other group has none.
const std::set<std::string> SOUND_GROUPS = {"sounds", "music"};

// One entry of xml/sounds.xml as the tests read it; both flags read false unless set.
struct SListedSound
{
    std::string path;
    std::string group;
    bool streamed = false;
    bool looped = false;
};

// The sound list's own reading of a flag: true when the first character is one of "1tTyY".
bool ListFlag(const pugi::xml_node& sound, const char* name)
{
    // A missing attribute gives an empty string whose first character is the terminator, so it
    // reads false; true, Yes and 1 read true, while false and no read false.
    const char first = sound.attribute(name).as_string()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// Name -> entry; the first entry of a name wins, as in the game.
std::map<std::string, SListedSound> ReadSoundList(std::vector<std::string>* repeated = nullptr)
{
    // Loading is not checked: a missing list gives an empty map, which
    // EverySoundOfTheListIsAnOggVorbisFile asserts against.
    std::map<std::string, SListedSound> sounds;
    pugi::xml_document doc;
    doc.load_file((RESOURCES / "xml/sounds.xml").c_str());
    for (pugi::xml_node sound : doc.document_element().children("sound"))
    {
        const std::string name = sound.attribute("name").as_string();
        const SListedSound entry = {sound.attribute("path").as_string(), sound.attribute("group").as_string(),
                                    ListFlag(sound, "streamed"), ListFlag(sound, "looped")};
        // emplace leaves the existing entry in place, so a later entry of the same name is only
        // recorded in repeated, and only when the caller passes a list.
        if (!sounds.emplace(name, entry).second && repeated != nullptr)
        {
            repeated->push_back(name);
        }
    }
    return sounds;
}

// The channel count in the Vorbis identification header that opens the file; 0 when it is not Ogg Vorbis.
int VorbisChannels(const std::string& bytes)
{
    // Ogg page: 27-byte header whose last byte counts the segment-table entries, then the table.
    if (bytes.size() < 27 || bytes.compare(0, 4, "OggS") != 0)
    {
        // Anything shorter than a page header, or not starting with OggS, gives 0.
        return 0;
    }
    // Byte 26 counts the segment-table entries, so the first packet starts right after the table:
    // with one segment it starts at 28.
    const size_t packet = 27 + static_cast<uint8_t>(bytes[26]);
    // The identification packet opens with packet type 1 and vorbis; 12 bytes cover type (1),
    // vorbis (6), version (4) and the channel byte at offset 11.
    if (bytes.size() < packet + 12 || bytes.compare(packet, 7, "\x01vorbis") != 0)
    {
        return 0;
    }
    // Cast through uint8_t so a byte above 127 does not turn negative through a signed char.
    return static_cast<uint8_t>(bytes[packet + 11]);
}

TEST(ResourceCheck, EverySoundOfTheListIsAnOggVorbisFile)
{
    // gtest streams a failure message only when the expectation fails, so repeated.front() below
    // is read only when the list holds a name.
    std::vector<std::string> repeated;
    const std::map<std::string, SListedSound> sounds = ReadSoundList(&repeated);
    ASSERT_FALSE(sounds.empty());
    // A second entry of a name is never read, whatever it says.
    EXPECT_TRUE(repeated.empty()) << repeated.front();
    for (const auto& [name, sound] : sounds)
    {
        EXPECT_FALSE(name.empty()) << sound.path;
        EXPECT_EQ(ExtensionOf(sound.path), "ogg") << name << ": " << sound.path;
        EXPECT_EQ(SOUND_GROUPS.count(sound.group), 1u) << name << ": " << sound.group;
        const std::string bytes = ReadFile(RESOURCES / sound.path);
        // ASSERT ends the test at the first missing or empty file, leaving the remaining sounds
        // unchecked.
        ASSERT_FALSE(bytes.empty()) << name << ": " << sound.path << " is missing";
        // Only the first four bytes are compared here; VorbisChannels repeats the check and gives
        // 0 for a stream that is not Vorbis, which also fails the channel check.
        EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0) << sound.path;
        // The player takes mono and stereo only.
        const int channels = VorbisChannels(bytes);
        EXPECT_TRUE(channels == 1 || channels == 2) << sound.path << ": " << channels << " channels";
    }
}

TEST(ResourceCheck, EverySoundTheCodePlaysIsListed)
{
    const std::map<std::string, SListedSound> sounds = ReadSoundList();
    // Looked up in the map, so the entry checked is the first of that name in the list.
    for (const SFixedSound& fixed : FIXED_SOUNDS)
    {
        const auto it = sounds.find(fixed.name);
        // A sound missing from the list stops the test, leaving the later fixed sounds unchecked.
        ASSERT_NE(it, sounds.end()) << fixed.name;
        EXPECT_EQ(it->second.group, fixed.group) << fixed.name;
        EXPECT_EQ(it->second.streamed, fixed.streamed) << fixed.name;
        EXPECT_EQ(it->second.looped, fixed.looped) << fixed.name;
    }
}

TEST(ResourceCheck, EveryInGameTrackIsAStreamedMusicSoundThatEnds)
{
    const std::map<std::string, SListedSound> sounds = ReadSoundList();
    for (const std::string& config : Configurations())
    {
        // Each configuration's playlist is checked; a missing key gives an empty path and the load
        // assertion fails.
        const std::string path = ConfigString(config, "in_game_music_xml");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / path).c_str())) << config << ": " << path;
        // The reader takes the first child whatever its name, then its siblings named "object".
        const pugi::xml_node first = doc.document_element().first_child();
        EXPECT_STREQ(first.name(), "object") << path;
        std::vector<std::string> tracks;
        // The first child is taken whatever its name, then only siblings named object, as the
        // reader does; the name check above only reports a first child of another name.
        for (pugi::xml_node track = first; track; track = track.next_sibling("object"))
        {
            tracks.push_back(track.attribute("name").as_string());
        }
        // With a single track there is no other one to move on to.
        EXPECT_GE(tracks.size(), 2u) << path;
        for (const std::string& name : tracks)
        {
            const auto it = sounds.find(name);
            ASSERT_NE(it, sounds.end()) << path << ": " << name;
            // A looped track never ends, so the playlist would never move on.
            EXPECT_FALSE(it->second.looped) << name;
            EXPECT_TRUE(it->second.streamed) << name;
            EXPECT_EQ(it->second.group, "music") << name;
        }
    }
}

// ---- Atlases and the images screens name ----

bool IsListFlag(const char* value)
{
    // The same reading as ListFlag on a raw value; pugixml's as_string gives an empty string
    // rather than null for a missing attribute, so value[0] is the terminator and reads false.
    const char first = value[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// The atlas descriptions the engine loads: names in atlases/ ending in exactly ".xml".
std::vector<std::string> AtlasDescriptions()
{
    std::vector<std::string> descriptions;
    // A missing atlases folder gives an empty list, on which the atlas tests skip instead of
    // throwing.
    if (!fs::is_directory(RESOURCES / "atlases"))
    {
        return descriptions;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(RESOURCES / "atlases"))
    {
        const std::string name = entry.path().filename().string();
        // Only regular files whose last extension is exactly xml count, so a.XML and a.xml.bak are
        // not descriptions.
        if (entry.is_regular_file() && ExtensionOf(name) == "xml")
        {
            descriptions.push_back("atlases/" + name);
        }
    }
    // Sorted because directory order is unspecified; the order decides which description owns a
    // repeated id and which atlas ImageBoxSize finds first.
    std::sort(descriptions.begin(), descriptions.end());
    return descriptions;
}

// Width and height from a PNG's header; (0, 0) when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    // 24 bytes cover the 8-byte PNG signature, the 4-byte chunk length, IHDR at offsets 12 to 15,
    // and the width and height at 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
    {
        return {0, 0};
    }
    // Reads four bytes as a big-endian number: 00 00 04 00 gives 1024.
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

// Checks one image record against its texture: normalised, non-empty, and as wide as its UVs say.
void ExpectImageFits(const pugi::xml_node& image, float textureWidth, float textureHeight,
                     const std::string& where)
{
    // Missing attributes read as an empty id or 0.0f and then fail the checks below.
    const std::string id = image.attribute("id").as_string();
    const float width = image.attribute("width").as_float();
    const float height = image.attribute("height").as_float();
    const float u1 = image.attribute("u1").as_float();
    const float u2 = image.attribute("u2").as_float();
    const float v1 = image.attribute("v1").as_float();
    const float v2 = image.attribute("v2").as_float();
    EXPECT_FALSE(id.empty()) << where << ": an image without an id";
    EXPECT_GT(width, 0.0f) << where << ": " << id;
    EXPECT_GT(height, 0.0f) << where << ": " << id;
    // u1 equal to u2 fails, as does any UV outside 0 to 1.
    EXPECT_TRUE(0.0f <= u1 && u1 < u2 && u2 <= 1.0f) << where << ": " << id << " u " << u1 << ".." << u2;
    EXPECT_TRUE(0.0f <= v1 && v1 < v2 && v2 <= 1.0f) << where << ": " << id << " v " << v1 << ".." << v2;
    // On a 512-wide texture, u1 0.5 and u2 0.75 span 128 pixels, so the declared width must be 128
    // within 0.01.
    EXPECT_NEAR((u2 - u1) * textureWidth, width, 0.01f) << where << ": " << id;
    EXPECT_NEAR((v2 - v1) * textureHeight, height, 0.01f) << where << ": " << id;
    // The trimmed image lies inside its box.
    EXPECT_LE(image.attribute("ox").as_float() + width, image.attribute("bwidth").as_float())
        << where << ": " << id;
    // The offset plus the trimmed size must stay within the untrimmed box: oy 4 and height 60 need
    // bheight 64 or more.
    EXPECT_LE(image.attribute("oy").as_float() + height, image.attribute("bheight").as_float())
        << where << ": " << id;
}

// Checks the texture file a description names under atlases/, with the size the description
// declares for it.
void ExpectAtlasTexture(const std::string& file, float width, float height, const std::string& where)
{
    // Zero sizes are divisors in the half-texel widening.
    EXPECT_GT(width, 0.0f) << where << ": " << file;
    EXPECT_GT(height, 0.0f) << where << ": " << file;
    // Every texture must be shipped; only png textures are also opened to compare their header
    // size.
    ExpectShipped("atlases/" + file, where);
    if (ExtensionOf(file) == "png")
    {
        const std::pair<uint32_t, uint32_t> size = PngSize(RESOURCES / "atlases" / file);
        // The float sizes are truncated before comparing, so 256.0 and 256.9 both expect 256
        // pixels.
        EXPECT_EQ(size.first, static_cast<uint32_t>(width)) << where << ": " << file;
        EXPECT_EQ(size.second, static_cast<uint32_t>(height)) << where << ": " << file;
    }
}

// Every image id of every atlas, read as the engine reads both forms.
std::set<std::string> AtlasIds()
{
    // Load failures are passed over: an unparsable description adds no ids, and
    // EveryAtlasParsesWithItsTextureAndUniqueIds reports it.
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
            // Keeps a packer description from also being read in the plain form.
            continue;
        }
        for (pugi::xml_node image : doc.document_element().children("image"))
        {
            ids.insert(image.attribute("id").as_string());
        }
    }
    return ids;
}

// The two forms are read as in AtlasIds, but here each texture is checked against its file and
// each id may belong to one description only.
TEST(ResourceCheck, EveryAtlasParsesWithItsTextureAndUniqueIds)
{
    const std::vector<std::string> descriptions = AtlasDescriptions();
    if (descriptions.empty())
    {
        GTEST_SKIP() << "no atlas description in Resources/atlases/ yet";
    }
    // A repeated id silently replaces the earlier one, so whichever loads last would win.
    std::map<std::string, std::string> owners;
    // The first claim of an id keeps it; a later one fails and names both descriptions.
    auto claim = [&owners](const std::string& id, const std::string& description)
    {
        const auto [it, inserted] = owners.emplace(id, description);
        EXPECT_TRUE(inserted) << id << " is in " << it->second << " and " << description;
    };
    for (const std::string& description : descriptions)
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file((RESOURCES / description).c_str());
        // The first unparsable description ends the test.
        ASSERT_TRUE(parsed) << description << ": " << parsed.description();
        const pugi::xml_node packer = doc.child("ZELTexturePacker");
        int images = 0;
        if (packer)
        {
            for (pugi::xml_node texture : packer.children("texture"))
            {
                const float width = texture.attribute("width").as_float();
                const float height = texture.attribute("height").as_float();
                ExpectAtlasTexture(texture.attribute("id").as_string(), width, height, description);
                for (pugi::xml_node image : texture.child("images").children("image"))
                {
                    ExpectImageFits(image, width, height, description);
                    claim(image.attribute("id").as_string(), description);
                    ++images;
                }
            }
        }
        else
        {
            const pugi::xml_node root = doc.document_element();
            const float width = root.attribute("width").as_float();
            const float height = root.attribute("height").as_float();
            for (pugi::xml_node image : root.children("image"))
            {
                // In the plain form every image repeats the texture check, so a bad shared texture
                // is reported once per image.
                ExpectAtlasTexture(image.attribute("atlas").as_string(), width, height, description);
                ExpectImageFits(image, width, height, description);
                claim(image.attribute("id").as_string(), description);
                ++images;
            }
        }
        // A root with neither texture nor image children holds no image and fails here.
        EXPECT_GT(images, 0) << description << " holds no image";
    }
}

// Every shipped screen file, by its resource path.
std::vector<std::string> Screens()
{
    std::vector<std::string> screens;
    if (!fs::is_directory(RESOURCES / "xml/screens"))
    {
        return screens;
    }
    // Recursive, so screens in subfolders count; each path is relative to Resources, the form
    // screens are loaded by.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(RESOURCES / "xml/screens"))
    {
        const std::string relative = fs::relative(entry.path(), RESOURCES).string();
        if (entry.is_regular_file() && ExtensionOf(relative) == "xml")
        {
            screens.push_back(relative);
        }
    }
    // Sorted so screens are checked and reported in a fixed order.
    std::sort(screens.begin(), screens.end());
    return screens;
}

// The files a widget type loads from the path or folder in one attribute.
struct SImageAttribute
{
    const char* type;
    const char* attribute;
    // Empty: the value is the image path; else the files read from the folder it names.
    std::vector<std::string> stateFiles;
};

const std::vector<std::string> BUTTON_FILES = {"normal.png", "over.png", "clicked.png"};
const std::vector<std::string> CHECKBOX_FILES = {"normal.png", "over.png", "clicked.png", "clicked_over.png"};

const SImageAttribute IMAGE_ATTRIBUTES[] = {
    {"image", "texture", {}},
    {"button", "texture", BUTTON_FILES},
    {"checkbox", "texture", CHECKBOX_FILES},
    {"slider", "base", {}},
    {"slider", "fill", {}},
    {"slider", "button", BUTTON_FILES},
};

// Path -> real path of one edition's map.
std::map<std::string, std::string> PathMap(const std::string& edition)
{
    // A repeated path keeps its last real_path; an unloadable map gives an empty map, under which
    // every path resolves to itself.
    std::map<std::string, std::string> map;
    pugi::xml_document doc;
    doc.load_file((RESOURCES / "xml/editions" / edition / "resources_map.xml").c_str());
    for (pugi::xml_node resource : doc.first_child().children("resource"))
    {
        map[resource.attribute("path").as_string()] = resource.attribute("real_path").as_string();
    }
    return map;
}

// Appends in document order, each object before its own children; only elements named object are
// followed, so an object under any other element is not collected.
void CollectObjects(const pugi::xml_node& node, std::vector<pugi::xml_node>& objects)
{
    for (pugi::xml_node child : node.children("object"))
    {
        objects.push_back(child);
        CollectObjects(child, objects);
    }
}

TEST(ResourceCheck, EveryImageAScreenNamesIsInAnAtlasOrAFile)
{
    const std::vector<std::string> screens = Screens();
    if (screens.empty())
    {
        GTEST_SKIP() << "no screen in Resources/xml/screens/ yet";
    }
    // Ids are gathered once for all screens.
    const std::set<std::string> atlasIds = AtlasIds();
    std::set<std::string> locales;
    for (const std::string& config : Configurations())
    {
        locales.insert(ConfigString(config, "locale"));
    }
    std::vector<std::map<std::string, std::string>> maps;
    for (const std::string& edition : Editions())
    {
        maps.push_back(PathMap(edition));
    }
    // Each path is tried for every locale and through every edition's map, falling back to itself
    // where a map has no entry, and must end as an atlas id or a regular file.
    auto expectResolves = [&](const std::string& path, const std::string& where)
    {
        for (const std::string& locale : locales)
        {
            std::string localised = path;
            const size_t marker = localised.find("%LOCALE%");
            if (marker != std::string::npos)
            {
                // 8 is the length of %LOCALE%, and only its first occurrence is replaced.
                localised.replace(marker, 8, locale);
            }
            for (const std::map<std::string, std::string>& map : maps)
            {
                const auto mapped = map.find(localised);
                const std::string real = mapped == map.end() ? localised : mapped->second;
                EXPECT_TRUE(HasRegisteredExtension(real)) << where << ": " << real;
                EXPECT_TRUE(atlasIds.count(real) == 1 || fs::is_regular_file(RESOURCES / real))
                    << where << ": " << real << " is neither an atlas image nor a file";
            }
        }
    };
    for (const std::string& screen : screens)
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file((RESOURCES / screen).c_str());
        ASSERT_TRUE(parsed) << screen << ": " << parsed.description();
        std::vector<pugi::xml_node> objects;
        for (pugi::xml_node top : doc.children())
        {
            CollectObjects(top, objects);
        }
        for (const pugi::xml_node& object : objects)
        {
            const std::string type = object.attribute("type").as_string();
            for (const SImageAttribute& image : IMAGE_ATTRIBUTES)
            {
                const pugi::xml_attribute value = object.attribute(image.attribute);
                // Other types, absent attributes and empty values are skipped, so only pictures a
                // widget actually names are resolved.
                if (type != image.type || !value || std::string(value.as_string()).empty())
                {
                    continue;
                }
                const std::string where = screen + " " + type + " " +
                                          object.attribute("tag").as_string("-1") + " " + image.attribute;
                if (image.stateFiles.empty())
                {
                    expectResolves(value.as_string(), where);
                    continue;
                }
                std::string folder = value.as_string();
                // The empty value was skipped above, so back() has a character; with or without a
                // trailing slash the folder yields the same state paths.
                if (folder.back() != '/')
                {
                    folder += '/';
                }
                for (const std::string& file : image.stateFiles)
                {
                    expectResolves(folder + file, where);
                }
            }
        }
    }
}

// ---- Screens the code looks widgets up in ----

// The first widget with the tag, searched as the code does: children by layer, then in file order, each
// child's subtree before its next sibling.
pugi::xml_node FindByTag(const pugi::xml_node& parent, int tag)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : parent.children("object"))
    {
        children.push_back(child);
    }
    // stable_sort keeps file order among equal layers; a missing layer reads 0, so an unlayered
    // child comes after one of layer -1 and before one of layer 1.
    std::stable_sort(children.begin(), children.end(),
                     [](const pugi::xml_node& a, const pugi::xml_node& b)
                     { return a.attribute("layer").as_int() < b.attribute("layer").as_int(); });
    for (const pugi::xml_node& child : children)
    {
        // A missing tag reads -1, so a search for -1 would find the first untagged object.
        if (child.attribute("tag").as_int(-1) == tag)
        {
            return child;
        }
        // A child's subtree is searched before its later siblings: if child A of layer 0 holds tag
        // 5 deep inside and sibling B of layer 1 has tag 5 itself, A's nested one is returned.
        if (const pugi::xml_node found = FindByTag(child, tag))
        {
            return found;
        }
    }
    return pugi::xml_node();
}

// A widget the code looks up by tag in one screen file, with the type attribute it must carry.
struct STypedTag
{
    const char* screen;
    int tag;
    const char* type;
};

// Widgets the code takes by tag and uses as the type given.
const STypedTag TYPED_TAGS[] = {
    {"xml/screens/common/dialog.xml", 100, "button"},
    {"xml/screens/common/dialog.xml", 101, "button"},
    {"xml/screens/common/dialog.xml", 102, "button"},
    {"xml/screens/common/dialog.xml", 400, "text"},
    {"xml/screens/common/dialog.xml", 401, "text"},
    {"xml/screens/comics/comics.xml", 100, "button"},
    {"xml/screens/comics/comics.xml", 300, "container"},
    {"xml/screens/comics/comics.xml", 400, "text"},
    {"xml/screens/common/select_pack.xml", 100, "button"},
    {"xml/screens/common/select_pack.xml", 101, "button"},
    {"xml/screens/common/select_pack.xml", 102, "button"},
    {"xml/screens/common/select_level.xml", 100, "button"},
    {"xml/screens/common/select_level.xml", 101, "button"},
    {"xml/screens/common/select_level.xml", 102, "button"},
    {"xml/screens/title/players.xml", 100, "button"},
    {"xml/screens/title/players.xml", 101, "button"},
    {"xml/screens/title/players.xml", 102, "button"},
    {"xml/screens/title/players.xml", 103, "button"},
    // Entries take their own input handler, which would replace a button's.
    {"xml/screens/title/players.xml", 400, "image"},
    {"xml/screens/title/players.xml", 401, "image"},
    {"xml/screens/title/players.xml", 402, "image"},
    {"xml/screens/title/players.xml", 403, "image"},
    {"xml/screens/title/players.xml", 404, "image"},
    {"xml/screens/title/players.xml", 405, "image"},
    {"xml/screens/title/players.xml", 406, "image"},
    {"xml/screens/title/window_add_player.xml", 400, "text"},
    {"xml/screens/title/window_add_player.xml", 401, "input_text"},
    {"xml/screens/title/window_add_player.xml", 100, "button"},
    {"xml/screens/title/window_add_player.xml", 101, "button"},
    {"xml/screens/title/game_mode.xml", 100, "button"},
    {"xml/screens/title/game_mode.xml", 101, "button"},
    {"xml/screens/common/options.xml", 100, "button"},
    {"xml/screens/common/options.xml", 101, "button"},
    {"xml/screens/common/options.xml", 200, "slider"},
    {"xml/screens/common/options.xml", 201, "slider"},
    {"xml/screens/common/options.xml", 300, "checkbox"},
    {"xml/screens/common/options.xml", 301, "checkbox"},
    {"xml/screens/common/options.xml", 400, "container"},
    {"xml/screens/nonograms/options.xml", 100, "button"},
    {"xml/screens/nonograms/options.xml", 101, "button"},
    {"xml/screens/nonograms/options.xml", 200, "slider"},
    {"xml/screens/nonograms/options.xml", 201, "slider"},
    {"xml/screens/nonograms/options.xml", 300, "checkbox"},
    {"xml/screens/nonograms/options.xml", 301, "checkbox"},
    {"xml/screens/nonograms/options.xml", 400, "container"},
    {"xml/screens/common/credits.xml", 300, "container"},
    {"xml/screens/common/credits.xml", 400, "button"},
    {"xml/screens/title/trophies.xml", 100, "button"},
    {"xml/screens/title/trophies.xml", 101, "button"},
    {"xml/screens/title/trophies.xml", 102, "button"},
    {"xml/screens/title/trophies.xml", 103, "button"},
    {"xml/screens/title/trophies.xml", 104, "button"},
    {"xml/screens/title/trophies.xml", 400, "text"},
    {"xml/screens/common/trophy.xml", 100, "button"},
    {"xml/screens/common/trophy.xml", 200, "image"},
    {"xml/screens/common/trophy.xml", 400, "text"},
    {"xml/screens/common/trophy.xml", 401, "text"},
    {"xml/screens/preloader/preloader.xml", 100, "slider"},
    {"xml/screens/preloader/preloader.xml", 101, "text"},
    {"xml/screens/preloader/preloader.xml", 200, "image"},
    {"xml/screens/title/title.xml", 100, "button"},
    {"xml/screens/title/title.xml", 102, "button"},
    {"xml/screens/title/title.xml", 103, "button"},
    {"xml/screens/title/title.xml", 104, "button"},
    {"xml/screens/title/title.xml", 105, "text_button"},
    {"xml/screens/title/title.xml", 200, "image"},
    {"xml/screens/title/title.xml", 400, "text"},
    {"xml/screens/nonograms/title.xml", 100, "button"},
    {"xml/screens/nonograms/title.xml", 102, "button"},
    {"xml/screens/nonograms/title.xml", 103, "button"},
    {"xml/screens/nonograms/title.xml", 104, "button"},
    {"xml/screens/nonograms/title.xml", 105, "text_button"},
    {"xml/screens/nonograms/title.xml", 200, "image"},
    {"xml/screens/nonograms/title.xml", 400, "text"},
    {"xml/screens/nonograms/nonograms.xml", 100, "button"},
    {"xml/screens/nonograms/nonograms.xml", 101, "button"},
    {"xml/screens/nonograms/nonograms.xml", 110, "button"},
    {"xml/screens/nonograms/nonograms.xml", 111, "button"},
    {"xml/screens/nonograms/nonograms.xml", 112, "button"},
    {"xml/screens/nonograms/nonograms.xml", 200, "image"},
    {"xml/screens/nonograms/nonograms.xml", 201, "image"},
    {"xml/screens/nonograms/nonograms.xml", 202, "image"},
    {"xml/screens/nonograms/nonograms.xml", 204, "image"},
    {"xml/screens/nonograms/nonograms.xml", 205, "image"},
    {"xml/screens/nonograms/nonograms.xml", 301, "container"},
    {"xml/screens/nonograms/nonograms.xml", 302, "container"},
    {"xml/screens/nonograms/nonograms.xml", 303, "container"},
    {"xml/screens/nonograms/nonograms.xml", 310, "container"},
    {"xml/screens/nonograms/nonograms.xml", 311, "container"},
    {"xml/screens/nonograms/nonograms.xml", 312, "container"},
    {"xml/screens/nonograms/nonograms.xml", 400, "image"},
    {"xml/screens/nonograms/nonograms.xml", 401, "image"},
    {"xml/screens/nonograms/nonograms.xml", 402, "image"},
    {"xml/screens/nonograms/nonograms.xml", 403, "image"},
    {"xml/screens/nonograms/nonograms.xml", 404, "image"},
    {"xml/screens/nonograms/nonograms.xml", 405, "image"},
    {"xml/screens/nonograms/nonograms.xml", 406, "text"},
    {"xml/screens/nonograms/pause.xml", 100, "button"},
    {"xml/screens/nonograms/pause.xml", 101, "button"},
    {"xml/screens/nonograms/pause.xml", 102, "button"},
    {"xml/screens/nonograms/pause.xml", 103, "button"},
    {"xml/screens/nonograms/pause.xml", 104, "button"},
    {"xml/screens/nonograms/win.xml", 100, "button"},
    {"xml/screens/nonograms/win.xml", 101, "button"},
    {"xml/screens/nonograms/win.xml", 102, "button"},
    {"xml/screens/nonograms/win.xml", 450, "text"},
    {"xml/screens/nonograms/win.xml", 999, "image"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 100, "button"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 101, "button"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 102, "checkbox"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 103, "checkbox"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 200, "container"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 400, "input_text"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 401, "text"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 402, "text"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 403, "text"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 404, "text"},
    {"xml/screens/mahjong/editor/test_level_window.xml", 405, "text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 401, "text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 402, "text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 403, "text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 404, "text"},
    // The holder and the mark picker's opener are hit-tested by the toolbar, so neither is a button.
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 101, "container"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 200, "image"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 405, "input_text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 406, "input_text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 407, "input_text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 408, "input_text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 409, "input_text"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 201, "button"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 202, "button"},
    {"xml/screens/mahjong/editor/panel_toolbar.xml", 203, "button"},
};

// Window screens: the root is read into a window that starts hidden and disabled.
const char* const WINDOW_SCREENS[] = {
    "xml/screens/common/dialog.xml",           "xml/screens/common/select_pack.xml",
    "xml/screens/common/select_level.xml",     "xml/screens/title/players.xml",
    "xml/screens/title/window_add_player.xml", "xml/screens/title/game_mode.xml",
    "xml/screens/common/options.xml",          "xml/screens/common/credits.xml",
    "xml/screens/nonograms/options.xml",       "xml/screens/title/trophies.xml",
    "xml/screens/nonograms/pause.xml",         "xml/screens/nonograms/win.xml"};

// Screens that are absent are collected and the test skips only after checking all present ones,
// naming the first missing screen in sorted order.
TEST(ResourceCheck, EveryTagTheCodeTakesHasItsType)
{
    std::set<std::string> missing;
    for (const STypedTag& typed : TYPED_TAGS)
    {
        pugi::xml_document doc;
        if (!fs::is_regular_file(RESOURCES / typed.screen))
        {
            missing.insert(typed.screen);
            continue;
        }
        ASSERT_TRUE(doc.load_file((RESOURCES / typed.screen).c_str())) << typed.screen;
        // The search starts below the root element, so the root itself never matches.
        const pugi::xml_node found = FindByTag(doc.document_element(), typed.tag);
        // ASSERT stops the test at the first tag not found, leaving later entries unchecked.
        ASSERT_TRUE(found) << typed.screen << " has no tag " << typed.tag;
        EXPECT_STREQ(found.attribute("type").as_string(), typed.type) << typed.screen << " tag " << typed.tag;
    }
    if (!missing.empty())
    {
        GTEST_SKIP() << "not landed yet: " << *missing.begin() << (missing.size() > 1 ? " and others" : "");
    }
}

// GTEST_SKIP returns from the test, so the first absent window also leaves every later window in
// the list unchecked.
TEST(ResourceCheck, EveryWindowRootIsModalAndStartsHidden)
{
    for (const char* screen : WINDOW_SCREENS)
    {
        if (!fs::is_regular_file(RESOURCES / screen))
        {
            GTEST_SKIP() << screen << " has not landed yet";
        }
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / screen).c_str())) << screen;
        const pugi::xml_node root = doc.document_element();
        // Read with a default of false, so a window that does not say it lets clicks through.
        EXPECT_TRUE(IsListFlag(root.attribute("is_modal").as_string())) << screen;
        // Either would make the hidden window visible or keep it from taking input.
        EXPECT_FALSE(root.attribute("color")) << screen;
        EXPECT_FALSE(root.attribute("disable")) << screen;
    }
}

// A modal window; the won count is written after every run, also when the results group stays hidden; the
// count field takes no more digits than the tester plays.
TEST(ResourceCheck, TheTestWindowShowsItsCountOutsideTheResultsAndTakesFewDigits)
{
    const char* const screen = "xml/screens/mahjong/editor/test_level_window.xml";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / screen).c_str()));
    const pugi::xml_node root = doc.document_element();
    EXPECT_TRUE(IsListFlag(root.attribute("is_modal").as_string()));
    EXPECT_FALSE(root.attribute("color"));
    EXPECT_FALSE(root.attribute("disable"));
    // Tag 200 is the group that must start hidden, and tag 401 must not lie anywhere inside it, so
    // hiding the group cannot hide 401.
    const pugi::xml_node group = FindByTag(root, 200);
    ASSERT_TRUE(group);
    EXPECT_TRUE(IsListFlag(group.attribute("hide").as_string()));
    EXPECT_FALSE(FindByTag(group, 401));
    const pugi::xml_node field = FindByTag(root, 400);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field.attribute("font"));
    // The field takes digits only, and max_symbols of 1 to 5 keeps its value at most 99999, well
    // within an int.
    EXPECT_STREQ(field.attribute("mask").as_string(), "0123456789");
    EXPECT_GE(field.attribute("max_symbols").as_int(), 1);
    EXPECT_LE(field.attribute("max_symbols").as_int(), 5);
}

// ---- The pack and level choosers ----

// How many of first, first + 1, ... the screen holds without a gap.
int CountRun(const pugi::xml_node& root, int first)
{
    // Searches the whole subtree for each tag in turn: 110, 111 and 112 present with 113 absent
    // give 3, even if 114 exists.
    int count = 0;
    while (FindByTag(root, first + count))
    {
        ++count;
    }
    return count;
}

void CountTags(const pugi::xml_node& node, std::map<int, int>& counts)
{
    for (pugi::xml_node child : node.children("object"))
    {
        // Untagged objects count under -1; the node itself is not counted, only its descendants.
        ++counts[child.attribute("tag").as_int(-1)];
        CountTags(child, counts);
    }
}

pugi::xml_node DirectChild(const pugi::xml_node& parent, int tag)
{
    // Only immediate object children, in file order and without layer sorting; a null parent has
    // no children and yields a null node.
    for (pugi::xml_node child : parent.children("object"))
    {
        if (child.attribute("tag").as_int(-1) == tag)
        {
            return child;
        }
    }
    return pugi::xml_node();
}

// Entries are areas with the code's input handler (never buttons), pages are markers with their panels.
void ExpectChooserShape(const pugi::xml_node& root, const char* screen, int entries)
{
    EXPECT_FALSE(root.attribute("esc")) << screen << ": read after Esc is turned off, it would turn it on";
    // The slots must run from 110 without a gap, and 110 + entries must be absent, so the screen
    // holds no slot beyond the count.
    EXPECT_EQ(CountRun(root, 110), entries) << screen;
    EXPECT_FALSE(FindByTag(root, 110 + entries)) << screen;
    for (int k = 0; k < entries; ++k)
    {
        // Each slot k needs three images, 110 + k, 1000 + k and 1100 + k, searched across the
        // whole screen.
        for (const int tag : {110 + k, 1000 + k, 1100 + k})
        {
            const pugi::xml_node found = FindByTag(root, tag);
            ASSERT_TRUE(found) << screen << " tag " << tag;
            EXPECT_STREQ(found.attribute("type").as_string(), "image") << screen << " tag " << tag;
        }
    }
    // Pages run from 250 without a gap; each needs a button at 250 + n and a panel at 300 + n.
    const int pages = CountRun(root, 250);
    ASSERT_GE(pages, 1) << screen;
    for (int n = 0; n < pages; ++n)
    {
        EXPECT_STREQ(FindByTag(root, 250 + n).attribute("type").as_string(), "button") << screen;
        EXPECT_TRUE(FindByTag(root, 300 + n)) << screen << " has no panel " << 300 + n;
    }
    // 20 entries on 2 pages pass with 10 each, while 20 on 3 pages fail; the assertion above keeps
    // pages from being 0 here.
    EXPECT_EQ(entries % pages, 0) << screen << ": every page holds as many entries";
}

TEST(ResourceCheck, TheChoosersHoldEveryPackAndEveryLevelOfAPack)
{
    const fs::path packScreen = RESOURCES / "xml/screens/common/select_pack.xml";
    const fs::path levelScreen = RESOURCES / "xml/screens/common/select_level.xml";
    if (!fs::is_regular_file(packScreen) || !fs::is_regular_file(levelScreen))
    {
        GTEST_SKIP() << "the choosers have not landed yet";
    }
    int packs = 0;
    // Packs are counted as the consecutive folders xml/levels/1, 2, and so on; a gap stops the
    // count, so folders after it are ignored.
    while (fs::is_directory(RESOURCES / "xml/levels" / std::to_string(packs + 1)))
    {
        ++packs;
    }
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((RESOURCES / "xml/config.xml").c_str()));
    // 20 holds when the shared configuration has no levels_in_pack element; an element without a
    // value reads 0, and the last matching element wins.
    int levelsInPack = 20;
    for (pugi::xml_node element : config.document_element().children("element"))
    {
        if (std::string(element.attribute("id").as_string()) == "levels_in_pack")
        {
            levelsInPack = element.attribute("value").as_int(0);
        }
    }

    pugi::xml_document pack;
    ASSERT_TRUE(pack.load_file(packScreen.c_str()));
    ExpectChooserShape(pack.document_element(), "select_pack.xml", packs);
    // k + 1, k + 11 and k + 21 are looked up in the whole window: each once, and nothing else below 31.
    ASSERT_LE(packs, 10);
    std::map<int, int> counts;
    CountTags(pack.document_element(), counts);
    // For tag t, k = (t - 1) % 10 gives the pack: with 6 packs, tags 1 to 6, 11 to 16 and 21 to 26
    // appear once each, and tag 17 gives k = 6, not below 6, so it must be absent.
    for (int tag = 1; tag <= 30; ++tag)
    {
        const int k = (tag - 1) % 10;
        EXPECT_EQ(counts[tag], k < packs ? 1 : 0) << "select_pack.xml tag " << tag;
    }
    for (int k = 0; k < packs; ++k)
    {
        // k + 21 is each pack's text, found anywhere in the window.
        EXPECT_STREQ(FindByTag(pack.document_element(), k + 21).attribute("type").as_string(), "text");
    }

    pugi::xml_document level;
    ASSERT_TRUE(level.load_file(levelScreen.c_str()));
    ExpectChooserShape(level.document_element(), "select_level.xml", levelsInPack);
    for (int k = 0; k < levelsInPack; ++k)
    {
        const pugi::xml_node open = FindByTag(level.document_element(), 1000 + k);
        const pugi::xml_node locked = FindByTag(level.document_element(), 1100 + k);
        // Each open and each locked slot holds a text directly tagged 1, and each open slot also
        // holds direct children tagged 2, 3, 4, 12, 13 and 14.
        EXPECT_STREQ(DirectChild(open, 1).attribute("type").as_string(), "text") << "slot " << k;
        EXPECT_STREQ(DirectChild(locked, 1).attribute("type").as_string(), "text") << "slot " << k;
        for (const int star : {2, 3, 4, 12, 13, 14})
        {
            EXPECT_TRUE(DirectChild(open, star)) << "slot " << k << " star " << star;
        }
    }
}

const char* const PLAYERS_SCREEN = "xml/screens/title/players.xml";
const char* const ADD_PLAYER_SCREEN = "xml/screens/title/window_add_player.xml";

// The glyph ids of a font of xml/fonts.xml; empty when it is not listed.
std::set<int> FontGlyphs(const std::string& name)
{
    pugi::xml_document list;
    std::set<int> glyphs;
    // An unloadable font list, an unlisted name and a descriptor that does not load all give an
    // empty set, which callers take as no font.
    if (!list.load_file((RESOURCES / "xml/fonts.xml").c_str()))
    {
        return glyphs;
    }
    const pugi::xml_node font = list.document_element().find_child_by_attribute("font", "name", name.c_str());
    pugi::xml_document descriptor;
    if (!font || !descriptor.load_file((RESOURCES / font.attribute("descPath").as_string()).c_str()))
    {
        return glyphs;
    }
    for (pugi::xml_node glyph : descriptor.document_element().child("chars").children("char"))
    {
        // A char without an id reads 0, so 0 enters the set.
        glyphs.insert(glyph.attribute("id").as_int());
    }
    return glyphs;
}

// What the name field lets the player type without a mask: digits, Latin, Russian without Ё and the
// Ukrainian І, Ї and Є, in both cases.
std::wstring DefaultNameLetters()
{
    std::wstring letters = L"0123456789";
    // Each lower-case Latin letter is paired with the code 32 below it: a (0x61) gives A (0x41).
    for (wchar_t c = L'a'; c <= L'z'; ++c)
    {
        letters += {c, static_cast<wchar_t>(c - 32)};
    }
    // Cyrillic 0x0430 to 0x044F minus 32 gives 0x0410 to 0x042F; with 10 digits, 52 Latin and 64
    // Cyrillic letters and the six Ukrainian ones, 132 characters in all.
    for (wchar_t c = 0x0430; c <= 0x044F; ++c)
    {
        letters += {c, static_cast<wchar_t>(c - 32)};
    }
    return letters + L"\u0456\u0406\u0457\u0407\u0454\u0404";
}

TEST(ResourceCheck, PlayerEntriesAreClickableWithANameText)
{
    if (!fs::is_regular_file(RESOURCES / PLAYERS_SCREEN))
    {
        GTEST_SKIP() << PLAYERS_SCREEN << " has not landed yet";
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / PLAYERS_SCREEN).c_str()));
    const pugi::xml_node root = doc.document_element();
    // Entries 400 to 406 each must exist, have every ancestor below the root flagged touch, and
    // hold a direct text child tagged 0 whose font has glyphs.
    for (int tag = 400; tag <= 406; ++tag)
    {
        const pugi::xml_node entry = FindByTag(root, tag);
        ASSERT_TRUE(entry) << tag;
        // The window root catches touch; a container between it and the entry would have to say so.
        for (pugi::xml_node up = entry.parent(); up != root; up = up.parent())
        {
            EXPECT_TRUE(IsListFlag(up.attribute("touch").as_string())) << "a parent of entry " << tag;
        }
        // The attribute is compared as text, so only tag="0" matches, not 00.
        const pugi::xml_node name = entry.find_child_by_attribute("object", "tag", "0");
        ASSERT_TRUE(name) << "entry " << tag << " has no direct child with tag 0";
        EXPECT_STREQ(name.attribute("type").as_string(), "text") << tag;
        EXPECT_FALSE(FontGlyphs(name.attribute("font").as_string()).empty()) << "entry " << tag << "'s font";
    }
}

// The splash tests its pictures with the file system, so they are files, never atlas images; ".jpeg" passes
// that test but is no texture type.
TEST(ResourceCheck, TheSplashPicturesAreScreenSizedFilesAndNoJpeg)
{
    // Stems Branch/1 to Branch/5: no .jpeg may exist, each .png must be 1024 x 768 or 1366 x 768,
    // and at least one .jpg or .png must exist; a .jpg is counted without a size check.
    int pictures = 0;
    for (int n = 1; n <= 5; ++n)
    {
        const std::string stem = "Branch/" + std::to_string(n);
        EXPECT_FALSE(fs::exists(RESOURCES / (stem + ".jpeg"))) << stem;
        if (fs::is_regular_file(RESOURCES / (stem + ".jpg")))
        {
            ++pictures;
        }
        if (fs::is_regular_file(RESOURCES / (stem + ".png")))
        {
            const std::pair<uint32_t, uint32_t> size = PngSize(RESOURCES / (stem + ".png"));
            EXPECT_TRUE(size == std::make_pair(1024u, 768u) || size == std::make_pair(1366u, 768u)) << stem;
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 1) << "the studio's picture";
}

TEST(ResourceCheck, ThePreloaderBarHasNoKnobAndItsCoverStartsTransparent)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/screens/preloader/preloader.xml").c_str()));
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node bar = FindByTag(root, 100);
    ASSERT_TRUE(bar);
    // Tag 100 may carry no button attribute.
    EXPECT_FALSE(bar.attribute("button")) << "a knob would make the bar take the pointer";
    const pugi::xml_node cover = DirectChild(root, 200);
    ASSERT_TRUE(cover) << "the cover is looked up among the direct children";
    // The cover must be a direct child tagged 200 whose color starts with #00; a color shorter
    // than three characters comes back whole from substr and fails.
    EXPECT_EQ(std::string(cover.attribute("color").as_string()).substr(0, 3), "#00") << "faded in from 0";
    const std::set<int> glyphs = FontGlyphs(FindByTag(root, 101).attribute("font").as_string());
    // Iterating the std::string skips the terminator, so exactly the eleven characters 0 to 9 and
    // % are looked up by their char codes.
    for (const char c : std::string("0123456789%"))
    {
        EXPECT_TRUE(glyphs.count(c)) << c;
    }
}

// The title takes its buttons from the root's own children, and its cover must lie over all of them.
TEST(ResourceCheck, TheTitleButtonsAreDirectChildrenUnderTheCover)
{
    const fs::path screen = RESOURCES / "xml/screens/title/title.xml";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(screen.c_str()));
    const pugi::xml_node root = doc.document_element();
    for (const int tag : {100, 102, 103, 104, 105})
    {
        const pugi::xml_node button = FindByTag(root, tag);
        ASSERT_TRUE(button) << tag;
        // The parent must be the root itself, so a button wrapped in a container fails even when
        // FindByTag still finds it.
        EXPECT_EQ(button.parent(), root) << "button " << tag << " is nested";
    }
    EXPECT_FALSE(FindByTag(root, 101)) << "101 is no title button";
    // The text button hits on its own box, and its text is a key without "#".
    const pugi::xml_node players = FindByTag(root, 105);
    EXPECT_GT(players.attribute("width").as_float(), 0.0f);
    EXPECT_GT(players.attribute("height").as_float(), 0.0f);
    // A missing text reads as an empty string, whose terminator is not # and passes.
    EXPECT_NE(players.attribute("text").as_string()[0], '#');
    EXPECT_FALSE(FontGlyphs(players.attribute("font").as_string()).empty());
    EXPECT_FALSE(FontGlyphs(FindByTag(root, 400).attribute("font").as_string()).empty()) << "the name's font";
    // Opaque at load, and drawn last: no layer attribute may lift another widget over it.
    const pugi::xml_node cover = root.last_child();
    EXPECT_EQ(cover.attribute("tag").as_int(), 200);
    // empty() is true for a missing attribute, so no color at all passes, as does one starting
    // with #FF.
    EXPECT_TRUE(cover.attribute("color").empty() ||
                std::string(cover.attribute("color").as_string()).rfind("#FF", 0) == 0);
    std::vector<pugi::xml_node> objects;
    CollectObjects(root, objects);
    for (const pugi::xml_node& object : objects)
    {
        EXPECT_TRUE(object.attribute("layer").empty()) << object.attribute("name").as_string();
    }
}

// Every letter the name field takes must show, in the field and in the players list.
TEST(ResourceCheck, TheNameFontsHaveEveryLetterTheNameFieldTakes)
{
    if (!fs::is_regular_file(RESOURCES / ADD_PLAYER_SCREEN) ||
        !fs::is_regular_file(RESOURCES / PLAYERS_SCREEN))
    {
        GTEST_SKIP() << "the players screens have not landed yet";
    }
    pugi::xml_document add;
    ASSERT_TRUE(add.load_file((RESOURCES / ADD_PLAYER_SCREEN).c_str()));
    const pugi::xml_node field = FindByTag(add.document_element(), 401);
    ASSERT_TRUE(field);
    const std::string mask = field.attribute("mask").as_string();
    // A mask starting with # would be a string key, whose letters are not known here, so the test
    // stops.
    ASSERT_TRUE(mask.empty() || mask[0] != '#') << "a mask key is not checked here: " << mask;
    // Without a mask the field takes DefaultNameLetters; a literal mask is widened from UTF-8 by
    // pugi::as_wide, so each Cyrillic letter becomes one wchar_t.
    const std::wstring letters = mask.empty() ? DefaultNameLetters() : pugi::as_wide(mask);

    pugi::xml_document players;
    ASSERT_TRUE(players.load_file((RESOURCES / PLAYERS_SCREEN).c_str()));
    const pugi::xml_node entry = FindByTag(players.document_element(), 400);
    ASSERT_TRUE(entry);
    const std::string entryFont =
        entry.find_child_by_attribute("object", "tag", "0").attribute("font").as_string();
    // Both the field's font and the name font of player entry 400 are checked; each needs a |
    // glyph and every letter the field takes.
    for (const std::string& font : {std::string(field.attribute("font").as_string()), entryFont})
    {
        const std::set<int> glyphs = FontGlyphs(font);
        ASSERT_FALSE(glyphs.empty()) << "no font \"" << font << "\"";
        EXPECT_EQ(glyphs.count('|'), 1u) << font << " has no caret";
        for (const wchar_t c : letters)
        {
            EXPECT_EQ(glyphs.count(static_cast<int>(c)), 1u) << font << " lacks U+" << std::hex << int(c);
        }
    }
}

// ---- Trophies ----

const char* const TROPHIES = "xml/config/trophies.xml";
const char* const TROPHY_LIST_SCREEN = "xml/screens/title/trophies.xml";
// Ids the code drives beyond the listed run 1..K.
const std::set<int> UNLISTED_TROPHIES = {29};

// The number n of "trophy_<n>", or 0 when the id has another form.
int TrophyNumber(const std::string& id)
{
    const std::string prefix = "trophy_";
    // The prefix must match and be followed by something: trophy_ alone and badge_3 give 0.
    if (id.compare(0, prefix.size(), prefix) != 0 || id.size() == prefix.size())
    {
        return 0;
    }
    int number = 0;
    const char* end = id.data() + id.size();
    // from_chars must consume the whole rest and give a positive number: trophy_12 gives 12,
    // trophy_3a stops at a and gives 0, and trophy_0 and trophy_-2 give 0.
    const std::from_chars_result result = std::from_chars(id.data() + prefix.size(), end, number);
    return result.ec == std::errc() && result.ptr == end && number > 0 ? number : 0;
}

// The numbers of the ids in a trophy list; false when it has not landed.
bool ReadTrophyNumbers(std::set<int>& numbers, const std::string& file = TROPHIES)
{
    pugi::xml_document doc;
    // An absent file returns false before loading, so callers can skip; a present file that does
    // not parse is reported but still returns true with no numbers.
    if (!fs::is_regular_file(RESOURCES / file))
    {
        return false;
    }
    EXPECT_TRUE(doc.load_file((RESOURCES / file).c_str())) << file;
    // The trophies are the trophy children of the document's first child, whatever that child is
    // named.
    for (pugi::xml_node trophy : doc.first_child().children("trophy"))
    {
        const std::string id = trophy.attribute("id").as_string();
        const int number = TrophyNumber(id);
        EXPECT_GT(number, 0) << id;
        // An id already reported as malformed (number 0) is not also reported as repeated; a valid
        // number seen twice fails the insertion.
        EXPECT_TRUE(number == 0 || numbers.insert(number).second) << id << " is repeated";
        int need = -1;
        const std::string text = trophy.attribute("need").as_string();
        // need must be a whole non-negative integer with nothing after it: 5 passes, while an
        // empty or absent value, 5x and -1 fail.
        const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), need);
        EXPECT_TRUE(parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && need >= 0)
            << id << " need=\"" << text << "\"";
    }
    return true;
}

// K: trophy_1 ... trophy_K are all defined.
int ListedTrophies(const std::set<int>& numbers)
{
    int listed = 0;
    // Counts up from 1 until a number is missing: {1, 2, 3, 5, 29} gives 3.
    while (numbers.count(listed + 1) == 1)
    {
        ++listed;
    }
    return listed;
}

// The file a path map reads for a resource path: its own when the edition maps it, else the shared one.
std::string MappedPath(const std::string& edition, const std::string& path)
{
    // The edition's map is reread on every call.
    const std::map<std::string, std::string> map = PathMap(edition);
    const auto mapped = map.find(path);
    return mapped == map.end() ? path : mapped->second;
}

// The game an edition plays, from the configuration its path map reads.
std::string EditionGame(const std::string& edition)
{
    // A missing game_type key gives an empty name, which EarnableTrophies treats as a game other
    // than mahjong.
    return ConfigString(MappedPath(edition, "xml/config.xml"), "game_type");
}

// The trophies each game can complete: ids 16 to 18 count pairs with a marked tile, which only mahjong has.
std::set<int> EarnableTrophies(const std::string& game)
{
    std::set<int> ids;
    // mahjong gives ids 1 to 18; any other name gives 1 to 15.
    for (int id = 1; id <= (game == "mahjong" ? 18 : 15); ++id)
    {
        ids.insert(id);
    }
    return ids;
}

// An edition with texts of its own in tools/edition-strings/ reads its own strings file through its path map:
// the shared file with those texts in place, so that a change of the shared file that was not carried over
// (tools/make-edition-strings.sh) shows here.
TEST(ResourceCheck, EveryEditionsOwnStringsAreTheSharedOnesWithItsTextsInPlace)
{
    pugi::xml_document shared;
    ASSERT_TRUE(shared.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const CStringTable sharedTable = ReadStrings(shared.document_element());
    for (const std::string& edition : Editions())
    {
        // Every failure below carries the edition's name.
        SCOPED_TRACE(edition);
        const fs::path own = fs::path(ZEL_SOURCE_DIR) / "tools/edition-strings" / (edition + ".xml");
        const std::string path = MappedPath(edition, "xml/strings.xml");
        // An edition without texts of its own must read the shared strings unmapped.
        if (!fs::is_regular_file(own))
        {
            EXPECT_EQ(path, "xml/strings.xml");
            continue;
        }
        // With texts of its own, the map must send xml/strings.xml to strings.xml in the edition's
        // own folder.
        ASSERT_EQ(path, "xml/editions/" + edition + "/strings.xml");
        pugi::xml_document texts;
        ASSERT_TRUE(texts.load_file(own.c_str()));
        // The expected table is the shared one with each of the edition's keys replaced in every
        // language; each key must already be shared and must have a non-empty text in each
        // language.
        CStringTable expected = sharedTable;
        for (pugi::xml_node string : texts.document_element().children("s"))
        {
            const std::string key = string.attribute("key").as_string();
            for (auto& [language, languageTexts] : expected)
            {
                ASSERT_EQ(languageTexts.count(key), 1u) << key << " is no shared key";
                languageTexts[key] = string.attribute(language.c_str()).as_string();
                EXPECT_FALSE(languageTexts[key].empty()) << key << " (" << language << ")";
            }
        }
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / path).c_str()));
        const CStringTable table = ReadStrings(doc.document_element());
        // Language count, key count per language and every text must all match, so a key added to
        // or dropped from the shared file without a rerun shows here.
        ASSERT_EQ(table.size(), expected.size());
        for (const auto& [language, languageTexts] : expected)
        {
            const auto found = table.find(language);
            ASSERT_NE(found, table.end()) << language;
            EXPECT_EQ(found->second.size(), languageTexts.size())
                << language << ": run tools/make-edition-strings.sh";
            for (const auto& [key, text] : languageTexts)
            {
                const auto at = found->second.find(key);
                EXPECT_TRUE(at != found->second.end() && at->second == text)
                    << key << " (" << language << "): run tools/make-edition-strings.sh";
            }
        }
    }
}

TEST(ResourceCheck, EveryEditionsTrophyListIsContiguousAndHoldsWhatItsGameCanEarn)
{
    for (const std::string& edition : Editions())
    {
        SCOPED_TRACE(edition);
        // Each edition reads its trophy list through its own map.
        const std::string file = MappedPath(edition, TROPHIES);
        std::set<int> numbers;
        if (!ReadTrophyNumbers(numbers, file))
        {
            // The first edition without a list skips the whole test, later editions included.
            GTEST_SKIP() << file << " has not landed yet";
        }
        // The list window shows trophy_1 ... trophy_K by number; anything after a gap is never listed.
        const int listed = ListedTrophies(numbers);
        EXPECT_GT(listed, 0);
        for (const int number : numbers)
        {
            EXPECT_TRUE(number <= listed || UNLISTED_TROPHIES.count(number) == 1)
                << "trophy_" << number << " is past the gap after trophy_" << listed;
        }
        // An id the code drives but the list lacks is added with need 0, so it is done at once.
        for (const int number : UNLISTED_TROPHIES)
        {
            EXPECT_EQ(numbers.count(number), 1u) << "trophy_" << number;
        }
        // Listed trophies a game cannot earn would stand unwon in its window for ever.
        const std::set<int> earnable = EarnableTrophies(EditionGame(edition));
        for (int number = 1; number <= listed; ++number)
        {
            // Every listed number must be earnable: a nonograms list running up to trophy_16
            // fails, since 16 is above 15.
            EXPECT_EQ(earnable.count(number), 1u) << "trophy_" << number << " cannot be won in this game";
        }
        // The window holds an item for each listed trophy; the code hides the items of ids a game lacks.
        pugi::xml_document screen;
        ASSERT_TRUE(screen.load_file((RESOURCES / MappedPath(edition, TROPHY_LIST_SCREEN)).c_str()));
        int items = 0;
        // Items 1000, 1001 and on are counted while they run without a gap; the window may hold
        // more items than listed trophies.
        while (FindByTag(screen.document_element(), 1000 + items))
        {
            ++items;
        }
        EXPECT_GE(items, listed);
    }
}

TEST(ResourceCheck, TheTrophyListHasItsOwnTagsFirstAndItemsOfItsShape)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / TROPHY_LIST_SCREEN).c_str()));
    const pugi::xml_node root = doc.document_element();
    // The items repeat 100 and 101: the window's own widgets must be the ones found first.
    for (const int tag : {100, 101, 102, 103, 104, 400})
    {
        const pugi::xml_node found = FindByTag(root, tag);
        ASSERT_TRUE(found) << tag;
        // Each of these tags must be found first as a direct child of the root.
        EXPECT_EQ(found.parent(), root) << tag;
    }
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_file((RESOURCES / "xml/strings.xml").c_str()));
    // The header's text is a # key; substr(1) drops the # to give the key resolved below.
    const std::string headerKey = std::string(FindByTag(root, 400).attribute("text").as_string()).substr(1);
    for (const auto& [language, texts] : ReadStrings(strings.document_element()))
    {
        const std::string header = Resolve(texts, headerKey);
        // Both placeholders must appear in the resolved header of every language.
        EXPECT_NE(header.find("%s"), std::string::npos) << language;
        EXPECT_NE(header.find("%v"), std::string::npos) << language;
    }
    const std::pair<int, const char*> parts[] = {
        {100, "text"}, {101, "text"}, {1, "image"}, {2, "image"}, {3, "text"}};
    // Items run from 1000 until a tag is missing; each needs direct children 100, 101 and 3 as
    // texts and 1 and 2 as images.
    for (int k = 0; const pugi::xml_node item = FindByTag(root, 1000 + k); ++k)
    {
        for (const auto& [tag, type] : parts)
        {
            EXPECT_STREQ(DirectChild(item, tag).attribute("type").as_string(), type)
                << "item " << k << " tag " << tag;
        }
    }
    // Pages run from 250 without a gap, each with a panel at 300 + n anywhere in the window.
    const int pages = CountRun(root, 250);
    EXPECT_GT(pages, 0);
    for (int n = 0; n < pages; ++n)
    {
        EXPECT_TRUE(FindByTag(root, 300 + n)) << "panel " << n;
    }
}

TEST(ResourceCheck, TheTrophyPopupLetsTheLevelGoOnBeneathIt)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/screens/common/trophy.xml").c_str()));
    const pugi::xml_node root = doc.document_element();
    // Unlike the window screens, the trophy popup's root must not be modal and carries neither
    // color nor disable.
    EXPECT_FALSE(IsListFlag(root.attribute("is_modal").as_string()));
    EXPECT_FALSE(root.attribute("color"));
    EXPECT_FALSE(root.attribute("disable"));
}

TEST(ResourceCheck, TheTrophyWindowHasOneItemPerListedTrophy)
{
    // Only the shared list and the shared window are read here, and the items must equal the
    // listed trophies exactly, not merely cover them.
    std::set<int> numbers;
    if (!ReadTrophyNumbers(numbers))
    {
        GTEST_SKIP() << TROPHIES << " has not landed yet";
    }
    const int listed = ListedTrophies(numbers);
    if (!fs::is_regular_file(RESOURCES / TROPHY_LIST_SCREEN))
    {
        GTEST_SKIP() << TROPHY_LIST_SCREEN << " has not landed yet";
    }
    pugi::xml_document screen;
    ASSERT_TRUE(screen.load_file((RESOURCES / TROPHY_LIST_SCREEN).c_str()));
    int items = 0;
    while (FindByTag(screen.document_element(), 1000 + items))
    {
        ++items;
    }
    EXPECT_EQ(items, listed) << TROPHY_LIST_SCREEN << " items 1000+k against the trophies listed";
}

TEST(ResourceCheck, EveryTrophyHasItsTitleAndDescription)
{
    std::set<int> numbers;
    // The numbers are the union of every edition's list; an edition without a list adds none, and
    // the test skips only when no edition has any.
    for (const std::string& edition : Editions())
    {
        std::set<int> own;
        ReadTrophyNumbers(own, MappedPath(edition, TROPHIES));
        numbers.insert(own.begin(), own.end());
    }
    if (numbers.empty())
    {
        GTEST_SKIP() << TROPHIES << " has not landed yet";
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    for (const auto& [language, texts] : ReadStrings(doc.document_element()))
    {
        for (const int number : numbers)
        {
            for (const char* part : {"_title", "_description"})
            {
                const std::string key = "trophy_" + std::to_string(number) + part;
                EXPECT_FALSE(Resolve(texts, key).empty()) << key << " (" << language << ")";
            }
        }
    }
}

TEST(ResourceCheck, EveryStringKeyAScreenShowsIsInTheStrings)
{
    const std::vector<std::string> screens = Screens();
    if (screens.empty())
    {
        GTEST_SKIP() << "no screen in Resources/xml/screens/ yet";
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const CStringTable table = ReadStrings(doc.document_element());
    for (const std::string& screen : screens)
    {
        pugi::xml_document screenDoc;
        ASSERT_TRUE(screenDoc.load_file((RESOURCES / screen).c_str())) << screen;
        std::vector<pugi::xml_node> objects;
        for (pugi::xml_node top : screenDoc.children())
        {
            CollectObjects(top, objects);
        }
        for (const pugi::xml_node& object : objects)
        {
            const std::string type = object.attribute("type").as_string();
            const std::string text = object.attribute("text").as_string();
            // A text shows a key when it starts with "#"; a text button's text is always a key.
            std::string key;
            // A text of only # gives no key and is skipped, as is a text_button with an empty
            // text.
            if (type == "text" && text.size() > 1 && text[0] == '#')
            {
                key = text.substr(1);
            }
            else if (type == "text_button")
            {
                key = text;
            }
            if (key.empty())
            {
                continue;
            }
            // Every key must resolve in every language of the shared strings file.
            for (const auto& [language, texts] : table)
            {
                EXPECT_FALSE(Resolve(texts, key).empty())
                    << screen << " " << type << " " << object.attribute("tag").as_string("-1") << ": " << key
                    << " (" << language << ")";
            }
        }
    }
}

// ---- Mahjong tile sets, pack backgrounds and the cover ----

// Both sets are needed: profiles start with set 1, the level editor draws with set 2.
const int TILE_SETS[] = {1, 2};

const char* const OPTIONS_SCREENS[] = {"xml/screens/common/options.xml", "xml/screens/nonograms/options.xml"};

TEST(ResourceCheck, TheOptionsSlidersHaveKnobsAndTheTileSetsArePicturesOfShippedSets)
{
    for (const char* screen : OPTIONS_SCREENS)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / screen).c_str())) << screen;
        for (const int tag : {200, 201})
        {
            // Without a knob a slider takes no input.
            EXPECT_FALSE(
                std::string(FindByTag(doc.document_element(), tag).attribute("button").as_string()).empty())
                << screen << " " << tag;
        }
        // Container 400 holds the tile-set pictures; when it has any child object, it must be
        // flagged touch.
        const pugi::xml_node sets = FindByTag(doc.document_element(), 400);
        ASSERT_TRUE(sets) << screen;
        if (sets.child("object"))
        {
            EXPECT_TRUE(IsListFlag(sets.attribute("touch").as_string())) << screen;
        }
        for (pugi::xml_node set : sets.children("object"))
        {
            // Code gives each its own input handler, which would replace a button's.
            EXPECT_STREQ(set.attribute("type").as_string(), "image") << screen;
            const int number = set.attribute("tag").as_int(-1);
            // Each picture's tag is its tile-set number and must be in TILE_SETS; an untagged
            // child reads -1 and fails.
            EXPECT_NE(std::find(std::begin(TILE_SETS), std::end(TILE_SETS), number), std::end(TILE_SETS))
                << screen << " offers tile set " << number;
        }
    }
    // The nonograms edition must map the shared options screen to its own; operator[] gives an
    // empty string when the map lacks the path, which fails the comparison.
    EXPECT_EQ(PathMap("nonograms")["xml/screens/common/options.xml"], "xml/screens/nonograms/options.xml");
}

TEST(ResourceCheck, TheCreditsScrollEveryLineAndKeepTheCloseButtonOutside)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/screens/common/credits.xml").c_str()));
    const pugi::xml_node content = FindByTag(doc.document_element(), 300);
    ASSERT_TRUE(content);
    // Close button 400 must not lie anywhere inside the scrolled content 300.
    EXPECT_FALSE(FindByTag(content, 400)) << "the close button would scroll away";
    int below = 0;
    for (pugi::xml_node line : content.children("object"))
    {
        // Counts the content lines whose y is above 0; at least one is required.
        below += line.attribute("y").as_float() > 0.0f;
        // Only a text that may wrap measures its height, which the scroll's length needs.
        if (std::string(line.attribute("type").as_string()) == "text")
        {
            EXPECT_TRUE(line.attribute("max_width")) << line.attribute("name").as_string();
        }
    }
    EXPECT_GT(below, 0);
}
// The pictures a tile stacks in one box: the bone kinds and every overlay drawn over a whole tile.
const char* const TILE_BOXES[] = {"bone_gold", "bone_silver",  "bone_normal",
                                  "shadow",    "active_light", "hint"};
const int PACKS_WITH_BACKGROUNDS[] = {1, 2, 3, 4, 5, 6};
const char* const MAHJONG_COVER = "images/game/cover.png";

// Every file name of a tile set, without the folder: faces 1-43, marks 1-6 and the boxes.
std::vector<std::string> TileSetNames()
{
    // 43 faces, 6 marks and 6 boxes give the 55 names asserted below.
    std::vector<std::string> names;
    for (int suit = 1; suit <= 43; ++suit)
    {
        names.push_back(std::to_string(suit) + ".png");
    }
    for (int mark = 1; mark <= 6; ++mark)
    {
        names.push_back("mark_" + std::to_string(mark) + ".png");
    }
    for (const char* box : TILE_BOXES)
    {
        names.push_back(std::string(box) + ".png");
    }
    return names;
}

// The untrimmed size of an image as a widget sees it: its atlas box, else the PNG file's own size.
std::pair<uint32_t, uint32_t> ImageBoxSize(const std::string& id)
{
    // Only the ZELTexturePacker form is searched, atlases in sorted order, and the first matching
    // image's untrimmed box is returned; images of a plain-form atlas fall back to the PNG file.
    for (const std::string& description : AtlasDescriptions())
    {
        pugi::xml_document doc;
        doc.load_file((RESOURCES / description).c_str());
        for (pugi::xml_node texture : doc.child("ZELTexturePacker").children("texture"))
        {
            const pugi::xml_node image =
                texture.child("images").find_child_by_attribute("image", "id", id.c_str());
            if (image)
            {
                return {image.attribute("bwidth").as_uint(), image.attribute("bheight").as_uint()};
            }
        }
    }
    // An id that is neither a packed image nor a PNG file gives (0, 0).
    return PngSize(RESOURCES / id);
}

// Decodes a shipped picture the way the texture loader does; (0, 0) when it does not decode.
std::pair<uint32_t, uint32_t> DecodedSize(const std::string& path)
{
    const std::string bytes = ReadFile(RESOURCES / path);
    ZEL::SDecodedImage image;
    // An empty read covers a missing file; it and a decoding failure both give (0, 0), which the
    // size checks then report.
    if (bytes.empty() ||
        !ZEL::DecodeImageFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
    {
        return {0, 0};
    }
    return {image.width, image.height};
}

TEST(ResourceCheck, EveryTileSetHoldsAllItsFiftyFiveImages)
{
    const std::set<std::string> atlasIds = AtlasIds();
    const std::vector<std::string> names = TileSetNames();
    ASSERT_EQ(names.size(), 55u);
    for (const int set : TILE_SETS)
    {
        for (const std::string& name : names)
        {
            const std::string id = "images/game/tiles/" + std::to_string(set) + "/" + name;
            // Each of the 55 names in both sets must be an atlas id or a regular file.
            EXPECT_TRUE(atlasIds.count(id) == 1 || fs::is_regular_file(RESOURCES / id))
                << id << " is neither an atlas image nor a file";
        }
    }
}

TEST(ResourceCheck, TheBonesAndOverlaysOfATileSetShareOneSize)
{
    for (const int set : TILE_SETS)
    {
        const std::string folder = "images/game/tiles/" + std::to_string(set) + "/";
        // bone_silver sets the reference size for its set.
        const std::pair<uint32_t, uint32_t> bone = ImageBoxSize(folder + "bone_silver.png");
        // The tile takes its size from the bone; the faces are drawn inside it.
        EXPECT_GT(bone.first, 0u) << folder;
        EXPECT_GT(bone.second, 0u) << folder;
        for (const char* box : TILE_BOXES)
        {
            // Every box must equal bone_silver's size exactly, bone_silver itself included.
            EXPECT_EQ(ImageBoxSize(folder + box + ".png"), bone) << folder << box;
        }
        for (const std::string& name : TileSetNames())
        {
            // Each of the 55 names must be non-empty and no larger than the bone in either
            // direction.
            const std::pair<uint32_t, uint32_t> face = ImageBoxSize(folder + name);
            EXPECT_TRUE(face.first > 0 && face.first <= bone.first && face.second > 0 &&
                        face.second <= bone.second)
                << folder << name << " is " << face.first << " x " << face.second;
        }
    }
}

TEST(ResourceCheck, EveryPackBackgroundAndTheCoverFillAWideScreen)
{
    std::vector<std::string> pictures;
    for (const int pack : PACKS_WITH_BACKGROUNDS)
    {
        pictures.push_back("images/game/backgrounds/" + std::to_string(pack) + ".jpg");
    }
    pictures.push_back(MAHJONG_COVER);
    pictures.push_back("images/title/background.jpg");
    for (const std::string& path : pictures)
    {
        // Shown at their pixel size and centred, so anything smaller leaves the edges of a wide window bare.
        const std::pair<uint32_t, uint32_t> size = DecodedSize(path);
        // 1366 x 768 is the minimum for every pack background, the cover and the title background
        // alike.
        EXPECT_GE(size.first, 1366u) << path << " (0 when missing or undecodable)";
        EXPECT_GE(size.second, 768u) << path;
    }
}

// The software cursor stands in for the system pointer only with a picture of its own, a real file.
TEST(ResourceCheck, TheCursorIsARealPicture)
{
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / "images/cursor.png"));
    const std::pair<uint32_t, uint32_t> size = DecodedSize("images/cursor.png");
    EXPECT_GT(size.first, 0u) << "missing or undecodable";
    EXPECT_GT(size.second, 0u);
}

TEST(ResourceCheck, TheEditorPicturesMatchTheCellsTheEditorHitTests)
{
    struct SPicture
    {
        const char* path;
        uint32_t width;
        uint32_t height;
    };
    // The pickers' cells are 51 x 70 (nine columns, five rows) and 50 x 70 (three columns, two rows).
    const SPicture pictures[] = {{"images/mahjong/editor/tile_back.png", 800, 700},
                                 {"images/mahjong/editor/tile_choose_window.png", 459, 350},
                                 {"images/mahjong/editor/mark_choose_window.png", 150, 140}};
    // Sizes must match exactly: 9 cells of 51 give 459 and 5 rows of 70 give 350; 3 cells of 50
    // give 150 and 2 rows of 70 give 140.
    for (const SPicture& picture : pictures)
    {
        EXPECT_EQ(DecodedSize(picture.path), std::make_pair(picture.width, picture.height)) << picture.path;
    }
}

TEST(ResourceCheck, TheEditorFieldsTakeOnlyShortDigitStrings)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/screens/mahjong/editor/panel_toolbar.xml").c_str()));
    for (int tag = 405; tag <= 409; ++tag)
    {
        const pugi::xml_node field = FindByTag(doc.document_element(), tag);
        ASSERT_TRUE(field) << tag;
        EXPECT_STREQ(field.attribute("mask").as_string(), "0123456789") << tag;
        // Five digits and a sign still fit an int; the fields are read as ints.
        const int symbols = field.attribute("max_symbols").as_int(0);
        EXPECT_GE(symbols, 1) << tag;
        EXPECT_LE(symbols, 5) << tag;
    }
}

// ---- The nonograms game ----

// Files the nonograms game reads by a fixed name.
const char* const NONOGRAMS_FILES[] = {
    "xml/screens/nonograms/nonograms.xml",
    "xml/screens/nonograms/pause.xml",
    "xml/screens/nonograms/win.xml",
    "xml/screens/nonograms/tutorial_arrows.xml",
    "xml/templates/nonogram_label.xml",
    "xml/templates/nonogram_label_side.xml",
    "xml/templates/nonogram_label_closer_v.xml",
    "xml/templates/nonogram_label_closer_h.xml",
    "xml/effects/nonograms_fly_emmiter.xml",
};

// Pictures the nonograms game sets by a fixed name; an atlas image or a file.
const char* const NONOGRAMS_IMAGES[] = {
    "images/nonograms/game/tiles/right.png",  "images/nonograms/game/tiles/line_marker.png",
    "images/nonograms/game/tiles/cursor.png", "images/nonograms/game/tiles/wrong.png",
    "images/nonograms/game/tiles/empty.png",  "images/nonograms/game/tiles/tutorial_cell.png",
    "images/nonograms/tutorial_arrow.png",    "images/hud/stars_win_relaxed.png",
    "images/hud/stars_win_relaxed_2.png",     "images/hud/stars_win_relaxed_1.png",
};

TEST(ResourceCheck, TheNonogramsFilesAndPicturesTheCodeNamesAreShipped)
{
    for (const char* file : NONOGRAMS_FILES)
    {
        ExpectShipped(file, "the nonograms game");
        pugi::xml_document doc;
        // Each fixed file must also parse as XML.
        EXPECT_TRUE(doc.load_file((RESOURCES / file).c_str())) << file;
    }
    const std::set<std::string> atlasIds = AtlasIds();
    for (const char* image : NONOGRAMS_IMAGES)
    {
        EXPECT_TRUE(atlasIds.count(image) == 1 || fs::is_regular_file(RESOURCES / image))
            << image << " is neither an atlas image nor a file";
    }
    // Every particle shows the whole texture, which an atlas image is not.
    pugi::xml_document effect;
    ASSERT_TRUE(effect.load_file((RESOURCES / "xml/effects/nonograms_fly_emmiter.xml").c_str()));
    const std::string texture = effect.document_element().attribute("texture").as_string();
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / texture)) << texture;
    // The effect's texture must be a regular file and must not also be an atlas id.
    EXPECT_EQ(atlasIds.count(texture), 0u) << texture;
    // The hint's burst takes half the pool.
    EXPECT_GE(effect.document_element().attribute("count").as_int(), 2);
}

TEST(ResourceCheck, TheTutorialArrowsHaveAStepNumberAndAtMostFiveArrowsOfWholeNumbers)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/screens/nonograms/tutorial_arrows.xml").c_str()));
    const pugi::xml_node list = doc.child("arrows_list");
    ASSERT_TRUE(list) << "the reader takes the element arrows_list under the document";
    const std::set<std::string> anchors = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                           "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    std::set<int> steps;
    // Every child element of arrows_list is read as a step, whatever its name.
    for (pugi::xml_node step : list.children())
    {
        const int id = step.attribute("id").as_int(-1);
        // Ids run from 0 to 23; a missing or non-numeric id reads -1 and fails.
        EXPECT_TRUE(id >= 0 && id <= 23) << "step " << step.attribute("id").as_string();
        EXPECT_TRUE(steps.insert(id).second) << "step " << id << " twice: the first is read";
        int arrows = 0;
        for (pugi::xml_node arrow : step.children("arrow"))
        {
            ++arrows;
            for (const char* name : {"x", "y"})
            {
                // x and y must be whole integers: 12 passes, while 12.5 and an empty value fail,
                // as from_chars stops at the dot or finds no digit.
                const std::string text = arrow.attribute(name).as_string();
                int value = 0;
                const std::from_chars_result parsed =
                    std::from_chars(text.data(), text.data() + text.size(), value);
                EXPECT_TRUE(parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
                    << "step " << id << " " << name << "=\"" << text << "\" is read as an integer";
            }
            EXPECT_TRUE(arrow.attribute("angle")) << "step " << id;
            // anchor is optional; when present it must be one of the nine HS_ names.
            if (arrow.attribute("anchor"))
            {
                EXPECT_EQ(anchors.count(arrow.attribute("anchor").as_string()), 1u) << "step " << id;
            }
        }
        EXPECT_LE(arrows, 5) << "step " << id << ": the tutorial has five arrows";
    }
    EXPECT_FALSE(steps.empty());
}

// Every object's attributes in file order, each as "name=value", for comparing two screens.
std::vector<std::vector<std::string>> ObjectAttributes(const pugi::xml_node& root)
{
    // Uses the pre-order of CollectObjects, so two screens compare object by object in file order
    // and attribute by attribute in attribute order; a reordered attribute counts as a difference.
    std::vector<pugi::xml_node> objects;
    CollectObjects(root, objects);
    std::vector<std::vector<std::string>> all;
    for (const pugi::xml_node& object : objects)
    {
        std::vector<std::string> attributes;
        for (pugi::xml_attribute attribute : object.attributes())
        {
            attributes.push_back(std::string(attribute.name()) + "=" + attribute.value());
        }
        all.push_back(attributes);
    }
    return all;
}

TEST(ResourceCheck, EachGamesTitleShowsItsOwnNameOnTheSameScreen)
{
    // The desktop_paid edition's title is taken as the mahjong one.
    const std::string mahjongTitle = MappedPath("desktop_paid", "xml/screens/title/title.xml");
    const std::string nonogramsTitle = MappedPath("nonograms", "xml/screens/title/title.xml");
    ASSERT_NE(mahjongTitle, nonogramsTitle) << "the nonograms edition reads a title of its own";
    pugi::xml_document mahjong;
    pugi::xml_document nonograms;
    ASSERT_TRUE(mahjong.load_file((RESOURCES / mahjongTitle).c_str()));
    ASSERT_TRUE(nonograms.load_file((RESOURCES / nonogramsTitle).c_str()));
    std::vector<std::vector<std::string>> shared = ObjectAttributes(mahjong.document_element());
    std::vector<std::vector<std::string>> own = ObjectAttributes(nonograms.document_element());
    // Objects are compared by position, so both titles must hold the same number of objects.
    ASSERT_EQ(shared.size(), own.size()) << "the two titles have drifted apart";
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const CStringTable table = ReadStrings(strings.document_element());
    for (size_t i = 0; i < shared.size(); ++i)
    {
        // Identical objects are passed over; any object that differs must carry name=heading in
        // the mahjong title.
        if (shared[i] == own[i])
        {
            continue;
        }
        // Only the heading differs, and it names each game by its own window title.
        EXPECT_NE(std::find(shared[i].begin(), shared[i].end(), "name=heading"), shared[i].end())
            << "object " << i << " differs between the two titles";
        // Returns the key after text=#, dropping those six characters: text=#common_window_title
        // gives common_window_title, and no such attribute gives an empty key.
        auto key = [](const std::vector<std::string>& attributes)
        {
            for (const std::string& attribute : attributes)
            {
                if (attribute.rfind("text=#", 0) == 0)
                {
                    return attribute.substr(6);
                }
            }
            return std::string();
        };
        for (const auto& [language, texts] : table)
        {
            // In every language the mahjong heading must read as common_window_title and the
            // nonograms heading as common_window_title_se.
            EXPECT_EQ(Resolve(texts, key(shared[i])), Resolve(texts, "common_window_title")) << language;
            EXPECT_EQ(Resolve(texts, key(own[i])), Resolve(texts, "common_window_title_se")) << language;
        }
    }
}

// ---- Comics ----

const char* const COMICS_FILES[] = {"xml/comics/start.xml", "xml/comics/final.xml"};
// Pages are drawn at this scale inside a 1024 x 768 screen that also holds the subtitle and the close button.
constexpr float COMICS_PAGE_SCALE = 0.76f;

// The comics files the editions read: the shared ones and those a path map puts in their place.
std::set<std::string> ComicsFiles()
{
    // A set, so a file shared by several editions is checked once.
    std::set<std::string> files;
    for (const char* file : COMICS_FILES)
    {
        files.insert(file);
        for (const std::string& edition : Editions())
        {
            files.insert(MappedPath(edition, file));
        }
    }
    return files;
}

TEST(ResourceCheck, EveryComicsFileShowsAPictureWithItsSoundAndSubtitle)
{
    const std::map<std::string, SListedSound> sounds = ReadSoundList();
    pugi::xml_document stringsDoc;
    ASSERT_TRUE(stringsDoc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const CStringTable table = ReadStrings(stringsDoc.document_element());
    for (const std::string& file : ComicsFiles())
    {
        // Two top-level elements and no common root, read as the game reads them.
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file((RESOURCES / file).c_str());
        ASSERT_TRUE(parsed) << file << ": " << parsed.description();
        // Only the first image of the images element is read.
        const pugi::xml_node first = doc.child("images").child("image");
        ASSERT_TRUE(first) << file << " has no page";
        // Only the first page is ever shown: a second one would never be seen.
        EXPECT_FALSE(first.next_sibling("image")) << file;
        const std::string picture = first.attribute("path").as_string();
        EXPECT_EQ(ExtensionOf(picture), "jpg") << file << ": " << picture;
        const std::pair<uint32_t, uint32_t> size = DecodedSize(picture);
        EXPECT_GT(size.first, 0u) << file << ": " << picture << " is missing or does not decode";
        // At scale 0.76 a page may be at most about 1078 wide and 736 high: 1024 x 736 scales to
        // about 778 x 559 and passes.
        EXPECT_LE(static_cast<float>(size.first) * COMICS_PAGE_SCALE, 820.0f) << picture;
        EXPECT_LE(static_cast<float>(size.second) * COMICS_PAGE_SCALE, 560.0f) << picture;
        const std::string audio = first.attribute("audio").as_string();
        // audio is optional; when set it must name a listed sound that does not loop.
        if (!audio.empty())
        {
            const auto sound = sounds.find(audio);
            ASSERT_NE(sound, sounds.end()) << file << ": " << audio << " is not in xml/sounds.xml";
            EXPECT_FALSE(sound->second.looped) << audio << " would play on into the game";
        }
        const pugi::xml_node subtitle = doc.child("subtitles").child("subtitle");
        ASSERT_TRUE(subtitle) << file << " has no subtitle";
        for (const auto& [language, texts] : table)
        {
            // The subtitle's id is resolved as a string key in every language.
            EXPECT_FALSE(Resolve(texts, subtitle.attribute("id").as_string()).empty())
                << file << ": " << subtitle.attribute("id").as_string() << " (" << language << ")";
        }
    }
}

TEST(ResourceCheck, TheNonogramsEditionTellsItsOwnStory)
{
    for (const char* file : COMICS_FILES)
    {
        // For both start and final, the nonograms map must point the comics file away from the one
        // desktop_paid reads.
        const std::string mahjong = MappedPath("desktop_paid", file);
        const std::string nonograms = MappedPath("nonograms", file);
        ASSERT_NE(mahjong, nonograms) << file << ": the nonograms edition would show the mahjong story";
        pugi::xml_document shared;
        pugi::xml_document own;
        ASSERT_TRUE(shared.load_file((RESOURCES / mahjong).c_str())) << mahjong;
        ASSERT_TRUE(own.load_file((RESOURCES / nonograms).c_str())) << nonograms;
        // A copy of the shared file under a new name would still show tiles.
        EXPECT_STRNE(own.child("images").child("image").attribute("path").as_string(),
                     shared.child("images").child("image").attribute("path").as_string())
            << nonograms;
        EXPECT_STRNE(own.child("subtitles").child("subtitle").attribute("id").as_string(),
                     shared.child("subtitles").child("subtitle").attribute("id").as_string())
            << nonograms;
    }
}

} // namespace
