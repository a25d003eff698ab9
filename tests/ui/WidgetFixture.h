#pragma once

// A headless application with a recording renderer, a 10-unit ASCII font "test" and a touchable root at the
// design screen's centre, for the widget tests of this folder.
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
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "script/CallbackLuaAction.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZEL::test
{

// An opaque RGBA PNG of one colour.
inline std::string SolidPng(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 255);
    return EncodePng(width, height, 4, rgba.data());
}

// Every printable ASCII character advances 10 and is 8 x 16.
inline CBitmapFont MakeAsciiFont(const std::string& texture)
{
    CBitmapFont font;
    for (int code = 32; code <= 126; ++code)
    {
        SGlyph glyph;
        glyph.code = static_cast<uint16_t>(code);
        glyph.xadvance = 10;
        glyph.u2 = 0.1f;
        glyph.v2 = 0.1f;
        glyph.size = Vector(8.0f, 16.0f, 0.0f);
        font.glyphs.push_back(glyph);
    }
    font.glyphCount = static_cast<int>(font.glyphs.size());
    font.halfSize = 10.0f;
    font.spaceSize = 6;
    font.lineHeight = 20.0f;
    font.texturePath = texture;
    return font;
}

// A script callback that counts its starts, where the script layer would call a function.
class CCountingCallback : public fulcrum::helpers::CCallbackLUAAction
{
public:
    void Start() override
    {
        CCallbackLUAAction::Start();
        ++starts;
    }
    int starts = 0;
};

class CWidgetFixture : public ::testing::Test
{
protected:
    CWidgetFixture()
    {
        auto window = std::make_unique<CFakeWindow>();
        window->drawable = {1024, 768};
        m_Window = window.get();
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(1024.0f, 768.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto clock = std::make_unique<CFakeClock>();
        m_Clock = clock.get();
        App().SetTimeManager(std::move(clock));
        auto device = std::make_unique<CRecordingDevice>();
        m_Device = device.get();
        App().GetRender().SetDevice(std::move(device));
        {
            CConsoleCapture quiet;
            EXPECT_TRUE(App().GetRender().Create());
        }
        App().GetTextureManager().CreatePlaceholderTexture();

        pugi::xml_document config;
        config.load_string(R"(<elements><element id="locale" type="string" value="en"/></elements>)");
        App().GetConfig().Parse(config.child("elements"));
        m_App.WriteResource("fonts/test.png", SolidPng(64, 64));
        App().GetFonts()["test"] = MakeAsciiFont("fonts/test.png");

        // The first deletion makes the scenes manager, whose cursor is a widget too.
        fulcrum::managers::GetScenesManager();
        m_Root = fulcrum::ui::CreateBaseWidget();
        m_Root->SetCatchTouch(true);
    }

    ~CWidgetFixture() override
    {
        m_Root->Destroy();
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    template <class T> T* Add(T* widget)
    {
        m_Root->AddChild(widget);
        return widget;
    }

    // The pointer walks as the scene runs them, from the root.
    void Move(const Vector& at) { m_Root->OnMouseMove(at); }
    void Press(const Vector& at) { m_Root->OnMouseDown(at, 0); }
    void Release(const Vector& at) { m_Root->OnMouseUp(at, 0); }

    // Reads a screen given as text into the root.
    void LoadScreen(const std::string& xml)
    {
        m_App.WriteResource("xml/screens/test.xml", xml);
        m_Root->LoadFromFile("xml/screens/test.xml");
    }

    CTestApp m_App;
    CFakeWindow* m_Window = nullptr;
    CFakeClock* m_Clock = nullptr;
    CRecordingDevice* m_Device = nullptr;
    fulcrum::ui::CBaseWidget* m_Root = nullptr;
};

} // namespace ZEL::test
