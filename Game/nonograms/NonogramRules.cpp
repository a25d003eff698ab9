/*
 * Holds the nonogram board rules as plain functions with no widgets. A geometry built from config
 * maps cells to points and back, with extra gaps between sections of cells. A drag becomes a run
 * along one axis and then a list of cells with staggered delays and counters. Separate helpers
 * judge a click on a cell, rate stars, size the hint bar, pulse columns on a win and split a line
 * into clue runs. PointToCell reads the section sizes that DeriveSections computes, so the
 * geometry needs that call after its fields change, as FromConfig does.
 */
#include "nonograms/NonogramRules.h"

#include "AppLog.h"
#include "Config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Per-column step of the win pulse; the hint constants map progress into the range 0.1 to 0.9.
constexpr float WIN_PULSE_STEP = 0.05f;
constexpr float HINT_FRACTION_SPAN = 0.8f;
constexpr float HINT_FRACTION_START = 0.1f;
constexpr double HALF = 0.5;

// A cell size the point-to-cell rule can divide by.
void ReadCellSize(const ZEL::CConfig& config, const char* key, float* value)
{
    // A missing key keeps the default silently.
    float read = *value;
    if (!config.GetFloat(key, &read))
    {
        return;
    }
    // The negated comparison also refuses NaN; a zero or negative size would break the division in
    // PointToCell.
    if (!(read > 0.0f) || !std::isfinite(read))
    {
        ZEL::LogError(std::string("Board key ") + key + " must be above 0, the default is kept - " +
                      std::to_string(read));
        return;
    }
    *value = read;
}

} // namespace

SNonogramGeometry SNonogramGeometry::FromConfig(const ZEL::CConfig& config)
{
    SNonogramGeometry geometry;
    ReadCellSize(config, "cell_width", &geometry.cellWidth);
    ReadCellSize(config, "cell_height", &geometry.cellHeight);
    // Offsets and the section count are taken as read, with no range check.
    config.GetInt("field_offset_x", &geometry.fieldOffsetX);
    config.GetInt("field_offset_y", &geometry.fieldOffsetY);
    config.GetInt("one_section_count", &geometry.sectionCount);
    config.GetInt("one_section_offset_x", &geometry.sectionOffsetX);
    config.GetInt("one_section_offset_y", &geometry.sectionOffsetY);
    // Runs after the reads so the section sizes match the cell sizes just loaded.
    geometry.DeriveSections();
    return geometry;
}

void SNonogramGeometry::DeriveSections()
{
    if (!HasSections())
    {
        sectionWidth = 0;
        sectionHeight = 0;
        return;
    }
    // Truncated: sectionCount 5 with cellWidth 30.5 gives 152.5, so sectionWidth is 152.
    sectionWidth = static_cast<int>(static_cast<float>(sectionCount) * cellWidth);
    sectionHeight = static_cast<int>(static_cast<float>(sectionCount) * cellHeight);
}

float SNonogramGeometry::ColumnX(int column) const
{
    // Integer division counts the whole sections before the column; sectionCount 5, cellWidth 30,
    // fieldOffsetX 100, sectionOffsetX 4 and column 7 give 210 + 100 + 4 = 314.
    const int sections = HasSections() ? column / sectionCount : 0;
    return static_cast<float>(column) * cellWidth + static_cast<float>(fieldOffsetX) +
           static_cast<float>(sections * sectionOffsetX);
}

float SNonogramGeometry::RowY(int row) const
{
    const int sections = HasSections() ? row / sectionCount : 0;
    return static_cast<float>(row) * cellHeight + static_cast<float>(fieldOffsetY) +
           static_cast<float>(sections * sectionOffsetY);
}

ZEL::Vector SNonogramGeometry::CellPosition(int column, int row) const
{
    const int sectionsX = HasSections() ? column / sectionCount : 0;
    const int sectionsY = HasSections() ? row / sectionCount : 0;
    // Unlike ColumnX, the cell part is truncated before the gaps are added, so positions land on
    // whole pixels: cellWidth 30.5, offset 10 and column 3 give 101, not 101.5.
    const int x =
        static_cast<int>(static_cast<float>(column) * cellWidth + static_cast<float>(fieldOffsetX)) +
        sectionsX * sectionOffsetX;
    const int y = static_cast<int>(static_cast<float>(row) * cellHeight + static_cast<float>(fieldOffsetY)) +
                  sectionsY * sectionOffsetY;
    return ZEL::Vector(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

bool SNonogramGeometry::PointToCell(const ZEL::Vector& point, int width, int height, int* column,
                                    int* row) const
{
    const float px = point.x - static_cast<float>(fieldOffsetX);
    const float py = point.y - static_cast<float>(fieldOffsetY);
    // Points on or before the field edge, and NaN, map to no cell.
    if (!(px > 0.0f) || !(py > 0.0f))
    {
        return false;
    }
    // Gaps are estimated in proportion, not per section: with sectionWidth 150, sectionOffsetX 4
    // and cellWidth 30, px 160 subtracts about 4.27, so c is about 5.19 and the column is 5.
    const float gapsX =
        sectionWidth > 0 ? px / static_cast<float>(sectionWidth) * static_cast<float>(sectionOffsetX) : 0.0f;
    const float gapsY = sectionHeight > 0
                            ? py / static_cast<float>(sectionHeight) * static_cast<float>(sectionOffsetY)
                            : 0.0f;
    const float c = (px - gapsX) / cellWidth;
    const float r = (py - gapsY) / cellHeight;
    // Far points would not fit an int.
    if (!(c < static_cast<float>(width)) || !(r < static_cast<float>(height)) || c < 0.0f || r < 0.0f)
    {
        return false;
    }
    *column = static_cast<int>(c);
    *row = static_cast<int>(r);
    return *column < width && *row < height;
}

SNonogramRun MakeNonogramRun(int startColumn, int startRow, int endColumn, int endRow)
{
    SNonogramRun run;
    // A strictly larger column distance makes a horizontal run, and a tie, a single click
    // included, makes a vertical one; the other coordinate stays at the start, so (2,3) to (6,4)
    // gives columns 2 to 6 on row 3.
    if (std::abs(endColumn - startColumn) > std::abs(endRow - startRow))
    {
        run.fromColumn = std::min(startColumn, endColumn);
        run.toColumn = std::max(startColumn, endColumn);
        run.fromRow = startRow;
        run.toRow = startRow;
        run.backwards = endColumn < startColumn;
    }
    else
    {
        run.fromRow = std::min(startRow, endRow);
        run.toRow = std::max(startRow, endRow);
        run.fromColumn = startColumn;
        run.toColumn = startColumn;
        run.backwards = endRow < startRow;
    }
    return run;
}

std::vector<SNonogramRunCell> NonogramRunCells(const SNonogramRun& run)
{
    std::vector<SNonogramRunCell> cells;
    const int length = run.Length();
    if (length <= 0)
    {
        return cells;
    }
    cells.reserve(static_cast<size_t>(length));
    // Cells come out in ascending order whichever way the drag went.
    int index = 0;
    for (int column = run.fromColumn; column <= run.toColumn; ++column)
    {
        for (int row = run.fromRow; row <= run.toRow; ++row)
        {
            SNonogramRunCell cell;
            cell.column = column;
            cell.row = row;
            // With length 3, a forward run gets delays of 0, 1 and 2 steps with counters 1, 2 and
            // 3; a backward run gets 3, 2 and 1 for both, so the highest cell, where the drag
            // began, starts after one step.
            const int step = run.backwards ? length - index : index;
            cell.delay = static_cast<float>(step) * NONOGRAM_RUN_STEP_SECONDS;
            cell.counter = run.backwards ? length - index : index + 1;
            cells.push_back(cell);
            ++index;
        }
    }
    return cells;
}

float NonogramRunLastDelay(const SNonogramRun& run)
{
    const int length = run.Length();
    // Matches the largest delay NonogramRunCells hands out; the max keeps an empty run at zero.
    const int steps = run.backwards ? length : length - 1;
    return static_cast<float>(std::max(steps, 0)) * NONOGRAM_RUN_STEP_SECONDS;
}

SNonogramDecision DecideNonogramCell(bool coloured, int button, bool currentColor, bool forced)
{
    SNonogramDecision decision;
    // On an empty cell a left click is a mistake, while any other button only marks a cross.
    if (!coloured && !forced)
    {
        if (button == NONOGRAM_BUTTON_LEFT)
        {
            decision.look = NONOGRAM_LOOK_WRONG;
            decision.mistake = true;
            decision.sound = "error_nonograms";
        }
        else
        {
            decision.look = NONOGRAM_LOOK_CROSS;
            decision.sound = "tile_select";
        }
        return decision;
    }
    // Coloured cells, or any cell when forced, are shown filled even when the click counts as a
    // mistake.
    decision.look = NONOGRAM_LOOK_FILL;
    if (!forced && (button == NONOGRAM_BUTTON_RIGHT || !currentColor))
    {
        decision.mistake = true;
        decision.sound = "error_nonograms";
        return decision;
    }
    decision.sound = "tile_select";
    // Forced fills never count as a mistake or as progress.
    decision.progress = !forced;
    return decision;
}

int NonogramStars(int mistakes, int lives)
{
    if (lives <= 0)
    {
        return 1;
    }
    // With 4 lives, 0 mistakes give 3 stars, 1 gives 0.25 and 2 stars, and 2 gives exactly 0.5 and
    // 1 star; negative mistakes also give 1.
    const double ratio = static_cast<double>(mistakes) / static_cast<double>(lives);
    if (ratio == 0.0)
    {
        return 3;
    }
    if (ratio > 0.0 && ratio < HALF)
    {
        return 2;
    }
    return 1;
}

float NonogramHintFraction(int progress, int threshold)
{
    if (progress == 0)
    {
        return 0.0f;
    }
    if (threshold <= 0)
    {
        // With no threshold, any progress shows the top of the range, 0.9.
        return HINT_FRACTION_START + HINT_FRACTION_SPAN;
    }
    // Example: progress 5 of 10 gives 0.5; the clamp only bites beyond 1.125 times the threshold
    // or for negative progress.
    const float fraction = static_cast<float>(progress) / static_cast<float>(threshold) * HINT_FRACTION_SPAN +
                           HINT_FRACTION_START;
    return std::clamp(fraction, 0.0f, 1.0f);
}

float NonogramWinPulse(int column, int width)
{
    // Rises 0.05 per column toward the middle, then falls: width 10 gives 0.2 at column 4, 0.25 at
    // column 5 and 0.05 at column 9, and width 5 gives 0.1 at column 2 and 0.075 at column 3.
    const float half = static_cast<float>(width) * 0.5f;
    if (static_cast<float>(column) < half)
    {
        return static_cast<float>(column) * WIN_PULSE_STEP;
    }
    return static_cast<float>(width / 2) * WIN_PULSE_STEP -
           (static_cast<float>(column) - half) * WIN_PULSE_STEP;
}

std::vector<SNonogramClueRun> NonogramLineRuns(const std::vector<int>& line)
{
    std::vector<SNonogramClueRun> runs;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const int color = line[i];
        // Negative entries are gaps and end any run.
        if (color < 0)
        {
            continue;
        }
        // A new run starts on a colour change or after a gap: {0,0,-1,0,1} gives colour 0 at
        // {0,1}, colour 0 at {3} and colour 1 at {4}.
        if (runs.empty() || runs.back().color != color || runs.back().cells.back() != static_cast<int>(i) - 1)
        {
            runs.push_back(SNonogramClueRun{color, {}});
        }
        runs.back().cells.push_back(static_cast<int>(i));
    }
    return runs;
}

int NonogramClueButton(const std::vector<int>& levelColors, int paletteIndex, int buttonCount)
{
    // Only the first buttonCount level colours have buttons; a palette index listed twice maps to
    // its first button, and -1 means no button.
    const int count = std::min(static_cast<int>(levelColors.size()), buttonCount);
    for (int i = 0; i < count; ++i)
    {
        if (levelColors[static_cast<size_t>(i)] == paletteIndex)
        {
            return i;
        }
    }
    return -1;
}
