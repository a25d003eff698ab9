#pragma once

#include "mahjong/Board.h"

#include <functional>
#include <utility>
#include <vector>

// How a deal came out; the random last resort may leave a board that cannot be cleared.
enum class EDealResult
{
    Nothing,
    Solved,
    Random,
};

// Deals the faces of a board by playing it through backwards: every pair the simulation takes off was free
// at that moment, so taking the pairs off in the same order clears the board for real.
class CPathBuilder
{
public:
    CPathBuilder() = default;
    virtual ~CPathBuilder() = default;

    // The scene's free-tile update (tutorial narrowing included); empty means the board's own rule.
    using RefreshFunction = std::function<void()>;

    EDealResult Build(float distance, bool relaxed, CBoard& board, bool keepSuits, bool testerMode,
                      const RefreshFunction& refresh = {});

    // A matching pair of free tiles, gold pairs first; (-1, -1) when none.
    std::pair<int, int> FindHintPair(const IBoard& board) const;

    // Every pair the last build took off, in order (a lone tile appears as (i, i)).
    const std::vector<std::pair<int, int>>& GetTakenPairs() const { return m_TakenPairs; }
    // The distance the last build ended at.
    int GetDistance() const { return m_Distance; }
    int GetPairsToWin() const { return m_PairsToWin; }
    int GetRandomTiles() const { return m_RandomTiles; }
    // The remaining tiles were dealt by the second pass, top floor first, after the first one stranded some.
    bool IsRestTopFirst() const { return m_RestTopFirst; }

private:
    struct SDistance
    {
        float distance = 0.0f;
        int tile = -1;
        // Position in the free list.
        int index = -1;
    };

    void Refresh();
    void CollectFree(bool shuffle);
    void Classify();
    void MakePairPool(const std::vector<int>& pooled, int undealt);
    void Reset();
    bool FindPartner(int tile, int* partner, int distance);
    void TakePair(int a, int b);
    // Puts back the remaining pass's pairs taken after the first `pairs`, their count in the random tiles
    // included, and the pool cursor as it stood then.
    void UndoPairsSince(size_t pairs, size_t poolCursor);
    int NextPoolSuit();
    // The free tiles around a target in the order they are tried: the marks (or the gold tiles) first, each
    // part nearest first.
    std::vector<SDistance> Distances(int tile, bool marks) const;
    bool BuildTargets(const std::vector<int>& targets, bool marks);
    bool BuildMarked();
    bool BuildGold();
    // Takes free tiles in list order, or with highestFirst from the top floor down as the relaxed pass does.
    bool BuildRest(bool highestFirst);
    bool BuildRelaxed();
    void BuildRandom();
    void Finish();
    void PrintPairs() const;
    int LargestDistance() const;
    void SortByFloor(std::vector<int>* tiles) const;

    STileRecord& Tile(int index) const;
    bool IsGold(int index) const;

    CBoard* m_Board = nullptr;
    RefreshFunction m_Refresh;
    std::vector<int> m_Free;
    // Tiles taken off since the last refresh, and whether anything else changed the board since.
    std::vector<int> m_Vacated;
    bool m_RefreshAll = true;
    // FindPartner's working lists.
    std::vector<SDistance> m_GoldCandidates;
    std::vector<SDistance> m_PlainCandidates;
    std::vector<int> m_PairPool;
    size_t m_PoolCursor = 0;
    std::vector<int> m_Gold;
    std::vector<int> m_Marked;
    std::vector<std::pair<int, int>> m_PairRecord;
    std::vector<std::pair<int, int>> m_TakenPairs;
    int m_Distance = 0;
    int m_PairsToWin = 0;
    int m_RandomTiles = 0;
    bool m_RestTopFirst = false;
    bool m_TesterMode = false;
    bool m_KeepSuits = false;
    std::vector<int> m_AssignedSuit;
    std::vector<int> m_ClassifiedSuit;
    // Gone or removed before the build: out of the simulation.
    std::vector<bool> m_WasGone;
    // The exact flags and cells to give back.
    std::vector<bool> m_OriginalGone;
    std::vector<int> m_OriginalCell;
};

// The one builder of the run, created on first use and kept for the rest of it.
extern CPathBuilder* g_PathBuilder;
CPathBuilder& GetPathBuilder();
