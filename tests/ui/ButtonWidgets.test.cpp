/*
 * Tests the image button, check box and text button widgets, and the state-widget base they share,
 * against a fake window, a recording render device and resources written into the test app. The
 * fixture constructor builds everything they load in a fixed order: the window and screen fit,
 * then the render device, then locale, strings and font, then the state image folders, the atlas
 * and copies of the screen files. Each test attaches widgets under one root widget and drives the
 * pointer only through the root's mouse handlers, as a scene would. Assertions read which state
 * child is shown, what callbacks and the SEventLog saw, and the vertices recorded for a frame. The
 * destructor destroys the root and flushes the registry's pending deletions, so widgets a test
 * destroyed stay readable until the test ends.
 */
#include "ui/ButtonWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/StateWidget.h"
#include "ui/TextButtonWidget.h"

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
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "WidgetFixture.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/EventDispatcher.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;
using test::CRecordingDevice;

namespace
{

// An RGBA PNG, opaque where the predicate holds and fully transparent elsewhere.
std::string Png(int width, int height, const std::function<bool(int, int)>& opaque = {})
{
    // The buffer starts zero-filled with four bytes per pixel, so a 40 x 20 image takes 3200
    // bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Pixels are stored row by row, so pixel (x, y) starts at byte (y * width + x) * 4.
            uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
            // Only alpha varies; an empty predicate leaves every pixel opaque, which is how the
            // full state images are made.
            p[3] = !opaque || opaque(x, y) ? 255 : 0;
        }
    }
    // The 4 tells the encoder each pixel has four channels, matching the buffer layout above.
    return test::EncodePng(width, height, 4, rgba.data());
}

std::string ReadSourceFile(const std::string& relative)
{
    // The file is read from the source tree in binary and returned whole, so the screen XML
    // reaches the resource folder byte for byte.
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The atlas holds a disabled image for a button folder and one for a check-box folder that has no such file.
constexpr const char* ATLAS_XML = R"(<?xml version="1.0"?>
<ZELTexturePacker>
  <texture id="ui.png" width="64" height="64">
    <images>
      <image id="images/ui/buttons/plain/disabled.png" x="0" y="0" width="40" height="20" u1="0" v1="0"
             u2="0.625" v2="0.3125" ox="0" oy="0" bwidth="40" bheight="20"/>
      <image id="images/ui/checkboxes/box/disabled.png" x="0" y="32" width="24" height="24" u1="0" v1="0.5"
             u2="0.375" v2="0.875" ox="0" oy="0" bwidth="24" bheight="24"/>
    </images>
  </texture>
</ZELTexturePacker>
)";

// One language and one key: with the locale set to en in the fixture, a text button whose text is
// ok_label shows "Okay".
constexpr const char* STRINGS = R"(<strings version="KVR">
  <languages><language name="en"/></languages>
  <strings><s key="ok_label" en="Okay"/></strings>
</strings>)";

// Records what reached a widget's dispatcher.
struct SEventLog
{
    // Keyed by event type; a type that never fired has no entry, and Count reports it as zero.
    std::map<int, int> counts;
    void Listen(CBaseWidget* widget, std::initializer_list<int> types)
    {
        for (int type : types)
        {
            // Each listed type gets its own listener that only counts; the event is otherwise left
            // alone.
            widget->AddEventListener(type, 0, [this](const CEvent& event) { ++counts[event.type]; });
        }
    }
    int Count(int type) const
    {
        // find rather than the index operator keeps Count const and stops a lookup from adding a
        // zero entry.
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
};

class ButtonWidgetsTest : public ::testing::Test
{
protected:
    // The window must exist before FitScreen, and the device must be installed before Create,
    // which builds the renderer on it.
    ButtonWidgetsTest()
    {
        auto window = std::make_unique<test::CFakeWindow>();
        // The drawable matches the fitted screen size below, so render and layout agree on 1024 x
        // 768.
        window->drawable = {1024, 768};
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(1024.0f, 768.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto device = std::make_unique<CRecordingDevice>();
        // The fixture keeps a raw pointer; the render owns the device after the move, so the
        // pointer stays valid only while that render keeps it.
        m_Device = device.get();
        App().GetRender().SetDevice(std::move(device));
        {
            // The capture is scoped to Create alone, so console output from later steps still
            // shows.
            test::CConsoleCapture quiet;
            EXPECT_TRUE(App().GetRender().Create());
        }
        // The placeholder texture needs the created renderer, so it comes after Create.
        App().GetTextureManager().CreatePlaceholderTexture();

        pugi::xml_document config;
        // The locale must be configured before the strings are loaded, so that key lookups resolve
        // to the en column.
        config.load_string(R"(<elements><element id="locale" type="string" value="en"/></elements>)");
        App().GetConfig().Parse(config.child("elements"));
        m_App.WriteResource("xml/strings.xml", STRINGS);
        App().GetLocalization().Load("xml/strings.xml");
        m_App.WriteResource("fonts/test.png", Png(64, 64));
        // The font named test is what the text button screen's labels ask for.
        App().GetFonts()["test"] = test::MakeAsciiFont("fonts/test.png");

        // The ok button is 40 x 20 and opaque in its left half only; its other states are full.
        const auto leftHalf = [](int x, int) { return x < 20; };
        m_App.WriteResource("images/ui/buttons/ok/normal.png", Png(40, 20, leftHalf));
        m_App.WriteResource("images/ui/buttons/ok/over.png", Png(40, 20, leftHalf));
        m_App.WriteResource("images/ui/buttons/ok/clicked.png", Png(40, 20, leftHalf));
        m_App.WriteResource("images/ui/buttons/ok/disabled.png", Png(40, 20));
        // No disabled file anywhere.
        m_App.WriteResource("images/ui/buttons/bare/normal.png", Png(30, 10));
        m_App.WriteResource("images/ui/buttons/bare/over.png", Png(30, 10));
        m_App.WriteResource("images/ui/buttons/bare/clicked.png", Png(30, 10));
        // Its disabled image is in the atlas only.
        m_App.WriteResource("images/ui/buttons/plain/normal.png", Png(40, 20));
        m_App.WriteResource("images/ui/buttons/plain/over.png", Png(40, 20));
        m_App.WriteResource("images/ui/buttons/plain/clicked.png", Png(40, 20));
        // The check-box folder has the four state images, clicked_over among them, but no disabled
        // file; the atlas entry for it is there to show that the check box ignores the atlas and
        // falls back to normal.png.
        for (const char* name : {"normal", "over", "clicked", "clicked_over"})
        {
            m_App.WriteResource(std::string("images/ui/checkboxes/box/") + name + ".png", Png(24, 24));
        }
        m_App.WriteResource("atlases/ui.png", Png(64, 64));
        m_App.WriteResource("atlases/ui.xml", ATLAS_XML);
        // Atlases load after the loose images are written, so both sources exist when SetTextures
        // looks up a disabled image.
        App().GetAtlases().LoadAll("atlases");

        // Each screen file is copied from the source tree into the resource folder under
        // xml/screens, where LoadScreen reads it.
        for (const char* name : {"button_image.xml", "button_text.xml"})
        {
            m_App.WriteResource(std::string("xml/screens/") + name,
                                ReadSourceFile(std::string("tests/ui/screens/") + name));
        }

        // The first deletion makes the scenes manager, whose cursor is a widget too.
        fulcrum::managers::GetScenesManager();
        m_Root = CreateBaseWidget();
        m_Root->SetCatchTouch(true);
    }

    ~ButtonWidgetsTest() override
    {
        // Destroy only marks the tree; DeletePending frees it here, before m_App is torn down
        // after this body.
        m_Root->Destroy();
        GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // Returns the same pointer with its own type, so a widget can be created, attached and kept in
    // one expression.
    template <class T> T* Add(T* widget)
    {
        m_Root->AddChild(widget);
        return widget;
    }

    // The default folder is the ok button: 40 x 20, opaque in its left half, with a disabled.png
    // of its own.
    CButtonWidget* NewButton(const std::string& folder = "images/ui/buttons/ok")
    {
        CButtonWidget* button = Add(CreateButtonWidget());
        button->SetTextures(folder);
        return button;
    }

    // The pointer walks as the scene runs them, from the root.
    void Move(const Vector& at) { m_Root->OnMouseMove(at); }
    void Press(const Vector& at) { m_Root->OnMouseDown(at, 0); }
    void Release(const Vector& at) { m_Root->OnMouseUp(at, 0); }
    // Moving first lets the widget see the pointer arrive, and show its over state, before the
    // press; press and release happen at the same point.
    void Click(const Vector& at)
    {
        Move(at);
        Press(at);
        Release(at);
    }

    void LoadScreen(const std::string& name) { m_Root->LoadFromFile("xml/screens/" + name); }

    // Old draws are cleared first, so the returned list holds only this frame; the reference stays
    // valid until the next DrawFrame clears it.
    const std::vector<CRecordingDevice::SDraw>& DrawFrame()
    {
        m_Device->draws.clear();
        CRenderState& state = App().GetRenderState();
        // The render state is reset before each frame so that state left by an earlier frame does
        // not carry into this one.
        state.Reset();
        App().GetRender().BeginFrame();
        m_Root->Render(state);
        App().GetRender().EndFrame();
        return m_Device->draws;
    }

    test::CTestApp m_App;
    CRecordingDevice* m_Device = nullptr;
    CBaseWidget* m_Root = nullptr;
    // As the alpha test shows, this point lands in the opaque left half of the ok image, so it
    // hits in both box and alpha tests.
    const Vector m_Inside{-10.0f, 0.0f, 0.0f};
    // Far from every widget placed at the origin, so pointer steps here count as outside.
    const Vector m_Outside{300.0f, 300.0f, 0.0f};
};

// Flattens the colour of every vertex of every draw in draw order; the size of the result is the
// frame's vertex count.
std::vector<uint32_t> VertexColours(const std::vector<CRecordingDevice::SDraw>& draws)
{
    std::vector<uint32_t> colours;
    for (const CRecordingDevice::SDraw& draw : draws)
    {
        for (const SVertex& vertex : draw.vertices)
        {
            colours.push_back(vertex.colour);
        }
    }
    return colours;
}

// --- Image button ----------------------------------------------------------------------------------------

TEST_F(ButtonWidgetsTest, Button_OneClickGivesOneClickEvent)
{
    CButtonWidget* button = NewButton();
    std::vector<CButtonWidget_EventType> heard;
    button->SetCallback([&heard](CButtonWidget*, CButtonWidget_EventType code) { heard.push_back(code); });
    SEventLog events;
    events.Listen(button, {BUTTON_CLICK, BUTTON_CLICK_DISABLED});

    Click(m_Inside);

    // One move, press and release at the same point must give exactly one BUTTON_CLICK, both to
    // the callback and to the dispatcher.
    EXPECT_EQ(heard, std::vector<CButtonWidget_EventType>{BUTTON_CLICK});
    EXPECT_EQ(events.Count(BUTTON_CLICK), 1);
    EXPECT_EQ(events.Count(BUTTON_CLICK_DISABLED), 0);
    // Compare the listener-free test below, where the over image stays after the release.
    EXPECT_EQ(button->GetShownState(), button->GetNormalImage())
        << "with a listener the normal image returns";
}

// The full walk: normal, over on arrival, clicked on press, over again on release, normal once the
// pointer leaves.
TEST_F(ButtonWidgetsTest, Button_StateImagesFollowThePointer)
{
    CButtonWidget* button = NewButton();
    EXPECT_EQ(button->GetShownState(), button->GetNormalImage());
    Move(m_Inside);
    EXPECT_EQ(button->GetShownState(), button->GetOverImage());
    Press(m_Inside);
    EXPECT_EQ(button->GetShownState(), button->GetClickedImage());
    EXPECT_TRUE(button->GetClickedImage()->IsVisible());
    EXPECT_FALSE(button->GetOverImage()->IsVisible()) << "one state image at a time";
    Release(m_Inside);
    EXPECT_EQ(button->GetShownState(), button->GetOverImage()) << "without a listener the over image stays";
    Move(m_Outside);
    EXPECT_EQ(button->GetShownState(), button->GetNormalImage());
}

TEST_F(ButtonWidgetsTest, Button_PressOutsideReleaseInsideDoesNotCount)
{
    CButtonWidget* button = NewButton();
    int calls = 0;
    button->SetCallback([&calls](CButtonWidget*, CButtonWidget_EventType) { ++calls; });
    // The press began outside, so the release inside is not a click, but the pointer is now over
    // the button and the over image shows.
    Press(m_Outside);
    Move(m_Inside);
    Release(m_Inside);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(button->GetShownState(), button->GetOverImage());
}

TEST_F(ButtonWidgetsTest, Button_PressLeaveReleaseOutsideRestoresSilently)
{
    CButtonWidget* button = NewButton();
    int calls = 0;
    button->SetCallback([&calls](CButtonWidget*, CButtonWidget_EventType) { ++calls; });
    SEventLog events;
    events.Listen(button, {BUTTON_CLICK});
    Move(m_Inside);
    Press(m_Inside);
    // Leaving while pressed keeps the clicked image; only the release outside restores normal,
    // without reporting anything.
    Move(m_Outside);
    EXPECT_EQ(button->GetShownState(), button->GetClickedImage()) << "still pressed";
    Release(m_Outside);
    EXPECT_EQ(button->GetShownState(), button->GetNormalImage());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(events.Count(BUTTON_CLICK), 0);
}

TEST_F(ButtonWidgetsTest, Button_DisabledStillReportsItsDisabledClick)
{
    CButtonWidget* button = NewButton();
    std::vector<CButtonWidget_EventType> heard;
    button->SetCallback([&heard](CButtonWidget*, CButtonWidget_EventType code) { heard.push_back(code); });
    SEventLog events;
    events.Listen(button, {BUTTON_CLICK, BUTTON_CLICK_DISABLED});

    // Unlike the check box below, IsDisabled stays false for a disabled button, so pointer walks
    // still reach it and it can report BUTTON_CLICK_DISABLED instead of BUTTON_CLICK.
    button->SetDisabled(true);
    EXPECT_FALSE(button->IsDisabled()) << "the walks must keep reaching it";
    EXPECT_EQ(button->GetShownState(), button->GetDisabledImage());
    Click(m_Inside);

    EXPECT_EQ(heard, std::vector<CButtonWidget_EventType>{BUTTON_CLICK_DISABLED});
    EXPECT_EQ(events.Count(BUTTON_CLICK_DISABLED), 1);
    EXPECT_EQ(events.Count(BUTTON_CLICK), 0);
    EXPECT_EQ(button->GetShownState(), button->GetDisabledImage()) << "images do not change";

    // Enabling again goes back to the normal image rather than to the state shown before it was
    // disabled.
    button->SetDisabled(false);
    EXPECT_EQ(button->GetShownState(), button->GetNormalImage());
}

TEST_F(ButtonWidgetsTest, Button_ListenerThatDisablesKeepsTheDisabledImage)
{
    CButtonWidget* button = NewButton();
    // The callback disables the button during its own click; the disabled image set there must win
    // over the normal image the click would restore afterwards.
    button->SetCallback([](CButtonWidget* self, CButtonWidget_EventType) { self->SetDisabled(true); });
    Click(m_Inside);
    EXPECT_EQ(button->GetShownState(), button->GetDisabledImage());
    EXPECT_TRUE(button->GetDisabledImage()->IsVisible());
    EXPECT_FALSE(button->GetNormalImage()->IsVisible());
}

TEST_F(ButtonWidgetsTest, Button_ListenerThatDestroysItsButtonIsSafe)
{
    CButtonWidget* button = NewButton();
    SEventLog events;
    events.Listen(button, {BUTTON_CLICK});
    // The callback destroys the button during the click; the dispatcher listener still hears the
    // one click, and the pointer stays readable because deletion waits for DeletePending in the
    // fixture.
    button->SetCallback([](CButtonWidget* self, CButtonWidget_EventType) { self->Destroy(); });
    Click(m_Inside);
    EXPECT_EQ(events.Count(BUTTON_CLICK), 1);
    EXPECT_TRUE(button->IsDestroyed());
}

TEST_F(ButtonWidgetsTest, Button_SetTexturesSizesAndFindsTheDisabledImage)
{
    struct SCase
    {
        const char* folder;
        const char* disabled;
        Vector size;
    };
    // A trailing slash must give the same paths as none; bare has no disabled file anywhere, so
    // its disabled image falls back to normal.png; plain finds its disabled image in the atlas
    // only. The size comes from the state images: 40 x 20, or 30 x 10 for bare.
    const SCase cases[] = {
        {"images/ui/buttons/ok", "images/ui/buttons/ok/disabled.png", Vector(40, 20)},
        {"images/ui/buttons/ok/", "images/ui/buttons/ok/disabled.png", Vector(40, 20)},
        {"images/ui/buttons/bare", "images/ui/buttons/bare/normal.png", Vector(30, 10)},
        {"images/ui/buttons/plain", "images/ui/buttons/plain/disabled.png", Vector(40, 20)},
    };
    for (const SCase& c : cases)
    {
        CButtonWidget* button = NewButton(c.folder);
        EXPECT_EQ(button->GetSize(), c.size) << c.folder;
        const std::string disabled = c.disabled;
        // The expected normal path is the disabled path up to its last slash plus normal.png; for
        // "images/ui/buttons/ok/" that gives ".../ok/normal.png", not ".../ok//normal.png".
        EXPECT_EQ(button->GetNormalImage()->GetTexturePath(),
                  disabled.substr(0, disabled.rfind('/') + 1) + "normal.png")
            << "one slash between folder and file";
        EXPECT_EQ(button->GetDisabledImage()->GetTexturePath(), c.disabled) << c.folder;
        EXPECT_EQ(button->GetOverImage()->GetSize(), c.size) << c.folder;
        EXPECT_TRUE(button->GetNormalImage()->IsVisible()) << c.folder;
        EXPECT_FALSE(button->GetDisabledImage()->IsVisible()) << c.folder;
    }
}

TEST_F(ButtonWidgetsTest, Button_AlphaHitTestMissesATransparentPixel)
{
    CButtonWidget* button = NewButton();
    int calls = 0;
    button->SetCallback([&calls](CButtonWidget*, CButtonWidget_EventType) { ++calls; });
    const Vector opaque(-10.0f, 0.0f, 0.0f);
    const Vector transparent(10.0f, 0.0f, 0.0f);
    // Without alpha testing, any point inside the 40 x 20 box hits, transparent or not.
    EXPECT_TRUE(button->HitTest(transparent)) << "without use alpha the box decides";

    button->SetUseAlpha(true);
    EXPECT_TRUE(button->HitTest(opaque));
    EXPECT_FALSE(button->HitTest(transparent));
    // A click on a transparent pixel misses entirely: no callback and no over state.
    Click(transparent);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(button->GetShownState(), button->GetNormalImage());
    Click(opaque);
    EXPECT_EQ(calls, 1);
}

// --- Check box -------------------------------------------------------------------------------------------

TEST_F(ButtonWidgetsTest, Checkbox_TogglesAndReports)
{
    CCheckboxWidget* box = Add(CreateCheckboxWidget());
    // The check box's state images are all 24 x 24, so a point at its origin is inside.
    box->SetTextures("images/ui/checkboxes/box");
    std::vector<CCheckboxWidget_EventType> heard;
    box->m_Callback = [&heard](CCheckboxWidget*, CCheckboxWidget_EventType code) { heard.push_back(code); };
    const Vector inside(0.0f, 0.0f, 0.0f);

    // The first click checks the box and shows clicked_over while the pointer stays; leaving shows
    // clicked; the second click unchecks it and shows over.
    Click(inside);
    EXPECT_EQ(box->GetShownState(), box->GetClickedOverImage());
    EXPECT_TRUE(box->IsChecked());
    Move(m_Outside);
    EXPECT_EQ(box->GetShownState(), box->GetClickedImage());
    Click(inside);
    EXPECT_EQ(box->GetShownState(), box->GetOverImage());
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(heard, (std::vector<CCheckboxWidget_EventType>{CHECKBOX_CHECKED, CHECKBOX_UNCHECKED}));

    // A click that began outside changes nothing.
    Press(m_Outside);
    Release(inside);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(box->GetShownState(), box->GetOverImage());
}

TEST_F(ButtonWidgetsTest, Checkbox_WithoutListenerTogglesSilently)
{
    CCheckboxWidget* box = Add(CreateCheckboxWidget());
    box->SetTextures("images/ui/checkboxes/box");
    // With no callback set the box still toggles; the callback only reports.
    Click(Vector());
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(ButtonWidgetsTest, Checkbox_DisabledTakesNoInputAndKeepsItsState)
{
    CCheckboxWidget* box = Add(CreateCheckboxWidget());
    box->SetTextures("images/ui/checkboxes/box");
    // The atlas holds a disabled image for this folder, yet the check box's disabled image is its
    // normal file.
    EXPECT_EQ(box->GetDisabledImage()->GetTexturePath(), "images/ui/checkboxes/box/normal.png")
        << "the atlas image does not count for a check box";
    // Showing the clicked image is what makes the box checked here, as IsChecked below reads back.
    box->ShowState(box->GetClickedImage());
    int calls = 0;
    box->m_Callback = [&calls](CCheckboxWidget*, CCheckboxWidget_EventType) { ++calls; };

    box->SetDisabled(true);
    // Unlike the image button, a disabled check box reports IsDisabled true, and the click below
    // reaches neither the callback nor the shown state.
    EXPECT_TRUE(box->IsDisabled());
    EXPECT_EQ(box->GetShownState(), box->GetDisabledImage());
    EXPECT_TRUE(box->IsChecked());
    Click(Vector());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(box->GetShownState(), box->GetDisabledImage());

    // Enabling must restore the checked image, not the first state as the base class does for the
    // probe below.
    box->SetDisabled(false);
    EXPECT_EQ(box->GetShownState(), box->GetClickedImage()) << "enabling again must not uncheck it";
}

// --- Text button -----------------------------------------------------------------------------------------

TEST_F(ButtonWidgetsTest, TextButton_OneClickGivesOneEventZero)
{
    LoadScreen("button_text.xml");
    // Tag 1 in button_text.xml is the full text button; tag 2 is the plain one.
    auto* button = m_Root->GetTypedChildByTag<CTextButtonWidget>(1);
    ASSERT_NE(button, nullptr);
    int calls = 0;
    button->m_Callback = [&calls](CTextButtonWidget*, CTextButtonWidget_EventType code)
    {
        EXPECT_EQ(code, TEXT_BUTTON_CLICK);
        ++calls;
    };
    SEventLog events;
    events.Listen(button, {TEXT_BUTTON_CLICK});

    Move(Vector());
    Press(Vector());
    // A press only changes the shown label; the event comes on release.
    EXPECT_EQ(events.Count(TEXT_BUTTON_CLICK), 0) << "a press is no click";
    EXPECT_EQ(button->GetShownState(), button->GetClickedLabel());
    Release(Vector());

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(events.Count(TEXT_BUTTON_CLICK), 1);
    EXPECT_EQ(button->GetShownState(), button->GetOverLabel());
}

TEST_F(ButtonWidgetsTest, TextButton_DisabledTakesNoClick)
{
    LoadScreen("button_text.xml");
    auto* button = m_Root->GetTypedChildByTag<CTextButtonWidget>(1);
    ASSERT_NE(button, nullptr);
    SEventLog events;
    events.Listen(button, {TEXT_BUTTON_CLICK, TEXT_BUTTON_CLICK_DISABLED});
    // Unlike the image button, a disabled text button sends neither a click nor a disabled click.
    button->SetDisabled(true);
    EXPECT_EQ(button->GetShownState(), button->GetDisabledLabel());
    Click(Vector());
    EXPECT_EQ(events.Count(TEXT_BUTTON_CLICK), 0);
    EXPECT_EQ(events.Count(TEXT_BUTTON_CLICK_DISABLED), 0);
    EXPECT_EQ(button->GetShownState(), button->GetDisabledLabel());
}

TEST_F(ButtonWidgetsTest, TextButton_UnderlineOnlyOutsideTheNormalState)
{
    LoadScreen("button_text.xml");
    auto* button = m_Root->GetTypedChildByTag<CTextButtonWidget>(1);
    ASSERT_NE(button, nullptr);
    // The second button is hidden so that only the first one's vertices are counted.
    m_Root->GetTypedChildByTag<CTextButtonWidget>(2)->SetVisible(false);

    // The normal state draws no line, so this count is the baseline for the states below.
    const size_t normalVertices = VertexColours(DrawFrame()).size();
    struct SCase
    {
        CBaseWidget* label;
        uint32_t colour;
    };
    // The colour each state's line quad is expected to carry, as packed in the vertices.
    const SCase cases[] = {
        {button->GetOverLabel(), 0xFF405060u},
        {button->GetClickedLabel(), 0xFF708090u},
        {button->GetDisabledLabel(), 0x80A0B0C0u},
    };
    for (const SCase& c : cases)
    {
        button->ShowState(c.label);
        const std::vector<uint32_t> colours = VertexColours(DrawFrame());
        // Each state other than normal adds one quad, four vertices, and at least those four carry
        // the state's colour.
        EXPECT_EQ(colours.size(), normalVertices + 4) << "one line quad more";
        EXPECT_GE(std::count(colours.begin(), colours.end(), c.colour), 4) << std::hex << c.colour;
    }
    // With the line turned off, every state draws as few vertices as the normal one.
    button->SetShowLine(false);
    EXPECT_EQ(VertexColours(DrawFrame()).size(), normalVertices);
}

// --- Screens ---------------------------------------------------------------------------------------------

TEST_F(ButtonWidgetsTest, Screen_ImageButtonAndCheckboxAttributes)
{
    LoadScreen("button_image.xml");
    // Tags 1 to 5 in button_image.xml are three image buttons and two check boxes, in that order.
    auto* alpha = m_Root->GetTypedChildByTag<CButtonWidget>(1);
    auto* sliced = m_Root->GetTypedChildByTag<CButtonWidget>(2);
    auto* bare = m_Root->GetTypedChildByTag<CButtonWidget>(3);
    auto* box = m_Root->GetTypedChildByTag<CCheckboxWidget>(4);
    auto* slicedBox = m_Root->GetTypedChildByTag<CCheckboxWidget>(5);
    ASSERT_TRUE(alpha && sliced && bare && box && slicedBox);

    EXPECT_TRUE(alpha->IsUseAlpha());
    EXPECT_EQ(alpha->GetSound(), "custom_click");
    EXPECT_FALSE(alpha->IsShowLine());
    EXPECT_EQ(alpha->GetSize(), Vector(40, 20));
    EXPECT_EQ(alpha->GetDisabledImage()->GetTexturePath(), "images/ui/buttons/ok/disabled.png");

    EXPECT_FALSE(sliced->IsUseAlpha());
    EXPECT_EQ(sliced->GetSound(), "button_click");
    // A nine-slice button keeps the size the screen gives it, and so do its state images, instead
    // of taking the image size.
    EXPECT_EQ(sliced->GetSize(), Vector(120, 50)) << "nine-slice keeps the screen's size";
    EXPECT_EQ(sliced->GetClickedImage()->GetSize(), Vector(120, 50));
    EXPECT_TRUE(sliced->GetDisabledImage()->IsScale9());

    EXPECT_EQ(box->GetSound(), "custom_check");
    EXPECT_TRUE(box->IsUseAlpha());
    // The plain check box takes its 24 x 24 size from its images; the nine-slice one keeps the
    // screen's 64 x 48.
    EXPECT_EQ(box->GetSize(), Vector(24, 24));
    EXPECT_EQ(slicedBox->GetSize(), Vector(64, 48));
    EXPECT_EQ(slicedBox->GetClickedOverImage()->GetSize(), Vector(64, 48));
    EXPECT_EQ(slicedBox->GetSound(), "checkbox_click");

    // Without a folder nothing is drawn, but the button still clicks.
    EXPECT_EQ(bare->GetSize(), Vector(60, 30));
    for (CImageWidget* image :
         {bare->GetNormalImage(), bare->GetOverImage(), bare->GetClickedImage(), bare->GetDisabledImage()})
    {
        EXPECT_FALSE(image->IsVisible());
    }
    int calls = 0;
    bare->SetCallback([&calls](CButtonWidget*, CButtonWidget_EventType) { ++calls; });
    // This point lies inside the bare button's 60 x 30 box as the screen places it, and the hidden
    // images do not stop the click.
    Click(Vector(200.0f, 0.0f, 0.0f));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bare->GetShownState()->IsVisible());
}

TEST_F(ButtonWidgetsTest, Screen_TextButtonAttributes)
{
    LoadScreen("button_text.xml");
    auto* full = m_Root->GetTypedChildByTag<CTextButtonWidget>(1);
    auto* plain = m_Root->GetTypedChildByTag<CTextButtonWidget>(2);
    ASSERT_TRUE(full && plain);

    EXPECT_EQ(full->GetSize(), Vector(120, 30));
    // The screen gives the full button a line height of 4.5; the plain one reads 8 below, where
    // the screen gives none.
    EXPECT_FLOAT_EQ(full->GetLineY(), 4.5f);
    EXPECT_EQ(full->GetSound(), "custom_click");
    EXPECT_TRUE(full->IsShowLine());
    for (CTextWidget* label :
         {full->GetNormalLabel(), full->GetOverLabel(), full->GetClickedLabel(), full->GetDisabledLabel()})
    {
        EXPECT_EQ(label->GetText(), L"Okay") << "the text is a string key";
        EXPECT_EQ(label->GetFontName(), "test");
    }
    EXPECT_EQ(full->GetNormalLabel()->GetColor().GetPackedColor(), 0xFF102030u);
    EXPECT_EQ(full->GetDisabledLabel()->GetColor().GetPackedColor(), 0x80A0B0C0u);
    EXPECT_TRUE(full->GetNormalLabel()->IsVisible());
    EXPECT_FALSE(full->GetOverLabel()->IsVisible());

    EXPECT_FLOAT_EQ(plain->GetLineY(), 8.0f);
    EXPECT_EQ(plain->GetSound(), "button_click");
    EXPECT_EQ(plain->GetNormalLabel()->GetColor().GetPackedColor(), 0xFFFFFFFFu);
    // A key with no string gives whatever Localization returns for a missing key, compared here
    // rather than spelled out.
    EXPECT_EQ(plain->GetNormalLabel()->GetText(), App().GetLocalization().GetText("missing_key"));
}

// --- State base ------------------------------------------------------------------------------------------

// The smallest state widget: plain children for states, and every hook logged.
class CProbeWidget : public CStateWidget
{
public:
    // Its states are bare child widgets, so the tests check the base class with no images or
    // labels.
    CProbeWidget() : CStateWidget("", false) {}

    void Init() override
    {
        CStateWidget::Init();
        SetSizeF(20.0f, 20.0f, 0.0f);
        up = CreateBaseWidget();
        down = CreateBaseWidget();
        off = CreateBaseWidget();
        // The three children become the states, with off as the disabled one; the first listed,
        // up, is the one shown at the start.
        AddStates({up, down, off}, off);
    }

    CBaseWidget* up = nullptr;
    CBaseWidget* down = nullptr;
    CBaseWidget* off = nullptr;
    std::vector<std::string> log;
    // Returned from OnClick; true takes the click and ends the walk, false lets it go on to
    // widgets below.
    bool takesClick = true;

protected:
    void OnPress() override { log.push_back("press"); }
    bool OnClick(const CBaseWidget_EventData& /*data*/) override
    {
        log.push_back("click");
        return takesClick;
    }
    void OnReleaseOutside() override { log.push_back("release outside"); }
    void OnEnter() override { log.push_back("enter"); }
    void OnLeave() override { log.push_back("leave"); }
};

using Log = std::vector<std::string>;

TEST_F(ButtonWidgetsTest, StateBase_PointerReachesTheHooks)
{
    CProbeWidget* probe = Add(CreateWidget<CProbeWidget>());
    Click(Vector());
    Press(Vector());
    Move(m_Outside);
    Release(m_Outside);
    // The first click logs enter, press and click; the second press has no new enter because the
    // pointer never left; leaving while pressed logs leave, then the release outside.
    EXPECT_EQ(probe->log, (Log{"enter", "press", "click", "press", "leave", "release outside"}));
}

TEST_F(ButtonWidgetsTest, StateBase_ATakenClickEndsTheWalk)
{
    for (const bool takes : {true, false})
    {
        // Both probes sit at the origin; the one added last is reached first.
        CProbeWidget* below = Add(CreateWidget<CProbeWidget>());
        CProbeWidget* above = Add(CreateWidget<CProbeWidget>());
        above->takesClick = takes;
        Press(Vector());
        Release(Vector());
        EXPECT_EQ(above->log, (Log{"press", "click"})) << takes;
        // The press reaches only the top probe, but an untaken click goes on to the one below,
        // whose log then holds a click without a press.
        EXPECT_EQ(below->log, takes ? Log{} : Log{"click"}) << takes;
        // Clearing the root lets each pass start with two fresh probes.
        m_Root->RemoveAllChildren();
    }
}

TEST_F(ButtonWidgetsTest, StateBase_ShowStateShowsOneChildAtATime)
{
    CProbeWidget* probe = Add(CreateWidget<CProbeWidget>());
    const auto visible = [probe] {
        return std::vector<bool>{probe->up->IsVisible(), probe->down->IsVisible(), probe->off->IsVisible()};
    };
    EXPECT_EQ(probe->GetShownState(), probe->up);
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));

    probe->ShowState(probe->down);
    EXPECT_EQ(probe->GetShownState(), probe->down);
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));

    // Disabling shows only the disabled child, off.
    probe->SetDisabled(true);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
    probe->SetDisabled(false);
    // Enabling shows the first state, up, not down, which was shown before.
    EXPECT_EQ(probe->GetShownState(), probe->up) << "enabled again, the first state";
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
}

} // namespace
