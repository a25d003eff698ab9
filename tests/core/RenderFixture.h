#pragma once

// The renderer of a test application on a fake window of 1366 x 768 with a device that records its calls, and
// quads of one colour to draw with it.
#include "AppEnvironment.h"
#include "Config.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "RenderMesh.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <utility>

namespace render_test
{

using namespace ZEL;
using test::CRecordingDevice;

inline constexpr uint32_t RED = 0xFFFF0000u;

inline constexpr uint32_t GREEN = 0xFF00FF00u;

inline constexpr uint32_t BLUE = 0xFF0000FFu;

inline constexpr uint32_t WHITE = 0xFFFFFFFFu;

// A quad over design x from left to right (one cell of the device's row per unit), its corners with the
// half unit the engine's meshes carry.
inline CRenderMesh Quad(float left, float right, uint32_t colour = WHITE)
{
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    mesh.m_Indices = {0, 1, 2, 3, 2, 1};
    const float xs[4] = {left + 0.5f, right + 0.5f, left + 0.5f, right + 0.5f};
    const float ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        mesh.m_Vertices[i].x = xs[i];
        mesh.m_Vertices[i].y = ys[i];
        mesh.m_Vertices[i].colour = colour;
    }
    return mesh;
}

class RenderTest : public ::testing::Test
{
protected:
    RenderTest()
    {
        auto window = std::make_unique<test::CFakeWindow>();
        m_Window = window.get();
        m_Window->drawable = {1366, 768};
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(1366.0f, 768.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto device = std::make_unique<CRecordingDevice>();
        m_Device = device.get();
        Render().SetDevice(std::move(device));
    }

    CGameApplication& App() { return m_App.App(); }
    CRender& Render() { return App().GetRender(); }

    void Create()
    {
        test::CConsoleCapture quiet;
        ASSERT_TRUE(Render().Create());
        m_Device->calls.clear();
    }

    void SetCheats(bool on)
    {
        pugi::xml_document doc;
        doc.load_string(on ? R"(<elements><element id="cheats" type="bool" value="true"/></elements>)"
                           : "<elements/>");
        App().GetConfig().Parse(doc.child("elements"));
    }

    test::CTestApp m_App;
    test::CFakeWindow* m_Window = nullptr;
    CRecordingDevice* m_Device = nullptr;
};

} // namespace render_test
