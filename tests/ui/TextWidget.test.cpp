/*
 * Tests the text widget end to end: reading from XML and templates, hot-spot alignment, glyph
 * measurement and kerning, colour markup, wrapping in English and Chinese locales, glyph-sprite
 * reuse, glyph tables shared by content across widgets and threads, texture references, and draw
 * output. The fixture builds an app with a fake 1024 x 768 window, a recording render device, a
 * locale from config, one localized string, two synthetic fonts that differ only in UV shift and
 * texture, and copied screen files. Helpers read the placed glyph sprites back out of the widget's
 * glyph container by tag, position and colour. Every widget passed through Own is destroyed when
 * the fixture ends.
 */
#include "ui/TextWidget.h"

#include "AppEnvironment.h"
#include "BitmapFont.h"
#include "Config.h"
#include "FakeWindow.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PngWrite.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;
using test::CRecordingDevice;

namespace
{

// Glyph metrics of the test fonts: every printable ASCII character advances 10 and is 8 x 16 at y 2, the
// ideographs U+4E00 to U+4E07 advance 20 and are 20 x 20, the space is 6 wide; "A" then "V" kerns by -2.
constexpr int ADVANCE = 10;
// Expected sizes are built from these: a row's y is the glyph yoffset 2, and two rows are 2 * HALF
// + LINE = 44 tall.
constexpr int SPACE = 6;
constexpr int LINE = 24;
constexpr int HALF = 10;
// Ideographs cycles through the eight ideographs from here that the test fonts hold.
constexpr wchar_t IDEOGRAPH = 0x4E00;

std::string Png(int width, int height)
{
    // An opaque white RGBA image, 4 bytes per pixel.
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 255);
    return test::EncodePng(width, height, 4, rgba.data());
}

SGlyph MakeGlyph(int code, int advance, int yoffset, float width, float height, float uvShift)
{
    SGlyph glyph;
    glyph.code = static_cast<uint16_t>(code);
    glyph.xadvance = advance;
    glyph.yoffset = yoffset;
    // The u coordinate encodes the code and the font's shift, so a sprite's UV tells which glyph
    // and font it came from: 'a' (97) gives 0.97 in the test font and 1.47 in the other.
    glyph.u1 = static_cast<float>(code % 100) / 100.0f + uvShift;
    glyph.v1 = 0.25f;
    glyph.u2 = glyph.u1 + 0.01f;
    glyph.v2 = 0.5f;
    glyph.size = Vector(width, height, 0.0f);
    return glyph;
}

// Written in reverse code order: the widget must find glyphs in any table order.
CBitmapFont MakeFont(const std::string& texture, float uvShift)
{
    CBitmapFont font;
    // Ideographs from U+4E07 down to U+4E00 come first, then printable ASCII from 126 down to the
    // space.
    for (int code = IDEOGRAPH + 7; code >= IDEOGRAPH; --code)
    {
        font.glyphs.push_back(MakeGlyph(code, 20, 0, 20.0f, 20.0f, uvShift));
    }
    for (int code = 126; code >= 32; --code)
    {
        font.glyphs.push_back(MakeGlyph(code, code == 32 ? SPACE : ADVANCE, 2, 8.0f, 16.0f, uvShift));
    }
    font.glyphCount = static_cast<int>(font.glyphs.size());
    // The only kerning pair: "V" after "A" moves 2 left.
    font.kerning[L'A'].push_back({L'V', -2});
    font.kerningCount = 1;
    font.halfSize = 10.5f;
    font.spaceSize = SPACE;
    font.lineHeight = static_cast<float>(LINE);
    font.texturePath = texture;
    return font;
}

// The Chinese value is written as two XML character references, the first two test ideographs.
constexpr const char* STRINGS = R"(<strings version="KVR">
  <languages><language name="en"/><language name="zh"/></languages>
  <strings><s key="greeting" en="Hello" zh="&#x4E00;&#x4E01;"/></strings>
</strings>)";

struct SPlaced
{
    wchar_t character = 0;
    Vector position;
};

class TextWidgetTest : public ::testing::Test
{
protected:
    explicit TextWidgetTest(const char* locale = "en")
    {
        auto window = std::make_unique<test::CFakeWindow>();
        window->drawable = {1024, 768};
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(1024.0f, 768.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto device = std::make_unique<CRecordingDevice>();
        m_Device = device.get();
        App().GetRender().SetDevice(std::move(device));
        {
            test::CConsoleCapture quiet;
            EXPECT_TRUE(App().GetRender().Create());
        }
        App().GetTextureManager().CreatePlaceholderTexture();

        pugi::xml_document config;
        // The locale is set through the config element read by the localization, "en" by default
        // and "zh" for the Chinese fixture.
        const std::string elements = std::string(R"(<elements><element id="locale" type="string" value=")") +
                                     locale + R"("/></elements>)";
        config.load_string(elements.c_str());
        App().GetConfig().Parse(config.child("elements"));
        m_App.WriteResource("localization/zh/readme.txt", "zh");
        m_App.WriteResource("xml/strings.xml", STRINGS);
        // Loaded after the locale is set, so the key resolves in the chosen language.
        App().GetLocalization().Load("xml/strings.xml");

        m_App.WriteResource("fonts/test.png", Png(64, 64));
        m_App.WriteResource("fonts/other.png", Png(32, 32));
        // The fonts are registered by name; screens and NewText refer to "test".
        App().GetFonts()["test"] = MakeFont("fonts/test.png", 0.0f);
        App().GetFonts()["other"] = MakeFont("fonts/other.png", 0.5f);

        namespace fs = std::filesystem;
        // The screens come from the source tree and are copied into this app's resource directory,
        // under the folders the loaders read.
        const fs::path source = fs::path(ZEL_SOURCE_DIR) / "tests" / "ui" / "screens";
        fs::create_directories(m_App.ResourceDir() / "xml" / "screens");
        fs::create_directories(m_App.ResourceDir() / "xml" / "templates");
        for (const char* name : {"text_attributes.xml", "text_hot_spots.xml"})
        {
            fs::copy_file(source / name, m_App.ResourceDir() / "xml" / "screens" / name);
        }
        fs::copy_file(source / "templates" / "text_label.xml",
                      m_App.ResourceDir() / "xml" / "templates" / "text_label.xml");

        // The first deletion makes the scenes manager, whose cursor is a widget too.
        fulcrum::managers::GetScenesManager();
        // The baseline that the reference test compares against once every widget it made is
        // freed.
        m_LiveBefore = GetWidgetRegistry()->GetLiveCount();
    }

    ~TextWidgetTest() override
    {
        // Owned widgets are destroyed first and then freed together by DeletePending.
        for (CBaseWidget* widget : m_Owned)
        {
            widget->Destroy();
        }
        GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }
    // operator[] on the font map adds an empty entry for an unknown name.
    const CBitmapFont& Font(const std::string& name) { return App().GetFonts()[name]; }

    template <class T> T* Own(T* widget)
    {
        m_Owned.push_back(widget);
        return widget;
    }

    CBaseWidget* LoadScreen(const std::string& name)
    {
        CBaseWidget* root = Own(CreateBaseWidget());
        root->LoadFromFile("xml/screens/" + name);
        return root;
    }

    static CTextWidget* TextByTag(const CBaseWidget* root, int tag)
    {
        return dynamic_cast<CTextWidget*>(root->GetChildByTag(tag, false));
    }

    // A text widget read from one in-memory element, as a screen would make it.
    CTextWidget* NewText(const std::string& attributes)
    {
        pugi::xml_document document;
        // Font "test" and hot spot HS_UL are defaults that the given attributes follow.
        const std::string xml = "<object type=\"text\" font=\"test\" hot_spot=\"HS_UL\" " + attributes + "/>";
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        CTextWidget* text = Own(CreateTextWidget());
        text->BuildFromXml(document.document_element(), nullptr);
        return text;
    }

    CTextWidget* NewText(const std::wstring& shown, EHotSpot kind = HS_UL)
    {
        CTextWidget* text = Own(CreateTextWidget());
        text->SetHotSpot(kind);
        text->SetFontAndText(Font("test"), shown);
        return text;
    }

    static CImageWidget* Sprite(const CTextWidget* text, size_t i)
    {
        // at() throws if the container holds fewer sprites than i + 1.
        return dynamic_cast<CImageWidget*>(text->GetGlyphContainer()->GetChildren().at(i));
    }

    // The glyphs the last layout used, with their positions in the glyph container.
    static std::vector<SPlaced> Placed(const CTextWidget* text)
    {
        std::vector<SPlaced> placed;
        // Only the first GetUsedSprites children belong to the last layout; later ones are spares.
        for (int i = 0; i < text->GetUsedSprites(); ++i)
        {
            const CImageWidget* sprite = Sprite(text, static_cast<size_t>(i));
            EXPECT_TRUE(sprite->IsVisible());
            // A glyph sprite's tag is its character minus GLYPH_TAG_OFFSET, so adding the offset
            // back recovers the character.
            placed.push_back({static_cast<wchar_t>(sprite->GetTag() + CTextWidget::GLYPH_TAG_OFFSET),
                              sprite->GetPosition()});
        }
        return placed;
    }

    static std::vector<float> Xs(const CTextWidget* text)
    {
        std::vector<float> xs;
        for (const SPlaced& glyph : Placed(text))
        {
            xs.push_back(glyph.position.x);
        }
        return xs;
    }

    // The characters of each row, rows in order of their y.
    static std::vector<std::wstring> Rows(const CTextWidget* text)
    {
        // Keyed by y, so the std::map orders rows top to bottom, while each row keeps sprite
        // order.
        std::map<float, std::wstring> rows;
        for (const SPlaced& glyph : Placed(text))
        {
            rows[glyph.position.y] += glyph.character;
        }
        std::vector<std::wstring> result;
        for (const auto& row : rows)
        {
            result.push_back(row.second);
        }
        return result;
    }

    // Where a glyph sprite lies measured from the upper-left corner of the text widget's box.
    static Vector InBox(const CTextWidget* text, size_t i)
    {
        const Vector glyph = Sprite(text, i)->GetTransform().GetWorld().position;
        const Transform widget = text->GetTransform().GetWorld();
        // Adding the pivot back measures from the box's corner rather than from the pivot point.
        return Vector(glyph.x - widget.position.x + widget.pivot.x,
                      glyph.y - widget.position.y + widget.pivot.y, 0.0f);
    }

    // r, g or b for a glyph the markup coloured opaque red, green or blue; "-" for one in the widget's
    // colour.
    static std::string ColorMask(const CTextWidget* text)
    {
        std::string mask;
        for (int i = 0; i < text->GetUsedSprites(); ++i)
        {
            const CImageWidget* sprite = Sprite(text, static_cast<size_t>(i));
            // Sprites that take their parent's colour are unmarked; '?' shows any own colour that
            // is not the default.
            if (!sprite->IsIgnoreParentColor())
            {
                mask += sprite->GetOwnColor() == Color() ? '-' : '?';
                continue;
            }
            const Color own = sprite->GetOwnColor();
            // These Color arguments read alpha, red, green, blue.
            mask += own == Color(255, 255, 0, 0)   ? 'r'
                    : own == Color(255, 0, 255, 0) ? 'g'
                    : own == Color(255, 0, 0, 255) ? 'b'
                                                   : '?';
        }
        return mask;
    }

    int TextureCount(const std::string& path)
    {
        // Looking the texture up adds a reference of its own, which is subtracted and released so
        // the count is unchanged.
        IResource* resource = App().GetResourceManager().GetResource(path);
        const int count = resource->GetRefCount() - 1;
        resource->Release();
        return count;
    }

    test::CTestApp m_App;
    CRecordingDevice* m_Device = nullptr;
    std::vector<CBaseWidget*> m_Owned;
    size_t m_LiveBefore = 0;
};

class TextWidgetChineseTest : public TextWidgetTest
{
protected:
    TextWidgetChineseTest() : TextWidgetTest("zh") {}
};

std::wstring Ideographs(int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
    {
        // i % 8 repeats the eight ideographs: ten characters run U+4E00 to U+4E07, then U+4E00 and
        // U+4E01.
        text += static_cast<wchar_t>(IDEOGRAPH + i % 8);
    }
    return text;
}

// --- XML ------------------------------------------------------------------------------------------------

TEST_F(TextWidgetTest, Xml_TextIsKeyedOrPlainAndMetricsOverrideTheFont)
{
    test::CConsoleCapture quiet;
    CBaseWidget* root = LoadScreen("text_attributes.xml");
    struct SCase
    {
        int tag;
        std::wstring shown;
        int sprites;
        Vector size;
        const char* why;
    };
    // Sizes follow the fonts: "Grüße" shows only G, r and e, 3 × 10 wide. "Red rest" is seven
    // glyphs of 10 plus a space of 6, 76 in all.
    const SCase cases[] = {
        {1, L"Hello", 5, {50, 0}, "\"#\" and a key gives the localized text"},
        {2, L"Grüße", 3, {30, 0}, "UTF-8 decoded; characters without a glyph take no room"},
        {3, L"Hidden", 0, {0, 0}, "an unknown font shows nothing"},
        {4, L"a b", 2, {32, 16}, "measured 12.5 + 7 + 12.5; wrapping on, so as tall as the tallest glyph"},
        {5, L"Red rest", 7, {76, 0}, "the colour tags are not shown"},
        {6, L"Label", 5, {50, 0}, "font and text come from the template when the element has none"},
        {7, L"Other", 5, {50, 0}, "the element's text with the template's font"},
    };
    for (const SCase& c : cases)
    {
        CTextWidget* text = TextByTag(root, c.tag);
        ASSERT_NE(text, nullptr) << c.why;
        EXPECT_EQ(text->GetShownText(), c.shown) << c.why;
        EXPECT_EQ(text->GetUsedSprites(), c.sprites) << c.why;
        EXPECT_EQ(text->GetSize(), c.size) << c.why;
    }

    const CTextWidget* metrics = TextByTag(root, 4);
    EXPECT_FLOAT_EQ(metrics->GetLetterSpacing(), 2.5f);
    EXPECT_EQ(metrics->GetSpaceSize(), 7);
    EXPECT_EQ(metrics->GetLineHeight(), 30);
    EXPECT_FLOAT_EQ(metrics->GetMaxWidth(), 100.5f);
    // Drawn, a space advances by the truncated letter spacing plus the space size: 12 + 2 + 7.
    EXPECT_EQ(Xs(metrics), (std::vector<float>{0, 21}));

    EXPECT_EQ(TextByTag(root, 5)->GetText(), L"<color:FFFF0000>Red</color> rest");
    EXPECT_EQ(TextByTag(root, 6)->GetPosition().x, 5.0f);
    EXPECT_EQ(TextByTag(root, 6)->GetFontName(), "test");
}

TEST_F(TextWidgetTest, Xml_MarkupColourWinsOverTheWidgetColour)
{
    CBaseWidget* root = LoadScreen("text_attributes.xml");
    const CTextWidget* text = TextByTag(root, 5);
    ASSERT_NE(text, nullptr);
    // Red, e and d are red. The space has no sprite. The four glyphs of "rest" carry no markup
    // colour.
    EXPECT_EQ(ColorMask(text), "rrr----");
    for (int i = 0; i < text->GetUsedSprites(); ++i)
    {
        const Color expected = i < 3 ? Color(255, 255, 0, 0) : Color(255, 0, 255, 0);
        // The unmarked glyphs show opaque green, which comes from the widget, since their mask is
        // '-'.
        EXPECT_EQ(Sprite(text, static_cast<size_t>(i))->GetColor(), expected) << i;
    }
}

TEST_F(TextWidgetTest, Xml_HostileMetricsAreHeldInRange)
{
    // Overflowing or absurd metrics are clamped instead of dropping text: every glyph of "ab cd"
    // is still placed.
    CTextWidget* text = NewText(R"(text="ab cd" letter_spacing="3e38" space_size="-3e38" line_height="1e30"
                                   max_width="1e-30")");
    EXPECT_EQ(text->GetShownText(), L"ab cd");
    EXPECT_EQ(text->GetUsedSprites(), 4);
    EXPECT_LE(text->GetSpaceSize(), 0);
    EXPECT_GT(text->GetLineHeight(), 0);
}

// --- Alignment -------------------------------------------------------------------------------------------

TEST_F(TextWidgetTest, HotSpots_AlignRowsAndPlaceTheBlock)
{
    CBaseWidget* root = LoadScreen("text_hot_spots.xml");
    // "AB" over "CDEF": rows 20 and 40 wide; the block of the middle and lower kinds is centred on the
    // widget's centre (half size 10 + one line of 24, halved), whatever the box height.
    struct SCase
    {
        EHotSpot kind;
        Vector firstRow;
        Vector secondRow;
    };
    // The first row is 20 wide against the 40-wide second row, so it is offset 0, 10 or 20 for
    // left, middle and right kinds. The upper kinds put rows at y 2 and 26, and the others put
    // them 5 higher.
    const SCase cases[] = {
        {HS_UL, {0, 2}, {0, 26}},  {HS_MU, {10, 2}, {0, 26}},   {HS_UR, {20, 2}, {0, 26}},
        {HS_ML, {0, -3}, {0, 21}}, {HS_MID, {10, -3}, {0, 21}}, {HS_MR, {20, -3}, {0, 21}},
        {HS_DL, {0, -3}, {0, 21}}, {HS_MD, {10, -3}, {0, 21}},  {HS_DR, {20, -3}, {0, 21}},
    };
    for (const SCase& c : cases)
    {
        // The screen tags each kind's widget 10 + kind.
        const CTextWidget* text = TextByTag(root, 10 + c.kind);
        ASSERT_NE(text, nullptr) << c.kind;
        EXPECT_EQ(text->GetHotSpot(), c.kind);
        EXPECT_EQ(text->GetShownText(), L"AB\nCDEF") << c.kind;
        EXPECT_EQ(text->GetSize(), Vector(40, 2 * HALF + LINE)) << c.kind;
        EXPECT_EQ(InBox(text, 0), c.firstRow) << c.kind;
        // Sprite 2 is "C", the first glyph of the second row, since the line feed has no sprite.
        EXPECT_EQ(InBox(text, 2), c.secondRow) << c.kind;
    }
}

TEST_F(TextWidgetTest, HotSpots_ChangingTheKindRealignsAndDropsMarkupColours)
{
    CTextWidget* text = NewText(L"<color:FFFF0000>AB</color>\nCDEF");
    ASSERT_EQ(ColorMask(text), "rr----");
    EXPECT_EQ(InBox(text, 0), Vector(0, 2));

    text->SetHotSpot(HS_DR);
    EXPECT_EQ(InBox(text, 0), Vector(20, -3));
    EXPECT_EQ(InBox(text, 2), Vector(0, 21));
    // The stored text no longer holds its tags.
    EXPECT_EQ(ColorMask(text), "------");

    // An explicit pivot: the rows hang from the box's upper-left corner wherever the pivot lies.
    text->SetHotSpot(HS_CUSTOM, Vector(7, 9));
    EXPECT_EQ(InBox(text, 0), Vector(0, 2));
    text->SetHotSpot(HS_CUSTOM, Vector(30, 1));
    EXPECT_EQ(InBox(text, 2), Vector(0, 26));
}

// --- Measure and placement -------------------------------------------------------------------------------

TEST_F(TextWidgetTest, Glyphs_HiddenMissingAndKernedCharacters)
{
    struct SCase
    {
        std::wstring text;
        std::vector<float> xs;
        float measured;
        const char* why;
    };
    // "AV" kerns the V from 10 to 8. In "A V" the pair still applies across the space: 10 + 6 − 2
    // = 14.
    const SCase cases[] = {
        {L"a^bc^d",
         {0, 10},
         44,
         "both carets and what lies between take no room drawn, a space each measured"},
        {L"ab^cd", {0, 10}, 38, "an unmatched caret hides the rest"},
        {L"a\u00E9b", {0, 10}, 20, "a character without a glyph takes no room"},
        {L"a\U0001F600b", {0, 10}, 20, "a character beyond 16 bits matches no glyph"},
        {L"AV", {0, 8}, 18, "a kerning pair"},
        {L"A V", {0, 14}, 24, "a space does not end the kerning pair"},
        {L"VA", {0, 10}, 20, "kerning is ordered"},
    };
    for (const SCase& c : cases)
    {
        const CTextWidget* text = NewText(c.text);
        EXPECT_EQ(Xs(text), c.xs) << c.why;
        // The code range is half-open: 0 to size covers every character.
        EXPECT_FLOAT_EQ(text->MeasureLine(0, static_cast<int>(c.text.size())), c.measured) << c.why;
        EXPECT_EQ(text->GetSize().x, c.measured) << c.why;
    }
}

TEST_F(TextWidgetTest, MeasureLine_IsZeroOutsideTheCodes)
{
    const CTextWidget* text = NewText(L"abc");
    struct SCase
    {
        int start;
        int end;
        float width;
    };
    // "abc" from 1 to 3 is 20. Empty, reversed, negative or past-the-end ranges give 0 instead of
    // a partial width.
    const SCase cases[] = {{0, 3, 30}, {1, 3, 20}, {3, 3, 0}, {2, 1, 0}, {0, 4, 0}, {-1, 2, 0}, {4, 9, 0}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(text->MeasureLine(c.start, c.end), c.width) << c.start << ".." << c.end;
    }
}

// --- Colour markup ---------------------------------------------------------------------------------------

TEST_F(TextWidgetTest, ColorTags_WellFormedAndBrokenTagsNeverReadPastTheText)
{
    struct SCase
    {
        std::wstring text;
        std::wstring shown;
        std::string mask;
        const char* why;
    };
    // The mask has one letter per shown character that has a glyph. Broken tags are shown as their
    // own characters in the widget's colour, and the stored text keeps the markup as given.
    const SCase cases[] = {
        {L"<color:FFFF0000>Red</color>rest", L"Redrest", "rrr----", "one word"},
        {L"<color:FF0000FF>a</color>b<color:FF00FF00>c</color>", L"abc", "b-g", "two tags in a row"},
        {L"<color:ff00ff00>lo</color>w", L"low", "gg-", "lower-case digits"},
        {L"x<color:FFFF0000>open", L"xopen", "-rrrr", "without a closing tag the colour runs to the end"},
        {L"</color>x<color:FF00FF00>y</color>", L"</color>xy", "---------g", "a stray closing tag before"},
        {L"a<color:FF00", L"a<color:FF00", "------------", "cut short"},
        {L"a<color:", L"a<color:", "--------", "the tag's start is the end of the text"},
        {L"<color:GGGGGGGG>x</color>", L"<color:GGGGGGGG>x</color>", std::string(25, '-'), "not hex"},
        {L"<color:FFFF0000x", L"<color:FFFF0000x", std::string(16, '-'), "no \">\" after the digits"},
        {L"<color:FFFF0000<color:FF00FF00>g</color>", L"<color:FFFF0000g", std::string(15, '-') + "g",
         "a broken tag stays as text, the next one still counts"},
    };
    for (const SCase& c : cases)
    {
        const CTextWidget* text = NewText(c.text);
        EXPECT_EQ(text->GetShownText(), c.shown) << c.why;
        EXPECT_EQ(text->GetText(), c.text) << c.why;
        EXPECT_EQ(ColorMask(text), c.mask) << c.why;
    }
}

TEST_F(TextWidgetTest, Colour_GlyphsShowTheWidgetColourOnce)
{
    CBaseWidget* parent = Own(CreateBaseWidget());
    CTextWidget* text = NewText(L"a<color:FFFF0000>b</color>");
    parent->AddChild(text);
    // The alpha is 128. The marked glyph keeps its red but takes the widget's alpha, so the widget
    // colour is applied to each glyph once rather than compounded.
    text->SetColor(Color(128, 0, 0, 255), true);
    EXPECT_EQ(Sprite(text, 0)->GetColor(), Color(128, 0, 0, 255));
    EXPECT_EQ(Sprite(text, 1)->GetColor(), Color(128, 255, 0, 0));

    // Raising the opacity to 255 reaches every glyph.
    text->SetOpacity(255.0f);
    EXPECT_EQ(Sprite(text, 0)->GetColor(), Color(255, 0, 0, 255));
}

// --- Wrapping --------------------------------------------------------------------------------------------

TEST_F(TextWidgetTest, Wrapping_BreaksAtTheLastSpaceBeforeTheOverflowingWord)
{
    struct SCase
    {
        const char* maxWidth;
        std::wstring text;
        std::vector<std::wstring> rows;
        const char* why;
    };
    // At width 100, "aaaa" (40) + space (6) + "bbbb" (40) = 86 fits, and adding " cccc" overflows,
    // so the break falls at the second space. Spaces have no sprite, so they vanish from the rows.
    const SCase cases[] = {
        {"100", L"aaaa bbbb cccc", {L"aaaabbbb", L"cccc"}, "the last word overflows"},
        {"0", L"aaaa bbbb cccc", {L"aaaabbbbcccc"}, "no wrapping without a width"},
        {"100", L"aaaaaaaaaaaa bb", {L"aaaaaaaaaaaa", L"bb"}, "a word wider than the row stays on it"},
        {"0", L"ab\ncd", {L"ab", L"cd"}, "a line feed breaks without a width"},
        {"1000", L"ab\ncd", {L"ab", L"cd"}, "and with one"},
        {"100",
         L"aa bbbbbbbbbbbb\ncccccccccccc dd",
         {L"aa", L"bbbbbbbbbbbb", L"cccccccccccc", L"dd"},
         "a space of an ended row is never broken at again"},
        {"100", Ideographs(8), {Ideographs(8)}, "without spaces nothing breaks outside Chinese and Japanese"},
    };
    for (const SCase& c : cases)
    {
        CTextWidget* text = NewText(std::string("max_width=\"") + c.maxWidth + "\"");
        text->SetText(c.text);
        EXPECT_EQ(Rows(text), c.rows) << c.why;
    }

    CTextWidget* text = NewText(R"(max_width="100")");
    text->SetText(L"aaaa bbbb cccc");
    const std::vector<SPlaced> placed = Placed(text);
    ASSERT_EQ(placed.size(), 12u);
    // Sprite 8 is the first "c": rows take x 0 and y LINE + 2.
    EXPECT_EQ(placed[8].position, Vector(0, LINE + 2)) << "the second row starts at the left, a line lower";
    // The width is the widest row, 86.
    EXPECT_EQ(text->GetSize(), Vector(86, 2 * HALF + LINE));
}

TEST_F(TextWidgetTest, Wrapping_HeightOfOneRowIsZeroOrItsTallestGlyph)
{
    struct SCase
    {
        const char* attributes;
        std::wstring text;
        float height;
    };
    // Without a width a single row is 0 tall. With wrapping on it is as tall as its tallest glyph:
    // 16 for letters, 20 with an ideograph.
    const SCase cases[] = {
        {"", L"ab", 0},
        {R"(max_width="100")", L"ab", 16},
        {R"(max_width="100")", std::wstring(L"a") + IDEOGRAPH, 20},
        {"", L"ab\ncd", 2 * HALF + LINE},
    };
    for (const SCase& c : cases)
    {
        CTextWidget* text = NewText(c.attributes);
        text->SetText(c.text);
        EXPECT_EQ(text->GetSize().y, c.height) << c.attributes;
    }
}

TEST_F(TextWidgetChineseTest, Wrapping_EndsTheRowBeforeTheOverflowingCharacter)
{
    // In this locale a row may end between any two characters. At width 70, eight ideographs of 20
    // split 3, 3 and 2, and ten letters split 6 and 4.
    ASSERT_TRUE(App().GetLocalization().IsCjkLocale());
    struct SCase
    {
        std::wstring text;
        std::vector<std::wstring> rows;
    };
    const SCase cases[] = {
        {Ideographs(8), {Ideographs(3), Ideographs(6).substr(3), Ideographs(8).substr(6)}},
        {L"aaaaaaaaaa", {L"aaaaaa", L"aaaa"}},
        {std::wstring(L"a\n") + IDEOGRAPH, {L"a", std::wstring(1, IDEOGRAPH)}},
    };
    for (const SCase& c : cases)
    {
        CTextWidget* text = NewText(R"(max_width="70")");
        text->SetText(c.text);
        EXPECT_EQ(Rows(text), c.rows);
    }
    // The key resolves to the Chinese value because this fixture's locale is zh.
    EXPECT_EQ(NewText(R"(text="#greeting")")->GetShownText(), Ideographs(2));
}

// --- Sprites ---------------------------------------------------------------------------------------------

TEST_F(TextWidgetTest, Sprites_ACounterReusesItsGlyphs)
{
    CTextWidget* text = NewText(L"Score: 1000");
    // Taken after the first layout, which made the ten sprites ("Score:" plus four digits, the
    // space having none).
    const size_t live = GetWidgetRegistry()->GetLiveCount();
    for (int n = 1000; n < 1100; ++n)
    {
        text->SetText(L"Score: " + std::to_wstring(n));
        ASSERT_EQ(text->GetUsedSprites(), 10);
    }
    EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), live) << "no widget made after the first layout";

    const std::wstring shown = L"Score:1099";
    const CBitmapFont& font = Font("test");
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const CImageWidget* sprite = Sprite(text, i);
        EXPECT_EQ(sprite->GetTag(), static_cast<int>(shown[i]) - CTextWidget::GLYPH_TAG_OFFSET);
        SGlyph glyph;
        for (const SGlyph& candidate : font.glyphs)
        {
            // Finds the font's glyph for this character, the last match winning, so its UV and
            // size can be compared with the sprite's.
            glyph = candidate.code == shown[i] ? candidate : glyph;
        }
        EXPECT_FLOAT_EQ(sprite->GetUVRect().left, glyph.u1) << i;
        EXPECT_EQ(sprite->GetSize(), glyph.size);
    }

    // Shorter text hides the spare sprites instead of destroying them: the container keeps ten
    // children.
    text->SetText(L"7");
    EXPECT_EQ(text->GetUsedSprites(), 1);
    const std::vector<CBaseWidget*>& sprites = text->GetGlyphContainer()->GetChildren();
    ASSERT_EQ(sprites.size(), 10u);
    EXPECT_TRUE(sprites[0]->IsVisible());
    for (size_t i = 1; i < sprites.size(); ++i)
    {
        EXPECT_FALSE(sprites[i]->IsVisible()) << i;
    }
}

TEST_F(TextWidgetTest, Sprites_ContainerIsAttachedOnceAndAnotherFontRedressesThem)
{
    CTextWidget* text = NewText(L"ab");
    text->SetFontAndText(Font("test"), L"ab");
    text->SetFontAndText(Font("other"), L"ab");
    // One glyph container is the only child, even after a second font, and its two sprites are
    // re-dressed in place.
    ASSERT_EQ(text->GetChildren().size(), 1u);
    EXPECT_EQ(text->GetChildren()[0], text->GetGlyphContainer());
    EXPECT_EQ(text->GetGlyphContainer()->GetChildren().size(), 2u);
    EXPECT_FLOAT_EQ(Sprite(text, 0)->GetUVRect().left, 0.97f + 0.5f) << "the other font's 'a'";
    EXPECT_EQ(Sprite(text, 0)->GetTextureResource()->GetPath(), "fonts/other.png");
}

TEST_F(TextWidgetTest, Sprites_SetFontDropsTheOldGlyphsAndShowsTheText)
{
    CTextWidget* text = NewText(L"ab");
    CBaseWidget* old = Sprite(text, 0);
    // SetFont replaces the glyph sprites with new ones and lays out the stored text again.
    text->SetFont(Font("other"));
    EXPECT_TRUE(old->IsDestroyed());
    EXPECT_EQ(text->GetUsedSprites(), 2);
    EXPECT_FLOAT_EQ(Sprite(text, 1)->GetUVRect().left, 0.98f + 0.5f);
}

TEST_F(TextWidgetTest, Sprites_AFontWithoutGlyphsKeepsTheTextForALaterFont)
{
    const CBitmapFont empty;
    CTextWidget* text = NewText(L"ab");
    // The markup is still parsed without glyphs, so the shown text is "abc" with nothing placed.
    text->SetFontAndText(empty, L"<color:FFFF0000>abc</color>");
    EXPECT_EQ(text->GetShownText(), L"abc");
    EXPECT_EQ(text->GetUsedSprites(), 0);
    EXPECT_FALSE(Sprite(text, 0)->IsVisible()) << "the previous font's glyphs are not shown";

    text->SetFont(Font("test"));
    EXPECT_EQ(Rows(text), (std::vector<std::wstring>{L"abc"}));
}

TEST_F(TextWidgetTest, Font_TablesAreSharedByContent)
{
    CTextWidget* first = NewText(L"AV");
    CTextWidget* second = NewText(L"ab");
    CTextWidget* other = Own(CreateTextWidget());
    other->SetFontAndText(Font("other"), L"ab");
    // The table the widget uses is sorted by code and numbered by position, although MakeFont
    // wrote its glyphs in reverse.
    const SGlyph* shared = first->GetGlyphs().data();
    EXPECT_EQ(second->GetGlyphs().data(), shared) << "one table for two widgets of one font";
    EXPECT_NE(other->GetGlyphs().data(), shared) << "another font has its own";
    ASSERT_EQ(first->GetGlyphs().size(), Font("test").glyphs.size());
    for (size_t i = 0; i < first->GetGlyphs().size(); ++i)
    {
        ASSERT_EQ(first->GetGlyphs()[i].index, static_cast<int>(i));
        if (i > 0)
        {
            ASSERT_LT(first->GetGlyphs()[i - 1].code, first->GetGlyphs()[i].code);
        }
    }

    CTextWidget* fromTemporary = Own(CreateTextWidget());
    {
        // The same font given as a caller's copy, gone before the widget lays out again.
        const CBitmapFont copy = Font("test");
        fromTemporary->SetFontAndText(copy, L"AV");
    }
    EXPECT_EQ(fromTemporary->GetGlyphs().data(), shared) << "equal tables are shared whatever the record";
    // The space has no sprite, and "AV" measured from 3 to 5 matches the other widget's kerned 18.
    fromTemporary->SetText(L"VA AV");
    EXPECT_EQ(Rows(fromTemporary), (std::vector<std::wstring>{L"VAAV"}));
    EXPECT_EQ(fromTemporary->MeasureLine(3, 5), first->MeasureLine(0, 2)) << "the kerning came along";

    // The font table's record given new glyphs in place: the widget given it again shows them, the one
    // not given it again keeps what it had.
    App().GetFonts()["test"] = MakeFont("fonts/test.png", 0.25f);
    second->SetFont(Font("test"));
    EXPECT_NE(second->GetGlyphs().data(), shared);
    EXPECT_FLOAT_EQ(Sprite(second, 0)->GetUVRect().left, 0.97f + 0.25f);
    first->SetText(L"ab");
    // SetText keeps the table the widget already holds.
    EXPECT_EQ(first->GetGlyphs().data(), shared);
    EXPECT_FLOAT_EQ(Sprite(first, 0)->GetUVRect().left, 0.97f);
}

// The preloader's loading thread gives its windows' texts fonts while the main thread gives others theirs:
// both reach the one list of prepared tables, which grows and drops expired entries meanwhile.
TEST_F(TextWidgetTest, Font_TwoThreadsPreparingFontsAtOnceShareTheTablesByContent)
{
    constexpr int kFonts = 1000;
    std::vector<CBitmapFont> fonts;
    for (int i = 0; i < kFonts; ++i)
    {
        CBitmapFont font;
        for (int code = 'a'; code <= 'c'; ++code)
        {
            // Shifting each font's UVs by i makes all thousand glyph tables differ in content.
            font.glyphs.push_back(MakeGlyph(code, ADVANCE, 0, 8.0f, 16.0f, static_cast<float>(i)));
        }
        font.glyphCount = static_cast<int>(font.glyphs.size());
        fonts.push_back(std::move(font));
    }
    // Each widget is first given a font of its own, then the shared one: the first table expires.
    const CBitmapFont& alone = fonts[0];
    // Each thread first gives a widget its own copy of fonts[0], with glyph 0 shifted by a
    // thread-specific offset plus i, so that table is used once. It then gives the shared
    // fonts[i], so the same content arrives from both threads. The latch releases both threads
    // together.
    auto prepare = [&](std::vector<CTextWidget*>& made, float ownShift, std::latch& start)
    {
        start.arrive_and_wait();
        for (int i = 1; i < kFonts; ++i)
        {
            // Widgets are not passed to Own here: m_Owned is a plain vector, so they are owned
            // only after join, on the main thread.
            CTextWidget* text = CreateTextWidget();
            CBitmapFont own = alone;
            own.glyphs[0].u1 = ownShift + static_cast<float>(i);
            text->SetFontAndText(own, L"abc");
            text->SetFont(fonts[static_cast<size_t>(i)]);
            made.push_back(text);
        }
    };
    std::vector<CTextWidget*> mine;
    std::vector<CTextWidget*> theirs;
    std::latch start(2);
    std::thread loader([&]() { prepare(theirs, -1000.0f, start); });
    prepare(mine, -2000.0f, start);
    loader.join();

    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i)
    {
        Own(mine[i]);
        Own(theirs[i]);
        ASSERT_EQ(mine[i]->GetGlyphs().size(), 3u);
        EXPECT_EQ(mine[i]->GetGlyphs().data(), theirs[i]->GetGlyphs().data()) << "font " << i + 1;
        // mine[i] was made in round i + 1, so it holds fonts[i + 1]'s table.
        EXPECT_FLOAT_EQ(mine[i]->GetGlyphs()[0].u1, fonts[i + 1].glyphs[0].u1);
        EXPECT_EQ(mine[i]->GetShownText(), L"abc");
    }
}

TEST_F(TextWidgetTest, Sprites_ReferencesAndWidgetsAreGivenBack)
{
    {
        CTextWidget* text = CreateTextWidget();
        text->SetFontAndText(Font("test"), L"abc");
        // One reference belongs to the widget and one to each glyph sprite; switching fonts gives
        // all four back.
        EXPECT_EQ(TextureCount("fonts/test.png"), 4) << "the widget and its three glyphs";
        text->SetFontAndText(Font("other"), L"abc");
        EXPECT_EQ(TextureCount("fonts/test.png"), 0);
        EXPECT_EQ(TextureCount("fonts/other.png"), 4);
        text->Destroy();
    }
    // A widget never given a font is made and destroyed as well, and DeletePending frees both.
    CreateTextWidget()->Destroy();
    GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(TextureCount("fonts/other.png"), 0);
    EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), m_LiveBefore) << "a widget never given a font included";
    EXPECT_EQ(GetWidgetRegistry()->GetPendingCount(), 0u);
}

TEST_F(TextWidgetTest, Draw_OneQuadPerShownGlyph)
{
    CBaseWidget* root = Own(CreateBaseWidget());
    CTextWidget* text = NewText(L"Hi there");
    root->AddChild(text);
    auto vertices = [&]
    {
        m_Device->draws.clear();
        CRenderState& state = App().GetRenderState();
        state.Reset();
        App().GetRender().BeginFrame();
        root->Render(state);
        App().GetRender().EndFrame();
        size_t count = 0;
        for (const CRecordingDevice::SDraw& draw : m_Device->draws)
        {
            count += draw.vertices.size();
        }
        return count;
    };
    // "Hi there" has seven glyphs, the space having none, at four vertices each. After "H", the
    // hidden spare sprites draw nothing.
    EXPECT_EQ(vertices(), 7u * 4u);
    text->SetText(L"H");
    EXPECT_EQ(vertices(), 4u);
}

} // namespace
