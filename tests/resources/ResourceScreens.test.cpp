// The screens of the committed Resources/ tree have the shape the code looks them up by: typed tags, windows,
// the choosers, the players list, the splash, the preloader and the title.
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

struct STypedTag
{
    // Path relative to RESOURCES. Many entries share a screen, and each entry loads and searches
    // it on its own.
    const char* screen;
    // Searched for with FindByTag, starting from the screen's root element.
    int tag;
    // Compared exactly with the found widget's type attribute.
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
    {"xml/screens/nonograms/trophy.xml", 100, "button"},
    {"xml/screens/nonograms/trophy.xml", 200, "image"},
    {"xml/screens/nonograms/trophy.xml", 400, "text"},
    {"xml/screens/nonograms/trophy.xml", 401, "text"},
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

// Screens that are not yet files are collected rather than failed. The skip comes only after the
// loop, so every present screen is still checked first.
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
        // A screen that exists but fails to parse stops the whole test.
        ASSERT_TRUE(doc.load_file((RESOURCES / typed.screen).c_str())) << typed.screen;
        const pugi::xml_node found = FindByTag(doc.document_element(), typed.tag);
        // On a screen that exists, an absent tag is a failure, not a skip.
        ASSERT_TRUE(found) << typed.screen << " has no tag " << typed.tag;
        EXPECT_STREQ(found.attribute("type").as_string(), typed.type) << typed.screen << " tag " << typed.tag;
    }
    if (!missing.empty())
    {
        GTEST_SKIP() << "not landed yet: " << *missing.begin() << (missing.size() > 1 ? " and others" : "");
    }
}

TEST(ResourceCheck, EveryWindowRootIsModalAndStartsHidden)
{
    for (const char* screen : WINDOW_SCREENS)
    {
        if (!fs::is_regular_file(RESOURCES / screen))
        {
            // GTEST_SKIP returns from the test, so screens listed after the first absent one are
            // not checked in that run.
            GTEST_SKIP() << screen << " has not landed yet";
        }
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / screen).c_str())) << screen;
        // Only the root element is checked, since that is the node read into the window.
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
    // This screen has no skip: it must exist and parse.
    const char* const screen = "xml/screens/mahjong/editor/test_level_window.xml";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((RESOURCES / screen).c_str()));
    const pugi::xml_node root = doc.document_element();
    EXPECT_TRUE(IsListFlag(root.attribute("is_modal").as_string()));
    EXPECT_FALSE(root.attribute("color"));
    EXPECT_FALSE(root.attribute("disable"));
    // Tag 200 is the results group, and it must start hidden.
    const pugi::xml_node group = FindByTag(root, 200);
    ASSERT_TRUE(group);
    EXPECT_TRUE(IsListFlag(group.attribute("hide").as_string()));
    // The won count, tag 401, must sit nowhere inside the group, or hiding the group would hide
    // the count too.
    EXPECT_FALSE(FindByTag(group, 401));
    const pugi::xml_node field = FindByTag(root, 400);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field.attribute("font"));
    // Only digits can be typed, and max_symbols must lie between 1 and 5.
    EXPECT_STREQ(field.attribute("mask").as_string(), "0123456789");
    EXPECT_GE(field.attribute("max_symbols").as_int(), 1);
    EXPECT_LE(field.attribute("max_symbols").as_int(), 5);
}

// Recurses through "object" children only, so objects under a child with any other name are never
// reached.
void CountTags(const pugi::xml_node& node, std::map<int, int>& counts)
{
    for (pugi::xml_node child : node.children("object"))
    {
        // An object without a tag counts under -1, kept apart from a real tag 0. A tag used by two
        // objects reaches a count of 2.
        ++counts[child.attribute("tag").as_int(-1)];
        CountTags(child, counts);
    }
}

// Entries are areas with the code's input handler (never buttons), pages are markers with their panels.
void ExpectChooserShape(const pugi::xml_node& root, const char* screen, int entries)
{
    EXPECT_FALSE(root.attribute("esc")) << screen << ": read after Esc is turned off, it would turn it on";
    // With 12 entries, tags 110 to 121 are expected, and tag 122 must be absent.
    EXPECT_EQ(CountRun(root, 110), entries) << screen;
    EXPECT_FALSE(FindByTag(root, 110 + entries)) << screen;
    for (int k = 0; k < entries; ++k)
    {
        // Each entry k brings three image widgets: the entry at 110 + k and its slots at 1000 + k
        // and 1100 + k. For k = 3 these are 113, 1003 and 1103.
        for (const int tag : {110 + k, 1000 + k, 1100 + k})
        {
            const pugi::xml_node found = FindByTag(root, tag);
            ASSERT_TRUE(found) << screen << " tag " << tag;
            EXPECT_STREQ(found.attribute("type").as_string(), "image") << screen << " tag " << tag;
        }
    }
    // Page markers run from tag 250. Each marker 250 + n must be a button and needs a panel at 300
    // + n.
    const int pages = CountRun(root, 250);
    ASSERT_GE(pages, 1) << screen;
    for (int n = 0; n < pages; ++n)
    {
        EXPECT_STREQ(FindByTag(root, 250 + n).attribute("type").as_string(), "button") << screen;
        EXPECT_TRUE(FindByTag(root, 300 + n)) << screen << " has no panel " << 300 + n;
    }
    // Entries must split evenly across pages. 20 entries over 2 pages gives 10 per page, while 20
    // over 3 pages fails.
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
    // Packs are the folders 1, 2, 3 and so on under xml/levels, counted up to the first gap. With
    // folders 1, 2, 3 and 5, packs is 3.
    while (fs::is_directory(RESOURCES / "xml/levels" / std::to_string(packs + 1)))
    {
        ++packs;
    }
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((RESOURCES / "xml/config.xml").c_str()));
    // The value 20 holds when no levels_in_pack element exists. A value that is not an integer
    // reads as 0, and a later element with the same id overrides an earlier one.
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
    for (int tag = 1; tag <= 30; ++tag)
    {
        // Each tag maps back to its pack. Tag 23 gives k = 2, so it must appear exactly once when
        // there are at least 3 packs, and not at all otherwise.
        const int k = (tag - 1) % 10;
        EXPECT_EQ(counts[tag], k < packs ? 1 : 0) << "select_pack.xml tag " << tag;
    }
    for (int k = 0; k < packs; ++k)
    {
        // The third tag of each pack, k + 21, must be a text widget.
        EXPECT_STREQ(FindByTag(pack.document_element(), k + 21).attribute("type").as_string(), "text");
    }

    pugi::xml_document level;
    ASSERT_TRUE(level.load_file(levelScreen.c_str()));
    ExpectChooserShape(level.document_element(), "select_level.xml", levelsInPack);
    for (int k = 0; k < levelsInPack; ++k)
    {
        // Level slot k has an open form at 1000 + k and a locked form at 1100 + k. Each form needs
        // a direct child with tag 1 of type text.
        const pugi::xml_node open = FindByTag(level.document_element(), 1000 + k);
        const pugi::xml_node locked = FindByTag(level.document_element(), 1100 + k);
        EXPECT_STREQ(DirectChild(open, 1).attribute("type").as_string(), "text") << "slot " << k;
        EXPECT_STREQ(DirectChild(locked, 1).attribute("type").as_string(), "text") << "slot " << k;
        // Only the open form is required to have direct children at these six tags.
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
    // The empty set covers three cases: the list does not parse, no font has this name, or the
    // font's descriptor does not parse.
    if (!list.load_file((RESOURCES / "xml/fonts.xml").c_str()))
    {
        return glyphs;
    }
    // Only the first font element carrying this name is used.
    const pugi::xml_node font = list.document_element().find_child_by_attribute("font", "name", name.c_str());
    pugi::xml_document descriptor;
    if (!font || !descriptor.load_file((RESOURCES / font.attribute("descPath").as_string()).c_str()))
    {
        return glyphs;
    }
    for (pugi::xml_node glyph : descriptor.document_element().child("chars").children("char"))
    {
        // Ids go into a set, so a glyph listed twice counts once. An id that is not a number reads
        // as 0.
        glyphs.insert(glyph.attribute("id").as_int());
    }
    return glyphs;
}

// What the name field lets the player type without a mask: digits, Latin, Russian without Ё and the
// Ukrainian І, Ї and Є, in both cases.
std::wstring DefaultNameLetters()
{
    std::wstring letters = L"0123456789";
    for (wchar_t c = L'a'; c <= L'z'; ++c)
    {
        // Each lower-case Latin letter is followed by its capital, 32 code points lower: 'a'
        // (0x61) brings 'A' (0x41).
        letters += {c, static_cast<wchar_t>(c - 32)};
    }
    // The same offset pairs the Cyrillic small letters 0x0430 to 0x044F with the capitals 0x0410
    // to 0x042F, 32 pairs in all.
    for (wchar_t c = 0x0430; c <= 0x044F; ++c)
    {
        letters += {c, static_cast<wchar_t>(c - 32)};
    }
    // Three small-and-capital pairs are appended, for 10 + 52 + 64 + 6 = 132 characters in total.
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
    // Checks the seven entries, tags 400 to 406.
    for (int tag = 400; tag <= 406; ++tag)
    {
        const pugi::xml_node entry = FindByTag(root, tag);
        ASSERT_TRUE(entry) << tag;
        // The window root catches touch; a container between it and the entry would have to say so.
        for (pugi::xml_node up = entry.parent(); up != root; up = up.parent())
        {
            EXPECT_TRUE(IsListFlag(up.attribute("touch").as_string())) << "a parent of entry " << tag;
        }
        // Only direct "object" children are searched, and the tag must match the exact text "0".
        const pugi::xml_node name = entry.find_child_by_attribute("object", "tag", "0");
        ASSERT_TRUE(name) << "entry " << tag << " has no direct child with tag 0";
        EXPECT_STREQ(name.attribute("type").as_string(), "text") << tag;
        // The name's font must be listed, with a descriptor that parses and holds at least one
        // glyph.
        EXPECT_FALSE(FontGlyphs(name.attribute("font").as_string()).empty()) << "entry " << tag << "'s font";
    }
}

// The splash tests its pictures with the file system, so they are files, never atlas images; ".jpeg" passes
// that test but is no texture type.
TEST(ResourceCheck, TheSplashPicturesAreScreenSizedFilesAndNoJpeg)
{
    int pictures = 0;
    // Stems Branch/1 to Branch/5 are probed under RESOURCES, each as .jpeg, .jpg and .png.
    for (int n = 1; n <= 5; ++n)
    {
        const std::string stem = "Branch/" + std::to_string(n);
        EXPECT_FALSE(fs::exists(RESOURCES / (stem + ".jpeg"))) << stem;
        // A .jpg counts as a picture without its size being read.
        if (fs::is_regular_file(RESOURCES / (stem + ".jpg")))
        {
            ++pictures;
        }
        if (fs::is_regular_file(RESOURCES / (stem + ".png")))
        {
            const std::pair<uint32_t, uint32_t> size = PngSize(RESOURCES / (stem + ".png"));
            // A PNG must be 1024 by 768 or 1366 by 768. A PNG of any other size fails here but
            // still counts toward pictures.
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
    // Only the absence of the button attribute is required; its value is never read.
    EXPECT_FALSE(bar.attribute("button")) << "a knob would make the bar take the pointer";
    // DirectChild looks only one level down, unlike FindByTag, so a cover nested inside another
    // widget fails here.
    const pugi::xml_node cover = DirectChild(root, 200);
    ASSERT_TRUE(cover) << "the cover is looked up among the direct children";
    // An absent color reads as an empty string whose substring is also empty, so the cover must
    // name a color that begins with "#00".
    EXPECT_EQ(std::string(cover.attribute("color").as_string()).substr(0, 3), "#00") << "faded in from 0";
    const std::set<int> glyphs = FontGlyphs(FindByTag(root, 101).attribute("font").as_string());
    // Characters are compared by their codes, so '0' is looked up as glyph 48 and '%' as 37, in
    // the font of the text at tag 101.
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
        // A button found at any deeper level fails this parent comparison.
        EXPECT_EQ(button.parent(), root) << "button " << tag << " is nested";
    }
    // Tag 101 must not exist anywhere under the root.
    EXPECT_FALSE(FindByTag(root, 101)) << "101 is no title button";
    // The text button hits on its own box, and its text is a key without "#".
    const pugi::xml_node players = FindByTag(root, 105);
    EXPECT_GT(players.attribute("width").as_float(), 0.0f);
    EXPECT_GT(players.attribute("height").as_float(), 0.0f);
    // An absent text reads as an empty string whose first character is the terminator, so it
    // passes this check.
    EXPECT_NE(players.attribute("text").as_string()[0], '#');
    EXPECT_FALSE(FontGlyphs(players.attribute("font").as_string()).empty());
    EXPECT_FALSE(FontGlyphs(FindByTag(root, 400).attribute("font").as_string()).empty()) << "the name's font";
    // Opaque at load, and drawn last: no layer attribute may lift another widget over it.
    const pugi::xml_node cover = root.last_child();
    EXPECT_EQ(cover.attribute("tag").as_int(), 200);
    // Passes when the color is absent or begins with "#FF".
    EXPECT_TRUE(cover.attribute("color").empty() ||
                std::string(cover.attribute("color").as_string()).rfind("#FF", 0) == 0);
    std::vector<pugi::xml_node> objects;
    // Every node CollectObjects gathers from the root must lack a layer attribute. A failure names
    // the node by its name attribute.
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
    // A mask that starts with "#" is treated as a key and stops the test.
    ASSERT_TRUE(mask.empty() || mask[0] != '#') << "a mask key is not checked here: " << mask;
    // A literal mask is converted from UTF-8 to wide characters. An empty mask falls back to the
    // default letter set.
    const std::wstring letters = mask.empty() ? DefaultNameLetters() : pugi::as_wide(mask);

    pugi::xml_document players;
    ASSERT_TRUE(players.load_file((RESOURCES / PLAYERS_SCREEN).c_str()));
    const pugi::xml_node entry = FindByTag(players.document_element(), 400);
    ASSERT_TRUE(entry);
    // The list's font is taken from the name text (direct child with tag "0") of the first entry
    // only.
    const std::string entryFont =
        entry.find_child_by_attribute("object", "tag", "0").attribute("font").as_string();
    // The field's font and the list's font are both checked against the same letters.
    for (const std::string& font : {std::string(field.attribute("font").as_string()), entryFont})
    {
        const std::set<int> glyphs = FontGlyphs(font);
        ASSERT_FALSE(glyphs.empty()) << "no font \"" << font << "\"";
        // Each of the two fonts needs exactly one glyph for '|'.
        EXPECT_EQ(glyphs.count('|'), 1u) << font << " has no caret";
        for (const wchar_t c : letters)
        {
            // Each letter is looked up by its code point. For example, Cyrillic capital Я is
            // looked up as 0x042F.
            EXPECT_EQ(glyphs.count(static_cast<int>(c)), 1u) << font << " lacks U+" << std::hex << int(c);
        }
    }
}

} // namespace
