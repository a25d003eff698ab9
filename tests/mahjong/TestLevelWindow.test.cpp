// The level editor's test window on its shipped screen: opened over an editor from wherever it was, the
// count field and the two options driven by clicks, the texts of a run and the group that only a won play
// shows; and once drawn in a real offscreen window.
#include "mahjong/editor/TestLevelWindow.h"

#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "Localization.h"
#include "Render.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "mahjong/LevelFile.h"
#include "mahjong/TileSuits.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// Checks the level editor's test window as built from its shipped screen. The fixture gives a fake
// 1024 x 768 screen, a small config, the shipped fonts, atlases and editor screens, and a bare
// editor root. Each test writes a level for pack 2, level 5, opens the window over the editor and
// lets it settle, then clicks tagged widgets through the editor and reads texts by tag. The window
// is the global g_TestLevelWindow, so its options and last results carry across openings. The last
// test runs a full game init in a real offscreen window and checks the frame read back from it.
constexpr float FRAME = 1.0f / 60.0f;
constexpr int PACK = 2;
constexpr int LEVEL = 5;
constexpr const char* SCREEN = "xml/screens/mahjong/editor/test_level_window.xml";

SLevelObject Tile(int x, int y, int floor, int suit, int type)
{
    SLevelObject object;
    object.x = x;
    object.y = y;
    object.floor = floor;
    object.suit = suit;
    object.type = type;
    return object;
}

// Won in two moves whatever the deal: a free gold pair, then the pair inside.
std::vector<SLevelObject> GoldRow()
{
    // The end tiles share suit 1 and the inner two share suit 2, two grid units apart on floor 0;
    // the run test expects every play of this layout to take exactly 2 steps.
    return {Tile(0, 0, 0, 1, TILE_TYPE_GOLD), Tile(2, 0, 0, 2, TILE_TYPE_GOLD),
            Tile(4, 0, 0, 2, TILE_TYPE_GOLD), Tile(6, 0, 0, 1, TILE_TYPE_GOLD)};
}

// Won in one move in normal mode; relaxed, the two plain tiles never pair.
std::vector<SLevelObject> GoldPairAndTwoStrangers()
{
    // The gold pair shares suit 3 on row 0, while the plain tiles on row 4 carry suits 1 and 2;
    // with relaxed mode and no redeals, the option test expects 0 of 2 plays won.
    return {Tile(0, 0, 0, 3, TILE_TYPE_GOLD), Tile(10, 0, 0, 3, TILE_TYPE_GOLD),
            Tile(0, 4, 0, 1, TILE_TYPE_PLAIN), Tile(10, 4, 0, 2, TILE_TYPE_PLAIN)};
}

class TestLevelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::OpenFakeScreen(App(), 1024, 768);
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_height" type="int" value="70"/>
  <element id="mahjong_shuffle_btn_grow_per_step" type="float" value="0.1"/>
</elements>)");
        App().GetConfig().Load("xml/config.xml");
        test::CopyShipped(m_App, {"xml/fonts.xml"}, {"fonts", "atlases", "xml/screens/mahjong/editor"});
        App().GetTextureManager().CreatePlaceholderTexture();
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        m_Editor = ui::CreateBaseWidget();
        // Click sends its mouse events to this root rather than to the window, so the root is set
        // to catch touches.
        m_Editor->SetCatchTouch(true);
    }

    void TearDown() override
    {
        // The shared mahjong objects go first, then the editor; flushing the registry's pending
        // deletions last leaves nothing destroyed but undeleted for the next test.
        test::DestroyMahjongShared();
        m_Editor->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // Writes the level for pack 2, level 5. A run reads this file when it starts, so a test can
    // rewrite it between runs without reopening the window, as the run test does.
    void WriteLevel(const std::vector<SLevelObject>& objects)
    {
        SLevelData data;
        data.pack = PACK;
        data.level = LEVEL;
        data.objects = objects;
        m_App.WriteResource(LevelFilePath(PACK, LEVEL), FormatLevelDocument(data));
    }

    // Until the show or hide animation has ended.
    void Settle(CBaseWidget* root)
    {
        // Thirty frames of 1/60 s cover half a second; pending widget changes and deletions are
        // flushed every frame, so a reparent or detach at an animation's end is visible before the
        // checks.
        for (int i = 0; i < 30; ++i)
        {
            root->Update(FRAME);
            root->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    void Click(int tag)
    {
        // Finds the tag anywhere under the window, then moves to its centre and presses and
        // releases button 0 there; the ASSERT returns only from Click, so the test carries on
        // after a missing tag.
        CBaseWidget* widget = g_TestLevelWindow->GetChildByTag(tag, true);
        ASSERT_NE(widget, nullptr) << tag;
        const Vector at = test::CentreOf(widget);
        m_Editor->OnMouseMove(at);
        m_Editor->OnMouseDown(at, 0);
        m_Editor->OnMouseUp(at, 0);
    }

    void Type(const std::wstring& count)
    {
        auto* field = dynamic_cast<ui::CInputTextWidget*>(g_TestLevelWindow->GetChildByTag(400, true));
        ASSERT_NE(field, nullptr);
        field->SetText(count);
    }

    static std::wstring TextOf(int tag)
    {
        auto* text = dynamic_cast<ui::CTextWidget*>(g_TestLevelWindow->GetChildByTag(tag, true));
        return text != nullptr ? text->GetShownText() : L"<none>";
    }

    static bool ResultsShown() { return g_TestLevelWindow->GetChildByTag(200, true)->IsVisible(); }

    test::CTestApp m_App;
    CBaseWidget* m_Editor = nullptr;
};

TEST_F(TestLevelWindowTest, TheScreenHoldsEveryWidgetWithACountFieldOfFiveDigits)
{
    test::CConsoleCapture console;
    CTestLevelWindow* window = GetTestLevelWindow();
    for (const auto& [colour, line] : console.lines)
    {
        EXPECT_NE(colour, CONSOLE_RED) << line;
    }
    EXPECT_TRUE(window->IsModal());
    EXPECT_TRUE(window->IsPersistent());
    auto* field = dynamic_cast<ui::CInputTextWidget*>(window->GetChildByTag(400, true));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetAllowedChars(), L"0123456789");
    EXPECT_EQ(field->GetMaxSymbols(), 5);
    EXPECT_NE(field->GetLabel(), nullptr);
    // The won count must show while the results group stays hidden.
    CBaseWidget* group = window->GetChildByTag(200, true);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->IsVisible());
    EXPECT_EQ(group->GetChildByTag(401, true), nullptr);
    EXPECT_NE(dynamic_cast<ui::CTextWidget*>(window->GetChildByTag(401, true)), nullptr);
}

TEST_F(TestLevelWindowTest, OpeningMovesTheWindowOverTheEditorAndClosingLetsItGo)
{
    // A second root holds the window first, to show that opening over the editor moves the window
    // instead of adding a second copy.
    CBaseWidget* former = ui::CreateBaseWidget();
    OpenTestLevelWindow(former, 1, 1);
    Settle(former);
    OpenTestLevelWindow(m_Editor, PACK, LEVEL);
    Settle(m_Editor);
    EXPECT_EQ(g_TestLevelWindow->GetParent(), m_Editor);
    EXPECT_TRUE(former->GetChildren().empty());
    EXPECT_EQ(std::count(m_Editor->GetChildren().begin(), m_Editor->GetChildren().end(), g_TestLevelWindow),
              1);
    EXPECT_TRUE(g_TestLevelWindow->IsOpen());
    EXPECT_EQ(g_TestLevelWindow->GetPack(), PACK);
    EXPECT_EQ(g_TestLevelWindow->GetLevel(), LEVEL);

    // Tag 101 closes the window; once the hide animation has settled, the window is detached from
    // the editor, yet the global still answers IsOpen and GetParent.
    Click(101);
    Settle(m_Editor);
    EXPECT_FALSE(g_TestLevelWindow->IsOpen());
    EXPECT_EQ(g_TestLevelWindow->GetParent(), nullptr);
    EXPECT_TRUE(m_Editor->GetChildren().empty());
    former->Destroy();
}

TEST_F(TestLevelWindowTest, ARunShowsItsResultsAndARunWithoutAWinHidesThem)
{
    WriteLevel(GoldRow());
    OpenTestLevelWindow(m_Editor, PACK, LEVEL);
    Settle(m_Editor);
    // Five plays of GoldRow, each won in two moves, give 5/5 in 401, 2 in both 402 and 403, and a
    // steps line of five plays at 2 steps, 100%.
    Type(L"5");
    Click(100);
    EXPECT_EQ(TextOf(401), L"5/5");
    EXPECT_TRUE(ResultsShown());
    EXPECT_EQ(TextOf(402), L"2");
    EXPECT_EQ(TextOf(403), L"2");
    EXPECT_EQ(TextOf(404), L"steps 2: 5 (100%)");
    EXPECT_EQ(TextOf(405), L"2 (100%)");
    // The results are read straight after the click with no frames in between, so the whole run
    // happens inside the click and leaves the start button enabled.
    EXPECT_FALSE(g_TestLevelWindow->GetChildByTag(100, true)->IsDisabled());

    // Only the top tile of a stack of two is free.
    WriteLevel({Tile(10, 6, 0, 5, TILE_TYPE_GOLD), Tile(10, 6, 1, 5, TILE_TYPE_GOLD)});
    // The new file is read on this run without reopening; no play is won, so 401 reads 0/3 and the
    // results group hides again.
    Type(L"3");
    Click(100);
    EXPECT_EQ(TextOf(401), L"0/3");
    EXPECT_FALSE(ResultsShown());
}

TEST_F(TestLevelWindowTest, AnEmptyOrUnreadableCountStartsNothing)
{
    WriteLevel(GoldRow());
    OpenTestLevelWindow(m_Editor, PACK, LEVEL);
    Settle(m_Editor);
    // Empty text, letters, a lone minus and a count too large for a 32-bit int must each start no
    // run: no "Test complete" line, 401 left empty and the results hidden.
    for (const wchar_t* count : {L"", L"abc", L"-", L"99999999999"})
    {
        test::CConsoleCapture console;
        Type(count);
        Click(100);
        EXPECT_FALSE(console.Contains("Test complete")) << console.lines.size();
        EXPECT_EQ(TextOf(401), L"");
        EXPECT_FALSE(ResultsShown());
    }
}

TEST_F(TestLevelWindowTest, TheCheckBoxesChooseTheModeAndReDealsAndStayAcrossOpenings)
{
    WriteLevel(GoldPairAndTwoStrangers());
    OpenTestLevelWindow(m_Editor, PACK, LEVEL);
    Settle(m_Editor);
    Type(L"2");
    Click(100);
    EXPECT_EQ(TextOf(401), L"2/2");

    // Tag 102 is relaxed mode and 103 is no redeals; with both on, the plain tiles never pair and
    // no redeal helps, so both plays are lost.
    Click(102);
    Click(103);
    EXPECT_TRUE(g_TestLevelWindow->IsRelaxed());
    EXPECT_TRUE(g_TestLevelWindow->IsNoRedeals());
    Click(100);
    EXPECT_EQ(TextOf(401), L"0/2");

    g_TestLevelWindow->Hide();
    Settle(m_Editor);
    OpenTestLevelWindow(m_Editor, PACK, LEVEL);
    Settle(m_Editor);
    EXPECT_TRUE(g_TestLevelWindow->IsRelaxed());
    EXPECT_TRUE(g_TestLevelWindow->IsNoRedeals());
    // The last run's results stay until the next run.
    EXPECT_EQ(TextOf(401), L"0/2");
    Click(102);
    EXPECT_FALSE(g_TestLevelWindow->IsRelaxed());
    EXPECT_TRUE(g_TestLevelWindow->IsNoRedeals());
}

// ---- Drawn in a real offscreen window

TEST(TestLevelWindowOnScreen, TheWindowIsCentredWithItsResultsInsideTheFrame)
{
    constexpr int W = 1024;
    constexpr int H = 768;
    test::CTestApp testApp;
    CGameApplication& app = testApp.App();
    // Unlike the fixture, this test also copies the strings file, since it loads localization for
    // the en locale set below.
    test::CopyShipped(testApp, {"xml/fonts.xml", "xml/strings.xml"},
                      {"fonts", "atlases", "xml/screens/mahjong/editor"});
    testApp.WriteResource("xml/sounds.xml", "<sounds/>");
    // start_scene names the scene registered further down, so OnGameInit builds that scene as the
    // root the window opens over.
    testApp.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="tester_screen_test"/>
  <element id="locale" type="string" value="en"/>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_height" type="int" value="70"/>
</elements>)");
    app.GetConfig().Load("xml/config.xml");
    SLevelData data;
    data.pack = PACK;
    data.level = LEVEL;
    // Gold in the middle of a row, with a second row to pair with: won plays take several move counts.
    for (int y : {0, 4, 8})
    {
        for (int x = 0; x < 16; x += 2)
        {
            // Three rows of eight tiles with no suit, at x 0 to 14, make 24 tiles in all; the only
            // gold tiles are at x 6 on row 0 and x 8 on row 8.
            const bool gold = (y == 0 && x == 6) || (y == 8 && x == 8);
            data.objects.push_back(Tile(x, y, 0, SUIT_NONE, gold ? TILE_TYPE_GOLD : TILE_TYPE_PLAIN));
        }
    }
    testApp.WriteResource(LevelFilePath(PACK, LEVEL), FormatLevelDocument(data));
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* now = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, W, H));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    app.GetAtlases().LoadAll("atlases");

    // Four bytes per pixel for the whole screen: 1024 x 768 x 4 = 3,145,728 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(W * H * 4));
    SetGameCallbacks(app);
    // Every draw renders the game, flushes the renderer and reads the frame back into pixels, so
    // after the loop the buffer holds the last frame drawn.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, W, H, pixels.data());
        });
    CBaseWidget* scene = nullptr;
    fulcrum::managers::GetScenesManager()->RegisterScene("tester_screen_test",
                                                         [&scene]()
                                                         {
                                                             scene = ui::CreateBaseWidget();
                                                             return scene;
                                                         });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    OpenTestLevelWindow(scene, PACK, LEVEL);
    auto* field = dynamic_cast<ui::CInputTextWidget*>(g_TestLevelWindow->GetChildByTag(400, true));
    ASSERT_NE(field, nullptr);
    field->SetText(L"2000");
    g_TestLevelWindow->RunTests();
    EXPECT_TRUE(g_TestLevelWindow->GetChildByTag(200, true)->IsVisible());
    EXPECT_EQ(g_TestLevelWindow->GetReport().plays, 2000);
    for (int i = 0; i < 40; ++i)
    {
        now->now += 20.0;
        app.Update();
        app.Draw();
    }
    test::SaveScreenshotIfAsked("test_level_window.png", pixels.data(), W, H);

    // Every text of the window lies inside the frame, which is centred on the screen.
    CBaseWidget* frame = g_TestLevelWindow->GetChildren().front();
    frame->UpdateBounds();
    float left = 1e9f;
    float right = -1e9f;
    float top = 1e9f;
    float bottom = -1e9f;
    for (const Vector& corner : frame->GetWorldQuad())
    {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    EXPECT_NEAR(left + right, 0.0f, 1.0f);
    EXPECT_NEAR(top + bottom, 0.0f, 1.0f);
    for (int tag : {401, 402, 403, 404, 405})
    {
        auto* text = dynamic_cast<ui::CTextWidget*>(g_TestLevelWindow->GetChildByTag(tag, true));
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->GetShownText().empty()) << tag;
        text->UpdateBounds();
        for (const Vector& corner : text->GetWorldQuad())
        {
            EXPECT_GT(corner.x, left + 10.0f) << tag;
            EXPECT_LT(corner.x, right - 10.0f) << tag;
            EXPECT_GT(corner.y, top + 10.0f) << tag;
            EXPECT_LT(corner.y, bottom - 10.0f) << tag;
        }
    }
    // The frame is light paper where no widget stands, the screen around it darkened.
    const auto pixelAt = [&](int x, int y)
    {
        // Maps centre-based coordinates into the row-major buffer: (-240, 230) is row 614, column
        // 272, byte (614 x 1024 + 272) x 4 = 2,516,032. The sum of the first three channels is
        // returned; above 540 is light, below 200 is dark.
        const uint8_t* p = &pixels[(static_cast<size_t>(y + H / 2) * W + static_cast<size_t>(x + W / 2)) * 4];
        return static_cast<int>(p[0]) + p[1] + p[2];
    };
    EXPECT_GT(pixelAt(-240, 230), 540);
    EXPECT_LT(pixelAt(-400, 0), 200);

    test::TearDownGameInit(app);
}

} // namespace
