// The shipped fonts and strings on a screen: texts from the strings table in the baked fonts, with colour
// markup and wrapping, drawn by the application's own frame in a real offscreen window.
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "Localization.h"
#include "Render.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/TextWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// Loads the shipped fonts and strings table into the test app, builds a four-text scene from
// SCREEN and renders two frames through the application's own draw callback. After each flush,
// that callback copies the window into m_Pixels. The test checks the shown texts against the
// localization table, and checks the marked text's wrapping against its max_width. It then counts
// light and red pixels inside each text's glyph box. SetUp writes a config whose start_scene names
// text_test, the scene the test registers before OnGameInit builds it.
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;

// The marked text's colour tag is escaped so the attribute value carries literal colour markup,
// and max_width 420 makes that one long line wrap; the red predicate below expects those words to
// come out red.
const char* SCREEN = R"(<scene touch="1">
  <object type="text" name="title" font="title" text="#dialog_exit_title" anchor="HS_MU" hot_spot="HS_MU" y="80"/>
  <object type="text" name="body" font="main" text="#dialog_exit_text" y="-120"/>
  <object type="text" name="marked" font="main" max_width="420" y="60"
          text="&lt;color:FFFF3030&gt;Red words&lt;/color&gt; lead a line that is far too long for one row of it"/>
  <object type="text" name="small" font="text" text="#common_ok" anchor="HS_DR" hot_spot="HS_DR" x="-30" y="-30"/>
</scene>)";

// An unopened file yields an empty string: the failed stream gives no characters to the string
// stream, so nothing stops the setup here.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Inclusive pixel bounds in window rows and columns; Count walks x0..x1 and y0..y1 with both ends
// included.
struct SBox
{
    int x0, y0, x1, y1;
};

class TextScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The committed fonts and strings, as the game reads them.
        const std::filesystem::path resources = std::filesystem::path(ZEL_SOURCE_DIR) / "Resources";
        // Copied under the same relative paths, so the game finds them where it would in its own
        // resources.
        for (const char* file : {"xml/fonts.xml", "xml/strings.xml"})
        {
            m_App.WriteResource(file, ReadFile(resources / file));
        }
        // Every file of the fonts folder is copied, so each font named in fonts.xml can find its
        // files.
        for (const auto& entry : std::filesystem::directory_iterator(resources / "fonts"))
        {
            m_App.WriteResource("fonts/" + entry.path().filename().string(), ReadFile(entry.path()));
        }
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="text_test"/>
  <element id="locale" type="string" value="en"/>
</elements>)");
        m_App.WriteResource("xml/screens/text_test.xml", SCREEN);
        // The config is loaded here, before the test body opens the window and calls OnGameInit,
        // which reads start_scene and locale from it.
        App().GetConfig().Load("xml/config.xml");
    }

    CGameApplication& App() { return m_App.App(); }

    // The box of window pixels around the text's shown glyph sprites (a one-row text has no height itself).
    static SBox PixelBox(ui::CTextWidget* text)
    {
        // Sentinels: if no glyph is visible, the box ends up x0=1023, x1=0 after clamping, so
        // Count's loops never run and it returns 0.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (ui::CBaseWidget* glyph : text->GetGlyphContainer()->GetChildren())
        {
            if (!glyph->IsVisible())
            {
                continue;
            }
            glyph->UpdateBounds();
            for (const Vector& p : glyph->GetWorldQuad())
            {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
        // Adds half the window to move the centred world origin to pixel space, with no flip of y,
        // and clamps into the window; for example x=-100 becomes column 412.
        auto px = [](float v, int half, int limit)
        { return std::clamp(static_cast<int>(v) + half, 0, limit - 1); };
        return {px(x0, WINDOW_W / 2, WINDOW_W), px(y0, WINDOW_H / 2, WINDOW_H),
                px(x1, WINDOW_W / 2, WINDOW_W), px(y1, WINDOW_H / 2, WINDOW_H)};
    }

    // Pixels of the box that pass the test.
    template <class Test> int Count(const SBox& box, Test test) const
    {
        // Each pixel is four bytes and only the first three reach the test; pixel (10, 2) starts
        // at byte (2*1024+10)*4 = 8232.
        int count = 0;
        for (int y = box.y0; y <= box.y1; ++y)
        {
            for (int x = box.x0; x <= box.x1; ++x)
            {
                const uint8_t* p =
                    &m_Pixels[(static_cast<size_t>(y) * WINDOW_W + static_cast<size_t>(x)) * 4];
                count += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return count;
    }

    test::CTestApp m_App;
    // 1024*768*4 = 3,145,728 bytes, refilled by ReadPixels at the end of every drawn frame.
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

TEST_F(TextScreen, ShowsStringsInTheBakedFontsWithMarkupAndWrapping)
{
    CGameApplication& app = App();
    // The app takes ownership of the clock; the raw pointer stays valid so the loop below can move
    // time forward by hand.
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* fake = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    ASSERT_EQ(app.GetFonts().count("main"), 1u);

    SetGameCallbacks(app);
    // Flush comes before ReadPixels so that the read sees this frame's draws and not an earlier
    // buffer's contents.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });

    ui::CBaseWidget* scene = nullptr;
    // The factory writes the widget it builds into scene by reference, which is how the test
    // reaches the scene that OnGameInit creates.
    managers::GetScenesManager()->RegisterScene("text_test",
                                                [&scene]()
                                                {
                                                    scene = ui::CreateBaseWidget();
                                                    scene->LoadFromFile("xml/screens/text_test.xml");
                                                    return scene;
                                                });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    // Two frames, each 20 clock units apart; m_Pixels keeps the last one, which all the pixel
    // checks below read.
    for (int frame = 0; frame < 2; ++frame)
    {
        fake->now += 20.0;
        app.Update();
        app.Draw();
    }
    test::SaveScreenshotIfAsked("text_screen.png", m_Pixels.data(), WINDOW_W, WINDOW_H);

    // The static casts rely on the scene file's object types; the assertion below only checks that
    // each name was found.
    auto* title = static_cast<ui::CTextWidget*>(scene->GetChildByName("title", false));
    auto* body = static_cast<ui::CTextWidget*>(scene->GetChildByName("body", false));
    auto* marked = static_cast<ui::CTextWidget*>(scene->GetChildByName("marked", false));
    auto* small = static_cast<ui::CTextWidget*>(scene->GetChildByName("small", false));
    ASSERT_TRUE(title && body && marked && small);

    // Texts come from the strings table, not its default.
    for (ui::CTextWidget* text : {title, body, small})
    {
        // The nested conditional picks each widget's string key, so each text is compared with its
        // own table entry.
        EXPECT_EQ(text->GetShownText(), app.GetLocalization().GetText(text == title  ? "dialog_exit_title"
                                                                      : text == body ? "dialog_exit_text"
                                                                                     : "common_ok"));
        EXPECT_NE(text->GetShownText(), L"default_text");
    }
    // The shown text has the colour markup stripped and keeps only the words.
    EXPECT_EQ(marked->GetShownText(), L"Red words lead a line that is far too long for one row of it");

    // Wrapping: more than one row, none wider than the limit.
    const float lineHeight = static_cast<float>(marked->GetLineHeight());
    // A height above one line height means at least two rows; the width may not pass max_width.
    EXPECT_GT(marked->GetSize().y, lineHeight);
    EXPECT_LE(marked->GetSize().x, 420.0f);

    // Thresholds are per channel on 0..255, so anti-aliased glyph edges in neither colour count in
    // neither test.
    auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    auto red = [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; };
    // Every text draws light glyphs inside its box; only the marked one has red.
    for (ui::CTextWidget* text : {title, body, small})
    {
        const SBox box = PixelBox(text);
        EXPECT_GT(Count(box, white), 20) << "glyphs of " << text->GetName();
        EXPECT_EQ(Count(box, red), 0) << text->GetName();
    }
    const SBox markedBox = PixelBox(marked);
    EXPECT_GT(Count(markedBox, red), 20);
    EXPECT_GT(Count(markedBox, white), 20);
    // The red words lead the first row: the row's lower half below them has no red.
    const SBox lowerRows{markedBox.x0, markedBox.y0 + static_cast<int>(lineHeight) + 2, markedBox.x1,
                         markedBox.y1};
    EXPECT_EQ(Count(lowerRows, red), 0);
    EXPECT_GT(Count(lowerRows, white), 20);

    test::KeepWindowUntilExit(app);
}

} // namespace
