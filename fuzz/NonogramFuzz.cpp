// libFuzzer target: any bytes as each of the three nonogram files (the level, the balance and the palette).
// A level that is taken must be one the board can build: sides of 5 to 50 in steps of 5, at most three
// colours, every solution cell empty or one of the level's colours, every tint on the grid and, with a
// palette, every index inside it; a refused level is 0 x 0. The clue runs of every line must lie inside it.
#include "FuzzSupport.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramRules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

bool InPalette(int index, int paletteSize)
{
    return index >= 0 && (paletteSize == NONOGRAM_UNKNOWN_PALETTE || index < paletteSize);
}

bool SoundRuns(const std::vector<int>& line)
{
    for (const SNonogramClueRun& run : NonogramLineRuns(line))
    {
        if (run.cells.empty())
        {
            return false;
        }
        for (const int cell : run.cells)
        {
            if (cell < 0 || cell >= static_cast<int>(line.size()) ||
                line[static_cast<size_t>(cell)] != run.color)
            {
                return false;
            }
        }
    }
    return true;
}

bool SoundLevel(const SNonogramLevel& level, int paletteSize)
{
    const auto side = [](int n) { return n >= 5 && n <= 50 && n % 5 == 0; };
    if (!side(level.width) || !side(level.height) || level.colors.size() > 3 ||
        level.solution.size() != static_cast<size_t>(level.width))
    {
        return false;
    }
    for (const int color : level.colors)
    {
        if (!InPalette(color, paletteSize))
        {
            return false;
        }
    }
    for (const std::vector<int>& column : level.solution)
    {
        if (column.size() != static_cast<size_t>(level.height))
        {
            return false;
        }
        for (const int cell : column)
        {
            if (cell != NONOGRAM_NO_COLOR &&
                std::find(level.colors.begin(), level.colors.end(), cell) == level.colors.end())
            {
                return false;
            }
        }
        if (!SoundRuns(column))
        {
            return false;
        }
    }
    for (int row = 0; row < level.height; ++row)
    {
        std::vector<int> line;
        for (const std::vector<int>& column : level.solution)
        {
            line.push_back(column[static_cast<size_t>(row)]);
        }
        if (!SoundRuns(line))
        {
            return false;
        }
    }
    for (const SNonogramBackTint& tint : level.backTints)
    {
        if (tint.column < 0 || tint.column >= level.width || tint.row < 0 || tint.row >= level.height ||
            !InPalette(tint.color, paletteSize))
        {
            return false;
        }
    }
    return level.ColoredCount() >= 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<ZEL::Color> palette;
    LoadNonogramPalette(text, &palette);

    for (const int paletteSize : {NONOGRAM_UNKNOWN_PALETTE, static_cast<int>(palette.size())})
    {
        SNonogramLevel level;
        if (LoadNonogramLevel(text, &level, paletteSize)
                ? !SoundLevel(level, paletteSize)
                : level.width != 0 || level.height != 0 || !level.solution.empty())
        {
            std::abort();
        }
        for (const auto& [pack, number] : {std::pair{1, 1}, std::pair{2, 7}})
        {
            SNonogramBalance balance;
            LoadNonogramBalance(text, pack, number, &balance, paletteSize);
            if (balance.startLife < 0 ||
                (balance.backColor != NONOGRAM_NO_COLOR && !InPalette(balance.backColor, paletteSize)))
            {
                std::abort();
            }
        }
    }
    return 0;
}
