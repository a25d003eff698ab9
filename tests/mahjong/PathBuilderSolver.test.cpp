/*
 * Cross-checks CPathBuilder deals against CExhaustiveSolver, a brute-force search whose rule for
 * free tiles is written out again in this file. Layouts of up to MAX_SOLVER_TILES tiles come from
 * hand-made boards and from a fixed-seed random generator. When Build reports Solved, Dealt copies
 * the faces out of the board, and the solver must show that the whole board clears. For normal
 * deals with gold tiles, the solver must also show that every gold tile can be removed. A second
 * test feeds boards that no faces can clear and requires that Build never reports them Solved.
 */
#include "Log.h"
#include "Random.h"
#include "TestApp.h"
#include "TestBoards.h"
#include "mahjong/Board.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

// The solver's memo has 2^n entries and its masks are 32-bit, so layouts are capped at sixteen
// tiles, which gives 65536 entries.
constexpr int MAX_SOLVER_TILES = 16;

struct SPlace
{
    int x = 0;
    int y = 0;
    int floor = 0;
    int suit = SUIT_NONE;
    int type = TILE_TYPE_PLAIN;
};

// Plays every order of a small board with a memo over the sets of tiles taken off. The free-tile rule is
// written out again here from the game's rules, so it checks the board's as well as the deal.
class CExhaustiveSolver
{
public:
    // m_Dead is sized by tile count and indexed by the bitmask of removed tiles, so every subset
    // has one slot.
    CExhaustiveSolver(const std::vector<SPlace>& tiles, bool wholeBoard)
        : m_Tiles(tiles), m_WholeBoard(wholeBoard), m_Dead(size_t{1} << tiles.size(), false)
    {
    }

    bool Solve() { return Search(0); }

private:
    // A set bit means the tile has been removed.
    bool Present(int i, uint32_t gone) const { return (gone & (1u << i)) == 0; }

    // A present tile on the next floor up, within one grid step in x and y, covers this tile. A
    // same-floor tile within one row blocks a side only at dx exactly -2 or +2, so a half-shifted
    // neighbour at dx 1 blocks neither side. A tile is free if it is uncovered and either lies
    // within 2 columns of a board edge or has at least one side open.
    bool IsFree(int i, uint32_t gone) const
    {
        const SPlace& t = m_Tiles[static_cast<size_t>(i)];
        bool left = false;
        bool right = false;
        for (int j = 0; j < static_cast<int>(m_Tiles.size()); ++j)
        {
            if (j == i || !Present(j, gone))
            {
                continue;
            }
            const SPlace& o = m_Tiles[static_cast<size_t>(j)];
            const int dx = o.x - t.x;
            const int dy = o.y - t.y;
            if (o.floor == t.floor + 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1)
            {
                return false;
            }
            if (o.floor == t.floor && std::abs(dy) <= 1)
            {
                left = left || dx == -2;
                right = right || dx == 2;
            }
        }
        const bool edge = t.x - 2 < 0 || t.x + 2 > BOARD_COLUMNS - 1;
        return edge || !(left && right);
    }

    // With the whole-board goal no tile may remain; otherwise only gold tiles must be gone. A
    // board with no gold therefore meets the gold goal at once.
    bool GoalMet(uint32_t gone) const
    {
        for (int i = 0; i < static_cast<int>(m_Tiles.size()); ++i)
        {
            if (Present(i, gone) && (m_WholeBoard || m_Tiles[static_cast<size_t>(i)].type == TILE_TYPE_GOLD))
            {
                return false;
            }
        }
        return true;
    }

    // The goal check runs before the memo, so a finished set is never marked dead. Only failures
    // are stored, because a success returns straight up the recursion.
    bool Search(uint32_t gone)
    {
        if (GoalMet(gone))
        {
            return true;
        }
        if (m_Dead[gone])
        {
            return false;
        }
        std::vector<int> free;
        for (int i = 0; i < static_cast<int>(m_Tiles.size()); ++i)
        {
            if (Present(i, gone) && IsFree(i, gone))
            {
                free.push_back(i);
            }
        }
        // Every matching pair among the free tiles is tried; each branch sets both bits in the
        // mask.
        for (size_t a = 0; a < free.size(); ++a)
        {
            for (size_t b = a + 1; b < free.size(); ++b)
            {
                const int i = free[a];
                const int j = free[b];
                if (SuitsMatch(m_Tiles[static_cast<size_t>(i)].suit, m_Tiles[static_cast<size_t>(j)].suit) &&
                    Search(gone | (1u << i) | (1u << j)))
                {
                    return true;
                }
            }
        }
        // Reached only after every pair fails, so this subset of removed tiles cannot lead to the
        // goal by any order.
        m_Dead[gone] = true;
        return false;
    }

    std::vector<SPlace> m_Tiles;
    bool m_WholeBoard = true;
    std::vector<bool> m_Dead;
};

// This geometry differs from the other test file's, but the solver reads only grid coordinates, so
// the geometry affects only how Build measures distance.
CBoard MakeBoard(const std::vector<SPlace>& places)
{
    SBoardGeometry geometry;
    geometry.cellWidth = 50;
    geometry.cellHeight = 70;
    geometry.floorOffsetX = 4.0f;
    geometry.floorOffsetY = -5.0f;
    return ZEL::test::BoardOf(places, geometry);
}

// Copies the faces and types that Build wrote back into plain places, so the solver checks the
// deal as it actually ended.
std::vector<SPlace> Dealt(const CBoard& board)
{
    std::vector<SPlace> tiles;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& t = *board.GetTile(i);
        tiles.push_back({t.x, t.y, t.floor, t.suit, t.type});
    }
    return tiles;
}

// Same-floor footprints overlap when both grid offsets are under 2. The layout generator uses this
// both to reject overlaps and to require a tile on the floor below.
bool Overlaps(const std::vector<SPlace>& tiles, int x, int y, int floor)
{
    for (const SPlace& t : tiles)
    {
        if (t.floor == floor && std::abs(t.x - x) < 2 && std::abs(t.y - y) < 2)
        {
            return true;
        }
    }
    return false;
}

// Up to sixteen tiles packed into a small corner, stacked on one another or shifted by half a tile, with gold
// tiles and now and then a fixed pair.
std::vector<SPlace> RandomLayout(std::mt19937* random)
{
    // Draws inclusive integers from the shared generator, so a fixed seed gives the same layouts
    // on every run.
    auto pick = [random](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(*random); };
    // The target is an even count from 4 to 16; tries may run out first, so fewer tiles can be
    // placed.
    const int count = 2 * pick(2, MAX_SOLVER_TILES / 2);
    std::vector<SPlace> tiles;
    for (int tries = 0; static_cast<int>(tiles.size()) < count && tries < 1000; ++tries)
    {
        SPlace place{pick(0, 10), pick(0, 6), 0};
        // About one place in three is set directly on top of an existing tile rather than drawn at
        // random on the ground.
        if (!tiles.empty() && pick(0, 2) == 0)
        {
            const SPlace& base = tiles[static_cast<size_t>(pick(0, static_cast<int>(tiles.size()) - 1))];
            place = {base.x, base.y, base.floor + 1};
        }
        if (!Overlaps(tiles, place.x, place.y, place.floor) &&
            (place.floor == 0 || Overlaps(tiles, place.x, place.y, place.floor - 1)))
        {
            tiles.push_back(place);
        }
    }
    // Dropping the last tile keeps the count even.
    if (tiles.size() % 2 != 0)
    {
        tiles.pop_back();
    }
    // Zero, two or four draws mark gold. The same tile may be drawn twice, so the gold count can
    // end up odd or lower.
    const int gold = 2 * pick(0, 2);
    for (int i = 0; i < gold && i < static_cast<int>(tiles.size()); ++i)
    {
        tiles[static_cast<size_t>(pick(0, static_cast<int>(tiles.size()) - 1))].type = TILE_TYPE_GOLD;
    }
    // About one board in four presets the first and last tiles to the same face, which Build must
    // keep.
    if (tiles.size() >= 4 && pick(0, 3) == 0)
    {
        tiles[0].suit = 9;
        tiles[tiles.size() - 1].suit = 9;
    }
    return tiles;
}

int GoldCount(const std::vector<SPlace>& tiles)
{
    int gold = 0;
    for (const SPlace& t : tiles)
    {
        gold += t.type == TILE_TYPE_GOLD ? 1 : 0;
    }
    return gold;
}

struct SBoardCase
{
    std::string name;
    std::vector<SPlace> tiles;
};

// Four fixed layouts of twelve to sixteen tiles, each holding gold somewhere the builder must open
// a way to.
std::vector<SBoardCase> HandMadeBoards()
{
    std::vector<SBoardCase> cases;
    // A pyramid of three floors whose crest is gold.
    std::vector<SPlace> pyramid;
    for (int x = 0; x <= 6; x += 2)
    {
        pyramid.push_back({x, 0, 0});
        pyramid.push_back({x, 2, 0});
    }
    pyramid.push_back({2, 1, 1});
    pyramid.push_back({4, 1, 1});
    pyramid.push_back({3, 1, 2, SUIT_NONE, TILE_TYPE_GOLD});
    pyramid.push_back({3, 1, 3, SUIT_NONE, TILE_TYPE_GOLD});
    cases.push_back({"pyramid", pyramid});
    // Bricks shifted by half a tile: each row blocks the next only through its own row.
    std::vector<SPlace> bricks;
    for (int x = 0; x <= 8; x += 2)
    {
        bricks.push_back({x, 0, 0});
        bricks.push_back({x + 1, 2, 0, SUIT_NONE, x == 4 ? TILE_TYPE_GOLD : TILE_TYPE_PLAIN});
    }
    bricks.push_back({4, 4, 0, SUIT_NONE, TILE_TYPE_GOLD});
    bricks.push_back({6, 4, 0});
    cases.push_back({"bricks", bricks});
    // Two towers and a bridge of tiles between them; the gold lies at the bottom of one tower.
    std::vector<SPlace> towers = {{0, 0, 0, SUIT_NONE, TILE_TYPE_GOLD},
                                  {0, 0, 1},
                                  {0, 0, 2},
                                  {10, 0, 0},
                                  {10, 0, 1, SUIT_NONE, TILE_TYPE_GOLD},
                                  {10, 0, 2},
                                  {2, 0, 0},
                                  {4, 0, 0},
                                  {6, 0, 0},
                                  {8, 0, 0},
                                  {4, 0, 1},
                                  {6, 0, 1}};
    cases.push_back({"towers", towers});
    // Sixteen tiles in a full square under a cap, the fixed pair at opposite corners.
    std::vector<SPlace> square;
    for (int y = 0; y <= 4; y += 2)
    {
        for (int x = 0; x <= 8; x += 2)
        {
            square.push_back({x, y, 0});
        }
    }
    // The three rows of five make fifteen ground tiles; this gold cap makes sixteen. Index 7 is
    // (4,2,0), the gold tile directly under the cap. Indices 0 and 14 are the corners (0,0) and
    // (8,4).
    square.push_back({4, 2, 1, SUIT_NONE, TILE_TYPE_GOLD});
    square.front().suit = 21;
    square[14].suit = 21;
    square[7].type = TILE_TYPE_GOLD;
    cases.push_back({"square", square});
    return cases;
}

} // namespace

TEST(PathBuilderSolver, SolvedDeal_ClearsUnderEveryOrderSearch)
{
    std::vector<SBoardCase> cases = HandMadeBoards();
    // The fixed seed makes the 150 random layouts the same on every run.
    std::mt19937 random(20240611u);
    for (int i = 0; i < 150; ++i)
    {
        cases.push_back({"random " + std::to_string(i), RandomLayout(&random)});
    }
    ZEL::test::CConsoleCapture console;
    int solved = 0;
    int checked = 0;
    for (const SBoardCase& testCase : cases)
    {
        ASSERT_LE(testCase.tiles.size(), static_cast<size_t>(MAX_SOLVER_TILES));
        for (const float distance : {0.0f, 100.0f, 250.0f})
        {
            for (const bool relaxed : {false, true})
            {
                for (uint32_t seed = 1; seed <= 2; ++seed)
                {
                    SCOPED_TRACE(testCase.name + " distance " + std::to_string(distance) +
                                 (relaxed ? " relaxed" : " normal") + " seed " + std::to_string(seed));
                    ZEL::SeedRandom(seed);
                    CBoard board = MakeBoard(testCase.tiles);
                    CPathBuilder builder;
                    // Results other than Solved are only counted. A random fallback makes no
                    // promise of being clearable.
                    const EDealResult result = builder.Build(distance, relaxed, board, true, false);
                    ++checked;
                    if (result != EDealResult::Solved)
                    {
                        continue;
                    }
                    ++solved;
                    const std::vector<SPlace> dealt = Dealt(board);
                    EXPECT_TRUE(CExhaustiveSolver(dealt, true).Solve());
                    // Relaxed deals are checked only against the whole-board goal; normal deals
                    // that contain gold must also allow the gold goal on its own.
                    if (!relaxed && GoldCount(dealt) > 0)
                    {
                        EXPECT_TRUE(CExhaustiveSolver(dealt, false).Solve());
                    }
                }
            }
        }
    }
    // Most small boards deal cleanly, or the check above proves little.
    EXPECT_GT(solved, checked / 2);
}

TEST(PathBuilderSolver, UnclearableLayout_NeverReportedSolved)
{
    // Whatever the faces, these boards cannot be cleared: the search proves it with every tile matching.
    struct SCase
    {
        const char* name = "";
        std::vector<SPlace> tiles;
    };
    // In the tower of four, one tile is free at a time. In the other two cases, the loose tile
    // pairs with the top of the stack, which leaves two tiles stacked on one cell.
    const std::vector<SCase> cases = {
        {"tower of four", {{6, 6, 0}, {6, 6, 1}, {6, 6, 2}, {6, 6, 3}}},
        {"tower of three and one", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {10, 0, 0}}},
        {"tower on a pair", {{4, 4, 0}, {4, 4, 1}, {4, 4, 2}, {12, 4, 0}}},
    };
    ZEL::test::CConsoleCapture console;
    for (const SCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Giving every tile one face lets any two free tiles match. If the solver still fails, no
        // dealt faces could clear the board.
        std::vector<SPlace> anyFace = testCase.tiles;
        for (SPlace& place : anyFace)
        {
            place.suit = 7;
        }
        ASSERT_FALSE(CExhaustiveSolver(anyFace, true).Solve());
        for (const bool relaxed : {false, true})
        {
            // Faces are left undealt, so Build deals them itself in both normal and relaxed modes.
            CBoard board = MakeBoard(testCase.tiles);
            CPathBuilder builder;
            EXPECT_NE(builder.Build(0.0f, relaxed, board, true, false), EDealResult::Solved);
        }
    }
}
