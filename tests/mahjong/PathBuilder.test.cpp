/*
 * Tests CPathBuilder: Build deals faces onto a CBoard and returns an EDealResult, and FindHintPair
 * picks a free matching pair for a hint. Each test seeds ZEL's random source and builds a board
 * from STilePlace lists through MakeBoard. It then calls Build with a distance, a relaxed flag, a
 * face-keeping flag (false in the shuffle tests) and a last flag, which only the partner-choice
 * test sets. Solved deals are checked by ReplayClears, which replays GetTakenPairs on a copy of
 * the board and so proves that the recorded order clears every tile. CConsoleCapture collects log
 * lines, so tests can assert which error or fallback messages appeared, or that none did.
 */
#include "mahjong/PathBuilder.h"
#include "Log.h"
#include "Random.h"
#include "TestApp.h"
#include "TestBoards.h"
#include "mahjong/Board.h"
#include "mahjong/TileSuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

// One tile in grid units with an optional preset face and type; brace lists fill x, y, floor,
// suit, type in order. A suit left at SUIT_NONE is for the builder to deal.
struct STilePlace
{
    int x = 0;
    int y = 0;
    int floor = 0;
    int suit = SUIT_NONE;
    int type = TILE_TYPE_PLAIN;
};

// Every test in this file uses this one geometry, so the distances passed to Build compare against
// the same spacing. With a cell width of 50, one column step is the 25 units that the
// partner-choice test counts on.
CBoard MakeBoard(const std::vector<STilePlace>& places)
{
    SBoardGeometry geometry;
    geometry.cellWidth = 50;
    geometry.cellHeight = 60;
    geometry.floorOffsetX = -4.0f;
    geometry.floorOffsetY = -5.0f;
    return ZEL::test::BoardOf(places, geometry);
}

// Eight tiles on the ground, two above them, then two more stacked in the middle.
std::vector<STilePlace> Pyramid()
{
    // Indices 0 to 7 are the ground pairs at x 0, 2, 4, 6; index 8 is (2,1,1), 9 is (4,1,1), 10 is
    // (3,1,2) and 11 is (3,1,3). That makes twelve tiles, an even count.
    std::vector<STilePlace> tiles;
    for (int x = 0; x <= 6; x += 2)
    {
        tiles.push_back({x, 0, 0});
        tiles.push_back({x, 2, 0});
    }
    tiles.push_back({2, 1, 1});
    tiles.push_back({4, 1, 1});
    tiles.push_back({3, 1, 2});
    tiles.push_back({3, 1, 3});
    return tiles;
}

// Side by side, so only the two ends are free.
std::vector<STilePlace> Row(int count)
{
    // Tiles sit 2 columns apart on one row, so each inner tile has a neighbour on both sides.
    std::vector<STilePlace> tiles;
    for (int i = 0; i < count; ++i)
    {
        tiles.push_back({i * 2, 4, 0});
    }
    return tiles;
}

// Two towers apart: one free tile each at any time.
std::vector<STilePlace> TwinStacks()
{
    // Indices alternate between the towers: even indices stand at (0,0) and odd ones at (10,6),
    // each floor 0 to 2.
    std::vector<STilePlace> tiles;
    for (int floor = 0; floor < 3; ++floor)
    {
        tiles.push_back({0, 0, floor});
        tiles.push_back({10, 6, floor});
    }
    return tiles;
}

// Plays the recorded pairs on the dealt board: each must be free and matching at its turn.
::testing::AssertionResult ReplayClears(CBoard board, const std::vector<std::pair<int, int>>& pairs)
{
    // The board is taken by value, so removals here leave the caller's board as dealt.
    for (const auto& [a, b] : pairs)
    {
        // Blocked flags are refreshed before each pair, because the previous removal may have
        // freed tiles.
        board.RefreshBlocked();
        const STileRecord& first = *board.GetTile(a);
        const STileRecord& second = *board.GetTile(b);
        // A pair that names one tile twice or reuses a removed tile fails here, as does a pair
        // with a blocked tile.
        if (a == b || first.gone || second.gone || first.blocked || second.blocked)
        {
            return ::testing::AssertionFailure() << "pair " << a << "," << b << " not free";
        }
        if (!SuitsMatch(first.suit, second.suit))
        {
            return ::testing::AssertionFailure()
                   << "pair " << a << "," << b << " suits " << first.suit << "," << second.suit;
        }
        // RemoveTile empties the cells, and the gone flag is set separately, because the checks
        // above read only the flag.
        board.RemoveTile(a);
        board.RemoveTile(b);
        board.GetTile(a)->gone = true;
        board.GetTile(b)->gone = true;
    }
    // Tiles left after the last pair also fail, so a recorded list that stops short of clearing
    // the board is caught.
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        if (!board.GetTile(i)->gone)
        {
            return ::testing::AssertionFailure() << "tile " << i << " left";
        }
    }
    return ::testing::AssertionSuccess();
}

// True only if no tile is left at SUIT_NONE and every face passes IsValidSuit; an empty board
// passes.
bool EveryTileHasFace(const CBoard& board)
{
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const int suit = board.GetTile(i)->suit;
        if (suit == SUIT_NONE || !IsValidSuit(suit))
        {
            return false;
        }
    }
    return true;
}

// Counts captured lines whose text equals the message exactly, which lets a test count repeated
// attempts rather than just detect one.
int CountLines(const ZEL::test::CConsoleCapture& console, const std::string& text)
{
    return static_cast<int>(std::count_if(console.lines.begin(), console.lines.end(),
                                          [&text](const auto& line) { return line.second == text; }));
}

} // namespace

// Every case is run for each listed distance, for normal and relaxed modes, and for five seeds.
// The console capture spans the whole loop, so one error line from any run fails the final check.
TEST(PathBuilder, SolvableBoards_EveryDealClearsInBuildOrder)
{
    struct SCase
    {
        const char* name = "";
        std::vector<STilePlace> tiles;
        std::vector<float> distances;
    };
    // Past its own width the plain pyramid sends every tile to its farthest partner and strands the top;
    // only the top-floor-first retry clears it then, after the remaining pass's error line, so it is left out
    // at 250.
    std::vector<SCase> cases = {{"pyramid", Pyramid(), {0.0f, 60.0f}},
                                {"row", Row(8), {0.0f, 60.0f, 250.0f}},
                                {"stacks", TwinStacks(), {0.0f, 60.0f, 250.0f}}};
    // A gold tile deep in the pyramid makes the gold pass open the way first.
    std::vector<STilePlace> goldPyramid = Pyramid();
    // Tile 2 is (2,0,0) on the ground under (2,1,1), and tile 9 is (4,1,1) under the floor-2 tile,
    // so neither gold tile is free at the start.
    goldPyramid[2].type = TILE_TYPE_GOLD;
    goldPyramid[9].type = TILE_TYPE_GOLD;
    cases.push_back({"gold pyramid", goldPyramid, {0.0f, 60.0f, 250.0f}});
    ZEL::test::CConsoleCapture console;
    for (const SCase& testCase : cases)
    {
        for (const float distance : testCase.distances)
        {
            for (const bool relaxed : {false, true})
            {
                for (uint32_t seed = 1; seed <= 5; ++seed)
                {
                    SCOPED_TRACE(std::string(testCase.name) + " distance " + std::to_string(distance) +
                                 (relaxed ? " relaxed" : " normal") + " seed " + std::to_string(seed));
                    ZEL::SeedRandom(seed);
                    CBoard board = MakeBoard(testCase.tiles);
                    CPathBuilder builder;
                    // Faces are dealt fresh, and the taken pairs are then replayed on the dealt
                    // board to confirm the order is legal.
                    EXPECT_EQ(builder.Build(distance, relaxed, board, true, false), EDealResult::Solved);
                    EXPECT_TRUE(EveryTileHasFace(board));
                    EXPECT_TRUE(ReplayClears(board, builder.GetTakenPairs()));
                }
            }
        }
    }
    EXPECT_FALSE(console.Contains("ERROR"));
}

TEST(PathBuilder, Shuffle_RedealsPooledSuitsSolvably)
{
    // Every face is preset and the fourth argument is false, so Build must rearrange the given
    // faces rather than deal new ones.
    ZEL::SeedRandom(7);
    std::vector<STilePlace> tiles = Pyramid();
    const std::vector<int> suits = {3, 3, 9, 9, 35, 35, 12, 12, 20, 20, 3, 3};
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        tiles[i].suit = suits[i];
    }
    CBoard board = MakeBoard(tiles);
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(0.0f, false, board, false, false), EDealResult::Solved);
    EXPECT_TRUE(ReplayClears(board, builder.GetTakenPairs()));
    std::vector<int> before = suits;
    std::vector<int> after;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        after.push_back(board.GetTile(i)->suit);
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    // Sorting both lists compares them as multisets, so the shuffle may move faces between tiles
    // but must neither add nor drop any.
    EXPECT_EQ(before, after);
}

TEST(PathBuilder, Build_RestoresGoneFlagsAndCells)
{
    // The two top tiles, 10 and 11, are removed before Build runs. The checks then require Build
    // to leave them gone with empty cells and no face, and to give tiles 0 to 9 their own index in
    // their cell plus a face. The result of Build is not checked here.
    std::vector<STilePlace> tiles = Pyramid();
    CBoard board = MakeBoard(tiles);
    board.GetTile(11)->gone = true;
    board.RemoveTile(11);
    board.GetTile(10)->gone = true;
    board.RemoveTile(10);
    CPathBuilder builder;
    builder.Build(250.0f, false, board, true, false);
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        const bool taken = i >= 10;
        EXPECT_EQ(tile.gone, taken) << i;
        EXPECT_EQ(board.GetCell(tile.x, tile.y, tile.floor), taken ? BOARD_EMPTY_CELL : i) << i;
        EXPECT_EQ(tile.suit == SUIT_NONE, taken) << i;
    }
}

TEST(PathBuilder, AllSuitsFixed_NothingDealtNothingPrinted)
{
    // All four faces are preset and kept, so there is nothing to deal. The result must be Nothing,
    // no line may be logged, and the faces must stay unchanged.
    std::vector<STilePlace> tiles = Row(4);
    tiles[0].suit = 5;
    tiles[1].suit = 6;
    tiles[2].suit = 6;
    tiles[3].suit = 5;
    CBoard board = MakeBoard(tiles);
    ZEL::test::CConsoleCapture console;
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(100.0f, false, board, true, false), EDealResult::Nothing);
    EXPECT_TRUE(console.lines.empty());
    EXPECT_EQ(board.GetTile(1)->suit, 6);
}

TEST(PathBuilder, SingleTower_RandomDealStillGivesEveryFace)
{
    // A single stack of four tiles has only one free tile at a time, so no pair can ever be open
    // together. Build must fall back to a random deal and log that it did.
    std::vector<STilePlace> tiles;
    for (int floor = 0; floor < 4; ++floor)
    {
        tiles.push_back({6, 6, floor});
    }
    ZEL::test::CConsoleCapture console;
    CBoard board = MakeBoard(tiles);
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(0.0f, false, board, true, false), EDealResult::Random);
    EXPECT_TRUE(console.Contains("Build with random!"));
    EXPECT_TRUE(EveryTileHasFace(board));
}

TEST(PathBuilder, UnpairedMark_RandomDealGoesOnToTheRest)
{
    ZEL::test::CConsoleCapture console;
    // A five-tile stack whose top tile has a preset mark leaves four undealt tiles below it.
    // Across twelve seeds the random deal must give every tile a face, keep the mark, and log the
    // failed pair at least once. The capture is shared by all seeds, so one log line is enough.
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        ZEL::SeedRandom(seed);
        std::vector<STilePlace> tiles;
        for (int floor = 0; floor < 5; ++floor)
        {
            tiles.push_back({6, 6, floor});
        }
        tiles[4].suit = SUIT_FIRST_MARK;
        CBoard board = MakeBoard(tiles);
        CPathBuilder builder;
        EXPECT_EQ(builder.Build(0.0f, false, board, true, false), EDealResult::Random);
        EXPECT_TRUE(EveryTileHasFace(board));
        EXPECT_EQ(board.GetTile(4)->suit, SUIT_FIRST_MARK);
    }
    EXPECT_TRUE(console.Contains("CAN'T BUILD RANDOM PAIR"));
}

TEST(PathBuilder, ExtraFace_PairsWithItselfNotWithAMark)
{
    std::vector<STilePlace> tiles = Row(4);
    // The row's two ends are preset to SUIT_EXTRA, and two loose tiles carry different marks.
    // Solved plus a full replay means every fixed face found a partner under SuitsMatch and the
    // two middle tiles were dealt as a pair.
    tiles[0].suit = SUIT_EXTRA;
    tiles[3].suit = SUIT_EXTRA;
    tiles.push_back({20, 10, 0, SUIT_FIRST_MARK + 2});
    tiles.push_back({26, 10, 0, SUIT_FIRST_MARK + 5});
    ZEL::test::CConsoleCapture console;
    CBoard board = MakeBoard(tiles);
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(0.0f, false, board, true, false), EDealResult::Solved);
    EXPECT_TRUE(ReplayClears(board, builder.GetTakenPairs()));
    EXPECT_FALSE(console.Contains("ERROR"));
}

TEST(PathBuilder, ShuffleOfOneLooseTile_KeepsItsFace)
{
    // An odd count of three tiles, all with preset faces, is shuffled. The result is Nothing, and
    // the plain face on tile 0 stays where it was.
    std::vector<STilePlace> tiles = {
        {0, 0, 0, 7}, {10, 0, 0, SUIT_FIRST_MARK}, {20, 0, 0, SUIT_FIRST_MARK + 3}};
    CBoard board = MakeBoard(tiles);
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(0.0f, false, board, false, false), EDealResult::Nothing);
    EXPECT_EQ(board.GetTile(0)->suit, 7);
}

TEST(PathBuilder, ShuffleOfTwoDifferentSeasons_RefillsFromStandardSuits)
{
    ZEL::SeedRandom(3);
    // Both tiles are free and hold different season faces. After the shuffle they must carry the
    // same face and clear as a pair.
    std::vector<STilePlace> tiles = {{0, 0, 0, SUIT_FIRST_SEASON}, {10, 0, 0, SUIT_FIRST_SEASON + 1}};
    CBoard board = MakeBoard(tiles);
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(0.0f, false, board, false, false), EDealResult::Solved);
    EXPECT_TRUE(ReplayClears(board, builder.GetTakenPairs()));
    EXPECT_EQ(board.GetTile(0)->suit, board.GetTile(1)->suit);
}

TEST(PathBuilder, FixedDifferentSeasons_TakenAloneAndKeepFaces)
{
    // The two differing seasons are kept and the two plain tiles are undealt. The deal ends as
    // Random with a log line, and the kept seasons keep their faces.
    std::vector<STilePlace> tiles = {
        {0, 0, 0, SUIT_FIRST_SEASON}, {10, 0, 0, SUIT_FIRST_SEASON + 1}, {20, 0, 0}, {26, 0, 0}};
    ZEL::test::CConsoleCapture console;
    CBoard board = MakeBoard(tiles);
    CPathBuilder builder;
    EXPECT_EQ(builder.Build(0.0f, false, board, true, false), EDealResult::Random);
    EXPECT_TRUE(console.Contains("Can't build remaining tiles"));
    EXPECT_EQ(board.GetTile(0)->suit, SUIT_FIRST_SEASON);
    EXPECT_EQ(board.GetTile(1)->suit, SUIT_FIRST_SEASON + 1);
    EXPECT_TRUE(EveryTileHasFace(board));
}

TEST(PathBuilder, RestPassStrandsAStack_TopFloorFirstRetryClearsIt)
{
    // Taken in list order, the rest pairs the far left tile with the far right one and leaves the last two
    // stacked on one cell; taking the top floor first clears the board.
    std::vector<STilePlace> tiles = {{20, 0, 0},
                                     {28, 10, 0, SUIT_NONE, TILE_TYPE_GOLD},
                                     {24, 10, 0, SUIT_NONE, TILE_TYPE_GOLD},
                                     {4, 0, 0},
                                     {0, 0, 0},
                                     {4, 0, 1}};
    // The tile list is reused for both cases; each case overwrites every suit before building its
    // board. Tile 5 sits on tile 3, and tiles 1 and 2 are the gold pair.
    struct SCase
    {
        const char* name = "";
        bool keepSuits = true;
        std::vector<int> suits;
    };
    const std::vector<SCase> cases = {{"level deal", true, {0, 0, 0, 0, 0, 0}},
                                      {"shuffle", false, {4, 9, 9, 4, 17, 17}}};
    for (const SCase& testCase : cases)
    {
        for (uint32_t seed = 1; seed <= 5; ++seed)
        {
            SCOPED_TRACE(std::string(testCase.name) + " seed " + std::to_string(seed));
            ZEL::SeedRandom(seed);
            for (size_t i = 0; i < tiles.size(); ++i)
            {
                tiles[i].suit = testCase.suits[i];
            }
            ZEL::test::CConsoleCapture console;
            CBoard board = MakeBoard(tiles);
            CPathBuilder builder;
            EXPECT_EQ(builder.Build(0.0f, false, board, testCase.keepSuits, false), EDealResult::Solved);
            EXPECT_FALSE(console.Contains("Build with random!"));
            EXPECT_TRUE(EveryTileHasFace(board));
            EXPECT_TRUE(ReplayClears(board, builder.GetTakenPairs()));
            // The retry starts from the opened gold, so the goal still comes first.
            EXPECT_EQ(builder.GetPairsToWin(), 1);
            ASSERT_FALSE(builder.GetTakenPairs().empty());
            // The gold tiles are indices 1 and 2, so the first recorded pair is that goal pair.
            EXPECT_EQ(builder.GetTakenPairs()[0], std::make_pair(1, 2));
            // Four is the number of tiles outside the gold pair.
            EXPECT_EQ(builder.GetRandomTiles(), 4);
        }
    }
}

TEST(PathBuilder, OddUndealtCount_LoneTileGetsAFaceWithinThePool)
{
    // Row(3) leaves an odd number of undealt tiles, so one tile cannot be paired. The result of
    // Build is ignored; only the faces are checked, over eight seeds.
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        ZEL::SeedRandom(seed);
        CBoard board = MakeBoard(Row(3));
        CPathBuilder builder;
        builder.Build(0.0f, false, board, true, false);
        EXPECT_TRUE(EveryTileHasFace(board));
    }
}

TEST(PathBuilder, DistanceLadder_StepsDownThenDealsAtRandom)
{
    // The gold tile sits under a tower, which can never be opened.
    std::vector<STilePlace> tiles;
    for (int floor = 0; floor < 4; ++floor)
    {
        // Gold is tile 0 at the bottom of a four-tile stack at (0,0), with two loose plain tiles
        // elsewhere.
        tiles.push_back({0, 0, floor, SUIT_NONE, floor == 0 ? TILE_TYPE_GOLD : TILE_TYPE_PLAIN});
    }
    tiles.push_back({20, 10, 0});
    tiles.push_back({28, 16, 0});
    struct SCase
    {
        float distance = 0.0f;
        int maxAttempts = 0;
    };
    // Each case bounds the number of logged gold-path failures. At 250 there must be exactly four;
    // for distances far beyond the board the count stays at or under 24. After the ladder, the
    // builder reports a distance of 0 and a random deal.
    for (const SCase& testCase : {SCase{250.0f, 4}, SCase{1.0e6f, 24}, SCase{1.0e30f, 24}})
    {
        SCOPED_TRACE(testCase.distance);
        ZEL::test::CConsoleCapture console;
        CBoard board = MakeBoard(tiles);
        CPathBuilder builder;
        EXPECT_EQ(builder.Build(testCase.distance, false, board, true, false), EDealResult::Random);
        // Each failed attempt logs this exact line once, so counting the lines counts the
        // attempts.
        const int attempts = CountLines(console, "ERROR: Can't build path to golden tiles");
        if (testCase.distance == 250.0f)
        {
            EXPECT_EQ(attempts, 4);
        }
        EXPECT_LE(attempts, testCase.maxAttempts);
        EXPECT_EQ(builder.GetDistance(), 0);
        EXPECT_TRUE(EveryTileHasFace(board));
    }
}

TEST(PathBuilder, FindHintPair_FindsFreeMatchOrNone)
{
    struct SCase
    {
        const char* name = "";
        std::vector<STilePlace> tiles;
        bool found = false;
    };
    // FindHintPair returns -1 for both indices when nothing is found. In the covered case, the
    // floor-1 tile sits on the first five, so only one five is free.
    const std::vector<SCase> cases = {
        {"free pair", {{0, 0, 0, 5}, {4, 0, 0, 8}, {8, 0, 0, 5}}, true},
        {"seasons match", {{0, 0, 0, 35}, {4, 0, 0, 38}}, true},
        {"no match", {{0, 0, 0, 5}, {4, 0, 0, 8}, {8, 0, 0, 9}}, false},
        // The two fives are the middle of a row, so neither is free.
        {"match blocked", {{0, 6, 0, 1}, {2, 6, 0, 5}, {4, 6, 0, 5}, {6, 6, 0, 2}}, false},
        {"covered match", {{0, 0, 0, 5}, {0, 0, 1, 6}, {8, 0, 0, 5}}, false},
        {"undealt never", {{0, 0, 0, 0}, {8, 0, 0, 0}}, false},
        {"empty board", {}, false},
    };
    for (const SCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        CBoard board = MakeBoard(testCase.tiles);
        // The hint search reads the blocked flags, so they must be refreshed on the new board
        // first.
        board.RefreshBlocked();
        // The shared builder from GetPathBuilder is used here, not a fresh CPathBuilder.
        const auto [a, b] = GetPathBuilder().FindHintPair(board);
        ASSERT_EQ(a >= 0, testCase.found);
        if (testCase.found)
        {
            EXPECT_NE(a, b);
            EXPECT_FALSE(board.GetTile(a)->blocked);
            EXPECT_FALSE(board.GetTile(b)->blocked);
            EXPECT_TRUE(SuitsMatch(board.GetTile(a)->suit, board.GetTile(b)->suit));
        }
        else
        {
            EXPECT_EQ(b, -1);
        }
    }
}

TEST(PathBuilder, FindHintPair_PrefersGoldPair)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        ZEL::SeedRandom(seed);
        // The tiles are 4 columns apart, so all five are free. There are three matching plain
        // fives and one gold pair. Over six seeds the hint must always be the gold pair, tiles 1
        // and 3, in either order.
        CBoard board = MakeBoard({{0, 0, 0, 5},
                                  {4, 0, 0, 9, TILE_TYPE_GOLD},
                                  {8, 0, 0, 5},
                                  {12, 0, 0, 9, TILE_TYPE_GOLD},
                                  {16, 0, 0, 5}});
        board.RefreshBlocked();
        const auto [a, b] = GetPathBuilder().FindHintPair(board);
        EXPECT_EQ(std::min(a, b), 1);
        EXPECT_EQ(std::max(a, b), 3);
    }
}

TEST(PathBuilder, PartnerChoice_NearestFitOfDistanceButNeverTheNearest)
{
    // Columns are 25 units apart, so the first tile sees its partners at these distances.
    struct SCase
    {
        std::vector<int> columns;
        float distance = 0.0f;
        int partner = -1;
    };
    // Worked distances from tile 0, at 25 per column. For {0,12,2} the partners are at 300 and 50.
    // For {0,16,10,5} they are at 400, 250 and 125. At 200 and at 100 the pick is 250, because 125
    // is the nearest and is excluded. At 500 the pick is 400, and at 0 the pick is 300 rather than
    // 50.
    const std::vector<SCase> cases = {
        {{0, 12, 2}, 0.0f, 1},       {{0, 12, 2}, 1000.0f, 1},    {{0, 16, 10, 5}, 200.0f, 2},
        {{0, 16, 10, 5}, 500.0f, 1}, {{0, 16, 10, 5}, 100.0f, 2}, {{0, 8}, 900.0f, 1},
    };
    for (const SCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.distance);
        std::vector<STilePlace> tiles;
        for (const int column : testCase.columns)
        {
            tiles.push_back({column, 0, 0});
        }
        // A fixed face is no candidate for an undealt tile; it only keeps the count even.
        if (tiles.size() % 2 != 0)
        {
            tiles.push_back({28, 18, 0, 7});
        }
        CBoard board = MakeBoard(tiles);
        CPathBuilder builder;
        // Only this test sets the last argument of Build to true.
        builder.Build(testCase.distance, false, board, true, true);
        ASSERT_FALSE(builder.GetTakenPairs().empty());
        EXPECT_EQ(builder.GetTakenPairs()[0], std::make_pair(0, testCase.partner));
    }
}
