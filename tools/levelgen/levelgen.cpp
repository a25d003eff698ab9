// Writes the shipped mahjong levels from the layouts in tools/levelgen/layouts/ (tools/make-levels.sh runs
// it). Each layout is dealt here as the game deals it, so a level that would need the random last resort is
// refused, its distance is lowered to one that deals cleanly, and its step tasks follow from the pairs the
// deal needs to reach every gold tile.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "LayoutFile.h"
#include "Log.h"
#include "Random.h"
#include "StringUtils.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Each failed fit lowers the distance by this much, so 200 tries 200, 175, ... down to 0, at most
// nine deals per mode.
constexpr int DISTANCE_FIT_STEP = 25;

// Keeps the builder's lines off the screen and counts its complaints.
class CQuietConsole : public ZEL::CScopedConsoleSink
{
public:
    // Matches are substring counts, so one line with both phrases raises both counters; the text
    // itself is dropped.
    void Write(int /*colour*/, const std::string& text) override
    {
        if (text.find("ERROR") != std::string::npos)
        {
            ++errors;
        }
        if (text.find("Build for relax Success") != std::string::npos)
        {
            ++relaxedPasses;
        }
    }

    int errors = 0;
    int relaxedPasses = 0;
};

struct SDealOutcome
{
    EDealResult result = EDealResult::Nothing;
    int errors = 0;
    int relaxedPasses = 0;
    int pairsToWin = 0;
    int distance = 0;
};

// The objects in the order the game will read them back.
std::vector<SLevelObject> FileOrder(const SLevelData& data)
{
    pugi::xml_document document;
    const std::string text = FormatLevelDocument(data);
    document.load_string(text.c_str());
    // Round-trips through the level document format, so the deal sees objects in the order a
    // loaded level has.
    return ParseLevelDocument(document, 0).objects;
}

CBoard MakeBoard(const std::vector<SLevelObject>& objects, const SBoardGeometry& geometry)
{
    CBoard board;
    for (const SLevelObject& object : objects)
    {
        board.AddTile(TileRecordOf(object));
    }
    board.PlaceTiles(geometry);
    return board;
}

// A fresh board, console and builder on each call, so the counters start at zero and one deal's
// messages never count toward another.
SDealOutcome Deal(const std::vector<SLevelObject>& objects, const SBoardGeometry& geometry, int distance,
                  bool relaxed)
{
    CBoard board = MakeBoard(objects, geometry);
    CQuietConsole console;
    CPathBuilder builder;
    SDealOutcome outcome;
    outcome.result = builder.Build(static_cast<float>(distance), relaxed, board, true, false);
    outcome.errors = console.errors;
    outcome.relaxedPasses = console.relaxedPasses;
    outcome.pairsToWin = builder.GetPairsToWin();
    outcome.distance = builder.GetDistance();
    return outcome;
}

// Clean needs a Solved result, no error lines and no relaxed-success line, in either mode.
bool DealsCleanly(const SDealOutcome& outcome)
{
    return outcome.result == EDealResult::Solved && outcome.errors == 0 && outcome.relaxedPasses == 0;
}

// Binary mode keeps any carriage returns for ParseLayout to strip.
bool ReadText(const std::filesystem::path& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::ostringstream stream;
    stream << in.rdbuf();
    *text = stream.str();
    return true;
}

// Exits with 2 so bad arguments differ from refused layouts, which exit with 1.
int Usage()
{
    std::fprintf(stderr, "usage: levelgen [--check] [--seeds N] <layouts folder> <resource folder>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool writeFiles = true;
    int seeds = 100;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--check")
        {
            writeFiles = false;
        }
        else if (argument == "--seeds" && i + 1 < argc)
        {
            const std::string value = argv[++i];
            const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), seeds);
            // A negative count is refused, while 0 is allowed and skips the seeded deals. A
            // trailing "--seeds" with no value is taken as a folder and so fails the count check.
            if (error != std::errc() || last != value.data() + value.size() || seeds < 0)
            {
                return Usage();
            }
        }
        else
        {
            folders.push_back(argument);
        }
    }
    if (folders.size() != 2)
    {
        return Usage();
    }
    std::vector<std::filesystem::path> layouts;
    std::error_code error;
    // With the error_code overload, an unreadable folder ends the loop and sets error instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folders[0], error))
    {
        if (entry.path().extension() == ".txt")
        {
            layouts.push_back(entry.path());
        }
    }
    if (error || layouts.empty())
    {
        std::fprintf(stderr, "no layouts in %s\n", folders[0].c_str());
        return 1;
    }
    // Sorted, so the table rows and the files are produced in the same order on every run.
    std::sort(layouts.begin(), layouts.end());

    // The resource folder is set on the environment before the config is loaded by its relative
    // path, and the application is deleted before exit.
    ZEL::g_Application = new ZEL::CGameApplication();
    ZEL::g_Application->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(folders[1] + "/"));
    ZEL::CConfig config;
    config.Load("xml/config.xml");
    const SBoardGeometry geometry = SBoardGeometry::FromConfig(config);
    if (geometry.cellWidth <= 0 || geometry.cellHeight <= 0)
    {
        std::fprintf(stderr, "no cell size in %s/xml/config.xml\n", folders[1].c_str());
        return 1;
    }

    // Each layout adds at most one, because every refusal either continues or is the last step.
    int failures = 0;
    // random: deals that needed the random last resort, normal + relaxed, of the seeds dealt in each mode.
    std::printf("%-5s %-20s %5s %7s %4s %5s %6s %9s %4s %7s %9s\n", "level", "name", "tiles", "blocked",
                "gold", "marks", "floors", "distance", "win", "steps", "random");
    for (const std::filesystem::path& path : layouts)
    {
        std::string text;
        SLayout layout;
        std::string message;
        if (!ReadText(path, &text) || !ParseLayout(text, &layout, &message))
        {
            std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), message.c_str());
            ++failures;
            continue;
        }
        const std::vector<std::string> problems = CheckLayout(layout);
        // Flushing first keeps the table rows and the stderr problems in order when both go to one
        // terminal.
        std::fflush(stdout);
        for (const std::string& problem : problems)
        {
            std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), problem.c_str());
        }
        if (!problems.empty())
        {
            ++failures;
            continue;
        }

        SLevelData data;
        data.pack = layout.pack;
        data.level = layout.level;
        data.objects = layout.objects;
        const std::vector<SLevelObject> objects = FileOrder(data);

        // The normal and relaxed passes draw no random numbers, so one deal per distance tells.
        int distance = layout.distance;
        SDealOutcome normal;
        // Stops at the first distance where both modes deal cleanly, or at 0 whatever the result.
        // With max(0, ...), 60 goes 60, 35, 10, 0.
        while (true)
        {
            normal = Deal(objects, geometry, distance, false);
            if ((DealsCleanly(normal) && DealsCleanly(Deal(objects, geometry, distance, true))) ||
                distance == 0)
            {
                break;
            }
            distance = std::max(0, distance - DISTANCE_FIT_STEP);
        }
        // Recomputed because the loop keeps no relaxed outcome and may have exited at 0 without a
        // clean deal.
        const bool clean = DealsCleanly(normal) && DealsCleanly(Deal(objects, geometry, distance, true));

        // The builder draws faces at random, so the pairs the goal needs can differ between deals: the step
        // tasks follow the worst deal, which keeps three stars within reach on every one.
        int normalRandom = 0;
        int relaxedRandom = 0;
        int win = normal.pairsToWin;
        for (int seed = 1; seed <= seeds; ++seed)
        {
            // Both modes start from the same seed, so each pair of deals draws the same random
            // sequence.
            ZEL::SeedRandom(static_cast<uint32_t>(seed));
            const SDealOutcome dealt = Deal(objects, geometry, distance, false);
            normalRandom += dealt.result == EDealResult::Random ? 1 : 0;
            win = std::max(win, dealt.pairsToWin);
            ZEL::SeedRandom(static_cast<uint32_t>(seed));
            relaxedRandom += Deal(objects, geometry, distance, true).result == EDealResult::Random ? 1 : 0;
        }

        data.distance = distance;
        // With win 40, min is 40 + max(2, 5) = 45 and max is 45 + max(4, 10) = 55; with win 8,
        // they are 10 and 14.
        data.minStepTask = layout.minSteps >= 0 ? layout.minSteps : win + std::max(2, win / 8);
        data.maxStepTask = layout.maxSteps >= 0 ? layout.maxSteps : data.minStepTask + std::max(4, win / 4);

        int gold = 0;
        int floors = 0;
        int marks = 0;
        for (const SLevelObject& object : objects)
        {
            gold += object.type == TILE_TYPE_GOLD ? 1 : 0;
            floors = std::max(floors, object.floor + 1);
            // A mark pair is counted by its lower half (44 to 46); the partner is checked by the rules.
            marks += IsMark(object.suit) && object.suit < MarkPartner(object.suit) ? 1 : 0;
        }
        // Counts the tiles blocked on the undealt starting board, for the table only.
        CBoard start = MakeBoard(objects, geometry);
        start.RefreshBlocked();
        int blocked = 0;
        for (int i = 0; i < start.GetTileCount(); ++i)
        {
            blocked += start.GetTile(i)->blocked ? 1 : 0;
        }
        // A goal that needs every pair would give three stars to any win.
        const bool starsMean = data.minStepTask < static_cast<int>(objects.size() / 2);
        const std::string levelName = std::to_string(layout.pack) + "/" + std::to_string(layout.level);
        // Shows the asked and the used distance, such as "200>150".
        const std::string distanceText = std::to_string(layout.distance) + ">" + std::to_string(distance);
        const std::string stepsText =
            std::to_string(data.minStepTask) + "/" + std::to_string(data.maxStepTask);
        const std::string randomText =
            std::to_string(normalRandom) + "+" + std::to_string(relaxedRandom) + "/" + std::to_string(seeds);
        // Only the first matching warning is shown, in the same order of precedence as the refusal
        // below.
        std::printf("%-5s %-20s %5zu %7d %4d %5d %6d %9s %4d %7s %9s%s\n", levelName.c_str(),
                    layout.name.c_str(), objects.size(), blocked, gold, marks, floors, distanceText.c_str(),
                    win, stepsText.c_str(), randomText.c_str(),
                    !clean                             ? "  NEEDS THE RANDOM DEAL"
                    : normalRandom + relaxedRandom > 0 ? "  SOME SEEDS NEED THE RANDOM DEAL"
                    : !starsMean                       ? "  THREE STARS FOR ANY WIN"
                                                       : "");
        if (!clean || normalRandom + relaxedRandom > 0 || !starsMean)
        {
            ++failures;
            continue;
        }
        // With --check, nothing is written, but refusals still count toward the exit status.
        if (writeFiles && !WriteLevelFile(data))
        {
            ++failures;
        }
    }
    delete ZEL::g_Application;
    ZEL::g_Application = nullptr;
    std::fflush(stdout);
    if (failures > 0)
    {
        std::fprintf(stderr, "%d layout(s) refused\n", failures);
        return 1;
    }
    return 0;
}
