// tileart: draws the mahjong tile sets, the pack backgrounds, the title background, the cover and the
// studio's splash picture.
//
//   tileart --staging <folder> --resources <Resources folder> --sheet <contact sheet .png>
//           --cjk <font with the CJK characters> --digits <Latin font> --labels <Latin font>
//
// Writes <staging>/<set>/<name>.png for sets 1 and 2 (55 images each, to be packed into atlases),
// <resources>/images/game/backgrounds/<pack>.jpg for packs 1 to 6, <resources>/images/title/background.jpg,
// <resources>/images/game/cover.png, <resources>/Branch/1.png, the level editor's three pictures in
// <resources>/images/mahjong/editor/ and the contact sheet. The fonts are read at
// generation time only; the images need nothing at run time.
#include "ContactSheet.h"
#include "EditorArt.h"
#include "GlyphFont.h"
#include "Scenery.h"
#include "TileSetPainter.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// Every .jpg that Save writes uses this quality, which covers the pack backgrounds and the title
// background; PNG output does not use it.
constexpr int kJpegQuality = 85;

// The characters the faces need; a font without them would draw empty tiles.
const char* const kNeededCharacters = "一二三四五六七八九萬東南西北中發春夏秋冬梅蘭菊竹";

// Creates the folder along with any missing parents. On failure it prints the system's reason and
// returns false, and each caller turns that into a failing result instead of stopping at once.
bool MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "tileart: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

bool Save(const CCanvas& canvas, const std::filesystem::path& path)
{
    // The format comes from the extension alone, so only exactly ".jpg" gives a JPEG and every
    // other extension, ".jpeg" included, is written as PNG.
    const bool jpeg = path.extension() == ".jpg";
    const bool ok = jpeg ? canvas.SaveJpeg(path.string(), kJpegQuality) : canvas.SavePng(path.string());
    if (!ok)
    {
        std::fprintf(stderr, "tileart: cannot write %s\n", path.string().c_str());
    }
    return ok;
}

int Usage()
{
    // Returns 2 so that a command-line mistake can be told apart from the exit code 1 of a failed
    // run.
    std::fprintf(stderr, "usage: tileart --staging <folder> --resources <folder> --sheet <file.png> "
                         "--cjk <font> --digits <font> --labels <font>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments are read as flag and value pairs. A repeated flag keeps its last value, and
    // unknown flags are stored but never read.
    std::map<std::string, std::string> options;
    // The condition i + 1 < argc drops a trailing flag that has no value, so that case is caught
    // separately below.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        options[argv[i]] = argv[i + 1];
    }
    for (const char* needed : {"--staging", "--resources", "--sheet", "--cjk", "--digits", "--labels"})
    {
        // operator[] inserts an empty string for an absent flag, so a missing flag and an empty
        // value both end in Usage.
        if (options[needed].empty())
        {
            return Usage();
        }
    }
    // An even argc means an odd number of words after the program name. For example, the six pairs
    // plus a stray "--x" give argc 14, and the loop above silently ignored "--x".
    if (argc % 2 == 0)
    {
        return Usage();
    }

    // One FreeType library serves all three fonts. The fonts live in the inner block below, so
    // they are destroyed before FT_Done_FreeType runs.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::fprintf(stderr, "tileart: FreeType does not start\n");
        return 1;
    }
    int result = 0;
    {
        CGlyphFont cjk;
        CGlyphFont digits;
        CGlyphFont labels;
        if (!cjk.Open(library, options["--cjk"]) || !digits.Open(library, options["--digits"]) ||
            !labels.Open(library, options["--labels"]))
        {
            result = 1;
        }
        else if (!cjk.Covers(kNeededCharacters))
        {
            // Coverage is checked before any drawing, because a font that lacks a glyph would
            // otherwise produce blank faces without any error.
            std::fprintf(stderr, "tileart: %s lacks some of %s\n", options["--cjk"].c_str(),
                         kNeededCharacters);
            result = 1;
        }
        else
        {
            const std::filesystem::path staging = options["--staging"];
            const std::filesystem::path resources = options["--resources"];
            std::vector<SSheetSet> sheet;
            // SFonts only points at cjk and digits, so the painters must not outlive this block.
            // The labels font is used only for the contact sheet.
            const SFonts fonts{&cjk, &digits};
            for (const STileStyle& style : {ClassicStyle(), FlatStyle()})
            {
                const CTileSetPainter painter(style, fonts);
                SSheetSet set{style.set, painter.PaintAll()};
                const std::filesystem::path folder = staging / std::to_string(style.set);
                // A folder failure abandons the remaining sets. A failed image save only marks the
                // result and lets the other images still be written.
                if (!MakeFolder(folder))
                {
                    result = 1;
                    break;
                }
                for (const STileImage& image : set.images)
                {
                    if (!Save(image.canvas, folder / (image.name + ".png")))
                    {
                        result = 1;
                    }
                }
                // Each painted set is kept for the contact sheet. The sheet is written only if the
                // whole run succeeded.
                sheet.push_back(std::move(set));
            }
            const std::filesystem::path backgrounds = resources / "images/game/backgrounds";
            // The && short-circuits, so when either tile set failed no backgrounds folder is
            // created and no scenery is drawn.
            if (result == 0 && MakeFolder(backgrounds))
            {
                for (int pack = 1; pack <= kPackCount; ++pack)
                {
                    if (!Save(PackBackground(pack), backgrounds / (std::to_string(pack) + ".jpg")))
                    {
                        result = 1;
                    }
                }
                if (!MakeFolder(resources / "images/title") ||
                    !Save(TitleBackground(), resources / "images/title/background.jpg"))
                {
                    result = 1;
                }
                if (!Save(Cover(), resources / "images/game/cover.png"))
                {
                    result = 1;
                }
                if (!MakeFolder(resources / "Branch") ||
                    !Save(StudioSplash(digits), resources / "Branch/1.png"))
                {
                    result = 1;
                }
                // The pickers show the faces of set 1, as the toolbar's preview does.
                const std::filesystem::path editor = resources / "images/mahjong/editor";
                // A separate classic painter is built so that the pickers match the faces of set
                // 1, whatever the painting loop above did.
                const STileStyle classic = ClassicStyle();
                const CTileSetPainter painter(classic, fonts);
                // The chain short-circuits, so the first failure skips the editor pictures that
                // follow it.
                if (!MakeFolder(editor) || !Save(EditorBoardBackground(), editor / "tile_back.png") ||
                    !Save(TilePickerPicture(painter, classic, digits), editor / "tile_choose_window.png") ||
                    !Save(MarkPickerPicture(painter, classic), editor / "mark_choose_window.png"))
                {
                    result = 1;
                }
            }
            else
            {
                result = 1;
            }
            const std::filesystem::path sheetPath = options["--sheet"];
            // The contact sheet is written last, and only when every earlier image was saved.
            if (result == 0 &&
                (!MakeFolder(sheetPath.parent_path()) || !Save(ContactSheet(sheet, labels), sheetPath)))
            {
                result = 1;
            }
        }
    }
    // Reached on every path once FreeType has started, including after font or write failures.
    FT_Done_FreeType(library);
    return result;
}
