// Checks the nonogram puzzles drawn in tools/nonograms/puzzles/ and writes the shipped files
// (tools/make-nonograms.sh runs it): every puzzle must have exactly one picture that its clues allow. An
// ambiguous puzzle is shown with a second picture and the cells where the two differ.
//
//   nonogen [--check] [--resources <Resources folder>] <pack file>...
//
// With --check nothing is written, and any subset of the pack files may be given.
#include "NonogramChecker.h"
#include "PuzzleSource.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Writing files demands exactly this many puzzles per pack, while --check only prints a note.
constexpr int LEVELS_IN_PACK = 20;
// ReplaceNames looks for both markers in strings.xml and refuses to write when either is missing.
const char* const NAMES_BEGIN = "Nonogram level names";
const char* const NAMES_END = "end of nonogram level names";

// The error from creating parent folders is deliberately ignored, because any failure then
// surfaces through the stream. The stream state is checked after close so that failed writes are
// caught, not just failed opens.
bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "nonogen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Puzzle names go into attribute values in strings.xml, so all five XML special characters are
// escaped.
std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

// Names are compared lower-cased for duplicates, so "Boat" and "boat" collide. The unsigned char
// cast keeps tolower defined for bytes above 127.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only filled cells are written, in row-major order (index y * width + x). A cell's color is its
// index into the puzzle's colours, and the colors list that follows gives the palette index at
// each position, so color="1" means the second listed palette colour.
std::string LevelDocument(const SPuzzle& puzzle)
{
    std::string text = "<cells width=\"" + std::to_string(puzzle.width) + "\" height=\"" +
                       std::to_string(puzzle.height) + "\">\n";
    for (int y = 0; y < puzzle.height; ++y)
    {
        for (int x = 0; x < puzzle.width; ++x)
        {
            const int colour = puzzle.cells[static_cast<std::size_t>(y * puzzle.width + x)];
            if (colour >= 0)
            {
                text += "\t<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" color=\"" +
                        std::to_string(colour) + "\"/>\n";
            }
        }
    }
    text += "</cells>\n<colors>\n";
    for (const int colour : puzzle.colours)
    {
        text += "\t<color color_id=\"" + std::to_string(colour) + "\"/>\n";
    }
    // The empty cells take the balance file's tint, so no cell needs one of its own.
    text += "</colors>\n<back_cells/>\n";
    return text;
}

// Assumes puzzles are sorted by pack and then level, which main does before calling it. A new pack
// element opens whenever the pack number changes, and 0 works as the starting value because
// PackOfFileName never gives a pack below 1.
std::string BalanceDocument(const std::vector<SPuzzle>& puzzles)
{
    std::string text = "<?xml version=\"1.0\"?>\n<packs>\n";
    int pack = 0;
    for (const SPuzzle& puzzle : puzzles)
    {
        if (puzzle.pack != pack)
        {
            if (pack != 0)
            {
                text += "\t</pack>\n";
            }
            pack = puzzle.pack;
            text += "\t<pack id=\"" + std::to_string(pack) + "\">\n";
        }
        text += "\t\t<level id=\"" + std::to_string(puzzle.level) + "\" start_life=\"" +
                std::to_string(puzzle.lives) + "\"";
        if (puzzle.back >= 0)
        {
            text += " back_tiles_color_id=\"" + std::to_string(puzzle.back) + "\"";
        }
        text += "/>\n";
    }
    if (pack != 0)
    {
        text += "\t</pack>\n";
    }
    return text + "</packs>\n";
}

// Writes the whole palette in index order, which is what makes the palette indices in the level
// and balance files meaningful.
std::string PaletteDocument()
{
    std::string text = "<?xml version=\"1.0\"?>\n<colors>\n";
    for (const SPaletteColour& colour : NonogramPalette())
    {
        text += "\t<color color=\"" + std::string(colour.argb) + "\" name=\"" + colour.name + "\"/>\n";
    }
    return text + "</colors>\n";
}

// The names between the two marker comments of the strings file, everything else kept as it is.
bool ReplaceNames(const std::string& strings, const std::vector<SPuzzle>& puzzles, std::string* result)
{
    // Both markers are found by first occurrence. The kept text runs up to and including the begin
    // marker's line, then from the line holding the end marker onward, so the two marker lines
    // survive and only the full lines between them are replaced.
    const std::size_t begin = strings.find(NAMES_BEGIN);
    const std::size_t end = strings.find(NAMES_END);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
    {
        return false;
    }
    const std::size_t afterBegin = strings.find('\n', begin);
    const std::size_t endLine = strings.rfind('\n', end);
    if (afterBegin == std::string::npos || endLine == std::string::npos || endLine < afterBegin)
    {
        return false;
    }
    std::string names;
    for (const SPuzzle& puzzle : puzzles)
    {
        names += "\t\t<s key=\"level_name_" + std::to_string(puzzle.pack) + "_" +
                 std::to_string(puzzle.level) + "\" en=\"" + EscapeXml(puzzle.name) + "\"/>\n";
    }
    *result = strings.substr(0, afterBegin + 1) + names + strings.substr(endLine + 1);
    return true;
}

char LetterOf(const SPuzzle& puzzle, int colour)
{
    // -1 prints as '.', and any other value is looked up in the puzzle's letters.
    return colour < 0 ? '.' : puzzle.letters[static_cast<std::size_t>(colour)];
}

// The puzzle's picture, a second picture its clues allow, and '^' where they differ.
void PrintAmbiguity(const SPuzzle& puzzle, const std::vector<int>& first, const std::vector<int>& second)
{
    // Pads the column titles to the row widths used below, max(5, width) and max(9, width). A
    // 10-wide puzzle gets 5 spaces after "drawn" and 1 after "also fits".
    std::fprintf(stderr, "  drawn%*s  also fits%*s  differs\n", puzzle.width - 5 > 0 ? puzzle.width - 5 : 0,
                 "", puzzle.width - 9 > 0 ? puzzle.width - 9 : 0, "");
    for (int y = 0; y < puzzle.height; ++y)
    {
        std::string a;
        std::string b;
        std::string d;
        for (int x = 0; x < puzzle.width; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y * puzzle.width + x);
            a += LetterOf(puzzle, first[i]);
            b += LetterOf(puzzle, second[i]);
            d += first[i] != second[i] ? '^' : '.';
        }
        std::fprintf(stderr, "  %-*s  %-*s  %s\n", std::max(5, puzzle.width), a.c_str(),
                     std::max(9, puzzle.width), b.c_str(), d.c_str());
    }
}

int Usage()
{
    // Returns exit code 2 for bad usage, while puzzle problems and write failures return 1.
    std::fprintf(stderr, "usage: nonogen [--check] [--resources <folder>] <pack file>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool writeFiles = true;
    std::string resources;
    std::vector<std::filesystem::path> files;
    // A "--resources" given as the last argument has no folder after it, so it falls through to
    // the '-' branch and prints usage.
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--check")
        {
            writeFiles = false;
        }
        else if (argument == "--resources" && i + 1 < argc)
        {
            resources = argv[++i];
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
    // Writing needs the resources folder, whereas --check does not.
    if (files.empty() || (writeFiles && resources.empty()))
    {
        return Usage();
    }

    int failures = 0;
    std::vector<SPuzzle> puzzles;
    std::set<int> packs;
    for (const std::filesystem::path& path : files)
    {
        // The pack number comes from the file name alone. The set rejects a second file naming the
        // same pack.
        const int pack = PackOfFileName(path.filename().string());
        std::string text;
        std::vector<std::string> errors;
        if (pack == 0)
        {
            errors.push_back(path.string() + ": not a pack file name (pack<N>.txt)");
        }
        else if (!packs.insert(pack).second)
        {
            errors.push_back(path.string() + ": pack " + std::to_string(pack) + " is given twice");
        }
        else if (!ReadTextFile(path, &text))
        {
            errors.push_back(path.string() + ": cannot be read");
        }
        else
        {
            std::vector<SPuzzle> read;
            // A puzzle left out for a broken line would make every later level look out of order.
            const bool parsed = ParsePuzzleSource(text, path.filename().string(), pack, &read, &errors);
            // The level-order check runs only when the file parsed cleanly, and requires levels 1,
            // 2, 3, ... in file order.
            for (std::size_t i = 0; parsed && i < read.size(); ++i)
            {
                if (read[i].level != static_cast<int>(i) + 1)
                {
                    errors.push_back(read[i].file + ":" + std::to_string(read[i].line) + ": level " +
                                     std::to_string(read[i].level) + " where level " + std::to_string(i + 1) +
                                     " comes next");
                }
            }
            // --check allows partial packs, so a wrong count there is only a note and does not
            // count as a failure.
            if (read.size() != LEVELS_IN_PACK)
            {
                const std::string message = path.filename().string() + ": " + std::to_string(read.size()) +
                                            " puzzles, a pack has " + std::to_string(LEVELS_IN_PACK);
                if (writeFiles)
                {
                    errors.push_back(message);
                }
                else
                {
                    std::fprintf(stderr, "note: %s\n", message.c_str());
                }
            }
            // Clean puzzles from a file with errors are still checked below, but any failure stops
            // all writing.
            puzzles.insert(puzzles.end(), read.begin(), read.end());
        }
        for (const std::string& error : errors)
        {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        // Every file-level message counts as one failure.
        failures += static_cast<int>(errors.size());
    }
    // Sorting by pack and then level gives the table order and the order BalanceDocument needs.
    std::sort(puzzles.begin(), puzzles.end(),
              [](const SPuzzle& a, const SPuzzle& b)
              { return a.pack != b.pack ? a.pack < b.pack : a.level < b.level; });

    // Maps each lower-cased name to the id of its first puzzle. emplace never overwrites, so each
    // later duplicate is reported against that first id.
    std::map<std::string, std::string> namesSeen;
    double slowest = 0.0;
    std::printf("%-6s %-22s %6s %7s %5s %-10s %7s %8s\n", "level", "name", "size", "colours", "lives",
                "result", "guesses", "ms");
    for (const SPuzzle& puzzle : puzzles)
    {
        const std::string id = std::to_string(puzzle.pack) + "-" + std::to_string(puzzle.level);
        std::vector<std::string> problems = CheckPuzzleRules(puzzle);
        const auto [seen, fresh] = namesSeen.emplace(Lower(puzzle.name), id);
        if (!fresh)
        {
            problems.push_back("the name \"" + puzzle.name + "\" is taken by " + seen->second);
        }
        std::string result = "unique";
        CNonogramChecker checker = CNonogramChecker::FromPicture(
            puzzle.width, puzzle.height, static_cast<int>(puzzle.colours.size()), puzzle.cells);
        const auto start = std::chrono::steady_clock::now();
        // Only 0, 1 or more than 1 matter here, and the limit of 2 is enough to tell a unique
        // puzzle from an ambiguous one.
        const int solutions = checker.CountSolutions(2);
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, milliseconds);
        const int guesses = checker.GetGuesses();
        // The drawing itself always fits its own clues, so zero solutions is reported as a checker
        // fault rather than as a puzzle fault.
        if (solutions == 0)
        {
            result = "UNSOLVABLE";
            problems.push_back("no picture fits the clues, not even the drawing: a fault of the checker");
        }
        else if (solutions > 1)
        {
            result = "AMBIGUOUS";
            problems.push_back("more than one picture fits the clues");
        }
        const std::string size = std::to_string(puzzle.width) + "x" + std::to_string(puzzle.height);
        std::printf("%-6s %-22s %6s %7zu %5d %-10s %7d %8.2f\n", id.c_str(), puzzle.name.c_str(),
                    size.c_str(), puzzle.colours.size(), puzzle.lives, result.c_str(), guesses, milliseconds);
        std::fflush(stdout);
        // Pack-range advice goes to stderr as notes and never adds to failures.
        for (const std::string& advice : PackRangeAdvice(puzzle))
        {
            std::fprintf(stderr, "%s:%d: %s \"%s\": note: %s\n", puzzle.file.c_str(), puzzle.line, id.c_str(),
                         puzzle.name.c_str(), advice.c_str());
        }
        for (const std::string& problem : problems)
        {
            std::fprintf(stderr, "%s:%d: %s \"%s\": %s\n", puzzle.file.c_str(), puzzle.line, id.c_str(),
                         puzzle.name.c_str(), problem.c_str());
        }
        if (solutions > 1)
        {
            const std::vector<std::vector<int>>& found = checker.GetSolutions();
            // Picks whichever found picture is not the drawing, so that the printout always shows
            // a real alternative.
            const std::vector<int>& other = found[0] == puzzle.cells ? found[1] : found[0];
            PrintAmbiguity(puzzle, puzzle.cells, other);
        }
        std::fflush(stderr);
        // A puzzle counts as one failure however many problems it has.
        failures += problems.empty() ? 0 : 1;
    }
    std::printf("%zu puzzle(s), slowest check %.2f ms\n", puzzles.size(), slowest);

    // Any failure means nothing is written at all, so the resources are never left half-updated.
    if (failures > 0)
    {
        std::fprintf(stderr, "%d problem(s); %s\n", failures,
                     writeFiles ? "nothing written" : "check failed");
        return 1;
    }
    if (!writeFiles)
    {
        return 0;
    }
    // Output layout: xml/levels_nonograms/<pack>/<level>.xml for each puzzle, balance.xml and
    // colors.xml beside them, and xml/strings.xml updated in place.
    const std::filesystem::path root(resources);
    const std::filesystem::path folder = root / "xml" / "levels_nonograms";
    bool written = true;
    for (const SPuzzle& puzzle : puzzles)
    {
        // WriteText runs before the && so that every file is still attempted after an earlier
        // write fails.
        written = WriteText(folder / std::to_string(puzzle.pack) / (std::to_string(puzzle.level) + ".xml"),
                            LevelDocument(puzzle)) &&
                  written;
    }
    written = WriteText(folder / "balance.xml", BalanceDocument(puzzles)) && written;
    written = WriteText(folder / "colors.xml", PaletteDocument()) && written;
    std::string strings;
    std::string replaced;
    const std::filesystem::path stringsPath = root / "xml" / "strings.xml";
    // A strings.xml that cannot be read gets the same missing-markers message, and in that case
    // strings.xml is left untouched.
    if (!ReadTextFile(stringsPath, &strings) || !ReplaceNames(strings, puzzles, &replaced))
    {
        std::fprintf(stderr, "nonogen: %s lacks the comments \"%s\" and \"%s\"\n", stringsPath.c_str(),
                     NAMES_BEGIN, NAMES_END);
        return 1;
    }
    written = WriteText(stringsPath, replaced) && written;
    return written ? 0 : 1;
}
