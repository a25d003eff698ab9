#pragma once

// The rules of the nonograms board that need no widget: geometry, runs, decisions, stars, the hint meter,
// the clue runs and the number reader of the nonogram files.
#include "Vector.h"

#include <string>
#include <vector>

namespace ZEL
{
class CConfig;
}

// Left and right are the only buttons the board takes.
constexpr int NONOGRAM_BUTTON_LEFT = 0;
constexpr int NONOGRAM_BUTTON_RIGHT = 2;
// Seconds between the cells of a dragged run, and after its last cell until the lives are checked.
constexpr float NONOGRAM_RUN_STEP_SECONDS = 0.03f;
constexpr float NONOGRAM_RUN_SETTLE_SECONDS = 0.25f;
// Levels with more colours cannot be played: there are three palette buttons.
constexpr int NONOGRAM_MAX_COLORS = 3;

// Where the cells of the board sit in the holder: the seven board keys and the section sizes made from them.
struct SNonogramGeometry
{
    float cellWidth = 40.0f;
    float cellHeight = 40.0f;
    int fieldOffsetX = 0;
    int fieldOffsetY = 0;
    // Cells per section; 0 or less means the board has no sections.
    int sectionCount = 5;
    int sectionOffsetX = 3;
    int sectionOffsetY = 3;
    int sectionWidth = 200;
    int sectionHeight = 200;

    // Defaults first, then the configuration; a cell size of 0 or less keeps the default with an error line.
    static SNonogramGeometry FromConfig(const ZEL::CConfig& config);
    // Truncated section sizes, 0 without sections.
    void DeriveSections();
    bool HasSections() const { return sectionCount > 0; }

    // The upper-left corner of a cell, in units from the holder box's upper-left corner.
    ZEL::Vector CellPosition(int column, int row) const;
    // The same point before truncation, where a column's clue labels are centred.
    float ColumnX(int column) const;
    float RowY(int row) const;
    // A point in holder units to a cell of a board width x height; false off the board. The inverse is
    // approximate: the section gaps are taken out in proportion to the distance.
    bool PointToCell(const ZEL::Vector& point, int width, int height, int* column, int* row) const;
};

// A straight run between two cells of a drag, in increasing order.
struct SNonogramRun
{
    int fromColumn = 0;
    int fromRow = 0;
    int toColumn = 0;
    int toRow = 0;
    // The drag ended before its start: the start cell is the last one in increasing order.
    bool backwards = false;

    int Length() const { return toColumn - fromColumn + toRow - fromRow + 1; }
};

// Horizontal only when the drag went farther in x than in y; a tie and the start cell alone are vertical.
SNonogramRun MakeNonogramRun(int startColumn, int startRow, int endColumn, int endRow);

// One cell of a run: where it is, when it opens and the number its drag counter shows.
struct SNonogramRunCell
{
    int column = 0;
    int row = 0;
    float delay = 0.0f;
    int counter = 0;
};

// The cells in increasing order; the start cell opens first and counts 1 in both directions.
std::vector<SNonogramRunCell> NonogramRunCells(const SNonogramRun& run);
// The delay of the cell that opens last.
float NonogramRunLastDelay(const SNonogramRun& run);

enum ENonogramLook
{
    NONOGRAM_LOOK_WRONG = 0,
    NONOGRAM_LOOK_CROSS = 1,
    NONOGRAM_LOOK_FILL = 2,
};

// What deciding a closed cell does.
struct SNonogramDecision
{
    ENonogramLook look = NONOGRAM_LOOK_CROSS;
    bool mistake = false;
    // The hint meter and the fill trophies advance.
    bool progress = false;
    std::string sound;
};

// currentColor: the cell's solution is the colour of the current palette button.
SNonogramDecision DecideNonogramCell(bool coloured, int button, bool currentColor, bool forced);

// 3 without a mistake, 2 below half the lives, else 1; no lives gives 1 (0 / 0 is not 0).
int NonogramStars(int mistakes, int lives);

// The visible part of the meter fill: 0 at no progress, else 0.1 to 0.9 of the way to the threshold.
float NonogramHintFraction(int progress, int threshold);

// The extra scale of a column's pulse at the win, largest in the middle columns.
float NonogramWinPulse(int column, int width);

// One clue: a run of equal colour along a line.
struct SNonogramClueRun
{
    int color = -1;
    // Positions in the line as given, in scan order.
    std::vector<int> cells;
};

// Runs of a line given in scan order (columns bottom-up, rows right to left): -1 is empty, and a change of
// colour ends a run without a gap.
std::vector<SNonogramClueRun> NonogramLineRuns(const std::vector<int>& line);

// The palette button a clue of that palette colour selects: the first level colour equal to it; -1 when no
// button shows it.
int NonogramClueButton(const std::vector<int>& levelColors, int paletteIndex, int buttonCount);
