// The pictures and files each game of the committed Resources/ tree reads: the mahjong tile sets, pack
// backgrounds, cover and editor, the nonograms files and tutorial, both titles and the comics.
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
            EXPECT_NE(std::find(std::begin(TILE_SETS), std::end(TILE_SETS), number), std::end(TILE_SETS))
                << screen << " offers tile set " << number;
        }
    }
    EXPECT_EQ(PathMap("nonograms")["xml/screens/common/options.xml"], "xml/screens/nonograms/options.xml");
}

TEST(ResourceCheck, TheCreditsScrollEveryLineAndKeepTheCloseButtonOutside)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / "xml/screens/common/credits.xml").c_str()));
    const pugi::xml_node content = FindByTag(doc.document_element(), 300);
    ASSERT_TRUE(content);
    EXPECT_FALSE(FindByTag(content, 400)) << "the close button would scroll away";
    int below = 0;
    for (pugi::xml_node line : content.children("object"))
    {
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
    return PngSize(RESOURCES / id);
}

// Decodes a shipped picture the way the texture loader does; (0, 0) when it does not decode.
std::pair<uint32_t, uint32_t> DecodedSize(const std::string& path)
{
    const std::string bytes = ReadFile(RESOURCES / path);
    ZEL::SDecodedImage image;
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
        const std::pair<uint32_t, uint32_t> bone = ImageBoxSize(folder + "bone_silver.png");
        // The tile takes its size from the bone; the faces are drawn inside it.
        EXPECT_GT(bone.first, 0u) << folder;
        EXPECT_GT(bone.second, 0u) << folder;
        for (const char* box : TILE_BOXES)
        {
            EXPECT_EQ(ImageBoxSize(folder + box + ".png"), bone) << folder << box;
        }
        for (const std::string& name : TileSetNames())
        {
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
    for (pugi::xml_node step : list.children())
    {
        const int id = step.attribute("id").as_int(-1);
        EXPECT_TRUE(id >= 0 && id <= 23) << "step " << step.attribute("id").as_string();
        EXPECT_TRUE(steps.insert(id).second) << "step " << id << " twice: the first is read";
        int arrows = 0;
        for (pugi::xml_node arrow : step.children("arrow"))
        {
            ++arrows;
            for (const char* name : {"x", "y"})
            {
                const std::string text = arrow.attribute(name).as_string();
                int value = 0;
                const std::from_chars_result parsed =
                    std::from_chars(text.data(), text.data() + text.size(), value);
                EXPECT_TRUE(parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
                    << "step " << id << " " << name << "=\"" << text << "\" is read as an integer";
            }
            EXPECT_TRUE(arrow.attribute("angle")) << "step " << id;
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
    const std::string mahjongTitle = MappedPath("desktop_paid", "xml/screens/title/title.xml");
    const std::string nonogramsTitle = MappedPath("nonograms", "xml/screens/title/title.xml");
    ASSERT_NE(mahjongTitle, nonogramsTitle) << "the nonograms edition reads a title of its own";
    pugi::xml_document mahjong;
    pugi::xml_document nonograms;
    ASSERT_TRUE(mahjong.load_file((RESOURCES / mahjongTitle).c_str()));
    ASSERT_TRUE(nonograms.load_file((RESOURCES / nonogramsTitle).c_str()));
    std::vector<std::vector<std::string>> shared = ObjectAttributes(mahjong.document_element());
    std::vector<std::vector<std::string>> own = ObjectAttributes(nonograms.document_element());
    ASSERT_EQ(shared.size(), own.size()) << "the two titles have drifted apart";
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const CStringTable table = ReadStrings(strings.document_element());
    for (size_t i = 0; i < shared.size(); ++i)
    {
        if (shared[i] == own[i])
        {
            continue;
        }
        // Only the heading differs, and it names each game by its own window title.
        EXPECT_NE(std::find(shared[i].begin(), shared[i].end(), "name=heading"), shared[i].end())
            << "object " << i << " differs between the two titles";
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
        const pugi::xml_node first = doc.child("images").child("image");
        ASSERT_TRUE(first) << file << " has no page";
        // Only the first page is ever shown: a second one would never be seen.
        EXPECT_FALSE(first.next_sibling("image")) << file;
        const std::string picture = first.attribute("path").as_string();
        EXPECT_EQ(ExtensionOf(picture), "jpg") << file << ": " << picture;
        const std::pair<uint32_t, uint32_t> size = DecodedSize(picture);
        EXPECT_GT(size.first, 0u) << file << ": " << picture << " is missing or does not decode";
        EXPECT_LE(static_cast<float>(size.first) * COMICS_PAGE_SCALE, 820.0f) << picture;
        EXPECT_LE(static_cast<float>(size.second) * COMICS_PAGE_SCALE, 560.0f) << picture;
        const std::string audio = first.attribute("audio").as_string();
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
            EXPECT_FALSE(Resolve(texts, subtitle.attribute("id").as_string()).empty())
                << file << ": " << subtitle.attribute("id").as_string() << " (" << language << ")";
        }
    }
}

TEST(ResourceCheck, TheNonogramsEditionTellsItsOwnStory)
{
    for (const char* file : COMICS_FILES)
    {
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
