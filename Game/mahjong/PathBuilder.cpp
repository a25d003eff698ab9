/*
 * Deals faces to a board's tiles by playing the board out in simulation. Free pairs are taken off
 * one by one, and each pair of undealt tiles gets a suit drawn from a shuffled pool, so a solved
 * deal's order of removals is a way to clear it. Build drives the attempts: Classify records the
 * board and fills the pool, marked and then gold targets are opened first, and the remaining tiles
 * follow. A failed attempt is undone by Reset and retried with a shorter partner distance, ending
 * in a random deal. Finish restores every cell and gone flag and writes the chosen suits;
 * FindHintPair separately finds a free matching pair on a live board.
 */
#include "mahjong/PathBuilder.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Log.h"
#include "Random.h"
#include "mahjong/TileSuits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

CPathBuilder* g_PathBuilder = nullptr;

using ZEL::LogError;
using ZEL::LogSuccess;

namespace
{

// Each failed attempt lowers the wanted partner distance by this many world units.
constexpr int DISTANCE_STEP = 100;
constexpr int RELAXED_ATTEMPTS = 10;
// Past this many attempts the ladder drops straight to distance 0, so no level freezes the main thread.
constexpr int MAX_ATTEMPTS = 24;
constexpr float MAX_DISTANCE = 1.0e9f;
constexpr int STANDARD_COPIES = 4;
constexpr int LAST_PLAIN_SUIT = 34;

// Suits 1 to 34 four times each, then one tile of each suit from the first season to the last
// flower: the set used to top up the pool.
std::vector<int> StandardSuits()
{
    std::vector<int> suits;
    for (int suit = 1; suit <= LAST_PLAIN_SUIT; ++suit)
    {
        suits.insert(suits.end(), STANDARD_COPIES, suit);
    }
    for (int suit = SUIT_FIRST_SEASON; suit <= SUIT_LAST_FLOWER; ++suit)
    {
        suits.push_back(suit);
    }
    return suits;
}

template <typename T> void Shuffle(std::vector<T>* values)
{
    ZEL::CRandomEngine engine;
    std::shuffle(values->begin(), values->end(), engine);
}

// A mark seeks its partner mark; everything else, 43 included, its own value.
int WantedSuit(int suit)
{
    return IsMark(suit) ? MarkPartner(suit) : suit;
}

float SquaredDistance(const STileRecord& a, const STileRecord& b)
{
    const float dx = a.world.x - b.world.x;
    const float dy = a.world.y - b.world.y;
    return dx * dx + dy * dy;
}

float WorldDistance(const STileRecord& a, const STileRecord& b)
{
    return std::sqrt(SquaredDistance(a, b));
}

bool IsFreeRecord(const STileRecord& tile)
{
    return !tile.blocked && !tile.gone && !tile.removed;
}

} // namespace

// Makes one instance lazily; a builder already placed in g_PathBuilder is returned as it is.
CPathBuilder& GetPathBuilder()
{
    if (g_PathBuilder == nullptr)
    {
        static std::unique_ptr<CPathBuilder> instance = std::make_unique<CPathBuilder>();
        g_PathBuilder = instance.get();
    }
    return *g_PathBuilder;
}

STileRecord& CPathBuilder::Tile(int index) const
{
    return *m_Board->GetTile(index);
}

bool CPathBuilder::IsGold(int index) const
{
    return Tile(index).type == TILE_TYPE_GOLD;
}

// A callback given to Build replaces both board refreshes and runs on every call. Otherwise a full
// refresh follows Build, Reset, UndoPairsSince or Finish, and in between only the cells around the
// tiles taken since the last refresh are redone.
void CPathBuilder::Refresh()
{
    if (m_Refresh)
    {
        m_Refresh();
    }
    else if (m_RefreshAll)
    {
        m_Board->RefreshBlocked();
    }
    else
    {
        // A step takes off one pair, which changes the flags of its neighbours only.
        for (const int index : m_Vacated)
        {
            const STileRecord& tile = Tile(index);
            m_Board->RefreshBlockedAround(tile.x, tile.y, tile.floor);
        }
    }
    m_RefreshAll = false;
    m_Vacated.clear();
}

// Indices come in board order unless shuffled; callers may then reorder them by floor.
void CPathBuilder::CollectFree(bool shuffle)
{
    m_Free.clear();
    for (int i = 0; i < m_Board->GetTileCount(); ++i)
    {
        if (IsFreeRecord(Tile(i)))
        {
            m_Free.push_back(i);
        }
    }
    if (shuffle)
    {
        Shuffle(&m_Free);
    }
}

// Stable, so tiles on one floor keep their earlier order, whether board order or shuffled.
void CPathBuilder::SortByFloor(std::vector<int>* tiles) const
{
    std::stable_sort(tiles->begin(), tiles->end(),
                     [this](int a, int b) { return Tile(a).floor > Tile(b).floor; });
}

// Returns Nothing when no pair can be dealt, Solved when the simulation cleared the board, and
// Random after BuildRandom. Either way the cells and gone flags end as they came in, and the board
// pointer and callback are dropped.
EDealResult CPathBuilder::Build(float distance, bool relaxed, CBoard& board, bool keepSuits, bool testerMode,
                                const RefreshFunction& refresh)
{
    // A float beyond int (or NaN) must not reach the cast.
    const float bounded = distance > 0.0f ? std::min(distance, MAX_DISTANCE) : 0.0f;
    // Example: 350.7 becomes 350; -5 and NaN become 0.
    m_Distance = static_cast<int>(bounded);
    m_Board = &board;
    m_Refresh = refresh;
    m_TesterMode = testerMode;
    m_KeepSuits = keepSuits;
    m_PairPool.clear();
    m_PoolCursor = 0;
    m_Gold.clear();
    m_Marked.clear();
    m_PairRecord.clear();
    m_TakenPairs.clear();
    m_PairsToWin = 0;
    m_RandomTiles = 0;
    m_RestTopFirst = false;
    const size_t count = static_cast<size_t>(board.GetTileCount());
    m_AssignedSuit.assign(count, SUIT_NONE);
    m_ClassifiedSuit.assign(count, SUIT_NONE);
    m_WasGone.assign(count, false);
    m_OriginalGone.assign(count, false);
    m_OriginalCell.assign(count, BOARD_EMPTY_CELL);
    m_RefreshAll = true;
    m_Vacated.clear();

    Refresh();
    Classify();

    EDealResult result = EDealResult::Nothing;
    if (!m_PairPool.empty())
    {
        // Most deals succeed at the first attempt, which never needs the farthest pair.
        int largest = -1;
        int attempt = 0;
        bool dealt = false;
        // At most 24 passes: pass 23 sets the distance to 0, and a pass at 0 that fails ends in
        // BuildRandom.
        while (!dealt)
        {
            m_PairsToWin = 0;
            m_RandomTiles = 0;
            m_PairRecord.clear();
            m_PoolCursor = 0;
            ++attempt;
            if (attempt > 1)
            {
                // Each later pass first undoes the previous pass's pairs, returning the board to
                // what Classify found.
                Reset();
            }
            m_TakenPairs.clear();
            m_RestTopFirst = false;

            bool targetsOpen = true;
            if (!m_Marked.empty() && !BuildMarked())
            {
                LogError("Can't build path to marked tiles");
                targetsOpen = false;
            }
            // With no gold tiles this succeeds at once, as every target of an empty list counts as
            // gone.
            if (targetsOpen && !BuildGold())
            {
                LogError("Can't build path to golden tiles");
                targetsOpen = false;
            }
            if (targetsOpen)
            {
                // Saved so the second order can undo only the rest and draw the same pool suits
                // again.
                const size_t openedPairs = m_TakenPairs.size();
                const size_t openedCursor = m_PoolCursor;
                if (BuildRest(false))
                {
                    result = EDealResult::Solved;
                    break;
                }
                // A normal deal whose targets opened never retries at a shorter distance: it ends
                // Solved in one of the two orders, or Random.
                if (!relaxed)
                {
                    // Bottom floor first can strand the last two tiles on one cell; top first from the same
                    // opened board often clears it, and every deal the first try solved stays as it was.
                    UndoPairsSince(openedPairs, openedCursor);
                    if (BuildRest(true))
                    {
                        m_RestTopFirst = true;
                        result = EDealResult::Solved;
                        break;
                    }
                    LogError("Can't build remaining tiles");
                    BuildRandom();
                    result = EDealResult::Random;
                    break;
                }
                LogError("Can't build remaining tiles");
            }
            // In relaxed mode any failure, of the targets or of the rest, goes to BuildRelaxed,
            // which starts over from Reset without the target phases.
            if (relaxed && BuildRelaxed())
            {
                result = EDealResult::Solved;
                break;
            }
            if (m_Distance == 0)
            {
                BuildRandom();
                result = EDealResult::Random;
                break;
            }
            // Measured once, at the first failure, since it depends only on the tiles in play.
            if (largest < 0)
            {
                largest = LargestDistance();
            }
            if (attempt >= MAX_ATTEMPTS - 1)
            {
                m_Distance = 0;
            }
            else if (m_Distance > largest)
            {
                // Beyond the farthest pair every attempt chooses alike; skip to the first step that can
                // differ.
                const int64_t over = static_cast<int64_t>(m_Distance) - largest;
                // Example: distance 1000 with a farthest pair of 730 gives an excess of 270,
                // rounded up to 3 steps, so 700: the first value at or below 730 that the plain
                // ladder would reach.
                const int64_t steps = (over + DISTANCE_STEP - 1) / DISTANCE_STEP;
                m_Distance = static_cast<int>(std::max<int64_t>(m_Distance - steps * DISTANCE_STEP, 0));
            }
            else
            {
                m_Distance = std::max(m_Distance - DISTANCE_STEP, 0);
            }
        }
        Finish();
        if (!testerMode && !relaxed)
        {
            LogSuccess("Pair to win : " + std::to_string(m_PairsToWin));
            LogSuccess("Level builded with distance : " + std::to_string(m_Distance));
            LogSuccess("Random tiles count : " + std::to_string(m_RandomTiles));
            if (m_RestTopFirst)
            {
                LogSuccess("Remaining tiles builded top floor first");
            }
            bool printPairs = false;
            if (ZEL::g_Application != nullptr)
            {
                ZEL::g_Application->GetConfig().GetBool("debug_print_pairs", &printPairs);
            }
            if (printPairs)
            {
                PrintPairs();
            }
        }
    }
    // These buffers are sized per board, so they are dropped; the pool, pair record and counters
    // stay until the next Build clears them.
    m_AssignedSuit.clear();
    m_ClassifiedSuit.clear();
    m_WasGone.clear();
    m_OriginalGone.clear();
    m_OriginalCell.clear();
    m_Free.clear();
    m_Board = nullptr;
    m_Refresh = {};
    return result;
}

// Splits the tiles in play into marks (kept, and made targets), undealt tiles and kept faces.
// Without m_KeepSuits every plain face is taken off into the pool. Tiles already gone or removed
// are left out entirely, and m_ClassifiedSuit keeps this state for Reset.
void CPathBuilder::Classify()
{
    int undealt = 0;
    std::vector<int> pooled;
    std::vector<int> clearedSuit(m_AssignedSuit.size(), SUIT_NONE);
    for (int i = 0; i < m_Board->GetTileCount(); ++i)
    {
        STileRecord& tile = Tile(i);
        const size_t at = static_cast<size_t>(i);
        m_OriginalGone[at] = tile.gone;
        m_OriginalCell[at] = m_Board->GetCell(tile.x, tile.y, tile.floor);
        m_WasGone[at] = tile.gone || tile.removed;
        if (m_WasGone[at])
        {
            continue;
        }
        const int suit = tile.suit;
        if (IsMark(suit))
        {
            m_Marked.push_back(i);
            m_AssignedSuit[at] = suit;
        }
        else if (suit == SUIT_NONE)
        {
            m_AssignedSuit[at] = SUIT_NONE;
            ++undealt;
        }
        else if (m_KeepSuits)
        {
            m_AssignedSuit[at] = suit;
        }
        else
        {
            pooled.push_back(suit);
            clearedSuit[at] = suit;
            m_AssignedSuit[at] = SUIT_NONE;
            tile.suit = SUIT_NONE;
            ++undealt;
        }
        // Gold tiles become targets whatever their face, marks included.
        if (tile.type == TILE_TYPE_GOLD)
        {
            m_Gold.push_back(i);
        }
    }
    m_ClassifiedSuit = m_AssignedSuit;
    // With no undealt tile there is no pool, and Build deals nothing. Targets are tried top floor
    // first.
    if (undealt > 0)
    {
        MakePairPool(pooled, undealt);
        SortByFloor(&m_Gold);
        if (m_Marked.size() >= 2)
        {
            SortByFloor(&m_Marked);
        }
    }
    // A lone pooled tile makes no pair and nothing is dealt: it must keep the face it had.
    if (m_PairPool.empty())
    {
        for (size_t i = 0; i < clearedSuit.size(); ++i)
        {
            if (clearedSuit[i] != SUIT_NONE)
            {
                Tile(static_cast<int>(i)).suit = clearedSuit[i];
                m_AssignedSuit[i] = clearedSuit[i];
                m_ClassifiedSuit[i] = clearedSuit[i];
            }
        }
    }
}

// Each pooled face adds one entry per two tiles, and an entry is the suit of one pair. Five tiles
// of suit 7 give two entries; the fifth face is lost. Shuffled standard sets then top the pool up
// to half the undealt count: 144 undealt tiles with nothing pooled take 72 entries from one set.
void CPathBuilder::MakePairPool(const std::vector<int>& pooled, int undealt)
{
    m_PairPool.clear();
    if (!pooled.empty())
    {
        for (int value = 1; value <= SUIT_LAST_MARK; ++value)
        {
            const auto same = std::count(pooled.begin(), pooled.end(), value);
            m_PairPool.insert(m_PairPool.end(), static_cast<size_t>(same / 2), value);
        }
    }
    const size_t needed = static_cast<size_t>(undealt / 2);
    while (m_PairPool.size() < needed)
    {
        std::vector<int> standard = StandardSuits();
        Shuffle(&standard);
        for (size_t i = 0; i < standard.size() && m_PairPool.size() < needed; ++i)
        {
            m_PairPool.push_back(standard[i]);
        }
    }
    // Mixes kept faces with drawn ones, so pairs receive them in random order.
    Shuffle(&m_PairPool);
    m_PoolCursor = 0;
}

int CPathBuilder::NextPoolSuit()
{
    if (m_PoolCursor < m_PairPool.size())
    {
        return m_PairPool[m_PoolCursor++];
    }
    // Only an odd count of undealt tiles gets here; the lone tile still wants a face.
    const std::vector<int> standard = StandardSuits();
    return standard[static_cast<size_t>(ZEL::Random()) % standard.size()];
}

// Puts back what Classify saw: the gone flags, each tile on its own cell, and non-mark faces set
// to the classified face or to undealt. The pool cursor is left to the callers.
void CPathBuilder::Reset()
{
    for (int i = 0; i < m_Board->GetTileCount(); ++i)
    {
        STileRecord& tile = Tile(i);
        const size_t at = static_cast<size_t>(i);
        tile.gone = m_WasGone[at];
        if (m_WasGone[at])
        {
            continue;
        }
        if (!IsMark(tile.suit))
        {
            const int suit = m_KeepSuits ? m_ClassifiedSuit[at] : SUIT_NONE;
            tile.suit = suit;
            m_AssignedSuit[at] = suit;
        }
        m_Board->SetCell(tile.x, tile.y, tile.floor, i);
    }
    m_TakenPairs.clear();
    m_RefreshAll = true;
}

// Undealt tiles keep SUIT_NONE throughout the simulation and pair with each other on it. Their
// suit is drawn only here, stored in m_AssignedSuit, and written to the tiles by Finish.
void CPathBuilder::TakePair(int a, int b)
{
    STileRecord& first = Tile(a);
    STileRecord& second = Tile(b);
    m_Board->SetCell(first.x, first.y, first.floor, BOARD_EMPTY_CELL);
    m_Board->SetCell(second.x, second.y, second.floor, BOARD_EMPTY_CELL);
    first.gone = true;
    second.gone = true;
    m_Vacated.push_back(a);
    m_Vacated.push_back(b);
    m_TakenPairs.emplace_back(a, b);
    if (first.suit == SUIT_NONE && second.suit == SUIT_NONE)
    {
        const int suit = NextPoolSuit();
        m_AssignedSuit[static_cast<size_t>(a)] = suit;
        m_AssignedSuit[static_cast<size_t>(b)] = suit;
    }
    else if (first.suit == SUIT_NONE || second.suit == SUIT_NONE)
    {
        LogError("Warning ! Only one of pair tiles with empty suit !");
    }
}

// Newest pair first. Rewinding the cursor makes the pool give the same suits in the same order.
// The 2 taken off m_RandomTiles per pair match the 2 that BuildRest added for it.
void CPathBuilder::UndoPairsSince(size_t pairs, size_t poolCursor)
{
    while (m_TakenPairs.size() > pairs)
    {
        const auto [a, b] = m_TakenPairs.back();
        m_TakenPairs.pop_back();
        for (const int index : {a, b})
        {
            STileRecord& tile = Tile(index);
            tile.gone = false;
            m_Board->SetCell(tile.x, tile.y, tile.floor, index);
            // Only a pair of undealt tiles was given a suit.
            if (tile.suit == SUIT_NONE)
            {
                m_AssignedSuit[static_cast<size_t>(index)] = SUIT_NONE;
            }
        }
        m_RandomTiles -= 2;
    }
    m_PoolCursor = poolCursor;
    m_RefreshAll = true;
}

// Serves to open a blocked target. The index is the tile's place in m_Free and breaks ties between
// equal distances.
std::vector<CPathBuilder::SDistance> CPathBuilder::Distances(int tile, bool marks) const
{
    // The tiles that go first (marks, or gold), then the rest; each part nearest first, then in list order.
    std::vector<SDistance> records;
    records.reserve(m_Free.size());
    for (const bool first : {true, false})
    {
        const auto begin = static_cast<std::ptrdiff_t>(records.size());
        for (size_t i = 0; i < m_Free.size(); ++i)
        {
            const int other = m_Free[i];
            const bool goesFirst = marks ? Tile(other).suit >= SUIT_FIRST_MARK : IsGold(other);
            if (goesFirst == first)
            {
                records.push_back({WorldDistance(Tile(tile), Tile(other)), other, static_cast<int>(i)});
            }
        }
        std::sort(records.begin() + begin, records.end(),
                  [](const SDistance& a, const SDistance& b)
                  { return a.distance != b.distance ? a.distance < b.distance : a.index < b.index; });
    }
    return records;
}

bool CPathBuilder::FindPartner(int tile, int* partner, int distance)
{
    // Only tiles of the wanted face can be chosen, so only they are measured and sorted; the buffers are
    // kept, as this runs for every free tile of every step.
    const int wanted = WantedSuit(Tile(tile).suit);
    m_GoldCandidates.clear();
    m_PlainCandidates.clear();
    for (size_t i = 0; i < m_Free.size(); ++i)
    {
        const int other = m_Free[i];
        if (other == tile || Tile(other).suit != wanted)
        {
            continue;
        }
        (IsGold(other) ? m_GoldCandidates : m_PlainCandidates)
            .push_back({WorldDistance(Tile(tile), Tile(other)), other, static_cast<int>(i)});
    }
    // A gold tile takes a gold partner when there is one.
    std::vector<SDistance>& candidates =
        IsGold(tile) && !m_GoldCandidates.empty() ? m_GoldCandidates : m_PlainCandidates;
    if (candidates.empty())
    {
        return false;
    }
    // Farthest first; of equally far tiles the later in the free list first. The place in the list settles
    // ties, so a plain sort needs no buffer of its own.
    std::sort(candidates.begin(), candidates.end(),
              [](const SDistance& a, const SDistance& b)
              { return a.distance != b.distance ? a.distance > b.distance : a.index > b.index; });
    // The nearest of two or more is never taken, so matching tiles are not all neighbours.
    size_t chosen = 0;
    // The loop keeps the last candidate still at least distance away, which is the nearest far
    // enough; if even the farthest is nearer, the farthest is taken. Example: candidates at 500,
    // 300, 120 and 40 choose 300 for distance 200, and 120 for distance 0. A single candidate is
    // taken at any distance.
    for (size_t j = 0; j + 1 < candidates.size(); ++j)
    {
        if (candidates[j].distance < static_cast<float>(distance))
        {
            break;
        }
        chosen = j;
    }
    *partner = m_Free[static_cast<size_t>(candidates[chosen].index)];
    return true;
}

// A free target is paired at once, and the scan restarts, since a pair taken can free earlier
// targets; a free target with no partner is passed over. For a blocked target, one pair is taken
// among the free tiles nearest it, marks or gold first, and the same target is tried again. Fails
// on fewer than two free tiles, on no pair at all, or when targets remain.
bool CPathBuilder::BuildTargets(const std::vector<int>& targets, bool marks)
{
    size_t k = 0;
    // Only a pair taken off changes which tiles are free.
    bool stale = true;
    while (k < targets.size())
    {
        const int target = targets[k];
        if (Tile(target).gone)
        {
            ++k;
            continue;
        }
        if (stale)
        {
            Refresh();
            CollectFree(false);
            stale = false;
        }
        int partner = -1;
        if (!Tile(target).blocked)
        {
            if (FindPartner(target, &partner, m_Distance))
            {
                m_PairRecord.emplace_back(target, partner);
                ++m_PairsToWin;
                TakePair(target, partner);
                stale = true;
                k = 0;
            }
            else
            {
                ++k;
            }
            continue;
        }
        const std::vector<SDistance> around = Distances(target, marks);
        if (m_Free.size() < 2)
        {
            return false;
        }
        bool taken = false;
        for (const SDistance& record : around)
        {
            if (FindPartner(record.tile, &partner, m_Distance))
            {
                m_PairRecord.emplace_back(record.tile, partner);
                ++m_PairsToWin;
                TakePair(record.tile, partner);
                stale = true;
                taken = true;
                break;
            }
        }
        if (!taken)
        {
            return false;
        }
    }
    return std::all_of(targets.begin(), targets.end(), [this](int tile) { return Tile(tile).gone; });
}

bool CPathBuilder::BuildMarked()
{
    return BuildTargets(m_Marked, true);
}

bool CPathBuilder::BuildGold()
{
    return BuildTargets(m_Gold, false);
}

// Each round takes the first free tile, in board order or top floor first, that has a partner. It
// fails on a lone free tile or on a round with no pair; each pair adds 2 to m_RandomTiles.
bool CPathBuilder::BuildRest(bool highestFirst)
{
    const auto collect = [this, highestFirst]()
    {
        Refresh();
        CollectFree(false);
        if (highestFirst)
        {
            SortByFloor(&m_Free);
        }
    };
    collect();
    while (!m_Free.empty())
    {
        if (m_Free.size() == 1)
        {
            return false;
        }
        bool taken = false;
        for (const int tile : m_Free)
        {
            int partner = -1;
            if (FindPartner(tile, &partner, m_Distance))
            {
                TakePair(tile, partner);
                m_RandomTiles += 2;
                taken = true;
                break;
            }
        }
        if (!taken)
        {
            return false;
        }
        collect();
    }
    return true;
}

// Up to 10 full replays from Reset. The first keeps free tiles top floor first; later ones shuffle
// them to vary the greedy order. Success needs every tile gone, and tiles gone or removed before
// count as gone through Reset.
bool CPathBuilder::BuildRelaxed()
{
    for (int attempt = 1; attempt <= RELAXED_ATTEMPTS; ++attempt)
    {
        const bool shuffle = attempt > 1;
        const auto collect = [this, shuffle]()
        {
            Refresh();
            CollectFree(shuffle);
            if (!shuffle)
            {
                SortByFloor(&m_Free);
            }
        };
        Reset();
        collect();
        m_PoolCursor = 0;
        bool stuck = false;
        while (m_Free.size() >= 2 && !stuck)
        {
            stuck = true;
            for (const int tile : m_Free)
            {
                int partner = -1;
                if (FindPartner(tile, &partner, m_Distance))
                {
                    TakePair(tile, partner);
                    stuck = false;
                    break;
                }
            }
            if (!stuck)
            {
                collect();
            }
        }
        bool cleared = true;
        for (int i = 0; i < m_Board->GetTileCount(); ++i)
        {
            cleared = cleared && Tile(i).gone;
        }
        if (cleared)
        {
            LogSuccess("Build for relax Success in " + std::to_string(attempt) + " iter");
            return true;
        }
    }
    LogError("Build for relax faild !");
    return false;
}

// The last resort pairs every tile still in play by face alone, ignoring blocking. Each tile takes
// the last still-present tile of its wanted face, so partners come from the far end of the
// shuffled list.
void CPathBuilder::BuildRandom()
{
    LogError("Build with random!");
    std::vector<int> tiles;
    for (int i = 0; i < m_Board->GetTileCount(); ++i)
    {
        if (!Tile(i).gone)
        {
            tiles.push_back(i);
        }
    }
    // Two tiles or fewer pair the same way in any order.
    if (tiles.size() >= 3)
    {
        Shuffle(&tiles);
    }
    for (const int tile : tiles)
    {
        if (Tile(tile).gone)
        {
            continue;
        }
        const int wanted = WantedSuit(Tile(tile).suit);
        int partner = -1;
        for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
        {
            if (!Tile(*it).gone && Tile(*it).suit == wanted)
            {
                partner = *it;
                break;
            }
        }
        if (partner < 0)
        {
            // Stopping here would leave every later tile faceless for good; the mark goes alone instead.
            LogError("CAN'T BUILD RANDOM PAIR");
            partner = tile;
        }
        m_RandomTiles += 2;
        TakePair(tile, partner);
    }
}

// Tiles that were gone or removed before Build keep their own faces.
void CPathBuilder::Finish()
{
    for (int i = 0; i < m_Board->GetTileCount(); ++i)
    {
        STileRecord& tile = Tile(i);
        const size_t at = static_cast<size_t>(i);
        tile.gone = m_OriginalGone[at];
        if (!m_WasGone[at])
        {
            tile.suit = m_AssignedSuit[at];
        }
        m_Board->SetCell(tile.x, tile.y, tile.floor, m_OriginalCell[at]);
    }
    m_RefreshAll = true;
    Refresh();
}

// Only the target phases record pairs, so this lists what BuildTargets took, in order.
void CPathBuilder::PrintPairs() const
{
    if (m_PairRecord.empty())
    {
        return;
    }
    ZEL::ConsolePrint(ZEL::CONSOLE_GREEN, "****Print pairs****");
    for (const auto& [first, second] : m_PairRecord)
    {
        ZEL::ConsolePrint(ZEL::CONSOLE_WHITE, std::to_string(first) + "  " + std::to_string(second));
    }
    ZEL::ConsolePrint(ZEL::CONSOLE_GREEN, "****Print pairs end****");
}

// Example: tiles at (0,0) and (300,400) give 250000 on squares and 500 after the root.
int CPathBuilder::LargestDistance() const
{
    // The root is monotonic, so the farthest pair is found on squares and rooted once.
    float largest = 0.0f;
    for (int i = 0; i < m_Board->GetTileCount(); ++i)
    {
        if (m_WasGone[static_cast<size_t>(i)])
        {
            continue;
        }
        for (int j = i + 1; j < m_Board->GetTileCount(); ++j)
        {
            if (!m_WasGone[static_cast<size_t>(j)])
            {
                largest = std::max(largest, SquaredDistance(Tile(i), Tile(j)));
            }
        }
    }
    return static_cast<int>(std::min(std::ceil(std::sqrt(largest)), MAX_DISTANCE));
}

// Searches a live board for a free pair that SuitsMatch accepts: two gold tiles first, then gold
// with plain, then two plain. The shuffles let repeated hints vary among equal choices. Returns
// -1, -1 when nothing matches.
std::pair<int, int> CPathBuilder::FindHintPair(const IBoard& board) const
{
    std::vector<int> gold;
    std::vector<int> plain;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord* tile = board.GetTile(i);
        if (tile != nullptr && IsFreeRecord(*tile))
        {
            (tile->type == TILE_TYPE_GOLD ? gold : plain).push_back(i);
        }
    }
    const auto suitOf = [&board](int index) { return board.GetTile(index)->suit; };
    // Tries each pair once; for each tile, later partners in the list come first.
    const auto searchWithin = [&suitOf](const std::vector<int>& tiles) -> std::pair<int, int>
    {
        for (size_t m = 0; m < tiles.size(); ++m)
        {
            for (size_t j = tiles.size() - 1; j > m; --j)
            {
                if (SuitsMatch(suitOf(tiles[m]), suitOf(tiles[j])))
                {
                    return {tiles[m], tiles[j]};
                }
            }
        }
        return {-1, -1};
    };
    if (gold.size() >= 2)
    {
        Shuffle(&gold);
        const std::pair<int, int> found = searchWithin(gold);
        if (found.first >= 0)
        {
            return found;
        }
    }
    if (!plain.empty())
    {
        Shuffle(&plain);
        for (const int g : gold)
        {
            for (const int n : plain)
            {
                if (SuitsMatch(suitOf(g), suitOf(n)))
                {
                    return {g, n};
                }
            }
        }
    }
    if (plain.size() >= 2)
    {
        Shuffle(&plain);
        return searchWithin(plain);
    }
    return {-1, -1};
}
