#pragma once

// Whether a colour nonogram's clues lead to exactly one picture: the line solver runs over rows and columns
// until nothing changes, then a search tries each state of an undecided cell and counts the pictures found.
#include "NonogramLine.h"

#include <vector>

class CNonogramChecker
{
public:
    // Clues of every row (top to bottom) and every column (left to right).
    CNonogramChecker(int width, int height, int colours, std::vector<std::vector<SClueRun>> rows,
                     std::vector<std::vector<SClueRun>> columns);
    // The clues of a picture given row by row, a cell -1 when empty, otherwise its colour.
    static CNonogramChecker FromPicture(int width, int height, int colours, const std::vector<int>& cells);

    // Searches until limit pictures are found or none is left; returns how many were found.
    int CountSolutions(int limit);
    // The pictures found, row by row, in the order the search met them.
    const std::vector<std::vector<int>>& GetSolutions() const { return m_Solutions; }
    // Cells the search had to guess; 0 when the line solver alone settled the picture.
    int GetGuesses() const { return m_Guesses; }

private:
    bool Propagate(std::vector<uint32_t>& grid, std::vector<char>& dirty) const;
    void Search(std::vector<uint32_t>& grid, std::vector<char>& dirty, int limit);

    int m_Width = 0;
    int m_Height = 0;
    int m_Colours = 0;
    std::vector<std::vector<SClueRun>> m_Rows;
    std::vector<std::vector<SClueRun>> m_Columns;
    std::vector<std::vector<int>> m_Solutions;
    int m_Guesses = 0;
};
