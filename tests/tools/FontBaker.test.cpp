// The built font baker on DejaVu: what it writes must be what the engine's font reader and PNG decoder take.
#include "Application.h"
#include "BitmapFont.h"
#include "ImageDecoder.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace ZEL::test
{
namespace
{

// Every test bakes from this system font, and SetUp fails when it is absent.
const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The baker's path is single-quoted for the shell and its output discarded. Returns its exit code,
// or -1 when it did not exit normally.
int RunBaker(const std::string& arguments)
{
    const int status =
        std::system((std::string("'") + ZEL_FONT_BAKER + "' " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes out.xml and out.png; the path is given without an extension, and the tests read both
// files back from it.
int Bake(const std::filesystem::path& out, int size, const std::string& chars)
{
    return RunBaker("--font '" + DEJAVU + "' --size " + std::to_string(size) + " --chars " + chars +
                    " --out '" + out.string() + "'");
}

bool IsPowerOfTwo(int value)
{
    // A power of two has a single set bit, which value & (value - 1) clears: 64 & 63 = 0, while 48
    // & 47 = 32.
    return value > 0 && (value & (value - 1)) == 0;
}

class FontBaker : public ::testing::Test
{
protected:
    // The failure message names the package that provides the font.
    void SetUp() override { ASSERT_TRUE(std::filesystem::is_regular_file(DEJAVU)) << "fonts-dejavu-core"; }
};

TEST_F(FontBaker, Descriptor_LayoutOrderAndCounts)
{
    CTempDir dir;
    // Ranges are comma-separated and inclusive: 32-126 is 95 characters and 0x410-0x44F is 64,
    // which is why 159 char elements are expected.
    ASSERT_EQ(Bake(dir.Path() / "main", 22, "32-126,0x410-0x44F"), 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((dir.Path() / "main.xml").c_str()));
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "font");
    std::vector<std::string> order;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        order.push_back(child.name());
    }
    // The children must appear in exactly this order, with nothing else among them.
    EXPECT_EQ(order, (std::vector<std::string>{"info", "common", "pages", "chars", "kernings"}));
    EXPECT_EQ(root.child("info").attribute("size").as_int(), 22);
    EXPECT_GT(root.child("common").attribute("base").as_int(), 0);
    EXPECT_STREQ(root.child("pages").child("page").attribute("file").as_string(), "main.png");

    const pugi::xml_node chars = root.child("chars");
    int elements = 0;
    for (pugi::xml_node c = chars.child("char"); c; c = c.next_sibling("char"))
    {
        ++elements;
    }
    EXPECT_EQ(elements, 95 + 64);
    // The count attribute must agree with the number of char elements actually written.
    EXPECT_EQ(chars.attribute("count").as_int(), elements);

    const pugi::xml_node kernings = root.child("kernings");
    int pairs = 0;
    for (pugi::xml_node k = kernings.child("kerning"); k; k = k.next_sibling("kerning"))
    {
        ++pairs;
        // Only kerning pairs with a non-zero amount may be written.
        EXPECT_NE(k.attribute("amount").as_int(), 0);
    }
    EXPECT_GT(pairs, 0);
    EXPECT_EQ(kernings.attribute("count").as_int(), pairs);
}

TEST_F(FontBaker, Output_ReadsBackWithEngineReader)
{
    CTestApp app;
    const std::filesystem::path fonts = app.ResourceDir() / "fonts";
    std::filesystem::create_directories(fonts);
    // Baked straight into the app's resource folder, so the engine loads the font by the paths
    // given in fonts.xml.
    ASSERT_EQ(Bake(fonts / "main", 22, "32-126"), 0);
    app.WriteResource(
        "xml/fonts.xml",
        "<fonts><font name=\"main\" descPath=\"fonts/main.xml\" texturePath=\"fonts/main.png\"/></fonts>");
    CConsoleCapture console;
    app.App().LoadFonts("xml/fonts.xml");
    // Any console line means the reader complained; the first line is shown.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front().second;

    const CBitmapFont& font = app.App().GetFonts().at("main");
    EXPECT_EQ(font.glyphCount, 95);
    ASSERT_EQ(font.glyphs.size(), 95u);
    EXPECT_EQ(font.texturePath, "fonts/main.png");
    // halfSize is half the baked size, so 22 gives 11.
    EXPECT_FLOAT_EQ(font.halfSize, 11.0f);
    EXPECT_GE(font.lineHeight, 22.0f);
    EXPECT_GT(font.spaceSize, 0);
    EXPECT_NE(font.spaceSize, 8); // the space's own advance, not the default
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const SGlyph& glyph = font.glyphs[i];
        // Glyphs are stored in code order starting at 32, with none missing from 32-126.
        EXPECT_EQ(static_cast<size_t>(glyph.code), 32 + i);
        EXPECT_GE(glyph.u1, 0.0f);
        EXPECT_LE(glyph.u2, 1.0f);
        EXPECT_GE(glyph.v1, 0.0f);
        EXPECT_LE(glyph.v2, 1.0f);
        EXPECT_GT(glyph.xadvance, 0) << glyph.code;
    }

    // "A" then "V" pull together in DejaVu.
    ASSERT_EQ(font.kerning.count('A'), 1u);
    bool foundAV = false;
    for (const auto& [second, amount] : font.kerning.at('A'))
    {
        if (second == 'V')
        {
            foundAV = true;
            EXPECT_LT(amount, 0);
        }
    }
    EXPECT_TRUE(foundAV);
}

TEST_F(FontBaker, Page_PowerOfTwoWhiteAndGlyphsApart)
{
    CTempDir dir;
    // Several ranges give enough glyphs to fill a page large enough for the layout checks below.
    ASSERT_EQ(Bake(dir.Path() / "text", 16, "32-126,0x400-0x45F,0x490-0x491"), 0);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((dir.Path() / "text.xml").c_str()));
    const pugi::xml_node common = document.document_element().child("common");
    const int width = common.attribute("scaleW").as_int();
    const int height = common.attribute("scaleH").as_int();
    EXPECT_TRUE(IsPowerOfTwo(width)) << width;
    EXPECT_TRUE(IsPowerOfTwo(height)) << height;

    const std::string png = ReadBytes(dir.Path() / "text.png");
    SPngImage image;
    ASSERT_TRUE(DecodePngFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image));
    EXPECT_EQ(image.width, static_cast<uint32_t>(width));
    EXPECT_EQ(image.height, static_cast<uint32_t>(height));
    ASSERT_EQ(image.colorType, kPngColorRgba);

    // Every glyph with a free texel around it: marks the rectangle grown by one, which must meet no other.
    std::vector<int> owner(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
    // Cells are -1 when free and -2 when they form a glyph's one-texel border. Inside cells hold
    // the glyph's index, which is counted from 1 because it is incremented before use.
    int index = 0;
    for (pugi::xml_node c : document.document_element().child("chars").children("char"))
    {
        const int x = c.attribute("x").as_int();
        const int y = c.attribute("y").as_int();
        const int w = c.attribute("width").as_int();
        const int h = c.attribute("height").as_int();
        ++index;
        // Glyphs of zero size, such as the space, take no place on the page and are left out.
        if (w == 0 || h == 0)
        {
            continue;
        }
        // The one-texel border must fit inside the page on every side.
        ASSERT_GE(x, 1) << c.attribute("id").as_int();
        ASSERT_GE(y, 1) << c.attribute("id").as_int();
        ASSERT_LE(x + w + 1, width) << c.attribute("id").as_int();
        ASSERT_LE(y + h + 1, height) << c.attribute("id").as_int();
        for (int row = y - 1; row < y + h + 1; ++row)
        {
            for (int column = x - 1; column < x + w + 1; ++column)
            {
                int& cell = owner[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                  static_cast<size_t>(column)];
                const bool inside = row >= y && row < y + h && column >= x && column < x + w;
                // An inside texel must be free, so no glyph may lie in another glyph's inside or
                // border; border texels may be shared between neighbours.
                ASSERT_TRUE(cell == -1 || (!inside && cell < 0)) << "glyphs " << c.attribute("id").as_int();
                cell = inside ? index : -2;
            }
        }
    }

    int inked = 0;
    for (size_t texel = 0; texel < owner.size(); ++texel)
    {
        // Only alpha, at index 3, may vary: every colour channel must be 255, and alpha must be 0
        // outside every glyph.
        const uint8_t* bgra = &image.pixels[texel * 4];
        ASSERT_EQ(bgra[0], 255);
        ASSERT_EQ(bgra[1], 255);
        ASSERT_EQ(bgra[2], 255);
        if (owner[texel] < 0)
        {
            ASSERT_EQ(bgra[3], 0) << "ink outside every glyph at texel " << texel;
        }
        inked += bgra[3] != 0 ? 1 : 0;
    }
    // More than 1000 inked texels shows the glyphs were actually drawn.
    EXPECT_GT(inked, 1000);
}

TEST_F(FontBaker, Output_SameArgumentsSameBytes)
{
    CTempDir dir;
    ASSERT_EQ(Bake(dir.Path() / "a", 24, "32-126"), 0);
    // A second run with identical arguments, written under another name.
    ASSERT_EQ(Bake(dir.Path() / "b", 24, "32-126"), 0);
    EXPECT_EQ(ReadBytes(dir.Path() / "a.png"), ReadBytes(dir.Path() / "b.png"));
    std::string descriptor = ReadBytes(dir.Path() / "b.xml");
    const size_t file = descriptor.find("file=\"b.png\"");
    ASSERT_NE(file, std::string::npos);
    // The descriptors may differ only in the page file name, which follows the output name.
    descriptor.replace(file, std::strlen("file=\"b.png\""), "file=\"a.png\"");
    EXPECT_EQ(ReadBytes(dir.Path() / "a.xml"), descriptor);
}

TEST_F(FontBaker, Arguments_BadOnesFailWithoutOutput)
{
    CTempDir dir;
    const std::string out = " --out '" + (dir.Path() / "f").string() + "'";
    const std::string font = " --font '" + DEJAVU + "'";
    // Each case has a single bad part: a font file that does not exist, size 0, a reversed range,
    // a code above 0xFFFF, a range that is not a number, no --chars at all, a 16x16 page limit,
    // outlines of 9 and -1, and three forms of --kern-within (no amount, a non-numeric amount, a
    // reversed range).
    const std::string cases[] = {
        "--font '" + (dir.Path() / "none.ttf").string() + "' --size 20 --chars 32-126" + out,
        font + " --size 0 --chars 32-126" + out,
        font + " --size 20 --chars 126-32" + out,
        font + " --size 20 --chars 0x10000" + out,
        font + " --size 20 --chars x" + out,
        font + " --size 20" + out,
        font + " --size 20 --chars 32-126" + out + " --max-page 16x16",
        font + " --size 20 --chars 32-126" + out + " --outline 9",
        font + " --size 20 --chars 32-126" + out + " --outline -1",
        font + " --size 20 --chars 32-126" + out + " --kern-within 48-57",
        font + " --size 20 --chars 32-126" + out + " --kern-within 48-57:x",
        font + " --size 20 --chars 32-126" + out + " --kern-within 57-48:-4",
    };
    for (const std::string& arguments : cases)
    {
        EXPECT_NE(RunBaker(arguments), 0) << arguments;
        // A failed run must leave no descriptor behind.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "f.xml")) << arguments;
    }
}

// The glyphs of a baked font by code, as the engine reads them.
std::map<int, SGlyph> GlyphsByCode(const CBitmapFont& font)
{
    std::map<int, SGlyph> glyphs;
    for (const SGlyph& glyph : font.glyphs)
    {
        glyphs[static_cast<int>(glyph.code)] = glyph;
    }
    return glyphs;
}

TEST_F(FontBaker, Outline_RingsEveryGlyphInDarkAroundItsWhiteInkWithoutMovingIt)
{
    CTestApp app;
    const std::filesystem::path fonts = app.ResourceDir() / "fonts";
    std::filesystem::create_directories(fonts);
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The same bold font is baked twice, the second time with --outline 2, so each digit can be
    // compared with its plain version.
    ASSERT_EQ(RunBaker("--font '" + bold + "' --size 26 --chars 32,48-57 --out '" +
                       (fonts / "plain").string() + "'"),
              0);
    ASSERT_EQ(RunBaker("--font '" + bold + "' --size 26 --chars 32,48-57 --out '" +
                       (fonts / "ringed").string() + "' --outline 2"),
              0);
    app.WriteResource(
        "xml/fonts.xml",
        "<fonts><font name=\"plain\" descPath=\"fonts/plain.xml\" texturePath=\"fonts/plain.png\"/>"
        "<font name=\"ringed\" descPath=\"fonts/ringed.xml\" texturePath=\"fonts/ringed.png\"/></fonts>");
    CConsoleCapture console;
    app.App().LoadFonts("xml/fonts.xml");
    EXPECT_TRUE(console.lines.empty()) << console.lines.front().second;
    const std::map<int, SGlyph> plain = GlyphsByCode(app.App().GetFonts().at("plain"));
    const std::map<int, SGlyph> ringed = GlyphsByCode(app.App().GetFonts().at("ringed"));
    for (int code = '0'; code <= '9'; ++code)
    {
        // Two texels more on every side; the pen moves on past the ring, and the ink keeps its height on the
        // line (the line itself grows by the ring above it).
        EXPECT_FLOAT_EQ(ringed.at(code).size.x, plain.at(code).size.x + 4.0f) << code;
        EXPECT_FLOAT_EQ(ringed.at(code).size.y, plain.at(code).size.y + 4.0f) << code;
        // With a ring of 2 on each side, the width, the height and the pen advance all grow by 4.
        EXPECT_EQ(ringed.at(code).xadvance, plain.at(code).xadvance + 4) << code;
        EXPECT_EQ(ringed.at(code).yoffset, plain.at(code).yoffset) << code;
    }
    EXPECT_EQ(ringed.at(' ').xadvance, plain.at(' ').xadvance) << "a space has no ink to ring";

    const std::string png = ReadBytes(fonts / "ringed.png");
    SPngImage image;
    ASSERT_TRUE(DecodePngFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size(), image));
    int white = 0;
    int dark = 0;
    for (size_t texel = 0; texel < static_cast<size_t>(image.width) * image.height; ++texel)
    {
        const uint8_t* bgra = &image.pixels[texel * 4];
        // Fully opaque pure white counts as the digits' ink, and mostly opaque near-black counts
        // as the ring.
        white += bgra[3] == 255 && bgra[0] == 255 && bgra[1] == 255 && bgra[2] == 255 ? 1 : 0;
        dark += bgra[3] >= 192 && bgra[0] < 64 && bgra[1] < 64 && bgra[2] < 64 ? 1 : 0;
        // Outside the glyphs the ground is black, so filtering at the ring's edge stays dark.
        if (bgra[3] == 0)
        {
            ASSERT_EQ(bgra[0] + bgra[1] + bgra[2], 0) << "texel " << texel;
        }
    }
    EXPECT_GT(white, 500) << "the digits' own ink";
    EXPECT_GT(dark, 500) << "the ring";
}

TEST_F(FontBaker, KernWithin_AddsItsAmountToPairsOfTheSetOnly)
{
    CTempDir dir;
    // Letter spacing 8, with -8 added to every pair of characters in 48-57.
    ASSERT_EQ(RunBaker("--font '" + DEJAVU + "' --size 24 --chars 32-126 --out '" +
                       (dir.Path() / "k").string() + "' --letter-spacing 8 --kern-within 48-57:-8"),
              0);
    ASSERT_EQ(Bake(dir.Path() / "p", 24, "32-126"), 0);
    auto kernings = [](const std::filesystem::path& path)
    {
        pugi::xml_document document;
        document.load_file(path.c_str());
        std::map<std::pair<int, int>, int> pairs;
        for (pugi::xml_node k : document.document_element().child("kernings").children("kerning"))
        {
            // Maps (first, second) codes to their amount, and returns the common letter_spacing
            // alongside.
            pairs[{k.attribute("first").as_int(), k.attribute("second").as_int()}] =
                k.attribute("amount").as_int();
        }
        return std::make_pair(
            pairs, document.document_element().child("common").attribute("letter_spacing").as_float());
    };
    const auto [tight, spacing] = kernings(dir.Path() / "k.xml");
    const auto [plain, none] = kernings(dir.Path() / "p.xml");
    EXPECT_FLOAT_EQ(spacing, 8.0f);
    EXPECT_FLOAT_EQ(none, 0.0f);
    for (int first = '0'; first <= '9'; ++first)
    {
        for (int second = '0'; second <= '9'; ++second)
        {
            const auto own = plain.find({first, second});
            // Every digit pair must exist in the tightened font at its plain amount minus 8, so a
            // pair the plain font lacks becomes -8.
            const int expected = (own == plain.end() ? 0 : own->second) - 8;
            EXPECT_EQ(tight.at({first, second}), expected) << first << " " << second;
        }
    }
    // Pairs with one character outside the set keep the font's own kerning.
    for (const auto& [pair, amount] : plain)
    {
        if (pair.first < '0' || pair.first > '9' || pair.second < '0' || pair.second > '9')
        {
            // at() throws, and so fails the test, if the pair was dropped from the tightened font.
            EXPECT_EQ(tight.at(pair), amount) << pair.first << " " << pair.second;
        }
    }
}

} // namespace
} // namespace ZEL::test
