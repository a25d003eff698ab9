/*
 * Plays a level automatically using board records alone. A level is loaded, from its file or from
 * data in hand, into m_Board, and each tile's file suit is kept in m_SavedSuits at the same index.
 * Every play restores those suits and lets the path builder deal. It then keeps removing the first
 * free matching pair until the board is won or stuck. Cell size and the charge a re-deal needs are
 * read again at the start of each run, and a deadlock is broken by a re-deal only after enough
 * pairs have gone since the last one, up to MAX_REDEALS.
 */
#include "mahjong/editor/LevelTester.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Log.h"
#include "ResourceManager.h"
#include "mahjong/LevelFile.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"

#include <algorithm>
#include <memory>

CSceneMahjongLevelTester* g_SceneMahjongLevelTester = nullptr;

namespace
{

// The shipped tile step, for a configuration without one.
constexpr int DEFAULT_CELL_WIDTH = 50;
constexpr int DEFAULT_CELL_HEIGHT = 70;
// Far beyond any board's pair count; keeps the cast to int defined for a tiny grow per step.
constexpr float MAX_CHARGE_PER_PAIR = 1.0e6f;

} // namespace

CSceneMahjongLevelTester& GetLevelTester()
{
    if (g_SceneMahjongLevelTester == nullptr)
    {
        // Created once, on the first call that finds the global null. If the global is cleared
        // later, the next call points it back at this same instance and runs Init again, which
        // empties its board.
        static std::unique_ptr<CSceneMahjongLevelTester> instance =
            std::make_unique<CSceneMahjongLevelTester>();
        g_SceneMahjongLevelTester = instance.get();
        g_SceneMahjongLevelTester->Init();
    }
    return *g_SceneMahjongLevelTester;
}

void CSceneMahjongLevelTester::Init()
{
    m_NoRedeals = false;
    m_Relaxed = false;
    ReadSettings();
    m_Board.Clear();
    m_SavedSuits.clear();
}

void CSceneMahjongLevelTester::ReadSettings()
{
    // Defaults are set first; the config lookups then may replace them.
    m_CellWidth = DEFAULT_CELL_WIDTH;
    m_CellHeight = DEFAULT_CELL_HEIGHT;
    float growPerStep = DEFAULT_GROW_PER_STEP;
    if (ZEL::g_Application != nullptr)
    {
        const ZEL::CConfig& config = ZEL::g_Application->GetConfig();
        config.GetInt("cell_width", &m_CellWidth);
        config.GetInt("cell_height", &m_CellHeight);
        config.GetFloat("mahjong_shuffle_btn_grow_per_step", &growPerStep);
    }
    // Zero, negative or NaN would divide into nothing usable.
    if (!(growPerStep > 0.0f))
    {
        growPerStep = DEFAULT_GROW_PER_STEP;
    }
    // Example: a grow of 0.25 per pair gives 4.0, so four pairs are needed before a re-deal. The
    // default of 10 gives 0.1, and a grow of 1e-9 is capped at 1e6.
    m_ChargePerPair = std::min(1.0f / growPerStep, MAX_CHARGE_PER_PAIR);
}

int CSceneMahjongLevelTester::GetPairsPerRedeal() const
{
    // Truncates toward zero: 0.1 becomes 0, which allows every re-deal at once, and 4.0 becomes 4.
    return static_cast<int>(m_ChargePerPair);
}

void CSceneMahjongLevelTester::SetOptions(bool noRedeals, bool relaxed)
{
    m_NoRedeals = noRedeals;
    m_Relaxed = relaxed;
}

void CSceneMahjongLevelTester::RunTests(int pack, int level, int count, std::vector<STestResult>* results,
                                        bool noRedeals, bool relaxed)
{
    m_Pack = pack;
    m_Level = level;
    ReadSettings();
    LoadLevel();
    PlayAll(count, results, noRedeals, relaxed);
}

void CSceneMahjongLevelTester::RunTests(const SLevelData& level, int count, std::vector<STestResult>* results,
                                        bool noRedeals, bool relaxed)
{
    ReadSettings();
    SetLevel(level);
    PlayAll(count, results, noRedeals, relaxed);
}

void CSceneMahjongLevelTester::PlayAll(int count, std::vector<STestResult>* results, bool noRedeals,
                                       bool relaxed)
{
    SetOptions(noRedeals, relaxed);
    results->clear();
    // A negative count makes no plays and leaves results empty.
    const int plays = std::clamp(count, 0, MAX_PLAYS);
    results->reserve(static_cast<size_t>(plays));
    for (int i = 0; i < plays; ++i)
    {
        results->push_back(PlayOnce());
    }
    ZEL::ConsolePrint(ZEL::CONSOLE_GREEN, "Test complete");
    // The board is emptied after a run, so GetBoard shows no tiles once RunTests returns.
    m_Board.Clear();
    m_SavedSuits.clear();
}

bool CSceneMahjongLevelTester::LoadLevel()
{
    m_Board.Clear();
    m_SavedSuits.clear();
    if (ZEL::g_Application != nullptr)
    {
        // The editor has just saved the file: a cached copy nobody holds must not answer for it.
        ZEL::g_Application->GetResourceManager().ReleaseUnused();
    }
    SLevelData data;
    // On a failed read, data stays as constructed and still goes through SetLevel, so the board is
    // rebuilt from it either way.
    const bool read = ReadLevelFile(m_Pack, m_Level, &data, 0);
    SetLevel(data);
    return read;
}

void CSceneMahjongLevelTester::SetLevel(const SLevelData& level)
{
    m_Board.Clear();
    m_SavedSuits.clear();
    // Kept as an int and converted to float for each Build call in PlayOnce.
    m_Distance = level.distance;
    for (const SLevelObject& object : level.objects)
    {
        CreateTile(object);
    }
}

int CSceneMahjongLevelTester::CreateTile(const SLevelObject& object)
{
    STileRecord record = TileRecordOf(object);
    if (!IsValidSuit(record.suit))
    {
        // As on a tile: the suit is refused, and the deal gives the tile a face.
        ZEL::LogError("WRONG SUIT !");
        record.suit = SUIT_NONE;
    }
    record.world = TileWorldPosition(object.x, object.y);
    const int index = m_Board.AddTile(record);
    // Only tiles the board accepted get a saved suit, so m_SavedSuits[i] stays the suit of board
    // tile i, which PlayOnce indexes by.
    if (index >= 0)
    {
        m_SavedSuits.push_back(record.suit);
    }
    return index;
}

ZEL::Vector CSceneMahjongLevelTester::TileWorldPosition(int x, int y) const
{
    // Integer halving: with the default 50 by 70 cells, tile (3, 2) lands at (3*25+25, 2*35+35) =
    // (100, 105); an odd width of 51 halves to 25.
    const int halfWidth = m_CellWidth / 2;
    const int halfHeight = m_CellHeight / 2;
    return {static_cast<float>(x * halfWidth + halfWidth), static_cast<float>(y * halfHeight + halfHeight),
            0.0f};
}

STestResult CSceneMahjongLevelTester::PlayOnce()
{
    STestResult result;
    const int pairsPerRedeal = GetPairsPerRedeal();
    // Starting full means the first deadlock of a play can always re-deal, whatever K is.
    int charge = pairsPerRedeal;
    for (int i = 0; i < m_Board.GetTileCount(); ++i)
    {
        STileRecord& tile = *m_Board.GetTile(i);
        tile.suit = m_SavedSuits[static_cast<size_t>(i)];
        tile.gone = false;
        tile.blocked = false;
        // Earlier plays took tiles out of their cells with RemoveTile; this puts each one back
        // before the builder sees the board.
        m_Board.SetCell(tile.x, tile.y, tile.floor, i);
    }
    const CPathBuilder::RefreshFunction refresh = [this] { UpdateBlocked(); };
    const float distance = static_cast<float>(m_Distance);
    // The builder is handed UpdateBlocked as its refresh callback, so blocked flags can be
    // recomputed while it works.
    GetPathBuilder().Build(distance, m_Relaxed, m_Board, true, true, refresh);

    while (true)
    {
        // Each removal can free neighbours, so flags are recomputed before every search.
        UpdateBlocked();
        const auto [first, second] = FindFirstPair();
        if (first < 0)
        {
            int free = 0;
            for (int i = 0; i < m_Board.GetTileCount(); ++i)
            {
                const STileRecord& tile = *m_Board.GetTile(i);
                free += !tile.gone && !tile.blocked;
            }
            // A re-deal changes faces, never which tiles are free: with fewer than two none can help.
            if (free < 2 || m_NoRedeals || charge < pairsPerRedeal || result.redeals >= MAX_REDEALS)
            {
                return result;
            }
            GetPathBuilder().Build(distance, m_Relaxed, m_Board, false, true, refresh);
            ++result.redeals;
            // After a re-deal, K more pairs must go before the next one. With K = 4, removals
            // bring charge to 1, 2, 3, 4, and only then is another allowed.
            charge = 0;
            continue;
        }
        // Charge stops at K, so a long run without a deadlock banks no more than one re-deal.
        if (charge < pairsPerRedeal)
        {
            ++charge;
        }
        for (const int taken : {first, second})
        {
            STileRecord& tile = *m_Board.GetTile(taken);
            // gone is set as well as the cell being freed, because the free count, FindFirstPair
            // and IsWon all read gone.
            tile.gone = true;
            m_Board.RemoveTile(taken);
        }
        ++result.moves;
        // Checked after each pair, so a won play ends with moves equal to the pairs taken.
        if (IsWon())
        {
            result.won = true;
            return result;
        }
    }
}

void CSceneMahjongLevelTester::UpdateBlocked()
{
    // The game's own rule, so that the tester and the game never disagree on a free tile.
    m_Board.RefreshBlocked();
}

std::pair<int, int> CSceneMahjongLevelTester::FindFirstPair() const
{
    std::vector<int> free;
    for (int i = 0; i < m_Board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *m_Board.GetTile(i);
        if (!tile.gone && !tile.blocked)
        {
            free.push_back(i);
        }
    }
    // Pairs are tried in tile index order: the lowest-index free tile with any match is taken,
    // together with its lowest-index match. The scan is quadratic in the number of free tiles.
    for (const int a : free)
    {
        for (const int b : free)
        {
            if (a != b && SuitsMatch(m_Board.GetTile(a)->suit, m_Board.GetTile(b)->suit))
            {
                return {a, b};
            }
        }
    }
    return {-1, -1};
}

bool CSceneMahjongLevelTester::IsWon() const
{
    for (int i = 0; i < m_Board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *m_Board.GetTile(i);
        // An empty board counts as won here, but PlayOnce never asks in that case: its deadlock
        // check returns first.
        if (!tile.gone && (m_Relaxed || tile.type == TILE_TYPE_GOLD))
        {
            return false;
        }
    }
    return true;
}
