// The shipped mahjong screens, loaded the way the game loads them: every widget the game looks up is
// there with the type the code casts it to, the scene file also carries the scene's settings, and the
// widgets the code fades or clicks start in the state the code expects.
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "Localization.h"
#include "Render.h"
#include "ResourceManager.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <pugixml.hpp>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// Relative to the test app's resource root. The scene test reads this same path once as a widget
// file and once as a settings file through CConfig.
constexpr const char* SCENE_FILE = "xml/screens/mahjong/mahjong.xml";

// The class a looked-up widget must have. Each value maps to one check in IsKind, and ANY only
// asks that the tag exists.
enum EKind
{
    BUTTON,
    TEXT,
    IMAGE,
    CONTAINER,
    ANY,
};

// BUTTON, TEXT and IMAGE use dynamic_cast, so any subclass also passes. CONTAINER compares the
// exact dynamic type, so a button or image would fail it. The widget must be non-null because
// typeid dereferences it.
bool IsKind(const ui::CBaseWidget* widget, EKind kind)
{
    switch (kind)
    {
    case BUTTON:
        return dynamic_cast<const ui::CButtonWidget*>(widget) != nullptr;
    case TEXT:
        return dynamic_cast<const ui::CTextWidget*>(widget) != nullptr;
    case IMAGE:
        return dynamic_cast<const ui::CImageWidget*>(widget) != nullptr;
    case CONTAINER:
        // typeid of the dereferenced widget gives its most derived class, so only a plain
        // CBaseWidget matches.
        return typeid(*widget) == typeid(ui::CBaseWidget);
    case ANY:
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}

// Walks the subtree depth first, root first. After the live children it also walks the pending
// children, so widgets still queued after loading are visited too, together with their own
// subtrees.
void ForEachWidget(ui::CBaseWidget* root, const std::function<void(ui::CBaseWidget*)>& visit)
{
    visit(root);
    for (ui::CBaseWidget* child : root->GetChildren())
    {
        ForEachWidget(child, visit);
    }
    for (ui::CBaseWidget* child : root->GetPendingChildren())
    {
        ForEachWidget(child, visit);
    }
}

// Counts every widget in the subtree whose tag matches, the root included. A result of 1 proves a
// tag is unique below the root.
int CountTag(ui::CBaseWidget* root, int tag)
{
    int count = 0;
    ForEachWidget(root, [&](ui::CBaseWidget* widget) { count += widget->GetTag() == tag ? 1 : 0; });
    return count;
}

class MahjongScreens : public ::testing::Test
{
protected:
    // The placeholder texture is created before any screen loads. The picture test compares
    // against it to spot images that found no texture. Strings, fonts and atlases load here too,
    // before any test calls Load, so the screens' text and pictures can resolve.
    MahjongScreens()
    {
        test::OpenFakeScreen(App(), 1024, 768);
        // Only the listed files and directories are copied from the shipped resources into the
        // test app's root. The screens need the fonts, atlases and strings as well as their own
        // directory.
        test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml"},
                          {"fonts", "atlases", "xml/screens/mahjong"});
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
    }

    ~MahjongScreens() override
    {
        // Destroy only queues each root. The DeletePending call below frees them while m_App, a
        // member, still exists, because members are destroyed after this body.
        for (ui::CBaseWidget* widget : m_Loaded)
        {
            widget->Destroy();
        }
        ui::GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // A window file goes into a window, the scene file into a plain widget, as the game does.
    ui::CBaseWidget* Load(const std::string& file, bool window)
    {
        // Each root is recorded so the destructor frees it. Loading the same file twice gives two
        // separate roots.
        ui::CBaseWidget* root = test::LoadScreenQuietly(file, window);
        m_Loaded.push_back(root);
        return root;
    }

    test::CTestApp m_App;
    // Every root returned by Load, in load order, owned by the fixture until destruction.
    std::vector<ui::CBaseWidget*> m_Loaded;
};

// One expectation: a file under xml/screens/mahjong/, a tag looked up recursively in it, and the
// class the widget must have.
struct STagCase
{
    const char* file;
    int tag;
    EKind kind;
};

TEST_F(MahjongScreens, EveryTagTheGameLooksUp_ExistsWithTheTypeTheCodeCasts)
{
    // The cases are grouped by file so the loop loads each file once. A file that came back later
    // in the list would simply be loaded again as a new root.
    const STagCase cases[] = {
        {"mahjong.xml", 300, CONTAINER},   {"mahjong.xml", 200, IMAGE},
        {"mahjong.xml", 201, IMAGE},       {"mahjong.xml", 206, ANY},
        {"mahjong.xml", 100, BUTTON},      {"mahjong.xml", 101, BUTTON},
        {"mahjong.xml", 102, BUTTON},      {"mahjong.xml", 202, IMAGE},
        {"mahjong.xml", 203, ANY},         {"mahjong.xml", 204, IMAGE},
        {"mahjong.xml", 205, IMAGE},       {"mahjong.xml", 210, IMAGE},
        {"mahjong.xml", 211, IMAGE},       {"mahjong.xml", 301, CONTAINER},
        {"mahjong.xml", 302, CONTAINER},   {"mahjong.xml", 303, CONTAINER},
        {"normal_goals.xml", 100, BUTTON}, {"normal_goals.xml", 400, TEXT},
        {"normal_goals.xml", 401, TEXT},   {"normal_goals.xml", 402, TEXT},
        {"normal_goals.xml", 450, TEXT},   {"relaxed_goals.xml", 100, BUTTON},
        {"relaxed_goals.xml", 450, TEXT},  {"normal_win.xml", 100, BUTTON},
        {"normal_win.xml", 101, BUTTON},   {"normal_win.xml", 102, BUTTON},
        {"normal_win.xml", 400, TEXT},     {"normal_win.xml", 401, TEXT},
        {"normal_win.xml", 402, TEXT},     {"normal_win.xml", 450, TEXT},
        {"normal_win.xml", 1, IMAGE},      {"normal_win.xml", 2, IMAGE},
        {"normal_win.xml", 3, IMAGE},      {"normal_win.xml", 11, IMAGE},
        {"normal_win.xml", 12, IMAGE},     {"normal_win.xml", 13, IMAGE},
        {"relaxed_win.xml", 100, BUTTON},  {"relaxed_win.xml", 101, BUTTON},
        {"relaxed_win.xml", 102, BUTTON},  {"relaxed_win.xml", 450, TEXT},
        {"pause.xml", 100, BUTTON},        {"pause.xml", 101, BUTTON},
        {"pause.xml", 102, BUTTON},        {"pause.xml", 103, BUTTON},
        {"pause.xml", 104, BUTTON},
    };
    // Starts empty, so the first case always loads its file.
    std::string lastFile;
    ui::CBaseWidget* root = nullptr;
    for (const STagCase& c : cases)
    {
        // Compares the characters of the C string with the std::string, not the pointers.
        if (c.file != lastFile)
        {
            lastFile = c.file;
            // Only the scene file is loaded as a plain widget. Every other file is loaded as a
            // window.
            root = Load(std::string("xml/screens/mahjong/") + c.file, lastFile != "mahjong.xml");
        }
        ui::CBaseWidget* widget = root->GetChildByTag(c.tag, true);
        // ASSERT ends the test at the first missing tag, because the next line dereferences the
        // widget.
        ASSERT_NE(widget, nullptr) << c.file << " tag " << c.tag;
        // The mangled class name of the widget that was found is printed, so a failure shows what
        // the file actually holds.
        EXPECT_TRUE(IsKind(widget, c.kind)) << c.file << " tag " << c.tag << " is " << typeid(*widget).name();
    }
}

TEST_F(MahjongScreens, Scene_RootIsElementsAndCarriesTheThreeMedalSettings)
{
    pugi::xml_document document;
    // Parses the shipped file directly with pugixml. The result converts to true only when parsing
    // succeeds.
    ASSERT_TRUE(document.load_string(test::ReadBytes(test::ShippedResources() / SCENE_FILE).c_str()));
    EXPECT_STREQ(document.document_element().name(), "elements");

    CConfig settings;
    // The same file goes through CConfig. Each of the three keys must exist as a string, and its
    // value must name a picture that the loaded atlases can find.
    ASSERT_TRUE(settings.Load(SCENE_FILE));
    for (const char* key : {"steps_counter_gold", "steps_counter_silver", "steps_counter_bronze"})
    {
        std::string path;
        ASSERT_TRUE(settings.GetString(key, &path)) << key;
        EXPECT_NE(App().GetAtlases().Find(path), nullptr) << key << " names " << path;
    }
}

TEST_F(MahjongScreens, Scene_StartStatesAndChildOrderAreWhatTheCodeExpects)
{
    // Loaded as a plain widget, which is how the game loads its scene.
    ui::CBaseWidget* scene = Load(SCENE_FILE, false);
    // The cover is looked up without recursion and fades out from opaque.
    ui::CBaseWidget* cover = scene->GetChildByTag(201, false);
    ASSERT_NE(cover, nullptr);
    // The cover is checked on GetColor for alpha 255, and its size is checked as a lower bound in
    // both directions.
    EXPECT_EQ(cover->GetColor().a, 255);
    EXPECT_GE(cover->GetSize().x, 1366.0f);
    EXPECT_GE(cover->GetSize().y, 768.0f);
    // Faded in by code: visible widgets at alpha 0, white so the fade does not tint them.
    for (int tag : {206, 210, 211})
    {
        ui::CBaseWidget* widget = scene->GetChildByTag(tag, true);
        ASSERT_NE(widget, nullptr) << tag;
        // Alpha is read from GetColor, while the white check reads GetOwnColor's red channel.
        EXPECT_EQ(widget->GetColor().a, 0) << tag;
        EXPECT_EQ(widget->GetOwnColor().r, 255) << tag;
        EXPECT_TRUE(widget->IsVisible()) << tag;
    }
    // Both tags must accept touches. These tags' existence is already checked in the first test.
    for (int tag : {301, 302})
    {
        EXPECT_TRUE(scene->GetChildByTag(tag, true)->IsCatchTouch()) << tag;
    }
    for (int tag : {202, 203, 206})
    {
        // The lookup is non-recursive, so the text widget with tag 1 must be a direct child of
        // each widget.
        EXPECT_NE(dynamic_cast<ui::CTextWidget*>(scene->GetChildByTag(tag, true)->GetChildByTag(1, false)),
                  nullptr)
            << "the text child 1 of " << tag;
    }
    // The tutorial switches these buttons off: they need a disabled look of their own.
    for (int tag : {101, 102})
    {
        auto* button = dynamic_cast<ui::CButtonWidget*>(scene->GetChildByTag(tag, true));
        ASSERT_NE(button, nullptr);
        // Passes when "disabled.png" appears anywhere in the disabled image's texture path.
        EXPECT_NE(button->GetDisabledImage()->GetTexturePath().find("disabled.png"), std::string::npos)
            << tag;
    }

    // Drawing order is child order: HUD before the window layers, the cover last, nobody above layer 0.
    const std::vector<ui::CBaseWidget*>& children = scene->GetChildren();
    // Returns the position among the direct children only. A missing tag yields children.size(),
    // which is larger than any real index. So with 12 children, a HUD tag that is absent gives 12
    // and fails the comparison with 301.
    auto indexOf = [&](int tag)
    {
        const auto found =
            std::find_if(children.begin(), children.end(),
                         [tag](const ui::CBaseWidget* child) { return child->GetTag() == tag; });
        return static_cast<int>(found - children.begin());
    };
    for (int hud : {100, 101, 102, 202, 203, 204, 205, 206, 210, 211})
    {
        EXPECT_LT(indexOf(hud), indexOf(301)) << hud;
        EXPECT_LT(indexOf(hud), indexOf(302)) << hud;
    }
    // The widget tagged 200 must come before the board container (300), and the board before
    // button 100.
    EXPECT_LT(indexOf(200), indexOf(300));
    EXPECT_LT(indexOf(300), indexOf(100));
    // The cover must be the very last direct child.
    EXPECT_EQ(indexOf(201), static_cast<int>(children.size()) - 1);
    for (const ui::CBaseWidget* child : children)
    {
        // Only direct children are checked. Any layer above 0 fails.
        EXPECT_LE(child->GetLayer(), 0) << child->GetTag();
    }
}

TEST_F(MahjongScreens, Scene_HudStaysInTheMarginBesideTheBoard)
{
    ui::CBaseWidget* scene = Load(SCENE_FILE, false);
    scene->SetSizeF(1024.0f, 768.0f, 0.0f);
    // The widget tagged 300 is treated as the board; its size is set explicitly just below.
    ui::CBaseWidget* board = scene->GetChildByTag(300, true);
    // The size the scene gives the container: 16 x 10 cells of 50 x 70.
    board->SetSizeF(800.0f, 700.0f, 0.0f);
    // The transform is updated before the bounds, so the world quads below come from the sizes
    // just set.
    scene->UpdateTransform();
    board->UpdateBounds();
    // World coordinates are centred on the screen. The asserted range of ±512 by ±384 is half of
    // 1024 by 768.
    const auto& boardQuad = board->GetWorldQuad();
    for (const Vector& corner : boardQuad)
    {
        EXPECT_LE(std::abs(corner.x), 512.0f) << "the board leaves the 1024 x 768 screen";
        EXPECT_LE(std::abs(corner.y), 384.0f) << "the board leaves the 1024 x 768 screen";
    }
    for (int tag : {100, 101, 102, 202, 203, 204, 205, 206, 210, 211})
    {
        ui::CBaseWidget* widget = scene->GetChildByTag(tag, true);
        widget->UpdateBounds();
        for (const Vector& corner : widget->GetWorldQuad())
        {
            // Every corner of each HUD widget must lie left of the x of the board's first quad
            // corner. This keeps the HUD in the left margin.
            EXPECT_LT(corner.x, boardQuad[0].x) << tag << " covers the board";
            EXPECT_GE(corner.x, -512.0f) << tag << " is off screen";
            EXPECT_GE(corner.y, -384.0f) << tag << " is off screen";
            EXPECT_LE(corner.y, 384.0f) << tag << " is off screen";
        }
    }
}

TEST_F(MahjongScreens, EveryPicture_IsAnAtlasImageAndEveryTextHasItsFont)
{
    // The same six files as the tag test. Only the scene file is loaded as a plain widget.
    for (const char* file : {"mahjong.xml", "normal_goals.xml", "relaxed_goals.xml", "normal_win.xml",
                             "relaxed_win.xml", "pause.xml"})
    {
        ui::CBaseWidget* root =
            Load(std::string("xml/screens/mahjong/") + file, std::string(file) != "mahjong.xml");
        ForEachWidget(root,
                      [&](ui::CBaseWidget* widget)
                      {
                          if (auto* image = dynamic_cast<ui::CImageWidget*>(widget))
                          {
                              // The background is set by code and the cover is a plain colour; glyphs
                              // and nine-slice pieces carry their page's path.
                              const std::string& path = image->GetTexturePath();
                              // rfind with a position of 0 acts as a starts-with test. Only paths
                              // beginning with "images/" must come from an atlas.
                              if (path.rfind("images/", 0) == 0)
                              {
                                  EXPECT_TRUE(image->IsAtlas()) << file << ": " << path;
                              }
                              // Every image, whether from an atlas or not, must have found a
                              // texture other than the placeholder. The message gives the parent's
                              // tag, or -1 when the image has no parent.
                              EXPECT_NE(image->GetTextureResource(), CTextureResource::GetPlaceholder())
                                  << file << ": a missing picture in tag " << image->GetTag() << " under "
                                  << (image->GetParent() != nullptr ? image->GetParent()->GetTag() : -1);
                          }
                          if (auto* text = dynamic_cast<ui::CTextWidget*>(widget))
                          {
                              // A text widget with an empty font name fails the check, whatever
                              // its text is.
                              EXPECT_FALSE(text->GetFontName().empty()) << file << " tag " << text->GetTag();
                          }
                      });
    }
}

// A window file and the text tags in it whose template must hold placeholders.
struct SWindowCase
{
    const char* file;
    // Tags whose template holds "%s" (and "%v" for the titles 450).
    std::vector<int> templates;
};

TEST_F(MahjongScreens, Windows_AreModalKeepEscAndCarryTheirPlaceholders)
{
    // The pause window is still checked for being modal and closable by Esc, but it has no
    // templates.
    const SWindowCase cases[] = {
        {"normal_goals.xml", {400, 401, 402, 450}},
        {"relaxed_goals.xml", {450}},
        {"normal_win.xml", {400, 450}},
        {"relaxed_win.xml", {450}},
        {"pause.xml", {}},
    };
    for (const SWindowCase& c : cases)
    {
        auto* window =
            static_cast<ui::CWindowWidget*>(Load(std::string("xml/screens/mahjong/") + c.file, true));
        EXPECT_TRUE(window->IsModal()) << c.file;
        // The result windows turn Esc off in code; the pause window relies on the file leaving it on.
        EXPECT_TRUE(window->IsClosedByEsc()) << c.file;
        for (int tag : c.templates)
        {
            auto* text = dynamic_cast<ui::CTextWidget*>(window->GetChildByTag(tag, true));
            ASSERT_NE(text, nullptr) << c.file << " " << tag;
            // Searches the raw template with GetText, not the text as shown, for the wide string
            // L"%s".
            EXPECT_NE(text->GetText().find(L"%s"), std::wstring::npos) << c.file << " " << tag;
            if (tag == 450)
            {
                EXPECT_NE(text->GetText().find(L"%v"), std::wstring::npos) << c.file;
            }
        }
    }
    // The stars are looked up in the whole subtree: a second widget with their tag would steal the lookup.
    ui::CBaseWidget* win = Load("xml/screens/mahjong/normal_win.xml", true);
    for (int tag : {1, 2, 3, 11, 12, 13})
    {
        EXPECT_EQ(CountTag(win, tag), 1) << tag;
    }
}

// ---- Drawn in a real offscreen window

TEST(MahjongScreensOnScreen, HudAndResultWindowDrawTheirPicturesWhereTheyStand)
{
    // The window matches the design size, which gives one pixel per design unit.
    constexpr int W = 1024;
    constexpr int H = 768;
    // Builds its own test app instead of using the fixture, because this test opens a real window
    // and runs the game's init.
    test::CTestApp testApp;
    CGameApplication& app = testApp.App();
    test::CopyShipped(testApp, {"xml/fonts.xml", "xml/strings.xml"},
                      {"fonts", "atlases", "xml/screens/mahjong"});
    testApp.WriteResource("xml/sounds.xml", "<sounds/>");
    // start_scene names the scene registered below under the same name, so OnGameInit builds that
    // scene.
    testApp.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="mahjong_screen_test"/>
  <element id="locale" type="string" value="en"/>
</elements>)");
    app.GetConfig().Load("xml/config.xml");
    // The test keeps a raw pointer to the clock after handing ownership to the application.
    // frame() advances it by 20.0 per frame.
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* now = clock.get();
    app.SetTimeManager(std::move(clock));
    // ASSERT stops the test when no real window can be opened.
    ASSERT_TRUE(test::OpenRealWindow(app, W, H));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    app.GetAtlases().LoadAll("atlases");

    // Four bytes per pixel. pixelAt reads bytes 0 to 2 as red, green and blue.
    std::vector<uint8_t> pixels(static_cast<size_t>(W * H * 4));
    SetGameCallbacks(app);
    // Every draw flushes the renderer and reads the whole window back. After a frame, pixels holds
    // that frame.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, W, H, pixels.data());
        });
    ui::CBaseWidget* scene = nullptr;
    // The factory fills the captured scene pointer when OnGameInit creates the start scene. The
    // ASSERT below proves it ran.
    managers::GetScenesManager()->RegisterScene("mahjong_screen_test",
                                                [&scene]()
                                                {
                                                    scene = ui::CreateBaseWidget();
                                                    scene->LoadFromFile(SCENE_FILE);
                                                    return scene;
                                                });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    // A plain backdrop instead of a pack picture, and the cover and tutorial shown as the game would.
    auto* background = dynamic_cast<ui::CImageWidget*>(scene->GetChildByTag(200, true));
    ASSERT_NE(background, nullptr);
    // The first argument is the alpha, as in pixelAt, so the backdrop is red 40, green 70, blue
    // 60. That red of 40 is what the check of below 80 on the sampled backdrop relies on.
    background->SetColor(Color(255, 40, 70, 60), false);
    // Found without recursion, like the cover in the start-state test.
    scene->GetChildByTag(201, false)->SetVisible(false);
    for (int tag : {206, 210, 211})
    {
        // Full opacity replaces the fade-in these widgets would otherwise wait for.
        scene->GetChildByTag(tag, true)->SetOpacity(255.0f);
    }
    // One game frame: advance the fake clock, update, draw and read back.
    auto frame = [&]()
    {
        now->now += 20.0;
        app.Update();
        app.Draw();
    };
    frame();
    frame();
    auto pixelAt = [&](const Vector& design)
    {
        // The pixel the design point lies in (a 1024 x 768 window: one pixel a unit).
        const int x = std::clamp(static_cast<int>(std::floor(design.x)) + W / 2, 0, W - 1);
        const int y = std::clamp(static_cast<int>(std::floor(design.y)) + H / 2, 0, H - 1);
        // Row-major offset: (y·W + x)·4 bytes.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
        return Color(255, p[0], p[1], p[2]);
    };
    // A point to the right of the HUD, expected to show only the backdrop.
    const Color backdrop = pixelAt(Vector(200.0f, 0.0f, 0.0f));
    EXPECT_LT(backdrop.r, 80);
    // Each picture differs from the backdrop around its own centre (a pixel of it may be an outline's).
    for (int tag : {100, 101, 102, 202, 203, 206, 210})
    {
        ui::CBaseWidget* widget = scene->GetChildByTag(tag, true);
        widget->UpdateBounds();
        // The mean of the four world corners. The loop adds a quarter of each.
        Vector centre;
        for (const Vector& corner : widget->GetWorldQuad())
        {
            centre = centre + Vector(corner.x / 4.0f, corner.y / 4.0f, 0.0f);
        }
        int difference = 0;
        // Takes the largest summed RGB difference over the 3×3 pixels around the centre. For
        // example, a pixel (200,180,100) against the backdrop (40,70,60) gives 160 + 110 + 40 =
        // 310, which is above 60.
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const Color seen =
                    pixelAt(centre + Vector(static_cast<float>(dx), static_cast<float>(dy), 0.0f));
                difference =
                    std::max(difference, std::abs(seen.r - backdrop.r) + std::abs(seen.g - backdrop.g) +
                                             std::abs(seen.b - backdrop.b));
            }
        }
        EXPECT_GT(difference, 60) << tag;
    }
    test::SaveScreenshotIfAsked("mahjong_hud.png", pixels.data(), W, H);

    // The window is built directly, marked non-persistent, and added under the widget tagged 301.
    // Twenty frames then run before sampling.
    auto* win = ui::CreateWindowWidget();
    win->LoadFromFile("xml/screens/mahjong/normal_win.xml");
    win->SetPersistent(false);
    scene->GetChildByTag(301, true)->AddChild(win);
    win->Show();
    for (int i = 0; i < 20; ++i)
    {
        frame();
    }
    // The window's frame is light paper; the lit star above the lines is gold.
    const Color paper = pixelAt(Vector(0.0f, 110.0f, 0.0f));
    EXPECT_GT(paper.r, 200);
    EXPECT_GT(paper.g, 200);
    const Color star = pixelAt(Vector(0.0f, -105.0f, 0.0f));
    EXPECT_GT(star.r, 180);
    EXPECT_LT(star.b, 150);
    test::SaveScreenshotIfAsked("mahjong_win.png", pixels.data(), W, H);
    // Keeps the window open only when the helper is asked to. Otherwise the test just ends.
    test::KeepWindowUntilExit(app);
}

} // namespace
