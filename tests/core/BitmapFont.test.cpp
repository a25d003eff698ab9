/*
 * Checks how ReadFontDescriptor turns a parsed font descriptor into a CBitmapFont, and how the
 * application's LoadFonts fills its name-keyed font map from a list file. Small helpers build
 * descriptor text, and Read parses it and always passes the path fonts/test.xml, which the error
 * messages are expected to name. Every test makes a CTestApp first, and CConsoleCapture gathers
 * console lines so a test can look for or rule out error text. Glyph tables come back sorted by
 * code, with each index set to the glyph's position after sorting.
 */
#include "BitmapFont.h"

#include "Application.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace ZEL::test
{
namespace
{

// scaleW and scaleH are the divisors for glyph UVs, so x 64 on this width gives u = 64 / 256 =
// 0.25.
const char* const COMMON = "<common lineHeight=\"30\" base=\"24\" scaleW=\"256\" scaleH=\"128\"/>";

// A descriptor in the layout's order: info, common, pages, chars, kernings.
std::string Descriptor(const std::string& chars, const std::string& kernings = "",
                       const std::string& common = COMMON, const std::string& info = "<info size=\"24\"/>")
{
    // There is one fixed page, but its file name does not reach texturePath, which stays empty
    // unless LoadFonts sets it.
    return "<font>" + info + common + "<pages><page id=\"0\" file=\"f.png\"/></pages>" + chars + kernings +
           "</font>";
}

// This uses EXPECT rather than ASSERT, so a parse failure still hands an empty document to
// ReadFontDescriptor.
CBitmapFont Read(const std::string& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    return ReadFontDescriptor(document, "fonts/test.xml");
}

std::string Char(int id, const std::string& rest = "")
{
    // With no extra attributes this gives <char id="65" />, so every other field takes its
    // default.
    return "<char id=\"" + std::to_string(id) + "\" " + rest + "/>";
}

bool AllFinite(const SGlyph& glyph)
{
    // A zero texture size must not leave NaN or infinity in the UVs.
    return std::isfinite(glyph.u1) && std::isfinite(glyph.v1) && std::isfinite(glyph.u2) &&
           std::isfinite(glyph.v2);
}

// ---- Metrics and glyphs

TEST(BitmapFont, Metrics_FromSmallDescriptor)
{
    CTestApp app;
    const std::string letterA =
        "x=\"64\" y=\"32\" width=\"16\" height=\"20\" xoffset=\"-1\" yoffset=\"4\" xadvance=\"15\"";
    const std::string space = "x=\"0\" y=\"0\" width=\"0\" height=\"0\" xadvance=\"7\"";
    const CBitmapFont font = Read(
        Descriptor("<chars count=\"2\">" + Char(65, letterA) + Char(32, space) + "</chars>",
                   "<kernings count=\"1\"><kerning first=\"65\" second=\"86\" amount=\"-2\"/></kernings>",
                   "<common lineHeight=\"30\" scaleW=\"256\" scaleH=\"128\" letter_spacing=\"1.5\"/>",
                   "<info face=\"x\" size=\"25\"/>"));

    // glyphCount and the table both follow the count attribute.
    EXPECT_EQ(font.glyphCount, 2);
    ASSERT_EQ(font.glyphs.size(), 2u);
    // This is half of the info size, 25 / 2.
    EXPECT_FLOAT_EQ(font.halfSize, 12.5f);
    EXPECT_FLOAT_EQ(font.lineHeight, 30.0f);
    EXPECT_FLOAT_EQ(font.letterSpacing, 1.5f);
    // The space size is the xadvance of char 32.
    EXPECT_EQ(font.spaceSize, 7);
    EXPECT_TRUE(font.texturePath.empty());

    // Index 1 is used because the space (code 32) sorts before A (65).
    const SGlyph& glyphA = font.glyphs[1];
    EXPECT_EQ(glyphA.code, 65);
    EXPECT_EQ(glyphA.index, 1);
    EXPECT_EQ(glyphA.xoffset, -1);
    EXPECT_EQ(glyphA.yoffset, 4);
    EXPECT_EQ(glyphA.xadvance, 15);
    // The UVs are u1 = 64 / 256, v1 = 32 / 128, u2 = (64 + 16) / 256 and v2 = (32 + 20) / 128.
    EXPECT_FLOAT_EQ(glyphA.u1, 0.25f);
    EXPECT_FLOAT_EQ(glyphA.v1, 0.25f);
    EXPECT_FLOAT_EQ(glyphA.u2, 0.3125f);
    EXPECT_FLOAT_EQ(glyphA.v2, 0.40625f);
    EXPECT_FLOAT_EQ(glyphA.size.x, 16.0f);
    EXPECT_FLOAT_EQ(glyphA.size.y, 20.0f);
    EXPECT_FLOAT_EQ(glyphA.size.z, 0.0f);

    EXPECT_EQ(font.kerningCount, 1);
    ASSERT_EQ(font.kerning.count(65), 1u);
    // Kerning is keyed by the first code and holds (second, amount) pairs.
    EXPECT_EQ(font.kerning.at(65), (std::vector<std::pair<int, int>>{{86, -2}}));
}

TEST(BitmapFont, Chars_OutOfOrderGiveSortedTableWithIndexes)
{
    CTestApp app;
    const CBitmapFont font =
        Read(Descriptor("<chars count=\"3\">" + Char(99, "xadvance=\"3\"") + Char(97, "xadvance=\"1\"") +
                        Char(98, "xadvance=\"2\"") + "</chars>"));
    // Codes 99, 97 and 98 come back as 97, 98 and 99 with indexes 0 to 2, and xadvance shows that
    // each record moved with its code.
    ASSERT_EQ(font.glyphs.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(font.glyphs[i].code, 97 + i);
        EXPECT_EQ(font.glyphs[i].index, i);
        EXPECT_EQ(font.glyphs[i].xadvance, 1 + i);
    }
}

TEST(BitmapFont, Chars_WithoutSpaceGiveSpaceSizeEight)
{
    CTestApp app;
    // Without a char 32, the space size falls back to 8.
    EXPECT_EQ(Read(Descriptor("<chars count=\"1\">" + Char(65, "xadvance=\"12\"") + "</chars>")).spaceSize,
              8);
}

TEST(BitmapFont, Chars_CountAboveElementsLeavesZeroRecordFirst)
{
    CTestApp app;
    const CBitmapFont font = Read(Descriptor("<chars count=\"3\">" + Char(66, "xadvance=\"5\" width=\"4\"") +
                                             Char(65, "xadvance=\"6\"") + "</chars>"));
    // The count attribute, not the number of elements, sizes the table; the unfilled record has
    // code 0 and so sorts ahead of 65 and 66.
    EXPECT_EQ(font.glyphCount, 3);
    ASSERT_EQ(font.glyphs.size(), 3u);
    const SGlyph& zero = font.glyphs[0];
    EXPECT_EQ(zero.code, 0);
    EXPECT_EQ(zero.index, 0);
    EXPECT_EQ(zero.xadvance, 0);
    EXPECT_EQ(zero.size.x, 0.0f);
    EXPECT_EQ(font.glyphs[1].code, 65);
    EXPECT_EQ(font.glyphs[2].code, 66);
    EXPECT_EQ(font.glyphs[2].index, 2);
}

TEST(BitmapFont, Chars_BeyondCountAreIgnored)
{
    CTestApp app;
    const CBitmapFont font = Read(
        Descriptor("<chars count=\"1\">" + Char(66) + Char(65) + Char(32, "xadvance=\"3\"") + "</chars>"));
    // Only the first count elements are read, so the later space does not set spaceSize.
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.glyphs[0].code, 66);
    EXPECT_EQ(font.spaceSize, 8);
}

TEST(BitmapFont, Numbers_DecimalOrHexadecimal)
{
    CTestApp app;
    struct SCase
    {
        const char* text;
        int value;
    };
    // "010" reads as ten, not as octal, and a leading blank and a signed hex value are both
    // accepted.
    const SCase cases[] = {{"65", 65}, {"0x41", 65}, {"0X41", 65}, {"010", 10}, {" 7", 7}, {"-0x3", -3}};
    for (const SCase& c : cases)
    {
        // A negative value would be rejected as a code, so those cases use id 1 and test only
        // xoffset.
        const std::string id = c.value >= 0 ? c.text : "1";
        const CBitmapFont font = Read(
            Descriptor("<chars count=\"1\"><char id=\"" + id + "\" xoffset=\"" + c.text + "\"/></chars>"));
        ASSERT_EQ(font.glyphs.size(), 1u) << c.text;
        EXPECT_EQ(font.glyphs[0].xoffset, c.value) << c.text;
        if (c.value >= 0)
        {
            EXPECT_EQ(font.glyphs[0].code, c.value) << c.text;
        }
    }
}

TEST(BitmapFont, Numbers_FloatsAndMissingAttributes)
{
    CTestApp app;
    const CBitmapFont font =
        Read(Descriptor("<chars count=\"1\">" + Char(65, "x=\"12.8\" width=\"bad\"") + "</chars>", "",
                        "<common lineHeight=\"22.5\" scaleW=\"128\" scaleH=\"64\"/>", "<info/>"));
    EXPECT_FLOAT_EQ(font.lineHeight, 22.5f);
    // letterSpacing and halfSize are 0 when their attributes are missing.
    EXPECT_FLOAT_EQ(font.letterSpacing, 0.0f);
    EXPECT_FLOAT_EQ(font.halfSize, 0.0f);
    ASSERT_EQ(font.glyphs.size(), 1u);
    // The float x of 12.8 is kept as is: 12.8 / 128 = 0.1. The unreadable width counts as 0, so u2
    // equals u1.
    EXPECT_FLOAT_EQ(font.glyphs[0].u1, 0.1f);
    EXPECT_FLOAT_EQ(font.glyphs[0].u2, 0.1f);
    EXPECT_EQ(font.glyphs[0].size.x, 0.0f);
}

TEST(BitmapFont, Kerning_SameFirstKeepsDocumentOrder)
{
    CTestApp app;
    const CBitmapFont font = Read(Descriptor(
        "<chars count=\"0\"/>", "<kernings count=\"3\"><kerning first=\"65\" second=\"86\" amount=\"-2\"/>"
                                "<kerning first=\"84\" second=\"111\" amount=\"-1\"/>"
                                "<kerning first=\"65\" second=\"84\" amount=\"-3\"/></kernings>"));
    // This counts every kerning element across all first codes.
    EXPECT_EQ(font.kerningCount, 3);
    // The pairs for one first code keep document order (86 before 84) and are not sorted by
    // second.
    EXPECT_EQ(font.kerning.at(65), (std::vector<std::pair<int, int>>{{86, -2}, {84, -3}}));
    EXPECT_EQ(font.kerning.at(84), (std::vector<std::pair<int, int>>{{111, -1}}));
}

// ---- Broken and hostile descriptors

TEST(BitmapFont, Common_FoundByNameWhenNotSecond)
{
    CTestApp app;
    CConsoleCapture console;
    // Here common comes after chars, yet it is still found by name.
    const CBitmapFont font =
        Read("<font><info size=\"20\"/><pages/><chars count=\"1\">" + Char(65, "x=\"64\" width=\"32\"") +
             "</chars><common lineHeight=\"26\" scaleW=\"128\" scaleH=\"64\"/></font>");
    EXPECT_FLOAT_EQ(font.lineHeight, 26.0f);
    ASSERT_EQ(font.glyphs.size(), 1u);
    // The UVs are u1 = 64 / 128 and u2 = (64 + 32) / 128.
    EXPECT_FLOAT_EQ(font.glyphs[0].u1, 0.5f);
    EXPECT_FLOAT_EQ(font.glyphs[0].u2, 0.75f);
    EXPECT_FALSE(console.Contains("ERROR"));
}

TEST(BitmapFont, Common_MissingOrZeroSizeGivesZeroUVsAndError)
{
    CTestApp app;
    const std::string chars =
        "<chars count=\"1\">" + Char(65, "x=\"4\" y=\"4\" width=\"8\" height=\"8\"") + "</chars>";
    struct SCase
    {
        std::string descriptor;
        const char* error;
    };
    // A missing common, zero sizes, a missing scaleW and a negative scaleW are all reported as no
    // texture size.
    const SCase cases[] = {
        {"<font><info size=\"20\"/><pages/>" + chars + "</font>", "without a \"common\""},
        {Descriptor(chars, "", "<common lineHeight=\"26\" scaleW=\"0\" scaleH=\"0\"/>"), "texture size of 0"},
        {Descriptor(chars, "", "<common lineHeight=\"26\" scaleH=\"64\"/>"), "texture size of 0"},
        {Descriptor(chars, "", "<common lineHeight=\"26\" scaleW=\"-64\" scaleH=\"64\"/>"),
         "texture size of 0"},
    };
    for (const SCase& c : cases)
    {
        CConsoleCapture console;
        const CBitmapFont font = Read(c.descriptor);
        ASSERT_EQ(font.glyphs.size(), 1u) << c.descriptor;
        const SGlyph& glyph = font.glyphs[0];
        EXPECT_TRUE(AllFinite(glyph)) << c.descriptor;
        EXPECT_EQ(glyph.u1, 0.0f) << c.descriptor;
        EXPECT_EQ(glyph.u2, 0.0f) << c.descriptor;
        // The pixel size is still taken from width even when the UVs are zeroed.
        EXPECT_EQ(glyph.size.x, 8.0f) << c.descriptor;
        EXPECT_TRUE(console.Contains(c.error)) << c.descriptor;
        // Each error names the descriptor path passed by Read.
        EXPECT_TRUE(console.Contains("fonts/test.xml")) << c.descriptor;
    }
}

TEST(BitmapFont, Count_HostileIsCappedWithError)
{
    CTestApp app;
    const std::string chars = Char(66) + Char(65);
    struct SCase
    {
        const char* count;
        size_t glyphs;
    };
    // Counts far above the limit, past 32 bits, at the int maximum or just past 65536 all fall
    // back to the two char elements, while a negative count gives an empty table. Every case
    // reports the glyph count.
    const SCase cases[] = {
        {"2000000000", 2}, {"99999999999999", 2}, {"0x7FFFFFFF", 2}, {"65537", 2}, {"-5", 0}};
    for (const SCase& c : cases)
    {
        CConsoleCapture console;
        const CBitmapFont font =
            Read(Descriptor("<chars count=\"" + std::string(c.count) + "\">" + chars + "</chars>"));
        EXPECT_EQ(font.glyphs.size(), c.glyphs) << c.count;
        EXPECT_EQ(font.glyphCount, static_cast<int>(c.glyphs)) << c.count;
        EXPECT_TRUE(console.Contains("glyph count")) << c.count;
        if (c.glyphs == 2)
        {
            // After the fallback the two glyphs are sorted, so A comes first.
            EXPECT_EQ(font.glyphs[0].code, 65) << c.count;
        }
    }
}

TEST(BitmapFont, Count_UpToLimitIsKept)
{
    CTestApp app;
    CConsoleCapture console;
    // 65536 is the largest count kept: 65535 zero records sort ahead of A, which ends up at index
    // 65535.
    const CBitmapFont font = Read(Descriptor("<chars count=\"65536\">" + Char(65) + "</chars>"));
    EXPECT_EQ(font.glyphs.size(), 65536u);
    EXPECT_EQ(font.glyphs.back().code, 65);
    EXPECT_EQ(font.glyphs.back().index, 65535);
    EXPECT_FALSE(console.Contains("ERROR"));
}

TEST(BitmapFont, Code_Outside16BitsSkippedWithError)
{
    CTestApp app;
    CConsoleCapture console;
    // 0x10041 cut to 16 bits would pose as "A".
    const CBitmapFont font =
        Read(Descriptor("<chars count=\"3\">" + Char(0x10041, "xadvance=\"9\"") + Char(-1, "xadvance=\"9\"") +
                        Char(65, "xadvance=\"4\"") + "</chars>"));
    // Each skipped char leaves a zero record in the table, and these sort ahead of A.
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs[0].code, 0);
    EXPECT_EQ(font.glyphs[0].xadvance, 0);
    EXPECT_EQ(font.glyphs[1].code, 0);
    EXPECT_EQ(font.glyphs[2].code, 65);
    EXPECT_EQ(font.glyphs[2].xadvance, 4);
    // 0x10041 is 65601 in decimal.
    EXPECT_TRUE(console.Contains("code 65601 outside 16 bits"));
    EXPECT_TRUE(console.Contains("code -1 outside 16 bits"));
}

TEST(BitmapFont, Code_TopOf16BitsIsKept)
{
    CTestApp app;
    // 0xFFFF, the largest 16-bit code, is kept unchanged.
    const CBitmapFont font = Read(Descriptor("<chars count=\"1\">" + Char(0xFFFF) + "</chars>"));
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.glyphs[0].code, 0xFFFF);
}

// ---- The font list

TEST(BitmapFont, LoadFonts_StoresEveryFontAndReplacesRepeatedName)
{
    CTestApp app;
    app.WriteResource("fonts/a.xml", Descriptor("<chars count=\"1\">" + Char(65) + "</chars>"));
    app.WriteResource("fonts/b.xml", Descriptor("<chars count=\"2\">" + Char(65) + Char(66) + "</chars>"));
    // Only <font> elements are read, so the <other> element is passed over.
    app.WriteResource("xml/fonts.xml",
                      "<fonts>"
                      "<font name=\"main\" descPath=\"fonts/a.xml\" texturePath=\"fonts/a.png\"/>"
                      "<other name=\"skipped\" descPath=\"fonts/a.xml\"/>"
                      "<font name=\"title\" descPath=\"fonts/a.xml\" texturePath=\"fonts/t.png\"/>"
                      "<font name=\"main\" descPath=\"fonts/b.xml\" texturePath=\"fonts/b.png\"/>"
                      "</fonts>");
    app.App().LoadFonts("xml/fonts.xml");

    const auto& fonts = app.App().GetFonts();
    // There are two names because the second main entry replaces the first, bringing b.xml's two
    // glyphs and b.png.
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts.at("main").glyphs.size(), 2u);
    EXPECT_EQ(fonts.at("main").texturePath, "fonts/b.png");
    EXPECT_EQ(fonts.at("title").glyphs.size(), 1u);
    EXPECT_EQ(fonts.at("title").texturePath, "fonts/t.png");
    // title gets its metrics from its own descriptor, here the lineHeight of 30 in COMMON.
    EXPECT_FLOAT_EQ(fonts.at("title").lineHeight, 30.0f);
}

TEST(BitmapFont, LoadFonts_MissingOrBrokenDescriptorGivesEmptyFont)
{
    CTestApp app;
    // Cut short in the middle of a "char" element.
    const std::string whole = Descriptor("<chars count=\"2\">" + Char(65) + Char(66) + "</chars>");
    // Half of the text stops inside a char element, so the XML cannot be parsed.
    app.WriteResource("fonts/cut.xml", whole.substr(0, whole.size() / 2));
    app.WriteResource("xml/fonts.xml",
                      "<fonts>"
                      "<font name=\"gone\" descPath=\"fonts/gone.xml\" texturePath=\"g.png\"/>"
                      "<font name=\"cut\" descPath=\"fonts/cut.xml\" texturePath=\"c.png\"/>"
                      "</fonts>");
    CConsoleCapture console;
    app.App().LoadFonts("xml/fonts.xml");

    // A missing or unparsable descriptor still gets a map entry holding a default font: no glyphs,
    // a space size of 8 and zero metrics.
    for (const char* name : {"gone", "cut"})
    {
        const CBitmapFont& font = app.App().GetFonts().at(name);
        EXPECT_TRUE(font.glyphs.empty()) << name;
        EXPECT_EQ(font.glyphCount, 0) << name;
        EXPECT_EQ(font.spaceSize, 8) << name;
        EXPECT_EQ(font.lineHeight, 0.0f) << name;
        EXPECT_EQ(font.halfSize, 0.0f) << name;
    }
    // The texture path comes from the list even when the descriptor fails.
    EXPECT_EQ(app.App().GetFonts().at("cut").texturePath, "c.png");
    EXPECT_TRUE(console.Contains("No such file - fonts/gone.xml"));
    EXPECT_TRUE(console.Contains("Cannot parse the XML file - fonts/cut.xml"));
    // There is exactly one console line per failed descriptor.
    EXPECT_EQ(console.lines.size(), 2u);
}

TEST(BitmapFont, LoadFonts_MissingListLeavesMapEmpty)
{
    CTestApp app;
    CConsoleCapture console;
    app.App().LoadFonts("xml/fonts.xml");
    // Without the list file, no font is added.
    EXPECT_TRUE(app.App().GetFonts().empty());
    EXPECT_TRUE(console.Contains("No such file - xml/fonts.xml"));
}

} // namespace
} // namespace ZEL::test
