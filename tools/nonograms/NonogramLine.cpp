/*
 * Works on one row or column. RunsOfLine turns a line of picture cells into its clue. NarrowLine
 * takes a line of state bit sets and keeps in each cell only the states that some complete
 * placement of all runs uses. It builds a table of where each run can sit, then marks the states
 * (cell, runs placed) reachable from the start and those that can still reach the end. States on
 * both sides form the valid placements; if there are none, it returns false.
 */
#include "NonogramLine.h"

// Neighbouring cells of one colour join a run, while a change of colour starts a new run even
// without an empty cell between. Any negative cell ends the run. For example, 1, 1, 2, -1, 2 gives
// (1, 2), (2, 1), (2, 1).
std::vector<SClueRun> RunsOfLine(const std::vector<int>& cells, int start, int step, int count)
{
    std::vector<SClueRun> runs;
    int previous = -1;
    for (int i = 0; i < count; ++i)
    {
        const int cell = cells[static_cast<std::size_t>(start + i * step)];
        if (cell >= 0)
        {
            if (cell == previous)
            {
                ++runs.back().length;
            }
            else
            {
                runs.push_back({cell, 1});
            }
        }
        previous = cell;
    }
    return runs;
}

bool NarrowLine(const std::vector<SClueRun>& runs, std::vector<uint32_t>& cells)
{
    const int n = static_cast<int>(cells.size());
    const int m = static_cast<int>(runs.size());
    const int stride = m + 1;
    // fits[j * (n + 1) + s]: run j can lie on cells s ... s + length - 1, and the empty cell that a
    // following run of the same colour needs after it is free to be empty.
    std::vector<char> fits(static_cast<std::size_t>(m) * (n + 1), 0);
    // Where the state after placing run j at s starts: the cell after the run, or after its gap.
    std::vector<int> next(static_cast<std::size_t>(m), 0);
    for (int j = 0; j < m; ++j)
    {
        const SClueRun& run = runs[static_cast<std::size_t>(j)];
        // Only a following run of the same colour needs a gap. For runs (red 2), (red 1), next[0]
        // is 3.
        const bool gap = j + 1 < m && runs[static_cast<std::size_t>(j + 1)].colour == run.colour;
        next[static_cast<std::size_t>(j)] = run.length + (gap ? 1 : 0);
        const uint32_t bit = CheckerColourBit(run.colour);
        // reach: how many cells from s on may take the run's colour.
        int reach = 0;
        std::vector<int> reachFrom(static_cast<std::size_t>(n) + 1, 0);
        // Filled from right to left. Cells R R E R, where R allows the run's colour, give
        // reachFrom 2, 1, 0, 1.
        for (int s = n - 1; s >= 0; --s)
        {
            reach = (cells[static_cast<std::size_t>(s)] & bit) != 0 ? reach + 1 : 0;
            reachFrom[static_cast<std::size_t>(s)] = reach;
        }
        for (int s = 0; s + run.length <= n; ++s)
        {
            // A run of length 0 fits nowhere.
            bool ok = run.length > 0 && reachFrom[static_cast<std::size_t>(s)] >= run.length;
            if (ok && gap)
            {
                // The gap cell must lie inside the line.
                ok = s + run.length < n &&
                     (cells[static_cast<std::size_t>(s + run.length)] & CHECKER_EMPTY_BIT) != 0;
            }
            fits[static_cast<std::size_t>(j) * (n + 1) + s] = ok ? 1 : 0;
        }
    }
    const auto fitsAt = [&](int j, int s) { return fits[static_cast<std::size_t>(j) * (n + 1) + s] != 0; };
    const auto canEmpty = [&](int i)
    { return (cells[static_cast<std::size_t>(i)] & CHECKER_EMPTY_BIT) != 0; };

    // State (i, j): the first i cells hold exactly the first j runs. forward: reachable from (0, 0);
    // backward: (n, m) reachable from it.
    std::vector<char> forward(static_cast<std::size_t>(n + 1) * stride, 0);
    std::vector<char> backward(static_cast<std::size_t>(n + 1) * stride, 0);
    const auto at = [stride](int i, int j) { return static_cast<std::size_t>(i) * stride + j; };
    forward[at(0, 0)] = 1;
    // From state (i, j), cell i may be left empty, reaching (i + 1, j). Run j may also start at i,
    // jumping to (i + next[j], j + 1).
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j <= m; ++j)
        {
            if (forward[at(i, j)] == 0)
            {
                continue;
            }
            if (canEmpty(i))
            {
                forward[at(i + 1, j)] = 1;
            }
            if (j < m && fitsAt(j, i))
            {
                forward[at(i + next[static_cast<std::size_t>(j)], j + 1)] = 1;
            }
        }
    }
    backward[at(n, m)] = 1;
    // The same two moves, taken backwards from (n, m).
    for (int i = n - 1; i >= 0; --i)
    {
        for (int j = 0; j <= m; ++j)
        {
            bool ok = canEmpty(i) && backward[at(i + 1, j)] != 0;
            if (!ok && j < m && fitsAt(j, i))
            {
                ok = backward[at(i + next[static_cast<std::size_t>(j)], j + 1)] != 0;
            }
            backward[at(i, j)] = ok ? 1 : 0;
        }
    }
    // No placement fits, and cells is returned untouched.
    if (backward[at(0, 0)] == 0)
    {
        return false;
    }

    // Only moves that start at a forward state and end at a backward state lie on a complete
    // placement. Their states are collected, and the intersection below can only remove states.
    std::vector<uint32_t> possible(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j <= m; ++j)
        {
            if (forward[at(i, j)] == 0)
            {
                continue;
            }
            if (canEmpty(i) && backward[at(i + 1, j)] != 0)
            {
                possible[static_cast<std::size_t>(i)] |= CHECKER_EMPTY_BIT;
            }
            if (j < m && fitsAt(j, i) && backward[at(i + next[static_cast<std::size_t>(j)], j + 1)] != 0)
            {
                const SClueRun& run = runs[static_cast<std::size_t>(j)];
                for (int k = i; k < i + run.length; ++k)
                {
                    possible[static_cast<std::size_t>(k)] |= CheckerColourBit(run.colour);
                }
                // A run that needs a gap also marks the cell after it as possibly empty.
                if (next[static_cast<std::size_t>(j)] > run.length)
                {
                    possible[static_cast<std::size_t>(i + run.length)] |= CHECKER_EMPTY_BIT;
                }
            }
        }
    }
    for (int i = 0; i < n; ++i)
    {
        cells[static_cast<std::size_t>(i)] &= possible[static_cast<std::size_t>(i)];
    }
    return true;
}
