#pragma once

#include "Vector.h"
#include "mahjong/Board.h"

#include <utility>
#include <vector>

struct SLevelData;
struct SLevelObject;

// One automatic play of a level.
struct STestResult
{
    bool won = false;
    // Pairs removed.
    int moves = 0;
    int redeals = 0;
};

// The level editor's automatic tester: deals a saved level and plays it through by itself many times,
// always taking the earliest free tile of the list that has a partner, and re-dealing at a deadlock as the
// game's shuffle button would allow. It draws nothing and needs no scene: its tiles are board records.
class CSceneMahjongLevelTester
{
public:
    // More plays than this in one run are not made: the run blocks the program until it ends.
    static constexpr int MAX_PLAYS = 10000;
    // A board whose free tiles never pair (fixed suits that cannot meet) would otherwise re-deal for ever.
    static constexpr int MAX_REDEALS = 100;
    static constexpr float DEFAULT_GROW_PER_STEP = 10.0f;

    // Both options off, the settings read, an empty board.
    void Init();

    // Plays the level file of the pack and level (the editor's scratch file when either is -1) count times,
    // at most MAX_PLAYS; results get one entry per play in play order. The settings are read again first,
    // so a reloaded configuration counts.
    void RunTests(int pack, int level, int count, std::vector<STestResult>* results, bool noRedeals,
                  bool relaxed);
    // The same on a level already in hand.
    void RunTests(const SLevelData& level, int count, std::vector<STestResult>* results, bool noRedeals,
                  bool relaxed);

    // The tiles of the level file; false, with an empty board, when it cannot be read.
    bool LoadLevel();
    // Objects off the board or on a taken cell were left out by the reader; a refused suit is dealt.
    void SetLevel(const SLevelData& level);
    // Options for PlayOnce; RunTests sets them itself.
    void SetOptions(bool noRedeals, bool relaxed);
    // One play from the level's own suits.
    STestResult PlayOnce();
    // The blocked flag of every tile still on the board.
    void UpdateBlocked();
    // The earliest free tile of the list that has a free partner, with its earliest partner; (-1, -1).
    std::pair<int, int> FindFirstPair() const;
    // Normal mode: no gold tile left; relaxed mode: no tile left.
    bool IsWon() const;
    // Appends the tile; -1 when its cell is off the board or taken.
    int CreateTile(const SLevelObject& object);
    // Unlike the scene, no floor shift: only pairing distances are measured on these.
    ZEL::Vector TileWorldPosition(int x, int y) const;

    const CBoard& GetBoard() const { return m_Board; }
    // K: the pairs a re-deal needs after the one before it; the first re-deal of a play is always allowed.
    int GetPairsPerRedeal() const;

private:
    void ReadSettings();
    void PlayAll(int count, std::vector<STestResult>* results, bool noRedeals, bool relaxed);

    CBoard m_Board;
    // The suit each tile has in the level file, restored before every play.
    std::vector<int> m_SavedSuits;
    int m_Pack = -1;
    int m_Level = -1;
    int m_Distance = 0;
    int m_CellWidth = 0;
    int m_CellHeight = 0;
    float m_ChargePerPair = 1.0f / DEFAULT_GROW_PER_STEP;
    bool m_NoRedeals = false;
    bool m_Relaxed = false;
};

// The one tester of the run, created on first use and kept for the rest of it.
extern CSceneMahjongLevelTester* g_SceneMahjongLevelTester;
CSceneMahjongLevelTester& GetLevelTester();
