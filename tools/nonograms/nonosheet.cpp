// nonosheet: one picture of every nonogram puzzle as the finished level shows it (the coloured cells, the
// empty ones white or in the level's tint), labelled with pack, level, name and size, so that a reviewer can
// see at a glance that each picture reads as its name (tools/make-nonograms.sh writes
// docs/nonograms-contact-sheet.png).
//
//   nonosheet --out <file.png> [--font <file.ttf>] [--columns <n>] <pack file>...
#include "Canvas.h"
#include "GlyphFont.h"
#include "PuzzleSource.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int THUMB_WIDTH = 190;
constexpr int THUMB_HEIGHT = 170;
constexpr int LABEL_HEIGHT = 34;
constexpr int MARGIN = 12;
constexpr int PACK_TITLE_HEIGHT = 30;
// The largest cell; small pictures stay at this size instead of filling the thumbnail.
constexpr int MAX_CELL = 16;

SColour PaletteColour(int index)
{
    const std::vector<SPaletteColour>& palette = NonogramPalette();
    if (index < 0 || index >= static_cast<int>(palette.size()))
    {
        return Hex("#FFFFFF");
    }
    // The palette keeps alpha first; the canvas reads "#RRGGBB".
    const std::string rgb = std::string("#") + (palette[static_cast<std::size_t>(index)].argb + 3);
    return Hex(rgb.c_str());
}

void DrawPuzzle(CCanvas& sheet, const SPuzzle& puzzle, int left, int top)
{
    const int room = THUMB_HEIGHT - LABEL_HEIGHT - 12;
    const int cell =
        std::max(2, std::min({MAX_CELL, (THUMB_WIDTH - 16) / puzzle.width, room / puzzle.height}));
    const int width = cell * puzzle.width;
    const int height = cell * puzzle.height;
    const int x0 = left + (THUMB_WIDTH - width) / 2;
    const int y0 = top + 6 + (room - height) / 2;
    const SColour empty = puzzle.back >= 0 ? PaletteColour(puzzle.back) : Hex("#FFFFFF");
    const SColour line = Hex("#C8C8C8");
    const SColour block = Hex("#707070");
    for (int y = 0; y < puzzle.height; ++y)
    {
        for (int x = 0; x < puzzle.width; ++x)
        {
            const int colour = puzzle.cells[static_cast<std::size_t>(y * puzzle.width + x)];
            const SColour paint =
                colour >= 0 ? PaletteColour(puzzle.colours[static_cast<std::size_t>(colour)]) : empty;
            for (int py = 0; py < cell; ++py)
            {
                for (int px = 0; px < cell; ++px)
                {
                    const bool edge = px == 0 || py == 0;
                    sheet.Set(x0 + x * cell + px, y0 + y * cell + py, edge && colour < 0 ? line : paint);
                }
            }
        }
    }
    // Blocks of five as the board parts them, and a frame.
    for (int x = 0; x <= puzzle.width; x += 5)
    {
        for (int py = 0; py <= height; ++py)
        {
            sheet.Set(x0 + x * cell, y0 + py, block);
        }
    }
    for (int y = 0; y <= puzzle.height; y += 5)
    {
        for (int px = 0; px <= width; ++px)
        {
            sheet.Set(x0 + px, y0 + y * cell, block);
        }
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: nonosheet --out <file.png> [--font <ttf>] [--columns <n>] <pack file>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    // Ten to a row, half a pack; fewer make a sheet to look at closely.
    int columns = 10;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--out" && i + 1 < argc)
        {
            out = argv[++i];
        }
        else if (argument == "--columns" && i + 1 < argc)
        {
            const std::string value = argv[++i];
            const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), columns);
            if (error != std::errc() || last != value.data() + value.size() || columns < 1 || columns > 20)
            {
                return Usage();
            }
        }
        else if (argument == "--font" && i + 1 < argc)
        {
            fontPath = argv[++i];
        }
        else if (!argument.empty() && argument[0] == '-')
        {
            return Usage();
        }
        else
        {
            files.emplace_back(argument);
        }
    }
    if (out.empty() || files.empty())
    {
        return Usage();
    }
    std::vector<SPuzzle> puzzles;
    for (const std::filesystem::path& path : files)
    {
        std::string text;
        std::vector<std::string> errors;
        const int pack = PackOfFileName(path.filename().string());
        if (pack == 0 || !ReadTextFile(path, &text))
        {
            std::fprintf(stderr, "nonosheet: cannot read %s as a pack file\n", path.c_str());
            return 1;
        }
        // Broken puzzles are nonogen's to report; the sheet shows the ones that read.
        ParsePuzzleSource(text, path.filename().string(), pack, &puzzles, &errors);
    }
    std::sort(puzzles.begin(), puzzles.end(),
              [](const SPuzzle& a, const SPuzzle& b)
              { return a.pack != b.pack ? a.pack < b.pack : a.level < b.level; });
    if (puzzles.empty())
    {
        std::fprintf(stderr, "nonosheet: no puzzles\n");
        return 1;
    }

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::fprintf(stderr, "nonosheet: FreeType does not start\n");
        return 1;
    }
    int result = 0;
    {
        CGlyphFont font;
        if (!font.Open(library, fontPath))
        {
            result = 1;
        }
        else
        {
            // Each pack starts a new block of rows under its own title; a puzzle sits where its level number
            // puts it, so a gap shows a level still to draw.
            std::map<int, int> rowsOfPack;
            for (const SPuzzle& puzzle : puzzles)
            {
                rowsOfPack[puzzle.pack] = std::max(rowsOfPack[puzzle.pack], (puzzle.level - 1) / columns + 1);
            }
            int height = MARGIN;
            for (const auto& [pack, rows] : rowsOfPack)
            {
                height += PACK_TITLE_HEIGHT + rows * THUMB_HEIGHT;
            }
            CCanvas sheet(MARGIN * 2 + columns * THUMB_WIDTH, height + MARGIN);
            sheet.Clear(Hex("#2F3B45"));
            std::map<int, int> packTop;
            int top = MARGIN;
            for (const auto& [pack, rows] : rowsOfPack)
            {
                packTop[pack] = top + PACK_TITLE_HEIGHT;
                font.DrawAt(sheet, "Pack " + std::to_string(pack), MARGIN + 4.0f, top + 22.0f, 18,
                            Hex("#FFFFFF"));
                top += PACK_TITLE_HEIGHT + rows * THUMB_HEIGHT;
            }
            for (const SPuzzle& puzzle : puzzles)
            {
                const int column = (puzzle.level - 1) % columns;
                const int row = (puzzle.level - 1) / columns;
                const int left = MARGIN + column * THUMB_WIDTH;
                const int cellTop = packTop[puzzle.pack] + row * THUMB_HEIGHT;
                sheet.Fill(
                    [=](float x, float y)
                    {
                        return sdf::RoundRect(x, y, left + THUMB_WIDTH * 0.5f, cellTop + THUMB_HEIGHT * 0.5f,
                                              THUMB_WIDTH * 0.5f - 3.0f, THUMB_HEIGHT * 0.5f - 3.0f, 6.0f);
                    },
                    [](float, float) { return Hex("#3E4D59"); }, static_cast<float>(left),
                    static_cast<float>(cellTop), static_cast<float>(left + THUMB_WIDTH),
                    static_cast<float>(cellTop + THUMB_HEIGHT));
                DrawPuzzle(sheet, puzzle, left, cellTop);
                const std::string id = std::to_string(puzzle.pack) + "-" + std::to_string(puzzle.level) +
                                       "  " + std::to_string(puzzle.width) + "x" +
                                       std::to_string(puzzle.height) + "  " +
                                       std::to_string(puzzle.colours.size()) + "c";
                font.DrawAt(sheet, id, left + 8.0f, cellTop + THUMB_HEIGHT - 24.0f, 11, Hex("#B8C4CC"));
                font.DrawAt(sheet, puzzle.name, left + 8.0f, cellTop + THUMB_HEIGHT - 9.0f, 13,
                            Hex("#F0F0E8"));
            }
            if (!sheet.SavePng(out))
            {
                std::fprintf(stderr, "nonosheet: cannot write %s\n", out.c_str());
                result = 1;
            }
        }
    }
    FT_Done_FreeType(library);
    return result;
}
