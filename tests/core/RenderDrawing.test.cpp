// Stencil masks, rectangles and lines as the renderer draws them, and the frame clipped to the screen.
#include "RenderFixture.h"

#include "Render.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "QuadMesh.h"
#include "RecordingDevice.h"
#include "TestApp.h"
#include "TextureManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace ZEL;
using test::CRecordingDevice;

namespace
{

using namespace render_test;

// --- Stencil masks --------------------------------------------------------------------------------------

TEST_F(RenderTest, StencilMask_OneLevelSetsTheStencilAsAlways)
{
    Create();
    CRenderMesh mask = Quad(8, 56);
    CRenderMesh content = Quad(0, 64, RED);

    Render().BeginFrame();
    Render().BeginStencilMask();
    Render().AddMesh(nullptr, mask);
    Render().ApplyStencilMask();
    Render().AddMesh(nullptr, content);
    Render().EndStencilMask();
    Render().AddMesh(nullptr, content);
    Render().EndFrame();

    EXPECT_EQ(m_Device->Calls({"Stencil", "ClearStencil", "Draw", "ColorWrite off"}),
              (std::vector<std::string>{"Stencil NEVER 2 fail=REPLACE pass=KEEP", "ClearStencil 0",
                                        "Draw 4 6", "Stencil LESS 1 fail=REPLACE pass=KEEP", "Draw 4 6",
                                        "Stencil off", "Draw 4 6"}));
}

TEST_F(RenderTest, StencilMask_InnerMaskIsClippedByTheOuterAndItsEndRestoresIt)
{
    Create();
    CRenderMesh screen = Quad(8, 56);
    CRenderMesh list = Quad(0, 20);
    CRenderMesh sibling = Quad(30, 40);
    CRenderMesh everywhere = Quad(0, 64, RED);
    CRenderMesh everywhereGreen = Quad(0, 64, GREEN);
    CRenderMesh everywhereBlue = Quad(0, 64, BLUE);
    const std::map<uint32_t, char> letters{{RED, 'r'}, {GREEN, 'g'}, {BLUE, 'b'}, {WHITE, 'w'}};

    Render().BeginFrame();
    Render().BeginStencilMask();
    Render().AddMesh(nullptr, screen);
    Render().ApplyStencilMask();

    Render().BeginStencilMask();
    Render().AddMesh(nullptr, list);
    Render().ApplyStencilMask();
    Render().AddMesh(nullptr, everywhere);
    Render().EndStencilMask();
    Render().Flush(true);
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(12, 'r') + std::string(44, '.'))
        << "the list shows only where both masks hold";

    Render().BeginStencilMask();
    Render().AddMesh(nullptr, sibling);
    Render().ApplyStencilMask();
    Render().AddMesh(nullptr, everywhereGreen);
    Render().EndStencilMask();
    Render().Flush(true);
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(12, 'r') + std::string(10, '.') +
                                          std::string(10, 'g') + std::string(24, '.'))
        << "a second inner mask starts from the outer mask alone";

    Render().AddMesh(nullptr, everywhereBlue);
    Render().Flush(true);
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(48, 'b') + std::string(8, '.'))
        << "after the inner End the outer mask clips again";

    Render().EndStencilMask();
    Render().AddMesh(nullptr, everywhere);
    Render().EndFrame();
    EXPECT_EQ(m_Device->Row(letters), std::string(64, 'r'));
}

// --- The screen rectangle ------------------------------------------------------------------------------

TEST_F(RenderTest, DrawRect_WorldPositionAndScaleWithThePlaceholder)
{
    Create();
    App().GetTextureManager().GetPlaceholder()->handle = 42;
    Transform parent;
    parent.position = Vector(100.0f, 50.0f, 0.0f);
    parent.scale = Vector(2.0f, 2.0f, 1.0f);
    Transform child;
    child.parent = &parent;
    CQuadMesh quad;

    Render().BeginFrame();
    quad.DrawRect(child, Vector(10.0f, 20.0f, 0.0f));
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 1u);
    const CRecordingDevice::SDraw& draw = m_Device->draws[0];
    EXPECT_EQ(draw.texture, 42u);
    // With the sprites' half unit, so that the rectangle lands where a sprite of its place does.
    const float xs[4] = {90.5f, 110.5f, 90.5f, 110.5f};
    const float ys[4] = {30.5f, 30.5f, 70.5f, 70.5f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(draw.vertices[i].x, xs[i]) << i;
        EXPECT_EQ(draw.vertices[i].y, ys[i]) << i;
        EXPECT_EQ(draw.vertices[i].colour, 0xFF000000u) << i;
    }
}

TEST_F(RenderTest, ApplicationDraw_ClipsTheFrameToTheScreenRectangle)
{
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* fake = clock.get();
    App().SetTimeManager(std::move(clock));
    Create();
    App().GetTextureManager().GetPlaceholder()->handle = 42;
    CRenderMesh content = Quad(0, 64, RED);
    App().SetDrawCallback([&](CRenderState&) { Render().AddMesh(nullptr, content); });

    fake->now += 20.0;
    App().Update();
    App().Draw();

    EXPECT_EQ(m_Device->Calls({"Clear", "Stencil", "ClearStencil", "Draw", "Bind"}),
              (std::vector<std::string>{"Clear", "Stencil NEVER 2 fail=REPLACE pass=KEEP", "ClearStencil 0",
                                        "Bind 42", "Draw 4 6", "Stencil LESS 1 fail=REPLACE pass=KEEP",
                                        "Bind 0", "Draw 4 6", "Stencil off"}));
    EXPECT_EQ(m_Window->presents, 1);
}

// --- Lines ----------------------------------------------------------------------------------------------

struct SLineCase
{
    float x1, y1, x2, y2, width;
    float minX, maxX, minY, maxY;
};

class DrawLine : public RenderTest, public ::testing::WithParamInterface<SLineCase>
{
};

TEST_P(DrawLine, IsTwiceItsWidthThickAndUntextured)
{
    const SLineCase& c = GetParam();
    Create();
    Render().SetBlendMode(BLEND_ADD);

    Render().BeginFrame();
    Render().DrawLine(c.width, c.x1, c.y1, c.x2, c.y2, Color(255, 10, 20, 30));
    Render().EndFrame();

    EXPECT_EQ(Render().GetBlendMode(), BLEND_NORMAL);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    const CRecordingDevice::SDraw& draw = m_Device->draws[0];
    EXPECT_EQ(draw.texture, 0u);
    EXPECT_EQ(draw.blend, BLEND_NORMAL);
    ASSERT_EQ(draw.vertices.size(), 4u);
    float minX = draw.vertices[0].x;
    float maxX = minX;
    float minY = draw.vertices[0].y;
    float maxY = minY;
    for (const SVertex& v : draw.vertices)
    {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        EXPECT_EQ(v.colour, 0xFF0A141Eu);
    }
    // Every corner carries the sprites' half unit.
    EXPECT_NEAR(minX, c.minX + 0.5f, 1e-5f);
    EXPECT_NEAR(maxX, c.maxX + 0.5f, 1e-5f);
    EXPECT_NEAR(minY, c.minY + 0.5f, 1e-5f);
    EXPECT_NEAR(maxY, c.maxY + 0.5f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(RenderTest, DrawLine,
                         ::testing::Values(SLineCase{0, 0, 10, 0, 1, 0, 10, -1, 1},  // horizontal
                                           SLineCase{0, 0, 0, 10, 2, -2, 2, 0, 10},  // vertical
                                           SLineCase{0, 0, 3, 4, 5, -4, 7, -3, 7})); // normal (4, -3)

} // namespace
