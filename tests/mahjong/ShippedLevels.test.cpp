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

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int PACKS = 6;
constexpr int LEVELS_IN_PACK = 20;
constexpr uint32_t SEEDS_PER_LEVEL = 50;

struct SShipped
{
    int pack = 0;
    int level = 0;
    SLevelData data;
};

std::string Name(int pack, int level)
{
    return std::to_string(pack) + "/" + std::to_string(level);
}

// The shipped resources behind a fresh application, as the game reads them.
class ShippedLevels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_App.App().GetEnvironment().SetResourceDir(
            ZEL::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/Resources/"));
        m_Config.Load("xml/config.xml");
        m_Geometry = SBoardGeometry::FromConfig(m_Config);
    }

    std::vector<SShipped> ReadAll() { return ReadPacks(1, PACKS); }

    std::vector<SShipped> ReadPacks(int first, int last)
    {
        std::vector<SShipped> levels;
        for (int pack = first; pack <= last; ++pack)
        {
            for (int level = 1; level <= LEVELS_IN_PACK; ++level)
            {
                SShipped shipped{pack, level, {}};
                EXPECT_TRUE(ReadLevelFile(pack, level, &shipped.data, 0)) << Name(pack, level);
                levels.push_back(shipped);
            }
        }
        return levels;
    }

    CBoard MakeBoard(const SLevelData& data) const { return ZEL::test::BoardOf(data.objects, m_Geometry); }

    ZEL::test::CTestApp m_App;
    ZEL::CConfig m_Config;
    SBoardGeometry m_Geometry;
};

bool AnyGoldLeft(const CBoard& board)
{
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        if (!tile.gone && tile.type == TILE_TYPE_GOLD)
        {
            return true;
        }
    }
    return false;
}

bool AnyTileLeft(const CBoard& board)
{
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        if (!board.GetTile(i)->gone)
        {
            return true;
        }
    }
    return false;
}

void TakeOff(CBoard* board, int a, int b)
{
    board->RemoveTile(a);
    board->RemoveTile(b);
    board->GetTile(a)->gone = true;
    board->GetTile(b)->gone = true;
}

// Plays the pairs on the dealt board as a player would, until the goal is met; every pair must be free and
// match at its turn. Pairs already taken off are skipped, so a board can be opened in another order first.
// Each early pair goes as soon as both its tiles are free and match.
::testing::AssertionResult Replay(CBoard board, const std::vector<std::pair<int, int>>& pairs,
                                  bool wholeBoard, const std::vector<std::pair<int, int>>& early = {})
{
    const auto goalLeft = [&board, wholeBoard]()
    { return wholeBoard ? AnyTileLeft(board) : AnyGoldLeft(board); };
    // Only the tiles at play are asked: refreshing the whole board for every pair cost most of the replay.
    const auto isFree = [&board](int index)
    {
        const STileRecord& tile = *board.GetTile(index);
        return !tile.gone && board.IsFree(tile.x, tile.y, tile.floor);
    };
    const auto takeEarly = [&board, &early, &isFree]()
    {
        for (const auto& [a, b] : early)
        {
            if (isFree(a) && isFree(b) && SuitsMatch(board.GetTile(a)->suit, board.GetTile(b)->suit))
            {
                TakeOff(&board, a, b);
            }
        }
    };
    for (const auto& [a, b] : pairs)
    {
        takeEarly();
        if (!goalLeft())
        {
            break;
        }
        const STileRecord& first = *board.GetTile(a);
        const STileRecord& second = *board.GetTile(b);
        if (first.gone && second.gone)
        {
            continue;
        }
        if (a == b || !isFree(a) || !isFree(b))
        {
            return ::testing::AssertionFailure() << "pair " << a << "," << b << " not free";
        }
        if (!SuitsMatch(first.suit, second.suit))
        {
            return ::testing::AssertionFailure()
                   << "pair " << a << "," << b << " suits " << first.suit << "," << second.suit;
        }
        TakeOff(&board, a, b);
    }
    takeEarly();
    if (goalLeft())
    {
        return ::testing::AssertionFailure() << "the pairs end with the goal not met";
    }
    return ::testing::AssertionSuccess();
}

// The first free tile of the kind and the first after it of another face, as the flower and season lessons
// take them; (-1, -1) when the free tiles of the kind show one face or none.
std::pair<int, int> TwoFaces(const CBoard& board, bool (*kind)(int))
{
    int first = -1;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        if (tile.gone || tile.blocked || !kind(tile.suit))
        {
            continue;
        }
        if (first < 0)
        {
            first = i;
        }
        else if (board.GetTile(first)->suit != tile.suit)
        {
            return {first, i};
        }
    }
    return {-1, -1};
}

// The deal paired a and b with tiles of their own faces. With a and b taken off together, their pairs leave
// the deal and those two partners, which match each other as a and b did, make a pair of their own; none
// when a and b were one pair of the deal.
std::vector<std::pair<int, int>> TakePartners(std::vector<std::pair<int, int>>* pairs, int a, int b)
{
    std::vector<int> partners;
    for (auto pair = pairs->begin(); pair != pairs->end();)
    {
        const bool withA = pair->first == a || pair->second == a;
        const bool withB = pair->first == b || pair->second == b;
        if (withA != withB)
        {
            const int tile = withA ? a : b;
            partners.push_back(pair->first == tile ? pair->second : pair->first);
        }
        pair = withA || withB ? pairs->erase(pair) : pair + 1;
    }
    if (partners.size() != 2)
    {
        return {};
    }
    return {{partners[0], partners[1]}};
}

} // namespace

TEST_F(ShippedLevels, Config_CountsEveryShippedLevelAndEachParsesCleanly)
{
    int count = 0;
    int inPack = 0;
    ASSERT_TRUE(m_Config.GetInt("levels_count", &count));
    ASSERT_TRUE(m_Config.GetInt("levels_in_pack", &inPack));
    EXPECT_EQ(count, PACKS * LEVELS_IN_PACK);
    EXPECT_EQ(inPack, LEVELS_IN_PACK);
    EXPECT_GT(m_Geometry.cellWidth, 0);
    EXPECT_GT(m_Geometry.cellHeight, 0);

    ZEL::test::CConsoleCapture console;
    const std::vector<SShipped> levels = ReadAll();
    for (const SShipped& shipped : levels)
    {
        EXPECT_FALSE(shipped.data.objects.empty()) << Name(shipped.pack, shipped.level);
    }
    EXPECT_FALSE(console.Contains("ERROR")) << console.lines.front().second;
}

TEST_F(ShippedLevels, EveryLevel_KeepsTheLayoutRules)
{
    for (const SShipped& shipped : ReadAll())
    {
        SCOPED_TRACE(Name(shipped.pack, shipped.level));
        const SLevelData& data = shipped.data;
        const std::vector<SLevelObject>& objects = data.objects;
        EXPECT_EQ(objects.size() % 2, 0u);
        EXPECT_GE(data.distance, 0);
        EXPECT_LE(data.distance, 500);
        EXPECT_GT(data.minStepTask, 0);
        EXPECT_LT(data.minStepTask, data.maxStepTask);

        int gold = 0;
        std::map<int, int> fixed;
        const CBoard board = MakeBoard(data);
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const SLevelObject& o = objects[i];
            SCOPED_TRACE("tile " + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
                         std::to_string(o.floor));
            // The whole tile lies on the board, not only its cell.
            EXPECT_TRUE(IsCellOnBoard(o.x + 1, o.y + 1, o.floor));
            EXPECT_TRUE(o.type == 1 || o.type == 2 || o.type == TILE_TYPE_GOLD);
            gold += o.type == TILE_TYPE_GOLD ? 1 : 0;
            EXPECT_NE(o.suit, SUIT_EXTRA);
            EXPECT_TRUE(IsValidSuit(o.suit));
            if (o.suit != SUIT_NONE)
            {
                ++fixed[o.suit];
            }
            for (size_t j = i + 1; j < objects.size(); ++j)
            {
                const SLevelObject& b = objects[j];
                EXPECT_FALSE(b.floor == o.floor && std::abs(b.x - o.x) < 2 && std::abs(b.y - o.y) < 2)
                    << "overlaps " << b.x << "," << b.y;
            }
            if (o.floor == 0)
            {
                continue;
            }
            // Every quarter of an upper tile rests on a tile of the floor below, which it covers.
            for (int cell = 0; cell < 4; ++cell)
            {
                const int cx = o.x + cell % 2;
                const int cy = o.y + cell / 2;
                const auto below = std::find_if(objects.begin(), objects.end(),
                                                [&](const SLevelObject& b) {
                                                    return b.floor == o.floor - 1 && cx - b.x >= 0 &&
                                                           cx - b.x < 2 && cy - b.y >= 0 && cy - b.y < 2;
                                                });
                ASSERT_NE(below, objects.end()) << "quarter " << cell << " hangs";
                EXPECT_TRUE(board.IsCovered(below->x, below->y, below->floor));
            }
        }
        EXPECT_GE(gold, 2);
        EXPECT_EQ(gold % 2, 0);
        for (const auto& [suit, count] : fixed)
        {
            if (IsMark(suit))
            {
                EXPECT_EQ(fixed[MarkPartner(suit)], count) << "mark " << suit;
            }
            else
            {
                EXPECT_EQ(count % 2, 0) << "suit " << suit;
            }
        }
    }
}

// Each pack on its own, so that the packs replay side by side.
class ShippedPack : public ShippedLevels, public ::testing::WithParamInterface<int>
{
};

// The deals depend on the cell size and floor offsets in the configuration; after those change, the levels
// are regenerated (tools/make-levels.sh), which refits each distance and step task.
TEST_P(ShippedPack, EveryLevel_DealReplaysToTheGoalInBothModes)
{
    ZEL::test::CConsoleCapture console;
    for (const SShipped& shipped : ReadPacks(GetParam(), GetParam()))
    {
        const CBoard level = MakeBoard(shipped.data);
        for (const bool relaxed : {false, true})
        {
            for (uint32_t seed = 1; seed <= SEEDS_PER_LEVEL; ++seed)
            {
                SCOPED_TRACE(Name(shipped.pack, shipped.level) + (relaxed ? " relaxed" : " normal") +
                             " seed " + std::to_string(seed));
                ZEL::SeedRandom(seed);
                CBoard board = level;
                CPathBuilder builder;
                ASSERT_EQ(
                    builder.Build(static_cast<float>(shipped.data.distance), relaxed, board, true, false),
                    EDealResult::Solved);
                EXPECT_EQ(builder.GetDistance(), shipped.data.distance);
                // The deal's first pairs take every mark and gold tile: three stars are within reach of
                // every deal (relaxed mode gives them for any win).
                EXPECT_TRUE(relaxed || builder.GetPairsToWin() <= shipped.data.minStepTask);
                // Normal mode is won with the last gold tile; the rest of a solved deal must clear as well.
                EXPECT_TRUE(Replay(board, builder.GetTakenPairs(), false));
                EXPECT_TRUE(Replay(board, builder.GetTakenPairs(), true));
            }
        }
    }
    EXPECT_FALSE(console.Contains("ERROR"));
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedPack, ::testing::Range(1, PACKS + 1));

// Every level has a shape of its own: no two share the same cells, wherever they stand on the board.
TEST_F(ShippedLevels, NoTwoLevels_ShareAShape)
{
    std::map<std::vector<std::array<int, 3>>, std::string> shapes;
    for (const SShipped& shipped : ReadAll())
    {
        std::vector<std::array<int, 3>> cells;
        int left = BOARD_COLUMNS;
        int top = BOARD_ROWS;
        for (const SLevelObject& o : shipped.data.objects)
        {
            left = std::min(left, o.x);
            top = std::min(top, o.y);
        }
        for (const SLevelObject& o : shipped.data.objects)
        {
            cells.push_back({o.x - left, o.y - top, o.floor});
        }
        std::sort(cells.begin(), cells.end());
        const std::string name = Name(shipped.pack, shipped.level);
        const auto [at, added] = shapes.emplace(cells, name);
        EXPECT_TRUE(added) << name << " has the shape of " << at->second;
    }
}

// Faces recorded from the builder for these seeds; a change to the deal builder must leave every deal that
// its passes already solved as it was. After the levels are regenerated the faces are recorded again.
TEST_F(ShippedLevels, FixedSeed_DealsAndShufflesTheSameFacesAsRecorded)
{
    struct SCase
    {
        int pack = 0;
        int level = 0;
        uint32_t seed = 0;
        // Pairs of the level's deal played before the shuffle; -1 for the level's own deal.
        int played = -1;
        std::vector<int> faces;
    };
    const std::vector<SCase> cases = {
        {1, 5, 1, -1, {14, 29, 6, 24, 27, 6, 26, 5, 29, 26, 24, 31, 20, 34, 14, 20, 27, 31, 5, 34, 11, 11}},
        {1, 6, 2, 3, {11, 4, 25, 11, 19, 25, 31, 3, -1, 2, 19, 11, 11, 3, 22, 32, 22, 15,
                      18, 2, 16, 16, 31, 15, -1, 4, 9,  2, 18, 2,  32, 9, -1, -1, -1, -1}},
    };
    ZEL::test::CConsoleCapture console;
    for (const SCase& testCase : cases)
    {
        SCOPED_TRACE(Name(testCase.pack, testCase.level) + " after " + std::to_string(testCase.played));
        SLevelData data;
        ASSERT_TRUE(ReadLevelFile(testCase.pack, testCase.level, &data, 0));
        const float distance = static_cast<float>(data.distance);
        ZEL::SeedRandom(testCase.seed);
        CBoard board = MakeBoard(data);
        CPathBuilder builder;
        ASSERT_EQ(builder.Build(distance, false, board, true, false), EDealResult::Solved);
        if (testCase.played >= 0)
        {
            const std::vector<std::pair<int, int>> pairs = builder.GetTakenPairs();
            ASSERT_LE(static_cast<size_t>(testCase.played), pairs.size());
            for (int i = 0; i < testCase.played; ++i)
            {
                TakeOff(&board, pairs[static_cast<size_t>(i)].first, pairs[static_cast<size_t>(i)].second);
            }
            ASSERT_EQ(builder.Build(distance, false, board, false, false), EDealResult::Solved);
        }
        std::vector<int> faces;
        for (int i = 0; i < board.GetTileCount(); ++i)
        {
            faces.push_back(board.GetTile(i)->gone ? -1 : board.GetTile(i)->suit);
        }
        EXPECT_EQ(faces, testCase.faces);
    }
    EXPECT_FALSE(console.Contains("ERROR"));
}

TEST_F(ShippedLevels, Tutorial_LessonPairsAreFreeMatchingAndTheRestStillClears)
{
    SLevelData data;
    ASSERT_TRUE(ReadLevelFile(1, 1, &data, 0));
    const CBoard original = MakeBoard(data);
    using SCell = std::array<int, 3>;
    const std::array<std::pair<SCell, SCell>, 2> lessons = {
        {{{0, 10, 1}, {6, 10, 1}}, {{20, 10, 1}, {24, 10, 1}}}};
    std::vector<std::pair<int, int>> lessonTiles;
    for (const auto& [a, b] : lessons)
    {
        const int first = original.FindTileAt(a[0], a[1], a[2]);
        const int second = original.FindTileAt(b[0], b[1], b[2]);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        EXPECT_NE(original.GetTile(first)->suit, SUIT_NONE);
        EXPECT_EQ(original.GetTile(first)->suit, original.GetTile(second)->suit);
        lessonTiles.emplace_back(first, second);
    }

    ZEL::test::CConsoleCapture console;
    for (uint32_t seed = 1; seed <= SEEDS_PER_LEVEL; ++seed)
    {
        SCOPED_TRACE(seed);
        ZEL::SeedRandom(seed);
        CBoard board = original;
        CPathBuilder builder;
        ASSERT_EQ(builder.Build(static_cast<float>(data.distance), false, board, true, false),
                  EDealResult::Solved);
        CBoard played = board;
        for (const auto& [first, second] : lessonTiles)
        {
            // The lesson frees only its two tiles; the hint must then show exactly that pair.
            CBoard narrowed = played;
            narrowed.RefreshBlocked();
            EXPECT_FALSE(narrowed.GetTile(first)->blocked);
            EXPECT_FALSE(narrowed.GetTile(second)->blocked);
            for (int i = 0; i < narrowed.GetTileCount(); ++i)
            {
                narrowed.GetTile(i)->blocked = i != first && i != second;
            }
            const auto [a, b] = builder.FindHintPair(narrowed);
            EXPECT_EQ(std::minmax(a, b), std::minmax(first, second));
            TakeOff(&played, first, second);
        }
        // After the two lessons the board offers flowers and seasons of two faces each and a matching gold
        // pair.
        played.RefreshBlocked();
        std::set<int> flowers;
        std::set<int> seasons;
        std::vector<int> gold;
        for (int i = 0; i < played.GetTileCount(); ++i)
        {
            const STileRecord& tile = *played.GetTile(i);
            if (tile.gone || tile.blocked)
            {
                continue;
            }
            if (IsFlower(tile.suit))
            {
                flowers.insert(tile.suit);
            }
            if (IsSeason(tile.suit))
            {
                seasons.insert(tile.suit);
            }
            if (tile.type == TILE_TYPE_GOLD)
            {
                gold.push_back(tile.suit);
            }
        }
        EXPECT_GE(flowers.size(), 2u);
        EXPECT_GE(seasons.size(), 2u);
        bool goldPair = false;
        for (size_t i = 0; i < gold.size(); ++i)
        {
            for (size_t j = i + 1; j < gold.size(); ++j)
            {
                goldPair = goldPair || SuitsMatch(gold[i], gold[j]);
            }
        }
        EXPECT_TRUE(goldPair);
        // Taking tiles off early never blocks another, so the deal's own order still clears what is left.
        EXPECT_TRUE(Replay(played, builder.GetTakenPairs(), true));

        // The flower and season lessons then take one tile of each of two faces; what the deal paired with
        // them still clears the board.
        std::vector<std::pair<int, int>> pairs = builder.GetTakenPairs();
        std::vector<std::pair<int, int>> partners;
        for (bool (*kind)(int) : {&IsFlower, &IsSeason})
        {
            played.RefreshBlocked();
            const auto [a, b] = TwoFaces(played, kind);
            ASSERT_GE(a, 0);
            ASSERT_TRUE(SuitsMatch(played.GetTile(a)->suit, played.GetTile(b)->suit));
            for (const std::pair<int, int>& pair : TakePartners(&pairs, a, b))
            {
                partners.push_back(pair);
            }
            TakeOff(&played, a, b);
        }
        EXPECT_TRUE(Replay(played, pairs, true, partners));
    }
}
