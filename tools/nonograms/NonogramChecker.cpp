/*
 * Counts the pictures that satisfy a colour nonogram's clues. Each cell holds a bit set of the
 * states it may still take. As Search decodes them, bit 0 is empty and bit c + 1 is colour c.
 * CountSolutions starts every cell with all states and every line dirty. Search first calls
 * Propagate, which narrows dirty rows and columns through NarrowLine until nothing changes and
 * abandons the branch on any contradiction. It then branches on one undecided cell, recursing on a
 * copy of the grid per state. m_Solutions and m_Guesses are reset on each CountSolutions call.
 */
#include "NonogramChecker.h"

#include <bit>
#include <utility>

CNonogramChecker::CNonogramChecker(int width, int height, int colours,
                                   std::vector<std::vector<SClueRun>> rows,
                                   std::vector<std::vector<SClueRun>> columns)
    : m_Width(width), m_Height(height), m_Colours(colours), m_Rows(std::move(rows)),
      m_Columns(std::move(columns))
{
}

// Row r is read from r * width with step 1, and column c from c with step width. cells must hold
// width * height entries.
CNonogramChecker CNonogramChecker::FromPicture(int width, int height, int colours,
                                               const std::vector<int>& cells)
{
    std::vector<std::vector<SClueRun>> rows;
    std::vector<std::vector<SClueRun>> columns;
    for (int row = 0; row < height; ++row)
    {
        rows.push_back(RunsOfLine(cells, row * width, 1, width));
    }
    for (int column = 0; column < width; ++column)
    {
        columns.push_back(RunsOfLine(cells, column, width, height));
    }
    return CNonogramChecker(width, height, colours, std::move(rows), std::move(columns));
}

int CNonogramChecker::CountSolutions(int limit)
{
    m_Solutions.clear();
    m_Guesses = 0;
    // A shape that does not match the clue counts, or a limit of 0 or less, returns 0 without
    // searching.
    const bool shapeOk = m_Width > 0 && m_Height > 0 && m_Colours > 0 && m_Colours <= CHECKER_MAX_COLOURS &&
                         static_cast<int>(m_Rows.size()) == m_Height &&
                         static_cast<int>(m_Columns.size()) == m_Width;
    if (!shapeOk || limit <= 0)
    {
        return 0;
    }
    // With 3 colours this sets bits 0 to 3, so every cell starts as 0b1111.
    uint32_t all = CHECKER_EMPTY_BIT;
    for (int colour = 0; colour < m_Colours; ++colour)
    {
        all |= CheckerColourBit(colour);
    }
    std::vector<uint32_t> grid(static_cast<std::size_t>(m_Width) * m_Height, all);
    std::vector<char> dirty(static_cast<std::size_t>(m_Width + m_Height), 1);
    Search(grid, dirty, limit);
    return static_cast<int>(m_Solutions.size());
}

// Lines 0 ... height - 1 are the rows, the rest the columns.
bool CNonogramChecker::Propagate(std::vector<uint32_t>& grid, std::vector<char>& dirty) const
{
    std::vector<uint32_t> line;
    bool any = true;
    while (any)
    {
        any = false;
        for (int index = 0; index < m_Width + m_Height; ++index)
        {
            if (dirty[static_cast<std::size_t>(index)] == 0)
            {
                continue;
            }
            dirty[static_cast<std::size_t>(index)] = 0;
            const bool isRow = index < m_Height;
            const int count = isRow ? m_Width : m_Height;
            // For example, with height 5 and width 4, index 6 is column 1: it starts at cell 1 and
            // steps by 4.
            const int start = isRow ? index * m_Width : index - m_Height;
            const int step = isRow ? 1 : m_Width;
            line.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
            {
                line[static_cast<std::size_t>(i)] = grid[static_cast<std::size_t>(start + i * step)];
            }
            const auto& runs = isRow ? m_Rows[static_cast<std::size_t>(index)]
                                     : m_Columns[static_cast<std::size_t>(index - m_Height)];
            // False means the clues cannot fit the line's remaining states.
            if (!NarrowLine(runs, line))
            {
                return false;
            }
            for (int i = 0; i < count; ++i)
            {
                uint32_t& cell = grid[static_cast<std::size_t>(start + i * step)];
                if (cell == line[static_cast<std::size_t>(i)])
                {
                    continue;
                }
                cell = line[static_cast<std::size_t>(i)];
                // A cell with no state left makes the branch impossible.
                if (cell == 0)
                {
                    return false;
                }
                // The crossing line learns of the change.
                dirty[static_cast<std::size_t>(isRow ? m_Height + i : i)] = 1;
                any = true;
            }
        }
    }
    return true;
}

void CNonogramChecker::Search(std::vector<uint32_t>& grid, std::vector<char>& dirty, int limit)
{
    if (!Propagate(grid, dirty))
    {
        return;
    }
    // The undecided cell with the fewest states left keeps the tree narrow.
    int best = -1;
    int bestCount = 0;
    // Picks the first cell with the smallest popcount above 1; a cell with 2 states beats one with
    // 3.
    for (std::size_t i = 0; i < grid.size(); ++i)
    {
        const int count = std::popcount(grid[i]);
        if (count > 1 && (best < 0 || count < bestCount))
        {
            best = static_cast<int>(i);
            bestCount = count;
        }
    }
    // Every cell has a single state, so the lowest set bit minus one is its picture value, giving
    // -1 for empty.
    if (best < 0)
    {
        std::vector<int> picture(grid.size(), -1);
        for (std::size_t i = 0; i < grid.size(); ++i)
        {
            picture[i] = std::countr_zero(grid[i]) - 1;
        }
        m_Solutions.push_back(std::move(picture));
        return;
    }
    // Counts branching cells, not the branches tried from them.
    ++m_Guesses;
    const uint32_t states = grid[static_cast<std::size_t>(best)];
    // The loop stops once limit pictures exist. Each branch copies the grid so its siblings start
    // from the same states, and only the guessed cell's row and column are marked dirty.
    for (int bit = 0; bit <= m_Colours && static_cast<int>(m_Solutions.size()) < limit; ++bit)
    {
        if ((states & (1u << bit)) == 0)
        {
            continue;
        }
        std::vector<uint32_t> guess = grid;
        guess[static_cast<std::size_t>(best)] = 1u << bit;
        std::vector<char> guessDirty(dirty.size(), 0);
        guessDirty[static_cast<std::size_t>(best / m_Width)] = 1;
        guessDirty[static_cast<std::size_t>(m_Height + best % m_Width)] = 1;
        Search(guess, guessDirty, limit);
    }
}
