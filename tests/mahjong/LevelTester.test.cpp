// The level editor's tester: the plays it makes on hand-made levels written into a temporary resource folder
// (deadlocks, re-deals as the shuffle charge allows them, both modes, the free-tile rule at the board's
// edges), what it reports of a run, and the count typed into its window.
#include "mahjong/editor/LevelTester.h"

#include "Application.h"
#include "Config.h"
#include "Random.h"
#include "TestApp.h"
#include "mahjong/LevelFile.h"
#include "mahjong/TileSuits.h"
#include "mahjong/editor/TestLevelWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using ZEL::test::CConsoleCapture;
using ZEL::test::CTestApp;

constexpr int PACK = 3;
constexpr int LEVEL = 7;

SLevelObject Tile(int x, int y, int floor, int suit, int type = TILE_TYPE_PLAIN)
{
    SLevelObject object;
    object.x = x;
    object.y = y;
    object.floor = floor;
    object.suit = suit;
    object.type = type;
    return object;
}

class LevelTesterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZEL::SeedRandom(11);
        Configure("0.1");
    }

    // The shipped tile step with the given grow per step; an empty value leaves the key out.
    void Configure(const std::string& growPerStep)
    {
        std::string config = R"(<elements>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_height" type="int" value="70"/>)";
        if (!growPerStep.empty())
        {
            config += R"(<element id="mahjong_shuffle_btn_grow_per_step" type="float" value=")" +
                      growPerStep + R"("/>)";
        }
        config += "</elements>";
        m_App.WriteResource("xml/config.xml", config);
        m_App.App().GetConfig().Load("xml/config.xml");
    }

    void WriteLevel(int pack, int level, const std::vector<SLevelObject>& objects, int distance = 0)
    {
        SLevelData data;
        data.pack = pack;
        data.level = level;
        data.distance = distance;
        data.objects = objects;
        m_App.WriteResource(LevelFilePath(pack, level), FormatLevelDocument(data));
    }

    std::vector<STestResult> Run(int count, bool noRedeals = false, bool relaxed = false, int pack = PACK,
                                 int level = LEVEL)
    {
        std::vector<STestResult> results;
        CSceneMahjongLevelTester tester;
        tester.Init();
        tester.RunTests(pack, level, count, &results, noRedeals, relaxed);
        return results;
    }

    CTestApp m_App;
    // The deal builder reports every failed pass; a hundred re-deals would flood the output.
    CConsoleCapture m_Console;
};

// Twenty tiles that never block one another, each with a face no other tile has, and two marks that are not
// partners, the first of them gold: the first deal has no pair, the first re-deal pairs the twenty, and after
// their ten pairs only the two marks are left, which no re-deal can pair.
std::vector<SLevelObject> TenPairsThenStuck()
{
    std::vector<SLevelObject> tiles;
    for (int i = 0; i < 20; ++i)
    {
        tiles.push_back(Tile((i % 8) * 4, (i / 8) * 2, 0, i + 1));
    }
    tiles.push_back(Tile(16, 4, 0, SUIT_FIRST_MARK, TILE_TYPE_GOLD));
    tiles.push_back(Tile(24, 4, 0, SUIT_FIRST_MARK + 1));
    return tiles;
}

struct SRedealCase
{
    const char* growPerStep;
    bool noRedeals;
    int pairsPerRedeal;
    int moves;
    int redeals;
};

TEST_F(LevelTesterTest, ReDealsFollowTheShuffleChargeAndEnd)
{
    const SRedealCase cases[] = {
        // Ten pairs since the first re-deal charge a second one.
        {"0.1", false, 10, 10, 2},
        // Twelve are needed: the play ends after the first.
        {"0.08", false, 12, 10, 1},
        // No charge needed: re-deals go on until the cap.
        {"10", false, 0, 10, CSceneMahjongLevelTester::MAX_REDEALS},
        // Zero, negative and missing take the default 10.0.
        {"0", false, 0, 10, CSceneMahjongLevelTester::MAX_REDEALS},
        {"-2", false, 0, 10, CSceneMahjongLevelTester::MAX_REDEALS},
        {"", false, 0, 10, CSceneMahjongLevelTester::MAX_REDEALS},
        {"0.1", true, 10, 0, 0},
    };
    WriteLevel(PACK, LEVEL, TenPairsThenStuck());
    for (const SRedealCase& c : cases)
    {
        Configure(c.growPerStep);
        CSceneMahjongLevelTester tester;
        tester.Init();
        EXPECT_EQ(tester.GetPairsPerRedeal(), c.pairsPerRedeal) << c.growPerStep;
        std::vector<STestResult> results;
        tester.RunTests(PACK, LEVEL, 2, &results, c.noRedeals, false);
        ASSERT_EQ(results.size(), 2u);
        for (const STestResult& result : results)
        {
            EXPECT_FALSE(result.won) << c.growPerStep;
            EXPECT_EQ(result.moves, c.moves) << c.growPerStep << " " << c.noRedeals;
            EXPECT_EQ(result.redeals, c.redeals) << c.growPerStep << " " << c.noRedeals;
        }
    }
}

TEST_F(LevelTesterTest, ALevelWithoutTwoFreeTilesEndsAtOnceWhateverTheReDeals)
{
    Configure("10");
    // The partner lies under the only free tile.
    WriteLevel(PACK, LEVEL, {Tile(10, 6, 0, 5, TILE_TYPE_GOLD), Tile(10, 6, 1, 5, TILE_TYPE_GOLD)});
    for (const STestResult& result : Run(3))
    {
        EXPECT_FALSE(result.won);
        EXPECT_EQ(result.moves, 0);
        EXPECT_EQ(result.redeals, 0);
    }
}

TEST_F(LevelTesterTest, AMissingOrBrokenLevelLosesEveryPlay)
{
    m_App.WriteResource(LevelFilePath(PACK, LEVEL), "<tiles><object x=");
    for (const auto& [pack, level] : {std::pair{PACK, LEVEL}, std::pair{9, 9}})
    {
        const std::vector<STestResult> results = Run(4, false, false, pack, level);
        ASSERT_EQ(results.size(), 4u);
        for (const STestResult& result : results)
        {
            EXPECT_FALSE(result.won);
            EXPECT_EQ(result.moves, 0);
        }
    }
}

TEST_F(LevelTesterTest, ARunMakesAtMostTenThousandPlays)
{
    EXPECT_EQ(Run(CSceneMahjongLevelTester::MAX_PLAYS + 1).size(), 10000u);
    EXPECT_TRUE(Run(-3).empty());
    EXPECT_TRUE(m_Console.Contains("Test complete"));
}

// A free gold pair and two plain tiles that cannot pair.
std::vector<SLevelObject> GoldPairAndTwoStrangers()
{
    return {Tile(0, 0, 0, 3, TILE_TYPE_GOLD), Tile(10, 0, 0, 3, TILE_TYPE_GOLD), Tile(0, 4, 0, 1),
            Tile(10, 4, 0, 2)};
}

TEST_F(LevelTesterTest, RelaxedPlaysAreWonOnlyWhenEveryTileIsGone)
{
    WriteLevel(PACK, LEVEL, GoldPairAndTwoStrangers());
    const std::vector<STestResult> normal = Run(1, true, false);
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_TRUE(normal[0].won);
    EXPECT_EQ(normal[0].moves, 1);
    const std::vector<STestResult> relaxed = Run(1, true, true);
    ASSERT_EQ(relaxed.size(), 1u);
    EXPECT_FALSE(relaxed[0].won);
    EXPECT_EQ(relaxed[0].moves, 1);
}

TEST_F(LevelTesterTest, TheScratchLevelIsReadAndAFileSavedAgainIsReadAfresh)
{
    WriteLevel(-1, -1, GoldPairAndTwoStrangers());
    EXPECT_TRUE(Run(1, true, false, -1, 4)[0].won);
    // The editor saves over the file between runs; the tester must not play the copy it read before.
    WriteLevel(-1, -1, {Tile(10, 6, 0, 5, TILE_TYPE_GOLD), Tile(10, 6, 1, 5, TILE_TYPE_GOLD)});
    std::vector<STestResult> results;
    CSceneMahjongLevelTester& tester = GetLevelTester();
    tester.RunTests(4, -1, 1, &results, true, false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].won);
}

TEST_F(LevelTesterTest, TheFirstDealKeepsTheFixedFacesAndTheFirstReDealIsAlwaysAllowed)
{
    // Only the ends of a row are free, and they do not match until a re-deal.
    WriteLevel(PACK, LEVEL,
               {Tile(0, 0, 0, 1, TILE_TYPE_GOLD), Tile(2, 0, 0, 2, TILE_TYPE_GOLD),
                Tile(4, 0, 0, 1, TILE_TYPE_GOLD), Tile(6, 0, 0, 2, TILE_TYPE_GOLD)});
    for (const STestResult& result : Run(4))
    {
        EXPECT_TRUE(result.won);
        EXPECT_EQ(result.moves, 2);
        EXPECT_EQ(result.redeals, 1);
    }
    for (const STestResult& result : Run(2, true))
    {
        EXPECT_FALSE(result.won);
        EXPECT_EQ(result.moves, 0);
    }
}

TEST_F(LevelTesterTest, AShippedSizedLevelIsWonWithinItsPairCount)
{
    // A full 12 x 6 ground floor: 72 tiles, two gold pairs in the middle row.
    std::vector<SLevelObject> tiles;
    for (int y = 0; y < 12; y += 2)
    {
        for (int x = 4; x < 28; x += 2)
        {
            const bool gold = y == 6 && (x == 14 || x == 16 || x == 12 || x == 18);
            tiles.push_back(Tile(x, y, 0, SUIT_NONE, gold ? TILE_TYPE_GOLD : TILE_TYPE_PLAIN));
        }
    }
    WriteLevel(PACK, LEVEL, tiles, 300);
    const std::vector<STestResult> relaxed = Run(20, false, true);
    int wins = 0;
    for (const STestResult& result : relaxed)
    {
        EXPECT_LE(result.moves, 36);
        wins += result.won;
        if (result.won)
        {
            EXPECT_EQ(result.moves, 36);
        }
    }
    EXPECT_GT(wins, 0);
}

struct SBlockCase
{
    const char* name;
    std::vector<SLevelObject> tiles;
    // The first tile's flag.
    bool blocked;
};

TEST_F(LevelTesterTest, TheFreeTileRuleHoldsAtTheTopFloorAndTheEdges)
{
    const SBlockCase cases[] = {
        {"floor 19, nothing above it can be", {Tile(10, 6, 19, 1), Tile(10, 6, 18, 1)}, false},
        {"floor 18 under floor 19", {Tile(10, 6, 18, 1), Tile(11, 7, 19, 1)}, true},
        {"column 0", {Tile(0, 6, 0, 1), Tile(2, 6, 0, 1)}, false},
        {"column 1", {Tile(1, 6, 0, 1), Tile(3, 6, 0, 1)}, false},
        {"column 29", {Tile(29, 6, 0, 1), Tile(27, 6, 0, 1)}, false},
        {"column 30", {Tile(30, 6, 0, 1), Tile(28, 6, 0, 1)}, false},
        {"column 2, both sides held", {Tile(2, 6, 0, 1), Tile(0, 5, 0, 1), Tile(4, 7, 0, 1)}, true},
        {"column 28, both sides held", {Tile(28, 6, 0, 1), Tile(26, 6, 0, 1), Tile(30, 6, 0, 1)}, true},
        {"rows two apart do not hold", {Tile(10, 6, 0, 1), Tile(8, 6, 0, 1), Tile(12, 8, 0, 1)}, false},
    };
    for (const SBlockCase& c : cases)
    {
        SLevelData level;
        level.objects = c.tiles;
        CSceneMahjongLevelTester tester;
        tester.Init();
        tester.SetLevel(level);
        tester.UpdateBlocked();
        EXPECT_EQ(tester.GetBoard().GetTile(0)->blocked, c.blocked) << c.name;
    }
}

TEST_F(LevelTesterTest, TheFirstPairIsTheEarliestFreeTileWithItsEarliestPartner)
{
    SLevelData level;
    // Tile 0 lies under tile 1, which pairs with tile 4 before tile 3 can with tile 5; tile 2 has no partner.
    level.objects = {Tile(10, 6, 0, 7), Tile(10, 6, 1, 8), Tile(0, 0, 0, 9),
                     Tile(20, 0, 0, 7), Tile(0, 10, 0, 8), Tile(20, 10, 0, 7)};
    CSceneMahjongLevelTester tester;
    tester.Init();
    tester.SetLevel(level);
    tester.UpdateBlocked();
    EXPECT_EQ(tester.FindFirstPair(), std::make_pair(1, 4));
}

TEST_F(LevelTesterTest, TilesStandOnHalfStepsWithoutAFloorShift)
{
    m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="cell_width" type="int" value="51"/>
  <element id="cell_height" type="int" value="71"/>
  <element id="cell_floor_offset_x" type="float" value="4"/>
</elements>)");
    m_App.App().GetConfig().Load("xml/config.xml");
    CSceneMahjongLevelTester tester;
    tester.Init();
    const ZEL::Vector position = tester.TileWorldPosition(3, 2);
    EXPECT_FLOAT_EQ(position.x, 3 * 25 + 25);
    EXPECT_FLOAT_EQ(position.y, 2 * 35 + 35);
}

// ---- What a run reports

std::vector<STestResult> Plays(const std::vector<int>& wonMoves, int lost)
{
    std::vector<STestResult> results;
    for (const int moves : wonMoves)
    {
        results.push_back({true, moves, 0});
    }
    results.insert(results.end(), static_cast<size_t>(lost), STestResult{false, 12, 3});
    return results;
}

TEST(LevelTesterReport, ThreeWonPlaysOfFive)
{
    std::vector<STestResult> results = Plays({40, 42, 40}, 2);
    std::swap(results[1], results[3]);
    const STestReport report = ReportTestResults(results);
    EXPECT_EQ(report.played, L"3/5");
    EXPECT_EQ(report.frequentMoves, L"steps 40: 2 (66%)\nsteps 42: 1 (33%)");
    EXPECT_EQ(report.fewestMoves, L"40");
    EXPECT_EQ(report.mostMoves, L"42");
    EXPECT_EQ(report.fewestShare, L"40 (66%)");
}

TEST(LevelTesterReport, OnlyTheThreeMostFrequentMoveCountsAreListed)
{
    const STestReport report = ReportTestResults(Plays({50, 47, 52, 45}, 0));
    EXPECT_EQ(report.played, L"4/4");
    EXPECT_EQ(report.frequentMoves, L"steps 50: 1 (25%)\nsteps 47: 1 (25%)\nsteps 52: 1 (25%)");
    EXPECT_EQ(report.fewestShare, L"45 (25%)");
    EXPECT_EQ(report.mostMoves, L"52");
}

TEST(LevelTesterReport, NoWonPlayShowsOnlyTheCount)
{
    const STestReport report = ReportTestResults(Plays({}, 6));
    EXPECT_EQ(report.played, L"0/6");
    EXPECT_EQ(report.wins, 0);
    EXPECT_TRUE(report.frequentMoves.empty());
    EXPECT_TRUE(report.fewestShare.empty());
    EXPECT_EQ(ReportTestResults({}).played, L"0/0");
}

TEST(LevelTesterReport, SharesAreCutTowardZero)
{
    // 7 of 10 is 70 in float; 1 of 7 is 14.28.
    EXPECT_EQ(ReportTestResults(Plays({30, 30, 30, 30, 30, 30, 30, 31, 31, 31}, 0)).fewestShare, L"30 (70%)");
    EXPECT_EQ(ReportTestResults(Plays({20, 21, 21, 21, 21, 21, 21}, 0)).fewestShare, L"20 (14%)");
}

struct SCountCase
{
    const wchar_t* text;
    int count;
};

TEST(LevelTesterCount, OnlyAWholeNumberInRangeCounts)
{
    const SCountCase cases[] = {
        {L"", -1},   {L"abc", -1},  {L"12a", -1},         {L"-", -1},        {L"+", -1},
        {L"-5", -1}, {L" 5", -1},   {L"12345678901", -1}, {L"\u0663", -1},   {L"0", 0},
        {L"7", 7},   {L"0042", 42}, {L"10000", 10000},    {L"10001", 10000}, {L"2147483647", 10000},
    };
    for (const SCountCase& c : cases)
    {
        EXPECT_EQ(ParsePlayCount(c.text), c.count) << "case " << (&c - cases);
    }
}

} // namespace
