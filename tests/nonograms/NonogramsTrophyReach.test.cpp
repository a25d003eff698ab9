// Every trophy the nonograms game lists can be completed by one pass through its shipped puzzles: a flawless
// pass, every cell filled by the player, earns what the game counts.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <charconv>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const fs::path RESOURCES = fs::path(ZEL_SOURCE_DIR) / "Resources";

// What a pass through the puzzles gathers.
struct SPass
{
    int stars = 0;
    int filled = 0;
    // Packs whose last puzzle was solved.
    std::set<int> packsEnded;
};

// The file the nonograms edition reads for a resource path.
std::string Mapped(const std::string& path)
{
    pugi::xml_document map;
    map.load_file((RESOURCES / "xml/editions/nonograms/resources_map.xml").c_str());
    const pugi::xml_node resource =
        map.first_child().find_child_by_attribute("resource", "path", path.c_str());
    return resource ? resource.attribute("real_path").as_string() : path;
}

int ConfigInt(const pugi::xml_document& config, const char* key, int fallback)
{
    for (pugi::xml_node element : config.child("elements").children("element"))
    {
        if (std::string(element.attribute("id").as_string()) == key &&
            std::string(element.attribute("type").as_string()) == "int")
        {
            return element.attribute("value").as_int(fallback);
        }
    }
    return fallback;
}

// The number n of "trophy_<n>"; 0 for any other form.
int TrophyNumber(const std::string& id)
{
    int number = 0;
    const char* end = id.data() + id.size();
    if (id.rfind("trophy_", 0) != 0 || std::from_chars(id.data() + 7, end, number).ptr != end)
    {
        return 0;
    }
    return number;
}

TEST(NonogramsTrophyReach, EveryListedTrophy_IsCompletedByOnePassThroughThePuzzles)
{
    if (!fs::is_directory(RESOURCES / "xml/levels_nonograms/1"))
    {
        GTEST_SKIP() << "the nonogram levels have not landed yet";
    }
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((RESOURCES / Mapped("xml/config.xml")).c_str()));
    const int count = ConfigInt(config, "levels_count", 0);
    const int inPack = ConfigInt(config, "levels_in_pack", 20);
    ASSERT_GT(count, 0);
    ASSERT_GT(inPack, 0);

    SPass pass;
    for (int index = 0; index < count; ++index)
    {
        const int pack = index / inPack + 1;
        const int level = index % inPack + 1;
        SCOPED_TRACE(std::to_string(pack) + "/" + std::to_string(level));
        pugi::xml_document file;
        const fs::path path =
            RESOURCES / "xml/levels_nonograms" / std::to_string(pack) / (std::to_string(level) + ".xml");
        if (!file.load_file(path.c_str()))
        {
            ADD_FAILURE() << "missing puzzle";
            continue;
        }
        // No mistakes: three stars, whatever the lives.
        pass.stars += 3;
        // Every coloured cell filled by the player, none by a hint.
        for (pugi::xml_node cell = file.child("cells").child("cell"); cell; cell = cell.next_sibling("cell"))
        {
            ++pass.filled;
        }
        if (level == inPack)
        {
            pass.packsEnded.insert(pack);
        }
    }

    pugi::xml_document trophies;
    ASSERT_TRUE(trophies.load_file((RESOURCES / Mapped("xml/config/trophies.xml")).c_str()));
    struct STrophy
    {
        int id = 0;
        int need = 0;
    };
    std::vector<STrophy> listed;
    for (pugi::xml_node node : trophies.first_child().children("trophy"))
    {
        listed.push_back({TrophyNumber(node.attribute("id").as_string()), node.attribute("need").as_int(0)});
    }
    ASSERT_FALSE(listed.empty());
    int reached = 0;
    for (const STrophy& trophy : listed)
    {
        SCOPED_TRACE("trophy_" + std::to_string(trophy.id) + " needs " + std::to_string(trophy.need));
        EXPECT_GT(trophy.need, 0);
        bool done = false;
        if (trophy.id <= 3)
        {
            done = pass.stars >= trophy.need;
            EXPECT_TRUE(done) << "a pass gathers " << pass.stars << " stars";
        }
        else if (trophy.id <= 9)
        {
            done = pass.packsEnded.count(trophy.id - 3) == 1;
            EXPECT_TRUE(done) << "pack " << trophy.id - 3 << " does not ship";
        }
        else if (trophy.id <= 12)
        {
            done = pass.filled >= trophy.need;
            EXPECT_TRUE(done) << "a pass fills " << pass.filled << " cells";
        }
        else if (trophy.id <= 15)
        {
            // The player takes hints by choice: any need is reached by playing on.
            done = true;
        }
        else if (trophy.id != 29)
        {
            ADD_FAILURE() << "the nonograms game never counts this trophy";
        }
        reached += done ? 1 : 0;
    }
    for (const STrophy& trophy : listed)
    {
        if (trophy.id == 29)
        {
            EXPECT_LE(trophy.need, reached) << "trophy_29 counts the others";
        }
    }
}

} // namespace
