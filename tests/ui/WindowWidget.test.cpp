/*
 * Tests the window widget: its hidden starting state, the timed show and hide animations and their
 * hooks, how an open modal window blocks earlier siblings in the input and update walks, Esc
 * handling, its screen-file attributes, the darkening quad and its sounds. The fixture installs a
 * fake platform window and a recording render device before creating the renderer, so a test can
 * read back the quads a frame drew. Widgets passed through Own are destroyed in the fixture's
 * destructor and then freed through the widget registry. Run advances time in fixed frames, each
 * an Update followed by ProcessPending, which is what drives the animations to their end hooks.
 */
#include "ui/WindowWidget.h"

#include "AppEnvironment.h"
#include "FakeWindow.h"
#include "OggTone.h"
#include "OperatingSystem.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "helpers/ActionQueue.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;
using namespace ZEL::fulcrum::ui;
using test::CRecordingDevice;

namespace
{

// Seconds per simulated frame; Run(window, 0.1f) steps five of them.
constexpr float FRAME = 0.02f;
// The ASCII escape code, which the windows treat as the close key.
constexpr int ESC = 27;

// Counts its hooks; the callbacks let a test act inside them.
class CCountingWindow : public CWindowWidget
{
public:
    // OnShow counts when Show starts; OnShown counts only once the show animation has finished.
    void OnShow() override { ++shows; }
    void OnShown() override
    {
        // Counted before the callback runs, so a callback that reopens or closes the window
        // already sees this call included.
        ++shown;
        if (onShown)
        {
            onShown();
        }
    }
    void OnHide() override { ++hides; }
    void OnHidden() override
    {
        ++hidden;
        if (onHidden)
        {
            onHidden();
        }
    }

    int shows = 0;
    int shown = 0;
    int hides = 0;
    int hidden = 0;
    // Optional; an empty function is skipped, so tests that don't set it only get the counts.
    std::function<void()> onShown;
    std::function<void()> onHidden;
};

// A touchable square at the origin that logs the clicks, keys and updates it receives.
class CProbe : public CBaseWidget
{
public:
    void Init() override
    {
        // Without touch catching, the click at the origin would pass the probe by and never reach
        // its input handler.
        SetCatchTouch(true);
        // A 200 by 200 square, so the Click helper at the origin always lands on it.
        SetSizeF(200.0f, 200.0f, 0.0f);
        SetInputHandler(
            [this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData)
            {
                if (type == WE_CLICK)
                {
                    ++clicks;
                }
                if (type == WE_KEY_DOWN || type == WE_KEY_UP)
                {
                    // Key downs and key ups both count here, so a single OnKeyDown or OnKeyUp
                    // gives exactly one.
                    ++keys;
                    // A test sets RC_STOP here to make the probe keep the key from the widgets
                    // walked after it.
                    return keyAnswer;
                }
                return RC_CONTINUE;
            });
    }
    ReturnCodes Update(float seconds) override
    {
        ++updates;
        // Counted before delegating, so the count shows whether the update walk reached the probe
        // at all.
        return CBaseWidget::Update(seconds);
    }

    int clicks = 0;
    int keys = 0;
    int updates = 0;
    ReturnCodes keyAnswer = RC_CONTINUE;
};

class WindowWidgetTest : public ::testing::Test
{
protected:
    WindowWidgetTest()
    {
        // The drawable size must be set before the window is handed over, since Fit below refits
        // the environment to it.
        auto window = std::make_unique<test::CFakeWindow>();
        window->drawable = {1024, 768};
        m_Window = window.get();
        App().GetOS().SetPlatformWindow(std::move(window));
        Fit(1024, 768);
        auto device = std::make_unique<CRecordingDevice>();
        m_Device = device.get();
        App().GetRender().SetDevice(std::move(device));
        // The capture lives only for this constructor's scope, so it covers the renderer's Create
        // alone.
        test::CConsoleCapture quiet;
        EXPECT_TRUE(App().GetRender().Create());
    }

    ~WindowWidgetTest() override
    {
        // Children added to an owned parent are not listed in m_Owned; only the widgets the test
        // created directly or through Own are destroyed here.
        for (CBaseWidget* widget : m_Owned)
        {
            widget->Destroy();
        }
        // Runs in the destructor body, so the widgets are freed while m_App, a member destroyed
        // only after this body, still exists.
        GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // Changes both the fake window and the environment's screen fit, so the two stay in step when
    // a test switches to another resolution.
    void Fit(int width, int height)
    {
        m_Window->drawable = {width, height};
        Vector size(static_cast<float>(width), static_cast<float>(height), 0.0f);
        App().GetEnvironment().FitScreen(size);
    }

    // Records the widget for teardown and returns it unchanged, so creation and ownership fit in
    // one expression.
    template <class T> T* Own(T* widget)
    {
        m_Owned.push_back(widget);
        return widget;
    }

    CCountingWindow* NewWindow() { return Own(CreateWidget<CCountingWindow>()); }

    // Frames of the update walk, each followed by the post-draw step that drops destroyed children.
    static void Run(CBaseWidget* widget, float seconds)
    {
        // The 1e-4 margin absorbs float drift in passed, so 0.1 seconds runs five frames and not a
        // sixth.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            widget->Update(FRAME);
            widget->ProcessPending();
        }
    }

    // Show and hide animations sit among the window's children as action queues; this counts them
    // to check that finished ones are removed.
    static int QueueCount(const CBaseWidget* window)
    {
        return static_cast<int>(std::count_if(
            window->GetChildren().begin(), window->GetChildren().end(),
            [](CBaseWidget* child) { return dynamic_cast<helpers::CActionQueue*>(child) != nullptr; }));
    }

    // Each call clears earlier draws and resets the render state, so the returned list holds only
    // this widget's frame; the reference stays valid until the next DrawFrame.
    const std::vector<CRecordingDevice::SDraw>& DrawFrame(CBaseWidget* widget)
    {
        m_Device->draws.clear();
        CRenderState& state = App().GetRenderState();
        state.Reset();
        App().GetRender().BeginFrame();
        widget->Render(state);
        App().GetRender().EndFrame();
        return m_Device->draws;
    }

    test::CTestApp m_App;
    test::CFakeWindow* m_Window = nullptr;
    CRecordingDevice* m_Device = nullptr;
    std::vector<CBaseWidget*> m_Owned;
};

// ---- Init, Show and Hide

TEST_F(WindowWidgetTest, Init_CreatesAHiddenWindowThatTheWalksPassBy)
{
    // A new window is disabled and fully transparent, which is why the input and update walks skip
    // it until Show.
    CCountingWindow* window = NewWindow();
    EXPECT_TRUE(window->IsDisabled());
    EXPECT_EQ(window->GetColor().a, 0);
    EXPECT_EQ(window->GetOwnColor().a, 0);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(window->IsModal());
    EXPECT_TRUE(window->IsDarker());
    EXPECT_TRUE(window->IsClosedByEsc());
    EXPECT_TRUE(window->IsCatchTouch());
    EXPECT_TRUE(window->IsKeyInput());
    EXPECT_EQ(window->GetShowSound(), "open_window");
    EXPECT_EQ(window->GetHideSound(), "close_window");
}

TEST_F(WindowWidgetTest, Show_FadesInAndGrowsForAFifthOfASecondThenCallsOnShown)
{
    CCountingWindow* window = NewWindow();
    // Show opens and enables the window at once and calls OnShow right away; the animation starts
    // from alpha 0 at scale 0.4.
    window->Show();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_FALSE(window->IsDisabled());
    EXPECT_EQ(window->shows, 1);
    EXPECT_EQ(window->GetColor().a, 0);
    EXPECT_FLOAT_EQ(window->GetScale().x, 0.4f);

    // Five frames, half of the 0.2 second show: colour and scale are between their start and end
    // values and OnShown has not fired.
    Run(window, 0.1f);
    EXPECT_GT(window->GetColor().a, 0);
    EXPECT_LT(window->GetColor().a, 255);
    EXPECT_GT(window->GetScale().x, 0.4f);
    EXPECT_LT(window->GetScale().x, 1.0f);
    EXPECT_EQ(window->shown, 0);

    // Eight more frames bring the total to 0.26 seconds, past the end of the show, so OnShown
    // fires once and alpha and scale reach 255 and 1.
    Run(window, 0.16f);
    EXPECT_EQ(window->shown, 1);
    EXPECT_EQ(window->GetColor().a, 255);
    EXPECT_FLOAT_EQ(window->GetScale().y, 1.0f);
    // Further frames after the show has finished never call OnShown again.
    Run(window, 0.5f);
    EXPECT_EQ(window->shown, 1);
}

TEST_F(WindowWidgetTest, Hide_FadesOutAndGrowsToOnePointThreeThenCallsOnHidden)
{
    CCountingWindow* window = NewWindow();
    window->Show();
    Run(window, 0.3f);
    // Hide closes and disables the window at once, before any frame has run.
    window->Hide();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(window->IsDisabled());
    EXPECT_EQ(window->hides, 1);
    // Not reset first: the fade starts from the shown window.
    EXPECT_EQ(window->GetColor().a, 255);

    Run(window, 0.1f);
    EXPECT_EQ(window->hidden, 0);
    // 0.26 seconds after Hide the fade has ended: OnHidden fired once, alpha is 0 and the window
    // has grown to 1.3.
    Run(window, 0.16f);
    EXPECT_EQ(window->hidden, 1);
    EXPECT_EQ(window->GetColor().a, 0);
    EXPECT_FLOAT_EQ(window->GetScale().x, 1.3f);
}

TEST_F(WindowWidgetTest, Hide_OnAWindowThatIsNotOpenDoesNothing)
{
    CCountingWindow* window = NewWindow();
    // Hide before any Show is ignored, and so is the second Hide while the window is already
    // closing; both leave the counts at one.
    window->Hide();
    window->Show();
    Run(window, 0.3f);
    window->Hide();
    window->Hide();
    Run(window, 0.5f);
    EXPECT_EQ(window->hides, 1);
    EXPECT_EQ(window->hidden, 1);
}

// A window reopened while it closes stays open: the old hide animation neither reports OnHidden (a shared
// window would detach itself while open) nor keeps fading it out.
TEST_F(WindowWidgetTest, ShowWhileClosing_CancelsTheHideAndItsOnHidden)
{
    CCountingWindow* window = NewWindow();
    int detached = 0;
    window->onHidden = [&] { ++detached; };
    window->Show();
    Run(window, 0.3f);
    window->Hide();
    // Half-way through the hide, when the second Show interrupts it.
    Run(window, 0.1f);
    window->Show();
    // 0.6 seconds is long enough for both the abandoned hide and the new show to have ended, so
    // any late OnHidden would have shown up.
    Run(window, 0.6f);
    EXPECT_EQ(detached, 0);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->shown, 2);
    EXPECT_EQ(window->GetColor().a, 255);
    EXPECT_FLOAT_EQ(window->GetScale().x, 1.0f);

    // And the other way round: hidden while opening, OnShown never comes.
    window->Hide();
    Run(window, 0.1f);
    window->Show();
    window->Hide();
    Run(window, 0.6f);
    // Only the final Hide reaches OnHidden, and the cut-short show never reports OnShown, so
    // detached ends at one and shown stays at two.
    EXPECT_EQ(window->shown, 2);
    EXPECT_EQ(detached, 1);
}

// A callback that reopens the window from OnHidden starts a fresh show that runs to its end.
TEST_F(WindowWidgetTest, ShowFromOnHidden_OpensAgain)
{
    CCountingWindow* window = NewWindow();
    window->Show();
    Run(window, 0.3f);
    window->Hide();
    // Set only after Hide, and it clears itself on its first run, so the reopening happens exactly
    // once.
    window->onHidden = [window]
    {
        window->onHidden = nullptr;
        window->Show();
    };
    // Covers the rest of the hide plus a whole new 0.2 second show, so the reopened window is
    // fully shown by the end.
    Run(window, 0.6f);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->shown, 2);
    EXPECT_EQ(window->GetColor().a, 255);
}

// Persistent windows live for the whole run: their finished animations must not collect as children.
TEST_F(WindowWidgetTest, ShowAndHide_LeaveNoFinishedQueueBehind)
{
    CCountingWindow* window = NewWindow();
    // Five full show and hide cycles; at every show exactly one animation queue is present, and
    // none may build up across the cycles.
    for (int i = 0; i < 5; ++i)
    {
        window->Show();
        Run(window, 0.1f);
        EXPECT_EQ(QueueCount(window), 1);
        Run(window, 0.2f);
        window->Hide();
        Run(window, 0.3f);
    }
    EXPECT_EQ(QueueCount(window), 0);
    EXPECT_EQ(window->shown, 5);
    EXPECT_EQ(window->hidden, 5);
}

// ---- Modal input and update

class WindowWidgetWalks : public WindowWidgetTest
{
protected:
    WindowWidgetWalks()
    {
        // A full-screen parent whose children are walked in this order: a probe, the window, then
        // a second probe, both probes covering the origin.
        m_Parent = Own(CreateBaseWidget());
        m_Parent->SetCatchTouch(true);
        m_Parent->SetSizeF(1024.0f, 768.0f, 0.0f);
        m_Before = CreateWidget<CProbe>();
        m_Parent->AddChild(m_Before);
        m_Dialog = CreateWidget<CCountingWindow>();
        m_Parent->AddChild(m_Dialog);
        m_After = CreateWidget<CProbe>();
        m_Parent->AddChild(m_After);
    }

    void Click()
    {
        // The move, press and release all use the same point, so the press and the release land on
        // the same probes.
        const Vector origin(0.0f, 0.0f, 0.0f);
        m_Parent->OnMouseMove(origin);
        m_Parent->OnMouseDown(origin, 0);
        m_Parent->OnMouseUp(origin, 0);
    }

    CBaseWidget* m_Parent = nullptr;
    CProbe* m_Before = nullptr;
    CCountingWindow* m_Dialog = nullptr;
    CProbe* m_After = nullptr;
};

TEST_F(WindowWidgetWalks, ModalOpenWindow_BlocksEarlierSiblingsButNotLaterOnes)
{
    // With the dialog open and modal, the probe added after it still gets the click, the key and
    // the update, while the one added before it gets none.
    m_Dialog->SetModal(true);
    m_Dialog->Show();
    Click();
    m_Parent->OnKeyDown(65);
    m_Parent->Update(FRAME);
    EXPECT_EQ(m_After->clicks, 1);
    EXPECT_EQ(m_After->keys, 1);
    EXPECT_EQ(m_After->updates, 1);
    EXPECT_EQ(m_Before->clicks, 0);
    EXPECT_EQ(m_Before->keys, 0);
    EXPECT_EQ(m_Before->updates, 0);

    // Closing: disabled and no longer open, so the siblings beneath get everything again.
    m_Dialog->Hide();
    Click();
    m_Parent->Update(FRAME);
    EXPECT_EQ(m_Before->clicks, 1);
    EXPECT_EQ(m_Before->updates, 1);
}

TEST_F(WindowWidgetWalks, NonModalOpenWindow_LetsInputAndUpdatesThrough)
{
    // Open but not modal: the earlier probe still gets both the click and the update.
    m_Dialog->Show();
    Click();
    m_Parent->Update(FRAME);
    EXPECT_EQ(m_Before->clicks, 1);
    EXPECT_EQ(m_Before->updates, 1);
}

struct SEscCase
{
    const char* name;
    bool closedByEsc;
    bool modal;
    int key;
    // The window's own content answers the key with a stop.
    bool contentStops;
    // Whether the key-up leaves the window closed, having called OnHide once.
    bool closes;
    // Whether the probe added to the parent before the window receives the key.
    bool reachesBeneath;
};

TEST_F(WindowWidgetWalks, KeyUp_EscClosesOnlyWhenAllowedAndNotTakenByTheContent)
{
    // For example, "esc off, modal swallows it": Esc is not allowed to close the window, yet the
    // modal window still stops the key from reaching the probe beneath.
    const SEscCase cases[] = {
        {"esc closes", true, false, ESC, false, true, false},
        {"esc closes a modal window", true, true, ESC, false, true, false},
        {"esc off passes the key on", false, false, ESC, false, false, true},
        {"esc off, modal swallows it", false, true, ESC, false, false, false},
        {"another key passes on", true, false, 65, false, false, true},
        {"content keeps the key", true, false, ESC, true, false, false},
    };
    for (const SEscCase& c : cases)
    {
        // A fresh window, content and parent per row, so counts from one row never carry into the
        // next.
        CCountingWindow* window = NewWindow();
        CProbe* content = CreateWidget<CProbe>();
        content->keyAnswer = c.contentStops ? RC_STOP : RC_CONTINUE;
        window->AddChild(content);
        CBaseWidget* parent = Own(CreateBaseWidget());
        CProbe* beneath = CreateWidget<CProbe>();
        parent->AddChild(beneath);
        // The beneath probe is added first, making it the earlier sibling that a modal window
        // blocks.
        parent->AddChild(window);
        window->SetClosedByEsc(c.closedByEsc);
        window->SetModal(c.modal);
        window->Show();

        // Closing happens on key up, so this single call decides every expectation of the row.
        parent->OnKeyUp(c.key);
        EXPECT_EQ(!window->IsOpen(), c.closes) << c.name;
        EXPECT_EQ(window->hides, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(beneath->keys > 0, c.reachesBeneath) << c.name;
    }
}

// ---- Screen file attributes

struct SXmlCase
{
    const char* root;
    bool modalBefore;
    bool modal;
    bool darker;
    bool esc;
};

// Rows one and four start modal and end non-modal with no is_modal attribute or with is_modal="0";
// rows two and three show that "1", "yes" and "T" are all read as true.
TEST_F(WindowWidgetTest, ReadXmlAttributes_ModalResetsWhenAbsentTheOthersOnlyChangeWhenPresent)
{
    const SXmlCase cases[] = {
        {R"(<window/>)", true, false, false, false},
        {R"(<window is_modal="1"/>)", false, true, false, false},
        {R"(<window is_modal="yes" is_darker="1" esc="T"/>)", false, true, true, true},
        {R"(<window is_modal="0" is_darker="0" esc="0"/>)", true, false, false, false},
    };
    int index = 0;
    for (const SXmlCase& c : cases)
    {
        // A file of its own per case: loaded screens are cached by path.
        const std::string path = "xml/screens/window_" + std::to_string(index++) + ".xml";
        m_App.WriteResource(path, c.root);
        CCountingWindow* window = NewWindow();
        // Only modal takes its starting value from the row; darker and Esc start false so that an
        // absent attribute leaves them false.
        window->SetModal(c.modalBefore);
        // Set before the file: only attributes that are present change them.
        window->SetDarker(false);
        window->SetClosedByEsc(false);
        // The loaded root element's attributes are read into this existing window.
        window->LoadFromFile(path);
        EXPECT_EQ(window->IsModal(), c.modal) << c.root;
        EXPECT_EQ(window->IsDarker(), c.darker) << c.root;
        EXPECT_EQ(window->IsClosedByEsc(), c.esc) << c.root;
    }
}

// ---- Darkening

// The untextured quads of a frame: the darkening is the only one a bare window draws.
std::vector<const CRecordingDevice::SDraw*> Untextured(const std::vector<CRecordingDevice::SDraw>& draws)
{
    // Pointers into draws, so the list is only valid while that vector stays unchanged.
    std::vector<const CRecordingDevice::SDraw*> found;
    for (const CRecordingDevice::SDraw& draw : draws)
    {
        // Texture zero and at least one vertex; for a bare window the only such draw is the
        // darkening quad.
        if (draw.texture == 0 && !draw.vertices.empty())
        {
            found.push_back(&draw);
        }
    }
    return found;
}

TEST_F(WindowWidgetTest, Draw_HalfWayThroughTheShowTheDarkeningHasHalfTheAlpha)
{
    CCountingWindow* window = NewWindow();
    // The new window is hidden, so it draws no darkening.
    EXPECT_TRUE(Untextured(DrawFrame(window)).empty()) << "a hidden window draws nothing";

    window->Show();
    // 128 of 255 is about half the window's opacity, and the quad's alpha follows it.
    window->SetOpacity(128.0f);
    window->SetScaleOne(0.5f);
    const auto quads = Untextured(DrawFrame(window));
    ASSERT_EQ(quads.size(), 1u);
    const std::vector<SVertex>& v = quads[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    for (const SVertex& vertex : v)
    {
        // Every corner carries the same colour: 0x40 in the top byte and zero in the rest.
        EXPECT_EQ(vertex.colour, 0x40000000u);
    }
    // The whole design screen and a little more, whatever the window's scale.
    float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
    for (const SVertex& vertex : v)
    {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
        top = std::min(top, vertex.y);
        bottom = std::max(bottom, vertex.y);
    }
    // The quad spans about 1368 by 770 although the window was scaled to 0.5, so its size does not
    // follow the window's scale.
    EXPECT_NEAR(right - left, 1368.0f, 1.0f);
    EXPECT_NEAR(bottom - top, 770.0f, 1.0f);

    // Turning darkening off removes the quad even while the window is open.
    window->SetDarker(false);
    EXPECT_TRUE(Untextured(DrawFrame(window)).empty());
    window->SetDarker(true);
    window->Hide();
    // Right after Hide the window is no longer open, and the darkening is gone even though the
    // fade has not run yet.
    EXPECT_TRUE(Untextured(DrawFrame(window)).empty()) << "a closing window no longer darkens";
}

// A window wider than 16:9 shows the whole 16:9 picture, 1366 design units across: the darkening covers all
// of it.
TEST_F(WindowWidgetTest, Draw_DarkeningCoversAWindowWiderThanSixteenByNine)
{
    // 2560 by 1080 is wider than 16:9, which makes the environment report a 1366-unit visible
    // width.
    Fit(2560, 1080);
    const float visible = App().GetEnvironment().GetScreenSize().x;
    ASSERT_FLOAT_EQ(visible, 1366.0f);
    CCountingWindow* window = NewWindow();
    window->Show();
    window->SetOpacity(255.0f);
    const auto quads = Untextured(DrawFrame(window));
    ASSERT_EQ(quads.size(), 1u);
    // Both bounds start at 0, so the measured span always includes x = 0.
    float left = 0.0f, right = 0.0f;
    for (const SVertex& vertex : quads[0]->vertices)
    {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
    }
    EXPECT_GE(right - left, visible);
}

// ---- Sounds

TEST_F(WindowWidgetTest, Sounds_AnEmptyShowSoundStillLeavesTheHideSound)
{
    // Selects OpenAL Soft's null driver, so the test can run on a machine without audio hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    CSoundManager& sounds = App().GetSoundManager();
    // The sound manager is told the app is always in the foreground.
    sounds.SetForegroundTest([] { return true; });
    sounds.Init();
    if (!sounds.HasDevice())
    {
        GTEST_SKIP() << "no OpenAL device, not even the null one";
    }
    // The same encoded tone serves both sound names.
    const std::string tone = test::EncodeOggTone(1, 22050, 1.0);
    m_App.WriteResource("sounds/open.ogg", tone);
    m_App.WriteResource("sounds/close.ogg", tone);
    m_App.WriteResource("xml/sounds.xml", R"(<sounds>
    <sound name="open_window" path="sounds/open.ogg" group="sounds"/>
    <sound name="close_window" path="sounds/close.ogg" group="sounds"/>
</sounds>)");
    sounds.LoadSounds("xml/sounds.xml");

    CCountingWindow* window = NewWindow();
    window->Show();
    EXPECT_TRUE(sounds.IsPlaying("open_window"));
    window->Hide();
    EXPECT_TRUE(sounds.IsPlaying("close_window"));
    // Both sounds are stopped, so the IsPlaying checks below can only see sounds started by the
    // next Show and Hide.
    sounds.Stop("open_window");
    sounds.Stop("close_window");

    // An empty show sound plays nothing on Show, but Hide still plays its own sound.
    window->SetShowSound("");
    window->Show();
    EXPECT_FALSE(sounds.IsPlaying("open_window"));
    window->Hide();
    EXPECT_TRUE(sounds.IsPlaying("close_window"));
    sounds.Shutdown();
}

} // namespace
