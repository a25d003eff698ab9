// The committed Resources/ tree: every file the configuration, the path maps and start-up name is there,
// under an exact, lower-case extension the resource manager registers; and the font, string and sound
// lists hold what the code asks for by name, in the form their readers take.
#include "ResourceTree.h"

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

namespace
{

using namespace resource_check;

// Files start-up reads by a fixed name.
const std::vector<std::string> STARTUP_FILES = {"edition.xml", "xml/config.xml", "xml/fonts.xml",
                                                "xml/strings.xml"};

struct SKey
{
    // Compared exactly with an element's id attribute. cell_width and cell_height each appear
    // twice, so a configuration needs one element typed int and a second typed float for each of
    // them.
    const char* id;
    // Compared exactly with the element's type attribute, so "int" and "float" are separate
    // requirements even when the id is the same.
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

// Walks the fixed start-up list in order, passing each path to ExpectShipped with "start-up" as
// the label.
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
    // Without the edition file there is no edition name to look for, so a load failure stops the
    // test here.
    ASSERT_TRUE(doc.load_file((RESOURCES / "edition.xml").c_str()));
    // The value attribute of the element whose id is "edition" is used as a folder name under
    // xml/editions. For example, "nonograms" requires xml/editions/nonograms/resources_map.xml.
    std::string edition = doc.child("elements")
                              .find_child_by_attribute("element", "id", "edition")
                              .attribute("value")
                              .as_string();
    EXPECT_TRUE(fs::is_regular_file(RESOURCES / "xml/editions" / edition / "resources_map.xml")) << edition;
}

TEST(ResourceCheck, EveryPathMapPointsAtShippedFiles)
{
    // Each name from Editions() is turned into its own map path. Every map must parse before its
    // entries are checked.
    for (const std::string& edition : Editions())
    {
        std::string map = "xml/editions/" + edition + "/resources_map.xml";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / map).c_str())) << map;
        // Entries are the "resource" children of the map's root, whatever that root is called.
        // Both the path and the real_path attribute of each entry must name a shipped file.
        for (pugi::xml_node resource : doc.first_child().children("resource"))
        {
            ExpectShipped(resource.attribute("path").as_string(), map);
            ExpectShipped(resource.attribute("real_path").as_string(), map);
        }
    }
}

TEST(ResourceCheck, EveryConfigurationHoldsEveryKeyAndItsFiles)
{
    // Configuration paths are relative to RESOURCES. One that fails to parse stops the test,
    // because none of its keys could be checked.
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
                // The whole element list is scanned for every key. A match needs the id and the
                // type to be equal, so an element with the right id but another type does not
                // count.
                found = found || (std::string(e.attribute("id").as_string()) == key.id &&
                                  std::string(e.attribute("type").as_string()) == key.type);
            }
            EXPECT_TRUE(found) << config << " lacks " << key.id << " (" << key.type << ")";
        }
        // The playlist path is taken from the first element whose id is in_game_music_xml, and
        // that file must be shipped too.
        std::string music = elements.find_child_by_attribute("element", "id", "in_game_music_xml")
                                .attribute("value")
                                .as_string();
        ExpectShipped(music, config);
    }
}

TEST(ResourceCheck, TheTwoGamesKeepSeparateProfiles)
{
    // Sets collapse equal values. Two configurations with the same product name leave a single
    // entry, and the size check below then fails.
    std::set<std::string> products;
    std::set<std::string> types;
    // The base configuration and the nonograms edition's configuration are read by fixed paths.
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
    // The game types must be exactly this pair, one from each configuration, in either order.
    EXPECT_EQ(types, (std::set<std::string>{"mahjong", "nonograms"}));
}

TEST(ResourceCheck, EveryFileHasAnExactLowerCaseExtension)
{
    // Every regular file under RESOURCES is checked, at any depth. Directories and other entries
    // are passed over.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(RESOURCES))
    {
        if (entry.is_regular_file())
        {
            // The path is made relative to RESOURCES, so a failure names the file as it appears in
            // the tree.
            std::string relative = fs::relative(entry.path(), RESOURCES).string();
            // Plain-text notes (licences, a folder's README) are read by people, never by the game.
            EXPECT_TRUE(HasRegisteredExtension(relative) || ExtensionOf(relative) == "txt") << relative;
        }
    }
}

// ---- Fonts ----

// The statistics overlay asks for this font by name.
const char* const OVERLAY_FONT = "text";

TEST(ResourceCheck, EveryFontHasADescriptorAndATexture)
{
    pugi::xml_document list;
    ASSERT_TRUE(list.load_file((RESOURCES / "xml/fonts.xml").c_str()));
    std::set<std::string> names;
    // Each "font" child of the list's root supplies a name, a descriptor and a texture. The names
    // are gathered into a set for the overlay check at the end.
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
        // The descriptor must parse as XML with a "font" root, and its layout is checked in the
        // order the font reader walks it.
        ASSERT_TRUE(doc.load_file((RESOURCES / descriptor).c_str())) << descriptor;
        const pugi::xml_node root = doc.document_element();
        EXPECT_STREQ(root.name(), "font") << descriptor;
        // The reader finds "common" by its place, as the second child element.
        const pugi::xml_node second = root.first_child().next_sibling();
        EXPECT_STREQ(second.name(), "common") << descriptor;
        // Both texture dimensions must be positive. A missing attribute reads as 0 and fails.
        EXPECT_GT(second.attribute("scaleW").as_int(), 0) << descriptor;
        EXPECT_GT(second.attribute("scaleH").as_int(), 0) << descriptor;

        const pugi::xml_node chars = root.child("chars");
        int count = 0;
        bool hasSpace = false;
        // Glyphs are counted from the "char" children of "chars". Id 32 is the space character.
        for (pugi::xml_node glyph : chars.children("char"))
        {
            ++count;
            hasSpace = hasSpace || glyph.attribute("id").as_int() == 32;
        }
        EXPECT_TRUE(hasSpace) << descriptor << " has no glyph 32";
        // The declared count attribute must match the number of char elements actually listed.
        // With no chars element both sides read 0, and only the space check fails.
        EXPECT_EQ(chars.attribute("count").as_int(), count) << descriptor;
    }
    // The set holds each listed name once, so this passes whenever "text" is among the font names,
    // however many times it is listed.
    EXPECT_EQ(names.count(OVERLAY_FONT), 1u);
}

// ---- Strings ----

struct SFixedString
{
    // Resolved in each language's texts; the result must not be empty.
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

TEST(ResourceCheck, TheStringsHoldEveryFixedKeyInEveryLanguage)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const pugi::xml_node root = doc.document_element();
    // The root must declare exactly this version before its table is read.
    ASSERT_STREQ(root.attribute("version").as_string(), "KVR");
    // ReadStrings yields one entry per language, each holding that language's texts. An empty
    // table stops the test, since the loops below would check nothing.
    const CStringTable table = ReadStrings(root);
    ASSERT_FALSE(table.empty());
    for (const auto& [language, texts] : table)
    {
        for (const SFixedString& fixed : FIXED_STRINGS)
        {
            // Every fixed key is resolved in every language, so a key missing from a single
            // language fails for that language alone.
            const std::string text = Resolve(texts, fixed.key);
            EXPECT_FALSE(text.empty()) << fixed.key << " (" << language << ")";
            // find with an empty placeholder returns 0, never npos. Keys with "" therefore always
            // pass, and only the "%s" keys are really tested here.
            EXPECT_NE(text.find(fixed.placeholder), std::string::npos)
                << fixed.key << " (" << language << ") lacks " << fixed.placeholder;
        }
    }
}

TEST(ResourceCheck, EveryConfigurationsLocaleIsALanguageOfTheStrings)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/strings.xml").c_str()));
    // The strings are read once. Each configuration's locale is then looked up among the table's
    // languages.
    const CStringTable table = ReadStrings(doc.document_element());
    for (const std::string& config : Configurations())
    {
        const std::string locale = ConfigString(config, "locale");
        // count is 1 only for a locale that is one of the table's languages.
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
    // Key into the map returned by ReadSoundList. The listed entry's group, streamed and looped
    // values must equal the fields below.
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

// The channel count in the Vorbis identification header that opens the file; 0 when it is not Ogg Vorbis.
int VorbisChannels(const std::string& bytes)
{
    // Ogg page: 27-byte header whose last byte counts the segment-table entries, then the table.
    if (bytes.size() < 27 || bytes.compare(0, 4, "OggS") != 0)
    {
        return 0;
    }
    // The first packet starts after the 27-byte header plus one byte per segment-table entry. With
    // one segment, bytes[26] is 1 and the packet starts at offset 28.
    const size_t packet = 27 + static_cast<uint8_t>(bytes[26]);
    // The identification packet opens with type byte 1 and the word "vorbis". The size check keeps
    // bytes[packet + 11] in range.
    if (bytes.size() < packet + 12 || bytes.compare(packet, 7, "\x01vorbis") != 0)
    {
        return 0;
    }
    // Byte 11 of the packet follows the 7-byte marker and the 4-byte version. Casting through
    // uint8_t stops a count above 127 from turning negative where char is signed.
    return static_cast<uint8_t>(bytes[packet + 11]);
}

TEST(ResourceCheck, EverySoundOfTheListIsAnOggVorbisFile)
{
    std::vector<std::string> repeated;
    // repeated collects the names met more than once. The map itself keeps a single entry per
    // name.
    const std::map<std::string, SListedSound> sounds = ReadSoundList(&repeated);
    ASSERT_FALSE(sounds.empty());
    // A second entry of a name is never read, whatever it says.
    EXPECT_TRUE(repeated.empty()) << repeated.front();
    for (const auto& [name, sound] : sounds)
    {
        EXPECT_FALSE(name.empty()) << sound.path;
        EXPECT_EQ(ExtensionOf(sound.path), "ogg") << name << ": " << sound.path;
        EXPECT_EQ(SOUND_GROUPS.count(sound.group), 1u) << name << ": " << sound.group;
        // The whole file is read. An empty result stops the test, whether the file is absent or
        // simply holds no bytes.
        const std::string bytes = ReadFile(RESOURCES / sound.path);
        ASSERT_FALSE(bytes.empty()) << name << ": " << sound.path << " is missing";
        // A file that does not open with OggS also makes VorbisChannels return 0, so the channel
        // check below fails as well.
        EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0) << sound.path;
        // The player takes mono and stereo only.
        const int channels = VorbisChannels(bytes);
        EXPECT_TRUE(channels == 1 || channels == 2) << sound.path << ": " << channels << " channels";
    }
}

TEST(ResourceCheck, EverySoundTheCodePlaysIsListed)
{
    // Every sound the code names must be listed with exactly the group and flags it is played
    // with. For example, "title" must be streamed, looped music.
    const std::map<std::string, SListedSound> sounds = ReadSoundList();
    for (const SFixedSound& fixed : FIXED_SOUNDS)
    {
        const auto it = sounds.find(fixed.name);
        // ASSERT stops at the first unlisted name, since there are no fields to compare for it.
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
        // Each configuration's in_game_music_xml value names the playlist file checked here.
        const std::string path = ConfigString(config, "in_game_music_xml");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / path).c_str())) << config << ": " << path;
        // The reader takes the first child whatever its name, then its siblings named "object".
        const pugi::xml_node first = doc.document_element().first_child();
        EXPECT_STREQ(first.name(), "object") << path;
        std::vector<std::string> tracks;
        // The walk starts at the first child and then follows next_sibling("object"). Siblings
        // with other names are skipped without ending the walk.
        for (pugi::xml_node track = first; track; track = track.next_sibling("object"))
        {
            tracks.push_back(track.attribute("name").as_string());
        }
        // With a single track there is no other one to move on to.
        EXPECT_GE(tracks.size(), 2u) << path;
        for (const std::string& name : tracks)
        {
            const auto it = sounds.find(name);
            // Every track name must be a key of the sound list; otherwise the test stops at that
            // track.
            ASSERT_NE(it, sounds.end()) << path << ": " << name;
            // A looped track never ends, so the playlist would never move on.
            EXPECT_FALSE(it->second.looped) << name;
            EXPECT_TRUE(it->second.streamed) << name;
            EXPECT_EQ(it->second.group, "music") << name;
        }
    }
}

} // namespace
