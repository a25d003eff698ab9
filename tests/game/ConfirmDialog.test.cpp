// The shared message dialog on the shipped screen file, fonts, strings and art: its two modes, its callbacks
// and their order, and the dialog drawn over a scene in a real offscreen window, clicked through the
// application's own pointer callbacks.
#include "shell/ConfirmWindow.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PngWrite.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "ResourceManager.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// Seconds passed to each update in Run; Run(0.3f) makes 15 such steps.
constexpr float FRAME = 0.02f;
constexpr int ESC = 27;
// PixelAt and PointerAt add half of these to a design point, so design (0, 0) is the window's
// centre.
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;

std::string ReadFile(const std::filesystem::path& path)
{
    // Read in binary so the shipped bytes reach the test resources unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The committed files the dialog needs, as the game reads them.
void CopyShippedResources(test::CTestApp& app)
{
    // Read from the source tree, so the tests use the same files the game ships.
    const std::filesystem::path resources = std::filesystem::path(ZEL_SOURCE_DIR) / "Resources";
    for (const char* file : {"xml/fonts.xml", "xml/strings.xml", "xml/screens/common/dialog.xml"})
    {
        app.WriteResource(file, ReadFile(resources / file));
    }
    // Every file in these folders is copied under the same relative name, so the font and atlas
    // lists find them.
    for (const char* folder : {"fonts", "atlases"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(resources / folder))
        {
            app.WriteResource(std::string(folder) + "/" + entry.path().filename().string(),
                              ReadFile(entry.path()));
        }
    }
    // The start scene names the one the on-screen test registers as "dialog_test"; the locale
    // picks the English strings.
    app.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="dialog_test"/>
  <element id="locale" type="string" value="en"/>
</elements>)");
    // Loaded at once, so the config is in place before the application reads it.
    app.App().GetConfig().Load("xml/config.xml");
}

void LoadShippedResources(CGameApplication& app)
{
    // Needs the resources copied first: every step here reads a path CopyShippedResources wrote.
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    app.GetAtlases().LoadAll("atlases");
}

// The window is a process-wide singleton: each test makes its own and deletes it, so none outlives the
// application whose fonts and textures it holds.
void DeleteConfirmWindow()
{
    if (g_ConfirmWindow == nullptr)
    {
        return;
    }
    // Order matters: persistence is cleared, the widget is taken off its parent, destroyed, and
    // the registry's pending deletions run before the global pointer is cleared.
    g_ConfirmWindow->SetPersistent(false);
    if (ui::CBaseWidget* parent = g_ConfirmWindow->GetParent())
    {
        parent->RemoveChild(g_ConfirmWindow);
    }
    g_ConfirmWindow->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
    // Cleared so the next GetConfirmWindow call cannot hand back the widget just destroyed.
    g_ConfirmWindow = nullptr;
}

using ZEL::test::CentreOf;

// How many times each callback ran; the tests compare these counts after each close.
struct SCalls
{
    int confirm = 0;
    int cancel = 0;
};

// ---- Modes and callbacks, drawn on a recording device

class ConfirmDialog : public ::testing::Test
{
protected:
    ConfirmDialog()
    {
        // A fake window with a 1024 by 768 drawable, fitted as the design screen, and a recording
        // device give the render something to draw on without a display.
        auto window = std::make_unique<test::CFakeWindow>();
        window->drawable = {WINDOW_W, WINDOW_H};
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(static_cast<float>(WINDOW_W), static_cast<float>(WINDOW_H), 0.0f);
        App().GetEnvironment().FitScreen(size);
        App().GetRender().SetDevice(std::make_unique<test::CRecordingDevice>());
        {
            // Console output from creating the render is captured for this block only.
            test::CConsoleCapture quiet;
            EXPECT_TRUE(App().GetRender().Create());
        }
        CopyShippedResources(m_App);
        LoadShippedResources(App());
        // Clears any dialog an earlier test left, so the one fetched below is built from this
        // test's resources.
        DeleteConfirmWindow();

        m_Host = ui::CreateBaseWidget();
        // Catches touch and covers the whole window, so every pointer walk in the tests reaches
        // the dialog through it.
        m_Host->SetCatchTouch(true);
        m_Host->SetSizeF(static_cast<float>(WINDOW_W), static_cast<float>(WINDOW_H), 0.0f);
        m_Dialog = GetConfirmWindow();
    }

    ~ConfirmDialog() override
    {
        // The dialog goes first because it may still be a child of the host destroyed next.
        DeleteConfirmWindow();
        m_Host->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // The calling order of every caller.
    void Open(int mode, SCalls& calls)
    {
        CConfirmWindow* dialog = GetConfirmWindow();
        dialog->Setup(
            mode, [&calls] { ++calls.confirm; }, [&calls] { ++calls.cancel; });
        dialog->SetTexts("dialog_exit_title", "dialog_exit_text");
        m_Host->AddChild(dialog);
        dialog->Show();
        // Enough frames for the dialog to be fully shown before a test clicks or presses Esc.
        Run(0.3f);
    }

    void Run(float seconds)
    {
        // The 1e-4 margin keeps float rounding of 15 additions of 0.02 from adding a 16th step.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            m_Host->Update(FRAME);
            // Pending work runs after each update, as in the application's frame.
            m_Host->ProcessPending();
        }
    }

    ui::CButtonWidget* Button(int tag) const
    {
        // Null when no child has the tag or the child is not a button, as with the image tagged
        // 100 in the broken screen test.
        return dynamic_cast<ui::CButtonWidget*>(m_Dialog->GetChildByTag(tag, true));
    }

    // Down and up over the widget, through the host's pointer walks.
    void ClickOn(ui::CBaseWidget* widget)
    {
        const Vector at = CentreOf(widget);
        // The pointer moves there first, then goes down and up at the same point.
        m_Host->OnMouseMove(at);
        m_Host->OnMouseDown(at, 0);
        m_Host->OnMouseUp(at, 0);
    }

    // Clicks the button, or presses Esc for tag -1, and lets the hide animation end.
    void Close(int tag)
    {
        if (tag == CConfirmWindow::NO_BUTTON)
        {
            // Esc is sent as a key up only.
            m_Host->OnKeyUp(ESC);
        }
        else
        {
            ClickOn(Button(tag));
        }
        Run(0.3f);
    }

    // Declared first, so the application exists while the constructor body runs and is still alive
    // when the destructor destroys the widgets.
    test::CTestApp m_App;
    ui::CBaseWidget* m_Host = nullptr;
    // The singleton as fetched at construction; a test that rebuilds the dialog stores the new one
    // here.
    CConfirmWindow* m_Dialog = nullptr;
};

TEST_F(ConfirmDialog, Create_LoadsTheShippedScreenWithEveryWidgetTheDialogNeeds)
{
    ASSERT_NE(m_Dialog, nullptr);
    EXPECT_EQ(GetConfirmWindow(), m_Dialog);
    EXPECT_TRUE(m_Dialog->IsPersistent());
    EXPECT_TRUE(m_Dialog->IsModal());
    EXPECT_FALSE(m_Dialog->IsOpen());
    // 100, 101 and 102 are the OK, yes and no buttons, as the close cases use them; a width above
    // zero shows the layout was applied.
    for (int tag : {100, 101, 102})
    {
        ASSERT_NE(Button(tag), nullptr) << tag;
        EXPECT_GT(Button(tag)->GetSize().x, 0.0f) << tag;
    }
    // 400 is the title and 401 the body text.
    for (int tag : {400, 401})
    {
        EXPECT_NE(dynamic_cast<ui::CTextWidget*>(m_Dialog->GetChildByTag(tag, true)), nullptr) << tag;
    }
}

struct SCloseCase
{
    const char* name;
    int mode;
    // The button clicked, or -1 for Esc.
    int close;
    int confirm;
    int cancel;
};

TEST_F(ConfirmDialog, Close_RunsTheCallbackOfTheWayItWasClosedThenDetaches)
{
    // Mode 0 shows OK, 1 yes and no, 2 no buttons; for example "no cancels" opens mode 1, clicks
    // 102 and expects cancel 1, confirm 0.
    const SCloseCase cases[] = {
        {"OK confirms", 0, 100, 1, 0},          {"Esc on OK cancels", 0, -1, 0, 1},
        {"yes confirms", 1, 101, 1, 0},         {"no cancels", 1, 102, 0, 1},
        {"Esc on yes/no cancels", 1, -1, 0, 1}, {"no buttons, Esc cancels", 2, -1, 0, 1},
    };
    // One dialog serves every case, so each close must leave it ready for the next Open.
    for (const SCloseCase& c : cases)
    {
        SCalls calls;
        Open(c.mode, calls);
        ASSERT_TRUE(m_Dialog->IsOpen()) << c.name;
        Close(c.close);
        EXPECT_EQ(calls.confirm, c.confirm) << c.name;
        EXPECT_EQ(calls.cancel, c.cancel) << c.name;
        EXPECT_FALSE(m_Dialog->IsOpen()) << c.name;
        EXPECT_EQ(m_Dialog->GetParent(), nullptr) << c.name;
        // The pressed button is back to -1 after the close, so it cannot leak into the next case.
        EXPECT_EQ(m_Dialog->GetPressedButtonId(), -1) << c.name;
    }
}

TEST_F(ConfirmDialog, Setup_ShowsOnlyTheButtonsOfItsModeAndTheirLabels)
{
    struct SModeCase
    {
        int mode;
        bool ok, yes, no;
    };
    // Mode -5 is outside 0 to 2 and is expected to show no buttons, like mode 2.
    for (const SModeCase& c : {SModeCase{0, true, false, false}, SModeCase{1, false, true, true},
                               SModeCase{2, false, false, false}, SModeCase{-5, false, false, false}})
    {
        // Null callbacks are accepted by Setup.
        m_Dialog->Setup(c.mode, nullptr, nullptr);
        const bool expected[] = {c.ok, c.yes, c.no};
        // Button 100 + i goes with label 300 + i, so OK is 100 and 300, yes 101 and 301, no 102
        // and 302.
        for (int i = 0; i < 3; ++i)
        {
            ui::CButtonWidget* button = Button(100 + i);
            EXPECT_EQ(button->IsVisible(), expected[i]) << "mode " << c.mode << " button " << 100 + i;
            // A hidden button is also shown disabled, and a shown one enabled.
            EXPECT_EQ(button->IsShowingDisabled(), !expected[i])
                << "mode " << c.mode << " button " << 100 + i;
            ui::CBaseWidget* label = m_Dialog->GetChildByTag(300 + i, true);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->IsVisible(), expected[i]) << "mode " << c.mode << " label " << 300 + i;
        }
    }
}

// Hidden buttons take no clicks: with a mode that shows none, a click where they are leaves it open.
TEST_F(ConfirmDialog, HiddenButtons_TakeNoClicks)
{
    SCalls calls;
    Open(0, calls);
    // Mode 0 hides yes and no, but their centres are still found, so the clicks land where they
    // would be.
    ClickOn(Button(101));
    ClickOn(Button(102));
    // Time for a hide to run had a click closed it.
    Run(0.3f);
    EXPECT_TRUE(m_Dialog->IsOpen());
    EXPECT_EQ(calls.confirm + calls.cancel, 0);
}

TEST_F(ConfirmDialog, ShowAgainWithoutSetup_FindsTheConfirmCallbackEmptyAndTheCancelKept)
{
    SCalls calls;
    Open(0, calls);
    Close(100);
    ASSERT_EQ(calls.confirm, 1);

    // Shown again without a Setup call.
    m_Host->AddChild(m_Dialog);
    m_Dialog->Show();
    Run(0.3f);
    Close(100);
    // OK does not run the first confirm callback a second time.
    EXPECT_EQ(calls.confirm, 1);
    EXPECT_EQ(calls.cancel, 0);

    m_Host->AddChild(m_Dialog);
    m_Dialog->Show();
    Run(0.3f);
    Close(-1);
    // Esc still runs the cancel callback from the first Setup.
    EXPECT_EQ(calls.cancel, 1);
}

// A callback that opens the dialog again (a chained message) keeps the new message open with its own
// callbacks: the dialog resets and detaches before it runs the callback.
TEST_F(ConfirmDialog, CallbackThatReopensTheDialog_LeavesTheNewMessageOpen)
{
    SCalls second;
    int first = 0;
    m_Dialog->Setup(
        0,
        [&]
        {
            ++first;
            m_Dialog->Setup(
                1, [&second] { ++second.confirm; }, [&second] { ++second.cancel; });
            m_Dialog->SetRawTexts(L"Second", L"The chained message");
            m_Host->AddChild(m_Dialog);
            m_Dialog->Show();
        },
        nullptr);
    m_Dialog->SetTexts("dialog_exit_title", "dialog_exit_text");
    m_Host->AddChild(m_Dialog);
    m_Dialog->Show();
    Run(0.3f);
    // OK runs the first callback, which sets up mode 1 with new texts and shows the dialog again
    // from inside the close.
    Close(100);
    ASSERT_EQ(first, 1);
    // The new show runs to its end here.
    Run(0.3f);
    EXPECT_TRUE(m_Dialog->IsOpen());
    EXPECT_EQ(m_Dialog->GetParent(), m_Host);
    // Full alpha means the new show ended and no fade from the earlier close is left on it.
    EXPECT_EQ(m_Dialog->GetColor().a, 255);
    auto* title = dynamic_cast<ui::CTextWidget*>(m_Dialog->GetChildByTag(400, true));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetShownText(), L"Second");

    Close(101);
    EXPECT_EQ(second.confirm, 1);
    // The first callback ran once only: the second Setup replaced it.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(m_Dialog->GetParent(), nullptr);
}

TEST_F(ConfirmDialog, SetupTwiceBeforeClosing_LeavesOneDialogWithTheLastTextsAndCallbacks)
{
    SCalls earlier;
    Open(0, earlier);
    SCalls later;
    // Setup again while the first message is still open.
    m_Dialog->Setup(
        1, [&later] { ++later.confirm; }, [&later] { ++later.cancel; });
    m_Dialog->SetRawTexts(L"Last title", L"Last text");
    m_Host->AddChild(m_Dialog);
    m_Dialog->Show();
    Run(0.3f);
    int dialogs = 0;
    // Adding it again must not leave it on the host twice.
    for (ui::CBaseWidget* child : m_Host->GetChildren())
    {
        dialogs += child == m_Dialog ? 1 : 0;
    }
    EXPECT_EQ(dialogs, 1);
    auto* text = dynamic_cast<ui::CTextWidget*>(m_Dialog->GetChildByTag(401, true));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetShownText(), L"Last text");

    Close(102);
    EXPECT_EQ(later.cancel, 1);
    // The callbacks of the first Setup never run.
    EXPECT_EQ(earlier.confirm + earlier.cancel, 0);
}

TEST_F(ConfirmDialog, SetTexts_TakeTheStringsTableAndSetRawTextsShowTheTextAsItIs)
{
    // A key missing from the strings table shows as "default_text".
    m_Dialog->SetTexts("dialog_exit_title", "no_such_key_anywhere");
    auto* title = dynamic_cast<ui::CTextWidget*>(m_Dialog->GetChildByTag(400, true));
    auto* text = dynamic_cast<ui::CTextWidget*>(m_Dialog->GetChildByTag(401, true));
    ASSERT_TRUE(title != nullptr && text != nullptr);
    EXPECT_EQ(title->GetShownText(), App().GetLocalization().GetText("dialog_exit_title"));
    EXPECT_NE(title->GetShownText(), L"default_text");
    EXPECT_EQ(text->GetShownText(), L"default_text");

    // Raw texts are not looked up, even with a leading "#", and quotes and non-ASCII letters stay
    // as given.
    m_Dialog->SetRawTexts(L"#dialog_exit_title", L"Player \"Анна\"");
    EXPECT_EQ(title->GetShownText(), L"#dialog_exit_title");
    EXPECT_EQ(text->GetShownText(), L"Player \"Анна\"");
}

// A screen file without the dialog's widgets is reported, and the dialog still opens and closes.
TEST_F(ConfirmDialog, ScreenWithoutItsWidgets_IsReportedAndDoesNotCrash)
{
    DeleteConfirmWindow();
    // A screen with only an image tagged 100: no buttons, labels or text widgets.
    m_App.WriteResource("xml/screens/common/dialog.xml",
                        R"(<dialog is_modal="1"><object type="image" tag="100"/></dialog>)");
    App().GetResourceManager().ReleaseUnused();
    test::CConsoleCapture console;
    // Built again from the rewritten file, with the console captured to catch what is reported.
    m_Dialog = GetConfirmWindow();
    EXPECT_TRUE(console.Contains("no button with tag 100"));
    EXPECT_TRUE(console.Contains("no text with tag 401"));

    SCalls calls;
    // Open and Esc still work with the widgets missing, and the cancel callback still runs.
    Open(1, calls);
    m_Dialog->SetRawTexts(L"title", L"text");
    Close(-1);
    EXPECT_EQ(calls.cancel, 1);
}

// ---- The dialog over a scene in a real window

class ConfirmDialogOnScreen : public ::testing::Test
{
protected:
    void Frame(double milliseconds)
    {
        // The fake clock moves on, then one update and one draw; the draw callback refreshes
        // m_Pixels.
        m_Clock->now += milliseconds;
        App().Update();
        App().Draw();
    }

    struct SPixel
    {
        int r, g, b;
    };
    SPixel PixelAt(const Vector& design) const
    {
        const int x = static_cast<int>(design.x) + WINDOW_W / 2;
        const int y = static_cast<int>(design.y) + WINDOW_H / 2;
        // Four bytes a pixel, rows of 1024; for the corner (-480, 340), x is 32 and y is 724.
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * WINDOW_W + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    void PointerAt(const Vector& design)
    {
        // Mapped from design to window pixels the same way PixelAt maps them.
        App().GetInputState().SetMousePosition(design.x + WINDOW_W / 2.0f, design.y + WINDOW_H / 2.0f, true);
        App().OnMouseMove();
    }

    void ClickAt(const Vector& design)
    {
        PointerAt(design);
        // Down and up follow at once at the same point.
        App().OnMouseDown(0);
        App().OnMouseUp(0);
    }

    CGameApplication& App() { return m_App.App(); }

    test::CTestApp m_App;
    // Points at the clock the application owns after SetTimeManager.
    test::CFakeClock* m_Clock = nullptr;
    // One RGBA frame of the window: 1024 × 768 × 4 = 3,145,728 bytes.
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

// A plain opaque PNG of one colour (0xRRGGBB).
std::string SolidPng(int w, int h, uint32_t rgb)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        // For 0x40A0E0: red 0x40 (64), green 0xA0 (160), blue 0xE0 (224).
        rgba[i] = static_cast<uint8_t>(rgb >> 16);
        rgba[i + 1] = static_cast<uint8_t>(rgb >> 8);
        rgba[i + 2] = static_cast<uint8_t>(rgb);
        rgba[i + 3] = 255;
    }
    return test::EncodePng(w, h, 4, rgba.data());
}

TEST_F(ConfirmDialogOnScreen, OpensOverASceneAndAnswersClicksOnItsButtons)
{
    CGameApplication& app = App();
    CopyShippedResources(m_App);
    m_App.WriteResource("xml/sounds.xml", "<sounds/>");
    // The scene's blue 224 is what the corner check later reads above 180.
    m_App.WriteResource("images/scene.png", SolidPng(64, 64, 0x40A0E0));
    m_App.WriteResource("xml/screens/dialog_test.xml", R"(<scene touch="1">
  <object type="image" name="background" texture="images/scene.png" scale="24"/>
  <object type="text" font="title" text="#dialog_exit_title" anchor="HS_MU" hot_spot="HS_MU" y="30"/>
</scene>)");
    auto clock = std::make_unique<test::CFakeClock>();
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    // The render exists before the shipped fonts, strings and atlases are loaded.
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    LoadShippedResources(app);
    DeleteConfirmWindow();

    SetGameCallbacks(app);
    // Each draw runs the game's draw, flushes and reads the whole window back, so PixelAt sees the
    // last frame.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });

    ui::CBaseWidget* scene = nullptr;
    // Registered under the name the config gives as the start scene, so OnGameInit builds it and
    // sets the pointer.
    managers::GetScenesManager()->RegisterScene("dialog_test",
                                                [&scene]()
                                                {
                                                    scene = ui::CreateBaseWidget();
                                                    scene->LoadFromFile("xml/screens/dialog_test.xml");
                                                    return scene;
                                                });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    // Two frames so the scene has been drawn and read back.
    Frame(20.0);
    Frame(20.0);
    const Vector corner(-480.0f, 340.0f, 0.0f);
    const SPixel before = PixelAt(corner);
    EXPECT_GT(before.b, 180);

    SCalls calls;
    CConfirmWindow* dialog = GetConfirmWindow();
    dialog->Setup(
        CConfirmWindow::MODE_YES_NO, [&calls] { ++calls.confirm; }, [&calls] { ++calls.cancel; });
    dialog->SetTexts("dialog_exit_title", "dialog_exit_text");
    scene->AddChild(dialog);
    dialog->Show();
    // 20 frames of 20 ms, 400 ms, for the show to end.
    for (int i = 0; i < 20; ++i)
    {
        Frame(20.0);
    }
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetColor().a, 255);
    // Saved only when the run asks for screenshots.
    test::SaveScreenshotIfAsked("confirm_dialog.png", m_Pixels.data(), WINDOW_W, WINDOW_H);

    // The scene beneath is darkened to about half; the frame is light, the buttons drawn on it.
    const SPixel darkened = PixelAt(corner);
    // With a blue of 224 before, the darkened corner must be within 12 of 112.
    EXPECT_NEAR(darkened.b, before.b / 2, 12);
    const SPixel frame = PixelAt(Vector(0.0f, 40.0f, 0.0f));
    EXPECT_GT(frame.r, 200);
    EXPECT_GT(frame.g, 200);
    auto* yes = dynamic_cast<ui::CButtonWidget*>(dialog->GetChildByTag(101, true));
    auto* no = dynamic_cast<ui::CButtonWidget*>(dialog->GetChildByTag(102, true));
    ASSERT_TRUE(yes != nullptr && no != nullptr);
    const Vector yesAt = CentreOf(yes);
    const Vector noAt = CentreOf(no);
    // Just below the label, on the button's face.
    const SPixel yesPixel = PixelAt(Vector(yesAt.x - 50.0f, yesAt.y + 14.0f, 0.0f));
    EXPECT_LT(yesPixel.r + yesPixel.g + yesPixel.b, 3 * 200) << "the yes button's face";

    // A click on the scene beside the dialog is swallowed by the modal dialog.
    ClickAt(corner);
    for (int i = 0; i < 15; ++i)
    {
        Frame(20.0);
    }
    EXPECT_TRUE(dialog->IsOpen());

    ClickAt(yesAt);
    // Closed at once by the click, though the callback runs later.
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(calls.confirm, 0) << "the callback waits for the hide animation";
    // 15 frames of 20 ms, 300 ms, for the hide to end.
    for (int i = 0; i < 15; ++i)
    {
        Frame(20.0);
    }
    EXPECT_EQ(calls.confirm, 1);
    EXPECT_EQ(calls.cancel, 0);
    EXPECT_EQ(dialog->GetParent(), nullptr);
    const SPixel after = PixelAt(corner);
    EXPECT_NEAR(after.b, before.b, 4) << "the darkening went with the dialog";

    // Again with the no button.
    dialog->Setup(
        CConfirmWindow::MODE_YES_NO, [&calls] { ++calls.confirm; }, [&calls] { ++calls.cancel; });
    scene->AddChild(dialog);
    dialog->Show();
    for (int i = 0; i < 15; ++i)
    {
        Frame(20.0);
    }
    ClickAt(noAt);
    for (int i = 0; i < 15; ++i)
    {
        Frame(20.0);
    }
    EXPECT_EQ(calls.cancel, 1);
    EXPECT_EQ(calls.confirm, 1);

    // Deleted before the window is kept, so the dialog does not outlive the application.
    DeleteConfirmWindow();
    test::KeepWindowUntilExit(app);
}

} // namespace
