// The trophy lists and windows of the committed Resources/ tree, each edition's own strings, and every string
// key a screen shows.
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

// ---- Trophies ----

const char* const TROPHIES = "xml/config/trophies.xml";

const char* const TROPHY_LIST_SCREEN = "xml/screens/title/trophies.xml";

// Ids the code drives beyond the listed run 1..K.
const std::set<int> UNLISTED_TROPHIES = {29};

// The number n of "trophy_<n>", or 0 when the id has another form.
int TrophyNumber(const std::string& id)
{
    const std::string prefix = "trophy_";
    if (id.compare(0, prefix.size(), prefix) != 0 || id.size() == prefix.size())
    {
        return 0;
    }
    int number = 0;
    const char* end = id.data() + id.size();
    const std::from_chars_result result = std::from_chars(id.data() + prefix.size(), end, number);
    return result.ec == std::errc() && result.ptr == end && number > 0 ? number : 0;
}

// The numbers of the ids in a trophy list; false when it has not landed.
bool ReadTrophyNumbers(std::set<int>& numbers, const std::string& file = TROPHIES)
{
    pugi::xml_document doc;
    if (!fs::is_regular_file(RESOURCES / file))
    {
        return false;
    }
    EXPECT_TRUE(doc.load_file((RESOURCES / file).c_str())) << file;
    for (pugi::xml_node trophy : doc.first_child().children("trophy"))
    {
        const std::string id = trophy.attribute("id").as_string();
        const int number = TrophyNumber(id);
        EXPECT_GT(number, 0) << id;
        EXPECT_TRUE(number == 0 || numbers.insert(number).second) << id << " is repeated";
        int need = -1;
        const std::string text = trophy.attribute("need").as_string();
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
    while (numbers.count(listed + 1) == 1)
    {
        ++listed;
    }
    return listed;
}

// The game an edition plays, from the configuration its path map reads.
std::string EditionGame(const std::string& edition)
{
    return ConfigString(MappedPath(edition, "xml/config.xml"), "game_type");
}

// The trophies each game can complete: ids 16 to 18 count pairs with a marked tile, which only mahjong has.
std::set<int> EarnableTrophies(const std::string& game)
{
    std::set<int> ids;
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
        SCOPED_TRACE(edition);
        const fs::path own = fs::path(ZEL_SOURCE_DIR) / "tools/edition-strings" / (edition + ".xml");
        const std::string path = MappedPath(edition, "xml/strings.xml");
        if (!fs::is_regular_file(own))
        {
            EXPECT_EQ(path, "xml/strings.xml");
            continue;
        }
        ASSERT_EQ(path, "xml/editions/" + edition + "/strings.xml");
        pugi::xml_document texts;
        ASSERT_TRUE(texts.load_file(own.c_str()));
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
        const std::string file = MappedPath(edition, TROPHIES);
        std::set<int> numbers;
        if (!ReadTrophyNumbers(numbers, file))
        {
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
            EXPECT_EQ(earnable.count(number), 1u) << "trophy_" << number << " cannot be won in this game";
        }
        // The window holds an item for each listed trophy; the code hides the items of ids a game lacks.
        pugi::xml_document screen;
        ASSERT_TRUE(screen.load_file((RESOURCES / MappedPath(edition, TROPHY_LIST_SCREEN)).c_str()));
        int items = 0;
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
        EXPECT_EQ(found.parent(), root) << tag;
    }
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_file((RESOURCES / "xml/strings.xml").c_str()));
    const std::string headerKey = std::string(FindByTag(root, 400).attribute("text").as_string()).substr(1);
    for (const auto& [language, texts] : ReadStrings(strings.document_element()))
    {
        const std::string header = Resolve(texts, headerKey);
        EXPECT_NE(header.find("%s"), std::string::npos) << language;
        EXPECT_NE(header.find("%v"), std::string::npos) << language;
    }
    const std::pair<int, const char*> parts[] = {
        {100, "text"}, {101, "text"}, {1, "image"}, {2, "image"}, {3, "text"}};
    for (int k = 0; const pugi::xml_node item = FindByTag(root, 1000 + k); ++k)
    {
        for (const auto& [tag, type] : parts)
        {
            EXPECT_STREQ(DirectChild(item, tag).attribute("type").as_string(), type)
                << "item " << k << " tag " << tag;
        }
    }
    const int pages = CountRun(root, 250);
    EXPECT_GT(pages, 0);
    for (int n = 0; n < pages; ++n)
    {
        EXPECT_TRUE(FindByTag(root, 300 + n)) << "panel " << n;
    }
}

TEST(ResourceCheck, TheTrophyPopupLetsTheLevelGoOnBeneathIt)
{
    // The game's popup and the nonograms edition's own.
    for (const char* file : {"xml/screens/common/trophy.xml", "xml/screens/nonograms/trophy.xml"})
    {
        SCOPED_TRACE(file);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((RESOURCES / file).c_str()));
        const pugi::xml_node root = doc.document_element();
        EXPECT_FALSE(IsListFlag(root.attribute("is_modal").as_string()));
        EXPECT_FALSE(root.attribute("color"));
        EXPECT_FALSE(root.attribute("disable"));
    }
}

TEST(ResourceCheck, TheTrophyWindowHasOneItemPerListedTrophy)
{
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
            for (const auto& [language, texts] : table)
            {
                EXPECT_FALSE(Resolve(texts, key).empty())
                    << screen << " " << type << " " << object.attribute("tag").as_string("-1") << ": " << key
                    << " (" << language << ")";
            }
        }
    }
}

} // namespace
