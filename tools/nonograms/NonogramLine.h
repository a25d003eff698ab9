#pragma once

// One line of a colour nonogram: its clue as runs of one colour each, and the line solver that narrows the
// possible states of the line's cells to those some placement of the runs allows.
#include <cstddef>
#include <cstdint>
#include <vector>

// A cell's possible states as bits: bit 0 is empty, bit k + 1 is colour k.
constexpr uint32_t CHECKER_EMPTY_BIT = 1u;
constexpr int CHECKER_MAX_COLOURS = 31;
constexpr uint32_t CheckerColourBit(int colour)
{
    return 1u << (colour + 1);
}

struct SClueRun
{
    int colour = 0;
    int length = 0;

    bool operator==(const SClueRun&) const = default;
};

// The runs of count cells read from cells[start], cells[start + step], ...; a cell is -1 when empty,
// otherwise its colour.
std::vector<SClueRun> RunsOfLine(const std::vector<int>& cells, int start, int step, int count);

// Keeps in each cell only the states that some placement of the runs agrees with. Runs of the same colour
// need an empty cell between them; runs of different colours may touch. False when no placement fits, and
// the cells are then left as they were.
bool NarrowLine(const std::vector<SClueRun>& runs, std::vector<uint32_t>& cells);
