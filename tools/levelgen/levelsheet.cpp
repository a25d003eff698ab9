// levelsheet: one picture of every shipped mahjong level, each stacked as the game stacks it (file order,
// floor offsets of the configuration), tiles blocked at the start shaded, gold and marks coloured, labelled
// with pack, level and the layout's name (tools/make-levels.sh writes docs/levels-contact-sheet.png).
//
//   levelsheet --resources <Resources folder> --out <file.png> [--layouts <folder>] [--font <file.ttf>]
#include "AppEnvironment.h"
#include "Application.h"
#include "Canvas.h"
#include "Config.h"
#include "GlyphFont.h"
#include "LayoutFile.h"
#include "Log.h"
#include "StringUtils.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"
#include "mahjong/TileSuits.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Thumbnails per row of a pack: level L goes to column (L - 1) % 10 and row (L - 1) / 10, so level
// 23 lands in row 2, column 2, both counted from zero.
constexpr int kColumns = 10;
// Pixels per unit of the design screen: the whole board fits a thumbnail.
constexpr float kScale = 0.25f;
// The bottom kLabelHeight pixels of each thumbnail hold the label, so the board is centred in the
// 174 pixels above it.
constexpr int kThumbWidth = 214;
constexpr int kThumbHeight = 196;
constexpr int kLabelHeight = 22;
// The sheet is kMargin * 2 + kColumns * kThumbWidth wide, 2 * 12 + 10 * 214 = 2164 pixels.
constexpr int kMargin = 12;
// Band above each pack's rows; the "Pack N" title sits on a baseline 22 pixels into it.
constexpr int kPackTitleHeight = 30;

// Its Write throws away every message. Instances exist only in the scopes around config and level
// loading.
class CQuiet : public ZEL::CScopedConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

// pack and level are 1-based, as main's loops give them; name stays empty when no layout file
// matched.
struct SSheetLevel
{
    int pack = 0;
    int level = 0;
    std::string name;
    SLevelData data;
};

// Maps (pack, level) to the layout name. Files that fail ParseLayout are skipped and their message
// is dropped. When two files give the same pack and level, the later one in directory order wins.
// An unreadable folder sets error and yields no entries, so the result is an empty map and nothing
// is thrown.
std::map<std::pair<int, int>, std::string> LayoutNames(const std::filesystem::path& folder)
{
    std::map<std::pair<int, int>, std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() != ".txt")
        {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SLayout layout;
        std::string message;
        if (ParseLayout(text.str(), &layout, &message))
        {
            names[{layout.pack, layout.level}] = layout.name;
        }
    }
    return names;
}

// The three colours cycle with the suit's offset from SUIT_FIRST_MARK, so SUIT_FIRST_MARK + 4 gets
// colour 1. The suit must be at least SUIT_FIRST_MARK to keep the index in 0..2.
SColour MarkColour(int suit)
{
    static const SColour colours[] = {Hex("#D99A00"), Hex("#D0213A"), Hex("#2466D0")};
    return colours[(suit - SUIT_FIRST_MARK) % 3];
}

// One level in its thumbnail, the board centred in it.
void DrawLevel(CCanvas& sheet, const SSheetLevel& level, const SBoardGeometry& geometry, float left,
               float top)
{
    // Tiles are added in file order and placed with the configured geometry, then RefreshBlocked
    // runs. The blocked flags read below come from that call.
    CBoard board;
    for (const SLevelObject& object : level.data.objects)
    {
        board.AddTile(TileRecordOf(object));
    }
    board.PlaceTiles(geometry);
    board.RefreshBlocked();

    const float halfW = geometry.cellWidth * 0.5f;
    const float halfH = geometry.cellHeight * 0.5f;
    // Each tile's side is drawn shifted by minus the floor offset. The bounding box therefore
    // grows by depthX on the left and by depthY at the bottom.
    const float depthX = -geometry.floorOffsetX;
    const float depthY = -geometry.floorOffsetY;
    // With no tiles the sums of these sentinels cancel to 0, which puts the world origin at the
    // thumbnail centre.
    float minX = 1e9f;
    float minY = 1e9f;
    float maxX = -1e9f;
    float maxY = -1e9f;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const ZEL::Vector& at = board.GetTile(i)->world;
        minX = std::min(minX, at.x - halfW + depthX);
        maxX = std::max(maxX, at.x + halfW);
        minY = std::min(minY, at.y - halfH);
        maxY = std::max(maxY, at.y + halfH + depthY);
    }
    // Moves the centre of the bounding box to the thumbnail centre. For example, with minX 100 and
    // maxX 900, the centre 500 scales to 125, so originX = left + 107 - 125.
    const float originX = left + kThumbWidth * 0.5f - (minX + maxX) * 0.5f * kScale;
    const float originY = top + (kThumbHeight - kLabelHeight) * 0.5f - (minY + maxY) * 0.5f * kScale;

    const SColour side = Hex("#8C7E66");
    const SColour outline = Hex("#3A3226");
    const SColour ivory = Hex("#F4EEDC");
    const SColour gold = Hex("#EDC45C");
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        const float cx = originX + tile.world.x * kScale;
        const float cy = originY + tile.world.y * kScale;
        // Shrinking by 0.4 pixels on each side leaves a thin seam between neighbouring tiles.
        const float hw = halfW * kScale - 0.4f;
        const float hh = halfH * kScale - 0.4f;
        const float dx = depthX * kScale;
        const float dy = depthY * kScale;
        const float radius = 1.2f;
        // The side body is the face rectangle moved by (-dx, +dy). The fills go outline, then
        // side, then face: each covers the one before, so only a 0.6 pixel rim of the outline
        // stays. The bounds x0..y1 cover both shapes with 2 pixels of slack.
        const auto body = [=](float x, float y)
        { return sdf::RoundRect(x, y, cx - dx, cy + dy, hw, hh, radius); };
        const auto face = [=](float x, float y) { return sdf::RoundRect(x, y, cx, cy, hw, hh, radius); };
        const float x0 = cx - dx - hw - 2.0f;
        const float y0 = cy - hh - 2.0f;
        const float x1 = cx + hw + 2.0f;
        const float y1 = cy + dy + hh + 2.0f;
        sheet.Fill([=](float x, float y) { return std::min(body(x, y), face(x, y)) - 0.6f; },
                   [=](float, float) { return outline; }, x0, y0, x1, y1);
        sheet.Fill(
            body, [=](float, float) { return side; }, x0, y0, x1, y1);
        SColour top = tile.type == TILE_TYPE_GOLD ? gold : ivory;
        // Higher floors a touch lighter, as the eye reads height; blocked tiles shaded as in play.
        top = Shade(top, std::min(1.0f, 0.9f + 0.03f * static_cast<float>(tile.floor)));
        if (tile.blocked)
        {
            top = Shade(top, 0.78f);
        }
        sheet.Fill(
            face, [=](float, float) { return top; }, x0, y0, x1, y1);
        if (IsMark(tile.suit))
        {
            const SColour colour = Shade(MarkColour(tile.suit), tile.blocked ? 0.7f : 1.0f);
            const float r = std::min(hw, hh) * 0.7f;
            // Of a mark pair, the suit greater than MarkPartner(suit) gets a filled dot. The other
            // gets a ring 1.4 pixels wide, from |distance| - 0.7.
            const bool partner = tile.suit > MarkPartner(tile.suit);
            const auto dot = [=](float x, float y) { return sdf::Circle(x, y, cx, cy, r); };
            if (partner)
            {
                sheet.Fill(
                    dot, [=](float, float) { return colour; }, cx - r - 1, cy - r - 1, cx + r + 1,
                    cy + r + 1);
            }
            else
            {
                sheet.Fill([=](float x, float y) { return std::abs(dot(x, y)) - 0.7f; },
                           [=](float, float) { return colour; }, cx - r - 1, cy - r - 1, cx + r + 1,
                           cy + r + 1);
            }
        }
    }
}

// Exits with 2 for bad arguments, apart from the 1 that main returns for failures at run time.
int Usage()
{
    std::fprintf(
        stderr,
        "usage: levelsheet --resources <folder> --out <file.png> [--layouts <folder>] [--font <ttf>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options{{"--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}};
    // Arguments after the program name come as flag and value pairs, so an even argc leaves a flag
    // without its value. Unknown flags are stored and ignored, and for a repeated flag the last
    // value wins.
    if (argc % 2 == 0)
    {
        return Usage();
    }
    for (int i = 1; i + 1 < argc; i += 2)
    {
        options[argv[i]] = argv[i + 1];
    }
    // operator[] inserts an empty string for a missing key, so this one test covers both an absent
    // flag and an empty value.
    if (options["--resources"].empty() || options["--out"].empty())
    {
        return Usage();
    }
    const std::map<std::pair<int, int>, std::string> names =
        options["--layouts"].empty() ? std::map<std::pair<int, int>, std::string>{}
                                     : LayoutNames(options["--layouts"]);

    // Config and level reads happen between this creation and the delete below. A trailing slash
    // is added to the resource folder.
    ZEL::g_Application = new ZEL::CGameApplication();
    ZEL::g_Application->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(options["--resources"] + "/"));
    ZEL::CConfig config;
    // The lambda limits the quiet sink to the load and lets geometry stay const.
    const SBoardGeometry geometry = [&config]()
    {
        CQuiet quiet;
        config.Load("xml/config.xml");
        return SBoardGeometry::FromConfig(config);
    }();

    // Every level file present, pack by pack; a pack ends at its first missing level.
    std::vector<SSheetLevel> levels;
    {
        CQuiet quiet;
        // A pack without level 1 adds nothing, but later packs are still tried.
        for (int pack = 1; pack <= 9; ++pack)
        {
            for (int level = 1; level <= 99; ++level)
            {
                SSheetLevel entry{pack, level, {}, {}};
                if (!ReadLevelFile(pack, level, &entry.data, 0))
                {
                    break;
                }
                const auto name = names.find({pack, level});
                entry.name = name != names.end() ? name->second : "";
                levels.push_back(std::move(entry));
            }
        }
    }
    delete ZEL::g_Application;
    ZEL::g_Application = nullptr;
    // Checked only after the application is gone, so both exits leave it deleted.
    if (levels.empty() || geometry.cellWidth <= 0)
    {
        std::fprintf(stderr, "levelsheet: no levels or no cell size under %s\n",
                     options["--resources"].c_str());
        return 1;
    }

    // The font lives in an inner block, so it is destroyed before FT_Done_FreeType releases the
    // library.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::fprintf(stderr, "levelsheet: FreeType does not start\n");
        return 1;
    }
    int result = 0;
    {
        CGlyphFont font;
        if (!font.Open(library, options["--font"]))
        {
            result = 1;
        }
        else
        {
            // Each pack starts a new block of rows under its own title.
            std::map<int, int> rowsOfPack;
            // Levels of a pack arrive in rising order, so the last assignment uses the highest
            // level. With 23 levels that gives (22) / 10 + 1 = 3 rows.
            for (const SSheetLevel& level : levels)
            {
                rowsOfPack[level.pack] = (level.level - 1) / kColumns + 1;
            }
            // For one pack of 23 levels: 12 + 30 + 3 * 196 = 630, and the bottom margin makes it
            // 642.
            int height = kMargin;
            for (const auto& [pack, rows] : rowsOfPack)
            {
                height += kPackTitleHeight + rows * kThumbHeight;
            }
            CCanvas sheet(kMargin * 2 + kColumns * kThumbWidth, height + kMargin);
            sheet.Clear(Hex("#2B3A34"));
            // packTop holds the y of each pack's first thumbnail row. std::map visits packs in
            // ascending order, so packs stack by number.
            std::map<int, int> packTop;
            int top = kMargin;
            for (const auto& [pack, rows] : rowsOfPack)
            {
                packTop[pack] = top + kPackTitleHeight;
                font.DrawAt(sheet, "Pack " + std::to_string(pack), kMargin + 4.0f, top + 22.0f, 18,
                            Hex("#FFFFFF"));
                top += kPackTitleHeight + rows * kThumbHeight;
            }
            for (const SSheetLevel& level : levels)
            {
                const int column = (level.level - 1) % kColumns;
                const int row = (level.level - 1) / kColumns;
                const float left = kMargin + static_cast<float>(column * kThumbWidth);
                const float cellTop = static_cast<float>(packTop[level.pack] + row * kThumbHeight);
                // A backing card inset 3 pixels inside the thumbnail, with corners of radius 6.
                sheet.Fill(
                    [=](float x, float y)
                    {
                        return sdf::RoundRect(x, y, left + kThumbWidth * 0.5f, cellTop + kThumbHeight * 0.5f,
                                              kThumbWidth * 0.5f - 3.0f, kThumbHeight * 0.5f - 3.0f, 6.0f);
                    },
                    [](float, float) { return Hex("#37493F"); }, left, cellTop, left + kThumbWidth,
                    cellTop + kThumbHeight);
                DrawLevel(sheet, level, geometry, left, cellTop);
                // Reads like "2-7  name  (144)": pack, level, optional layout name and tile count.
                std::string label = std::to_string(level.pack) + "-" + std::to_string(level.level);
                if (!level.name.empty())
                {
                    label += "  " + level.name;
                }
                label += "  (" + std::to_string(level.data.objects.size()) + ")";
                font.DrawAt(sheet, label, left + 8.0f, cellTop + kThumbHeight - 8.0f, 13, Hex("#F0F0E8"));
            }
            // A failed save still sets result to 1, and FreeType is released below either way.
            if (!sheet.SavePng(options["--out"]))
            {
                std::fprintf(stderr, "levelsheet: cannot write %s\n", options["--out"].c_str());
                result = 1;
            }
        }
    }
    FT_Done_FreeType(library);
    return result;
}
