// Every trophy the trophies window lists can be completed by one pass through the shipped levels of a mode:
// the deal's own order is a play a player can make, and what it gathers is counted as the game counts it.
#include "AppEnvironment.h"
#include "Config.h"
#include "Random.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TestBoards.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// What one pass through a mode's levels gathers.
struct SPass
{
    // Stars summed over every level: 3 for each relaxed level, and in normal mode 3 when the
    // played pairs stay within the level's minStepTask, otherwise 2.
    int stars = 0;
    // Pairs matched over the pass; in normal mode only the pairs up to and including the last one
    // that holds a gold tile.
    int pairs = 0;
    // Among the counted pairs, those where at least one tile's suit passes IsMark.
    int markPairs = 0;
    // Packs whose last level was won.
    std::set<int> packsEnded;
};

// The quantity a listed trophy is checked against. CountsOf picks it from the numeric id alone.
enum class ECounts
{
    Stars,
    PackEnd,
    Pairs,
    Shuffles,
    MarkPairs,
    Trophies,
};

// What each trophy id counts, as the game feeds them.
ECounts CountsOf(int id)
{
    // The bounds are tested in ascending order, so each branch takes only ids above the previous
    // bound: up to 3 stars, 4–9 pack ends, 10–12 pairs, 13–15 shuffles, 16–18 marked pairs, above
    // 18 other trophies. For example, id 11 fails the first two tests and returns Pairs.
    if (id <= 3)
    {
        return ECounts::Stars;
    }
    if (id <= 9)
    {
        return ECounts::PackEnd;
    }
    if (id <= 12)
    {
        return ECounts::Pairs;
    }
    if (id <= 15)
    {
        return ECounts::Shuffles;
    }
    if (id <= 18)
    {
        return ECounts::MarkPairs;
    }
    return ECounts::Trophies;
}

// Reads the board model's record, not a widget. The pointer GetTile returns is dereferenced
// unchecked, so the index has to name a tile of this board.
bool HasGold(const CBoard& board, int tile)
{
    return board.GetTile(tile)->type == TILE_TYPE_GOLD;
}

bool HasMark(const CBoard& board, int tile)
{
    return IsMark(board.GetTile(tile)->suit);
}

class TrophyReach : public ::testing::Test
{
protected:
    // Points the app at the source tree's Resources, so the shipped config and level files are
    // what the pass reads. levels_in_pack must be positive because Pass divides and takes the
    // remainder by it.
    void SetUp() override
    {
        m_Resources = std::string(ZEL_SOURCE_DIR) + "/Resources/";
        m_App.App().GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(m_Resources));
        m_Config.Load("xml/config.xml");
        m_Geometry = SBoardGeometry::FromConfig(m_Config);
        ASSERT_TRUE(m_Config.GetInt("levels_count", &m_LevelsCount));
        ASSERT_TRUE(m_Config.GetInt("levels_in_pack", &m_LevelsInPack));
        ASSERT_GT(m_LevelsInPack, 0);
    }

    // Plays every level once in the mode along the deal's own order. In normal mode the level is won, and
    // play stops, with the pair that takes the last gold tile.
    SPass Pass(bool relaxed)
    {
        SPass pass;
        for (int index = 0; index < m_LevelsCount; ++index)
        {
            // With 20 levels per pack, index 25 gives pack 2, level 6, and index 19 gives pack 1,
            // level 20, that pack's last.
            const int pack = index / m_LevelsInPack + 1;
            const int level = index % m_LevelsInPack + 1;
            SCOPED_TRACE(std::to_string(pack) + "/" + std::to_string(level));
            SLevelData data;
            // A missing level is recorded as a failure, but the loop goes on so the remaining
            // levels still add to the pass.
            if (!ReadLevelFile(pack, level, &data, 0))
            {
                ADD_FAILURE() << "missing level";
                continue;
            }
            // Reseeding before each board makes a level's deal the same whatever levels were dealt
            // before it.
            ZEL::SeedRandom(1);
            CBoard board = ZEL::test::BoardOf(data.objects, m_Geometry);
            CPathBuilder builder;
            if (builder.Build(static_cast<float>(data.distance), relaxed, board, true, false) !=
                EDealResult::Solved)
            {
                ADD_FAILURE() << "no clean deal";
                continue;
            }
            // The builder's take order is used as the player's play, so it must be read only after
            // a Solved deal.
            const std::vector<std::pair<int, int>>& order = builder.GetTakenPairs();
            size_t played = order.size();
            // Normal play ends at the last pair holding a gold tile. If gold appears in pairs 3
            // and 7 (counting from 0), played becomes 8. With no gold pair, played stays 0 and the
            // level adds no pairs.
            if (!relaxed)
            {
                played = 0;
                for (size_t i = 0; i < order.size(); ++i)
                {
                    if (HasGold(board, order[i].first) || HasGold(board, order[i].second))
                    {
                        played = i + 1;
                    }
                }
            }
            for (size_t i = 0; i < played; ++i)
            {
                pass.markPairs += HasMark(board, order[i].first) || HasMark(board, order[i].second) ? 1 : 0;
            }
            pass.pairs += static_cast<int>(played);
            // The conditional binds after the ||: relaxed, or played within minStepTask, gives 3
            // stars. For example, 42 pairs against a minStepTask of 40 in normal mode gives 2.
            pass.stars += relaxed || static_cast<int>(played) <= data.minStepTask ? 3 : 2;
            // Reached only after a solved deal, so a missing or unsolved last level leaves its
            // pack out of packsEnded.
            if (level == m_LevelsInPack)
            {
                pass.packsEnded.insert(pack);
            }
        }
        return pass;
    }

    ZEL::test::CTestApp m_App;
    std::string m_Resources;
    ZEL::CConfig m_Config;
    SBoardGeometry m_Geometry;
    int m_LevelsCount = 0;
    int m_LevelsInPack = 0;
};

TEST_F(TrophyReach, EveryListedTrophy_IsCompletedByOnePassThroughAMode)
{
    pugi::xml_document trophies;
    ASSERT_TRUE(trophies.load_file((m_Resources + "xml/config/trophies.xml").c_str()));
    struct STrophy
    {
        int id = 0;
        int need = 0;
    };
    std::vector<STrophy> listed;
    for (pugi::xml_node node : trophies.child("trophies").children("trophy"))
    {
        const std::string id = node.attribute("id").as_string();
        // rfind at position 0 tests the prefix. The text after its 7 characters is parsed, so
        // "trophy_12" gives 12. A missing need attribute reads as 0, which the later EXPECT_GT
        // flags.
        ASSERT_EQ(id.rfind("trophy_", 0), 0u) << id;
        listed.push_back({std::stoi(id.substr(7)), node.attribute("need").as_int(0)});
    }
    ASSERT_FALSE(listed.empty());

    // Each mode has to reach every listed trophy on its own single pass.
    for (const bool relaxed : {false, true})
    {
        SCOPED_TRACE(relaxed ? "relaxed" : "normal");
        const SPass pass = Pass(relaxed);
        int reached = 0;
        for (const STrophy& trophy : listed)
        {
            SCOPED_TRACE("trophy_" + std::to_string(trophy.id) + " needs " + std::to_string(trophy.need));
            EXPECT_GT(trophy.need, 0);
            bool done = false;
            switch (CountsOf(trophy.id))
            {
            case ECounts::Stars:
                done = pass.stars >= trophy.need;
                EXPECT_TRUE(done) << "a pass gathers " << pass.stars << " stars";
                break;
            case ECounts::PackEnd:
                // A pack-end trophy names its pack by id minus 3: trophy_4 needs pack 1 ended,
                // trophy_9 pack 6. Its need value is not consulted here.
                done = pass.packsEnded.count(trophy.id - 3) == 1;
                EXPECT_TRUE(done) << "pack " << trophy.id - 3 << " does not ship";
                break;
            case ECounts::Pairs:
                done = pass.pairs >= trophy.need;
                EXPECT_TRUE(done) << "a pass matches " << pass.pairs << " pairs";
                break;
            case ECounts::Shuffles:
                // The player shuffles by choice: any need is reached by playing on.
                done = true;
                break;
            case ECounts::MarkPairs:
                done = pass.markPairs >= trophy.need;
                EXPECT_TRUE(done) << "a pass matches " << pass.markPairs << " pairs with a marked tile";
                break;
            // done stays false, so trophies that count trophies never count themselves toward
            // reached.
            case ECounts::Trophies:
                break;
            }
            reached += done ? 1 : 0;
        }
        // Runs after the first loop because it needs the final reached count for this mode.
        for (const STrophy& trophy : listed)
        {
            if (CountsOf(trophy.id) == ECounts::Trophies)
            {
                EXPECT_LE(trophy.need, reached) << "trophy_" << trophy.id << " counts the others";
            }
        }
    }
}

} // namespace
