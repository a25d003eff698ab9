/*
 * Tests the OpenGL graphics device against a real window. One window is made for the whole run,
 * and each test makes a fresh device with a full viewport, a one-to-one projection centred on the
 * window, and a clear. Tests draw quads in design units and read the pixels back, comparing each
 * channel within a tolerance. The areas covered are start-up without a context, how projection
 * maps to pixels, texture upload, wrap and mip levels, blend formulas, colour writes, stencil
 * clipping, scissor, and the device's own render target. The KeptWindow tests run only in a child
 * on a separate X server, started by GlDeviceOnAnXServer, and read what that server shows.
 */
#include "TestLimit.h"
#include "Vertex.h"
#include "X11Probe.h"
#include "XServer.h"
#include "platform/GraphicsDevice.h"
#include "platform/PlatformWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using ZEL::SVertex;
using ZEL::platform::EStencilFunc;
using ZEL::platform::EStencilOp;

// Not square, so that a width taken for a height shows.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Channels are ints from 0 to 255, so differences don't wrap around as bytes would.
struct SRgba
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Alpha goes in the top byte: Argb(255, 255, 0, 0) is 0xFFFF0000.
    return (a << 24) | (r << 16) | (g << 8) | b;
}

constexpr uint32_t kRed = Argb(255, 255, 0, 0);
constexpr uint32_t kGreen = Argb(255, 0, 255, 0);
constexpr uint32_t kWhite = Argb(255, 255, 255, 255);

::testing::AssertionResult Near(const SRgba& actual, const SRgba& expected, int tolerance = 1)
{
    // Passes only when all four channels are within the tolerance. On failure the message gives
    // both colours.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << "), wanted ("
           << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

// The cleared window reads back as opaque black.
const SRgba kBlack{0, 0, 0, 255};

// Texels as the device takes them: blue, green, red, alpha.
std::vector<uint8_t> SolidTexels(int count, const SRgba& colour)
{
    // Sized once and filled: growing it texel by texel makes GCC 12 at -O3 see a write past the end.
    std::vector<uint8_t> texels(static_cast<size_t>(count) * 4);
    for (size_t i = 0; i < texels.size(); i += 4)
    {
        texels[i] = static_cast<uint8_t>(colour.b);
        texels[i + 1] = static_cast<uint8_t>(colour.g);
        texels[i + 2] = static_cast<uint8_t>(colour.r);
        texels[i + 3] = static_cast<uint8_t>(colour.a);
    }
    return texels;
}

// Every texel differs from its neighbours: red grows with the column, green with the row, blue checkers.
SRgba PatternTexel(int size, int column, int row)
{
    // Worked example with size 4: column 3, row 0 gives red 255, green 0 and blue 255, since 3 + 0
    // is odd. Size must be above 1, or the divisions are by zero.
    return {column * 255 / (size - 1), row * 255 / (size - 1), ((column + row) & 1) != 0 ? 255 : 0, 255};
}

class GlDeviceTest : public ::testing::Test
{
protected:
    // One window for the whole run, never closed: the driver leaves allocations behind each time its last
    // context goes, and the leak checker cannot tell them apart once the driver is unloaded.
    static void SetUpTestSuite()
    {
        // A failure to create the window is kept in s_Created and reported by each test's SetUp,
        // and the window pointer is never freed.
        if (s_Window == nullptr)
        {
            s_Window = ZEL::platform::CreatePlatformWindow().release();
            s_Created = s_Window->Create("GlDevice", kWidth, kHeight);
        }
    }

    void SetUp() override
    {
        // The pixel rectangles below assume exactly 320 × 240 drawable pixels.
        ASSERT_TRUE(s_Created) << s_Window->LastError();
        ZEL::platform::SSize drawable = s_Window->GetDrawableSize();
        ASSERT_EQ(drawable.width, kWidth);
        ASSERT_EQ(drawable.height, kHeight);
        m_Device = ZEL::platform::CreateGraphicsDevice();
        ASSERT_TRUE(m_Device->Init()) << m_Device->LastError();
        m_Device->SetViewport(kWidth, kHeight);
        // One design unit per pixel, with the design origin at the window's centre as the
        // projection tests show.
        m_Device->SetProjection(1.0f, 1.0f, kWidth, kHeight);
        m_Device->Clear();
    }

    // Only the device goes; the window and its context stay for the next test.
    void TearDown() override { m_Device.reset(); }

    static inline ZEL::platform::IPlatformWindow* s_Window = nullptr;
    static inline bool s_Created = false;

    // A quad over the given vertex positions, clockwise on screen like the sprite builders make them.
    void DrawQuad(float left, float top, float right, float bottom, uint32_t colour, float u0 = 0.0f,
                  float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f, bool counterClockwise = false)
    {
        std::array<SVertex, 4> vertices{};
        vertices[0] = {left, top, 0.0f, colour, u0, v0};
        vertices[1] = {right, top, 0.0f, colour, u1, v0};
        vertices[2] = {left, bottom, 0.0f, colour, u0, v1};
        vertices[3] = {right, bottom, 0.0f, colour, u1, v1};
        // Two triangles, 0-1-2 and 3-2-1. Reversed swaps each triangle's last two vertices, which
        // flips the winding.
        const uint16_t clockwise[6] = {0, 1, 2, 3, 2, 1};
        const uint16_t reversed[6] = {0, 2, 1, 3, 1, 2};
        m_Device->Draw(vertices.data(), 4, counterClockwise ? reversed : clockwise, 6);
    }

    // A sprite at design position and size, with the half unit the sprite builders add to every corner.
    void DrawSprite(float x, float y, float width, float height, uint32_t colour, float u1 = 1.0f,
                    float v1 = 1.0f)
    {
        DrawQuad(x + 0.5f, y + 0.5f, x + width + 0.5f, y + height + 0.5f, colour, 0.0f, 0.0f, u1, v1);
    }

    // ±4000 units covers the window at every scale used here: even at 0.0625 that is 250 pixels
    // each way, against half-sizes of 160 and 120.
    void DrawEverywhere(uint32_t colour) { DrawQuad(-4000.0f, -4000.0f, 4000.0f, 4000.0f, colour); }

    void ReadAll()
    {
        // Four bytes per pixel, which At reads as red, green, blue, alpha, with rows from the top
        // as the ReadPixels test shows.
        m_Pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(m_Device->ReadPixels(0, 0, kWidth, kHeight, m_Pixels.data()));
    }

    SRgba At(int x, int y) const
    {
        // Row-major: the pixel's index is y × width + x.
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Inside the pixel rectangle (inclusive bounds) the colour, outside black; counts the mismatches.
    int CountMismatches(int firstColumn, int firstRow, int lastColumn, int lastRow, const SRgba& inside) const
    {
        int mismatches = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                // Bounds are inclusive. Passing a last below the first, as in (0, 0, −1, −1),
                // leaves the rectangle empty, and the call then checks that the whole window is
                // black.
                bool in = x >= firstColumn && x <= lastColumn && y >= firstRow && y <= lastRow;
                if (!Near(At(x, y), in ? inside : kBlack))
                {
                    ++mismatches;
                }
            }
        }
        return mismatches;
    }

    unsigned int MakeTexture(int width, int height, const std::vector<uint8_t>& bgra)
    {
        // One mip level, filled at level 0. A texture handle of 0 means creation failed.
        unsigned int texture = m_Device->CreateTexture(width, height, 1);
        EXPECT_NE(texture, 0u) << m_Device->LastError();
        m_Device->UploadTexture(texture, 0, width, height, bgra.data());
        return texture;
    }

    std::unique_ptr<ZEL::platform::IGraphicsDevice> m_Device;
    std::vector<uint8_t> m_Pixels;
};

// --- Start-up -------------------------------------------------------------------------------------------

TEST_F(GlDeviceTest, Init_ReportsDriverAndFullStencil)
{
    EXPECT_TRUE(m_Device->IsReady());
    EXPECT_EQ(m_Device->LastError(), "");
    EXPECT_FALSE(m_Device->Describe().empty());
    int stencilBits = 0;
    // −1 shows whether the query filled the value in.
    int alphaBits = -1;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alphaBits);
    std::cout << "GL_RENDERER: " << m_Device->Describe() << ", stencil bits: " << stencilBits
              << ", alpha bits: " << alphaBits << "\n";
    RecordProperty("renderer", m_Device->Describe());
    RecordProperty("stencil_bits", stencilBits);
    // At least 8 bits holds the stencil values the clip tests write.
    EXPECT_GE(stencilBits, 8);
}

TEST_F(GlDeviceTest, Init_WithoutCurrentContextFailsAndEveryCallIsHarmless)
{
    // The context is detached so the new device finds none. All calls are made and their results
    // kept before the context is restored, and only then are they checked, so a failed assertion
    // can't leave later tests without a context.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(SDL_GL_MakeCurrent(window, nullptr), 0);
    auto device = ZEL::platform::CreateGraphicsDevice();
    bool ready = device->Init();
    std::string error = device->LastError();
    SVertex vertices[3] = {};
    const uint16_t indices[3] = {0, 1, 2};
    device->SetViewport(10, 10);
    device->SetProjection(1.0f, 1.0f, 10.0f, 10.0f);
    device->Clear();
    device->SetBlendMode(0);
    device->SetStencil(true, EStencilFunc::LESS, 1, EStencilOp::REPLACE, EStencilOp::KEEP);
    device->ClearStencil(0);
    device->BindTexture(5);
    device->Draw(vertices, 3, indices, 3);
    unsigned int texture = device->CreateTexture(4, 4, 1);
    uint8_t pixel[4] = {};
    bool read = device->ReadPixels(0, 0, 1, 1, pixel);
    ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0);

    EXPECT_FALSE(ready);
    EXPECT_FALSE(device->IsReady());
    EXPECT_EQ(error, "no OpenGL context is current");
    EXPECT_EQ(texture, 0u);
    EXPECT_FALSE(read);
}

// --- Projection -----------------------------------------------------------------------------------------

struct SProjectionCase
{
    float scaleX;
    float scaleY;
    float left, top, right, bottom; // design units of the sprite
    int firstColumn, firstRow, lastColumn, lastRow;
};

// Pixel p is covered when its centre p + 0.5 lies in [W/2 + s * left, W/2 + s * right): the sprite's half
// unit and the projection's cancel.
const SProjectionCase kProjectionCases[] = {
    {1.0f, 1.0f, -16, -8, 16, 24, 144, 112, 175, 143},
    {0.5f, 0.5f, -41, -30, 61, 10, 139, 105, 189, 124},
    {1.40625f, 1.40625f, -50, 0, 20, 40, 90, 120, 187, 175},
    {0.8f, 1.2f, 0, -100, 100, -20, 160, 0, 239, 95},
};

TEST_F(GlDeviceTest, Projection_SpriteCoversThePixelsTheScaleGives)
{
    for (const SProjectionCase& c : kProjectionCases)
    {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scaleX << " x " << c.scaleY);
        m_Device->Clear();
        m_Device->SetProjection(c.scaleX, c.scaleY, kWidth, kHeight);
        DrawSprite(c.left, c.top, c.right - c.left, c.bottom - c.top, kWhite);
        ReadAll();
        EXPECT_EQ(CountMismatches(c.firstColumn, c.firstRow, c.lastColumn, c.lastRow, {255, 255, 255, 255}),
                  0);
    }
}

TEST_F(GlDeviceTest, Projection_DesignOriginLandsInThePixelLeftOfAndAboveTheCentre)
{
    // A quad just around the origin (no sprite half unit) covers only the pixel whose far corner is the
    // window's centre: a sprite from the origin starts on the centre's pixel.
    DrawQuad(-0.25f, -0.25f, 0.25f, 0.25f, kWhite);
    ReadAll();
    EXPECT_EQ(CountMismatches(kWidth / 2 - 1, kHeight / 2 - 1, kWidth / 2 - 1, kHeight / 2 - 1,
                              {255, 255, 255, 255}),
              0);
}

TEST_F(GlDeviceTest, Culling_QuadsOfEitherWindingAreDrawn)
{
    // Both quads span 20 × 20 pixels, one each side of the centre. The left is clockwise and the
    // right reversed, and each is sampled 30 pixels from the centre.
    DrawQuad(-40.5f, -20.5f, -20.5f, -0.5f, kWhite, 0, 0, 1, 1, false);
    DrawQuad(20.5f, -20.5f, 40.5f, -0.5f, kWhite, 0, 0, 1, 1, true);
    ReadAll();
    EXPECT_TRUE(Near(At(kWidth / 2 - 30, kHeight / 2 - 10), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(kWidth / 2 + 30, kHeight / 2 - 10), {255, 255, 255, 255}));
}

// --- Textures and colours -------------------------------------------------------------------------------

struct SSpriteCase
{
    int size;
    float x, y;
    int firstColumn, firstRow;
};

TEST_F(GlDeviceTest, Texture_OneToOneSpritePutsEachTexelOnOnePixel)
{
    // Worked example: the 32-texel sprite at (−16, −16) starts at column 160 − 16 = 144 and row
    // 120 − 16 = 104. The 4-texel sprite at (20, 30) starts at 180, 150.
    const SSpriteCase cases[] = {{32, -16, -16, 144, 104}, {4, 20, 30, 180, 150}};
    for (const SSpriteCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.size << " x " << c.size);
        std::vector<uint8_t> texels;
        // Texels are row-major, one SolidTexels call per texel, in the device's blue, green, red,
        // alpha order.
        for (int row = 0; row < c.size; ++row)
        {
            for (int column = 0; column < c.size; ++column)
            {
                std::vector<uint8_t> one = SolidTexels(1, PatternTexel(c.size, column, row));
                texels.insert(texels.end(), one.begin(), one.end());
            }
        }
        m_Device->Clear();
        unsigned int texture = MakeTexture(c.size, c.size, texels);
        m_Device->BindTexture(texture);
        DrawSprite(c.x, c.y, static_cast<float>(c.size), static_cast<float>(c.size), kWhite);
        ReadAll();
        int mismatches = 0;
        // The scan runs one pixel past each edge, so bleeding outside the sprite counts as a
        // mismatch. The ninth mismatch ends the test before the texture is deleted and the later
        // cases run.
        for (int row = -1; row <= c.size; ++row)
        {
            for (int column = -1; column <= c.size; ++column)
            {
                bool inside = row >= 0 && row < c.size && column >= 0 && column < c.size;
                SRgba wanted = inside ? PatternTexel(c.size, column, row) : kBlack;
                if (!Near(At(c.firstColumn + column, c.firstRow + row), wanted))
                {
                    ADD_FAILURE() << "texel " << column << ", " << row << ": "
                                  << Near(At(c.firstColumn + column, c.firstRow + row), wanted).message();
                    if (++mismatches > 8)
                    {
                        return;
                    }
                }
            }
        }
        m_Device->DeleteTexture(texture);
    }
}

struct SColourCase
{
    const char* name;
    uint32_t vertexColour;
    SRgba texel; // alpha 0: no texture
    SRgba expected;
};

TEST_F(GlDeviceTest, Colour_ChannelsKeepTheirPlaceInVerticesAndTextures)
{
    // Worked example for texture times vertex: (200, 200, 60) × (255, 128, 0) / 255 gives 200,
    // about 100, and 0. A blue texture under red vertices multiplies to black.
    const SColourCase cases[] = {
        {"vertex red", Argb(255, 255, 0, 0), {0, 0, 0, 0}, {255, 0, 0, 255}},
        {"vertex green", Argb(255, 0, 255, 0), {0, 0, 0, 0}, {0, 255, 0, 255}},
        {"vertex blue", Argb(255, 0, 0, 255), {0, 0, 0, 0}, {0, 0, 255, 255}},
        {"vertex mixed", Argb(255, 200, 100, 30), {0, 0, 0, 0}, {200, 100, 30, 255}},
        {"texture red", kWhite, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"texture blue", kWhite, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"texture times vertex", Argb(255, 255, 128, 0), {200, 200, 60, 255}, {200, 100, 0, 255}},
        {"blue texture under red vertices", kRed, {0, 0, 255, 255}, {0, 0, 0, 255}},
    };
    for (const SColourCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->Clear();
        unsigned int texture = 0;
        // A texel alpha of 0 binds texture 0, so the vertex colour is drawn alone.
        if (c.texel.a != 0)
        {
            texture = MakeTexture(2, 2, SolidTexels(4, c.texel));
        }
        m_Device->BindTexture(texture);
        DrawSprite(-10, -10, 20, 20, c.vertexColour);
        ReadAll();
        EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), c.expected, 2));
        m_Device->BindTexture(0);
        if (texture != 0)
        {
            m_Device->DeleteTexture(texture);
        }
    }
}

TEST_F(GlDeviceTest, Texture_WorkOnAnotherTextureKeepsTheBoundOne)
{
    unsigned int red = MakeTexture(2, 2, SolidTexels(4, {255, 0, 0, 255}));
    m_Device->BindTexture(red);
    // Creating, uploading and deleting other textures after the bind must leave red bound, so the
    // draw still shows red.
    unsigned int blue = MakeTexture(2, 2, SolidTexels(4, {0, 0, 255, 255}));
    unsigned int spare = m_Device->CreateTexture(8, 8, 1);
    m_Device->DeleteTexture(spare);
    DrawSprite(-10, -10, 20, 20, kWhite);
    ReadAll();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
    EXPECT_NE(red, blue);
}

TEST_F(GlDeviceTest, Texture_DeletingTheBoundOneFallsBackToWhite)
{
    unsigned int red = MakeTexture(2, 2, SolidTexels(4, {255, 0, 0, 255}));
    m_Device->BindTexture(red);
    // The draw after the delete shows plain green: green vertices times white.
    m_Device->DeleteTexture(red);
    DrawSprite(-10, -10, 20, 20, kGreen);
    ReadAll();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 255, 0, 255}));
}

TEST_F(GlDeviceTest, Texture_RefusesSizesItCannotHold)
{
    // Zero and negative sizes are refused, and so is 1 << 20, wider than any texture the driver is
    // expected to allow.
    EXPECT_EQ(m_Device->CreateTexture(0, 4, 1), 0u);
    EXPECT_EQ(m_Device->CreateTexture(4, -1, 1), 0u);
    EXPECT_EQ(m_Device->CreateTexture(1 << 20, 4, 1), 0u);
    EXPECT_FALSE(m_Device->LastError().empty());

    // An upload of the wrong size leaves the texture as it was.
    unsigned int red = MakeTexture(2, 2, SolidTexels(4, {255, 0, 0, 255}));
    std::vector<uint8_t> big = SolidTexels(16, {0, 0, 255, 255});
    // A 4 × 4 upload into the 2 × 2 level 0 is refused, and so is level 1, which a one-level
    // texture doesn't have.
    m_Device->UploadTexture(red, 0, 4, 4, big.data());
    m_Device->UploadTexture(red, 1, 1, 1, big.data());
    m_Device->BindTexture(red);
    DrawSprite(-10, -10, 20, 20, kWhite);
    ReadAll();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {255, 0, 0, 255}));
}

TEST_F(GlDeviceTest, TextureWrap_RepeatTilesAndClampStretchesTheEdge)
{
    // 2 x 2 texels drawn over 4 x 4 pixels with texture coordinates up to 2.
    const SRgba texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::vector<uint8_t> bgra;
    for (const SRgba& t : texels)
    {
        std::vector<uint8_t> one = SolidTexels(1, t);
        bgra.insert(bgra.end(), one.begin(), one.end());
    }
    unsigned int texture = MakeTexture(2, 2, bgra);
    m_Device->BindTexture(texture);
    struct SCase
    {
        bool repeat;
        int texelOfPixel[4];
    };
    // Pixel centres fall at coordinates 0.25, 0.75, 1.25 and 1.75, which are texel positions 0.5,
    // 1.5, 2.5 and 3.5. Repeat maps these to texels 0, 1, 0, 1 and clamp to 0, 1, 1, 1. The third
    // case repeats again to show that wrapping switches back after a clamp.
    const SCase cases[] = {{true, {0, 1, 0, 1}}, {false, {0, 1, 1, 1}}, {true, {0, 1, 0, 1}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.repeat ? "repeat" : "clamp");
        m_Device->Clear();
        m_Device->SetTextureWrap(c.repeat);
        DrawSprite(0, 0, 4, 4, kWhite, 2.0f, 2.0f);
        ReadAll();
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                // The wanted texel is the row's texel × 2 plus the column's texel.
                const SRgba& wanted = texels[c.texelOfPixel[row] * 2 + c.texelOfPixel[column]];
                EXPECT_TRUE(Near(At(kWidth / 2 + column, kHeight / 2 + row), wanted))
                    << "pixel " << column << ", " << row;
            }
        }
    }

    // Wrapping belongs to the texture it was set on; a new one starts clamped.
    unsigned int other = MakeTexture(2, 2, bgra);
    m_Device->BindTexture(other);
    m_Device->Clear();
    DrawSprite(0, 0, 4, 4, kWhite, 2.0f, 2.0f);
    ReadAll();
    // Pixel (2, 2) sits at coordinate 1.25 on both axes: clamped it is texel 3, white, where
    // repeat would give texel 0, red.
    EXPECT_TRUE(Near(At(kWidth / 2 + 2, kHeight / 2 + 2), texels[3]));
}

TEST_F(GlDeviceTest, Texture_MinifiedDrawsPickTheMipLevelOrTheOnlyLevel)
{
    const SRgba levelColours[5] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    struct SCase
    {
        int levels;
        float scale;
        SRgba expected;
    };
    // 16 texels over 4 pixels: level 2. A texture without mips must not sample black then.
    const SCase cases[] = {
        {5, 1.0f, levelColours[0]}, {5, 0.0625f, levelColours[2]}, {1, 0.0625f, levelColours[0]}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.levels << " levels at scale " << c.scale);
        // A 64-unit sprite at scale 1 magnifies 16 texels and reads level 0. At 0.0625 it is 4
        // pixels, a factor of 4, which is level 2.
        unsigned int texture = m_Device->CreateTexture(16, 16, c.levels);
        ASSERT_NE(texture, 0u);
        for (int level = 0; level < c.levels; ++level)
        {
            // Levels are 16, 8, 4, 2 and 1 texels wide.
            int size = 16 >> level;
            std::vector<uint8_t> texels = SolidTexels(size * size, levelColours[level]);
            m_Device->UploadTexture(texture, level, size, size, texels.data());
        }
        m_Device->BindTexture(texture);
        m_Device->Clear();
        m_Device->SetProjection(c.scale, c.scale, kWidth, kHeight);
        DrawSprite(-32, -32, 64, 64, kWhite);
        ReadAll();
        EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), c.expected, 2));
        m_Device->DeleteTexture(texture);
    }
}

// --- Blending -------------------------------------------------------------------------------------------

double Blend(int mode, double source, double alpha, double destination)
{
    // Channels here are fractions from 0 to 1, clamped as a framebuffer stores them. Mode 0 adds
    // source × alpha, mode 1 adds source × (1 − destination), mode 2 adds source × destination,
    // and any other mode mixes by alpha.
    double out = 0.0;
    switch (mode)
    {
    case 0:
        out = source * alpha + destination;
        break;
    case 1:
        out = source * (1.0 - destination) + destination;
        break;
    case 2:
        out = source * destination + destination;
        break;
    default:
        out = source * alpha + destination * (1.0 - alpha);
        break;
    }
    return std::clamp(out, 0.0, 1.0);
}

TEST_F(GlDeviceTest, Blend_EachModeMatchesItsFormula)
{
    struct SPair
    {
        SRgba destination;
        SRgba source;
    };
    // The third pair has source alpha 0, so modes weighted by alpha leave the destination, while
    // modes 1 and 2 still change it.
    const SPair pairs[] = {
        {{200, 100, 50, 255}, {100, 150, 250, 128}},
        {{30, 220, 128, 255}, {255, 64, 10, 255}},
        {{90, 90, 90, 255}, {240, 10, 120, 0}},
        {{255, 0, 100, 255}, {60, 60, 60, 77}},
    };
    for (int mode = 0; mode < 4; ++mode)
    {
        for (const SPair& pair : pairs)
        {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", source alpha " << pair.source.a);
            m_Device->Clear();
            // The background is drawn in mode 3 at alpha 255, so it replaces the black clear
            // exactly: 1 × source + 0.
            m_Device->SetBlendMode(3);
            const SRgba& d = pair.destination;
            const SRgba& s = pair.source;
            DrawEverywhere(Argb(255, d.r, d.g, d.b));
            m_Device->SetBlendMode(mode);
            DrawSprite(-10, -10, 20, 20, Argb(s.a, s.r, s.g, s.b));
            ReadAll();
            // The expected colour comes from the same formula on the normalised values and is
            // rounded back to 0 to 255. The tolerance of 2 allows for the driver's rounding.
            double alpha = s.a / 255.0;
            SRgba expected{
                static_cast<int>(std::lround(255.0 * Blend(mode, s.r / 255.0, alpha, d.r / 255.0))),
                static_cast<int>(std::lround(255.0 * Blend(mode, s.g / 255.0, alpha, d.g / 255.0))),
                static_cast<int>(std::lround(255.0 * Blend(mode, s.b / 255.0, alpha, d.b / 255.0))),
                255,
            };
            EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), expected, 2));
            // Outside the sprite the background is untouched.
            EXPECT_TRUE(Near(At(10, 10), d));
        }
    }
}

TEST_F(GlDeviceTest, Blend_UnknownModeKeepsTheFactorsSet)
{
    DrawEverywhere(Argb(255, 100, 100, 100));
    m_Device->SetBlendMode(0);
    // Modes 4 and −1 leave mode 0 in force: 100 + 50, 100 + 60 and 100 + 70.
    m_Device->SetBlendMode(4);
    m_Device->SetBlendMode(-1);
    DrawSprite(-10, -10, 20, 20, Argb(255, 50, 60, 70));
    ReadAll();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {150, 160, 170, 255}));
}

TEST_F(GlDeviceTest, Opaque_DrawsReplaceThePictureUntilBlendingIsBack)
{
    DrawEverywhere(Argb(255, 200, 100, 50));
    m_Device->SetBlendMode(3);
    m_Device->SetOpaque(true);
    // The opaque sprite writes its colour as given, (100, 150, 250). The sprite after it mixes at
    // 128/255: 100 × 0.502 + 200 × 0.498 is about 150, then about 125 and about 150.
    DrawSprite(-20, -10, 10, 20, Argb(128, 100, 150, 250));
    m_Device->SetOpaque(false);
    DrawSprite(10, -10, 10, 20, Argb(128, 100, 150, 250));
    ReadAll();
    // What alpha lands in the picture depends on the drawable having alpha bits.
    SRgba replaced = At(kWidth / 2 - 15, kHeight / 2);
    replaced.a = 0;
    EXPECT_TRUE(Near(replaced, {100, 150, 250, 0}));
    EXPECT_TRUE(Near(At(kWidth / 2 + 15, kHeight / 2), {150, 125, 150, 255}, 2));
}

TEST_F(GlDeviceTest, Draw_TheVertexStoreIsTheBatchsOwnSize)
{
    // One sprite is 4 vertices and 6 indices, so the bound buffers must hold exactly those bytes.
    DrawSprite(-10, -10, 20, 20, Argb(255, 1, 2, 3));
    // The draw leaves its buffers bound.
    const auto bufferSize =
        reinterpret_cast<PFNGLGETBUFFERPARAMETERIVPROC>(SDL_GL_GetProcAddress("glGetBufferParameteriv"));
    ASSERT_NE(bufferSize, nullptr);
    GLint vertexBytes = 0;
    GLint indexBytes = 0;
    bufferSize(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertexBytes);
    bufferSize(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
    EXPECT_EQ(vertexBytes, static_cast<GLint>(4 * sizeof(SVertex)));
    EXPECT_EQ(indexBytes, static_cast<GLint>(6 * sizeof(uint16_t)));
}

// --- Clearing and the stencil ---------------------------------------------------------------------------

TEST_F(GlDeviceTest, Clear_BlackEvenWithColourWritesOff)
{
    // The clear has to reach every pixel even though colour writes are off.
    DrawEverywhere(kRed);
    m_Device->SetColorWrite(false);
    m_Device->Clear();
    ReadAll();
    EXPECT_EQ(CountMismatches(0, 0, -1, -1, kBlack), 0);

    // The clear leaves the write mask as the caller set it.
    DrawEverywhere(kRed);
    ReadAll();
    EXPECT_TRUE(Near(At(5, 5), kBlack));
    m_Device->SetColorWrite(true);
    DrawEverywhere(kRed);
    ReadAll();
    EXPECT_TRUE(Near(At(5, 5), {255, 0, 0, 255}));
}

TEST_F(GlDeviceTest, Stencil_MaskShowsOnlyTheShapeAndClearResetsIt)
{
    // The same in the window's buffer and in the device's own, whose stencil may be a buffer of its own.
    for (const bool ownTarget : {false, true})
    {
        SCOPED_TRACE(ownTarget ? "own target" : "window");
        if (ownTarget)
        {
            ASSERT_TRUE(m_Device->SetOwnTarget(true)) << m_Device->LastError();
        }
        // The mask pass writes 2 and draws nothing.
        m_Device->SetStencil(true, EStencilFunc::NEVER, 2, EStencilOp::REPLACE, EStencilOp::KEEP);
        DrawSprite(-20, -10, 40, 30, kWhite);
        ReadAll();
        EXPECT_EQ(CountMismatches(0, 0, -1, -1, kBlack), 0);

        // LESS with reference 1 passes where 1 < stencil, which is only the shape holding 2.
        // Outside it, the fail operation REPLACE writes 1.
        m_Device->SetStencil(true, EStencilFunc::LESS, 1, EStencilOp::REPLACE, EStencilOp::KEEP);
        DrawEverywhere(kRed);
        ReadAll();
        EXPECT_EQ(CountMismatches(140, 110, 179, 139, {255, 0, 0, 255}), 0);

        // Failing pixels became 1 (REPLACE), so a second pass still shows only the shape.
        DrawEverywhere(kGreen);
        ReadAll();
        EXPECT_EQ(CountMismatches(140, 110, 179, 139, {0, 255, 0, 255}), 0);

        // With the stencil off, every pixel is drawn.
        m_Device->SetStencil(false, EStencilFunc::ALWAYS, 0, EStencilOp::KEEP, EStencilOp::KEEP);
        DrawEverywhere(kRed);
        ReadAll();
        EXPECT_EQ(CountMismatches(0, 0, kWidth - 1, kHeight - 1, {255, 0, 0, 255}), 0);

        // The clear resets the stencil to 0, and 1 < 0 fails everywhere, so the picture stays
        // black.
        m_Device->Clear();
        m_Device->SetStencil(true, EStencilFunc::LESS, 1, EStencilOp::KEEP, EStencilOp::KEEP);
        DrawEverywhere(kRed);
        ReadAll();
        EXPECT_EQ(CountMismatches(0, 0, -1, -1, kBlack), 0);

        // Clearing the stencil to 2 makes 1 < 2 pass everywhere.
        m_Device->ClearStencil(2);
        DrawEverywhere(kGreen);
        ReadAll();
        EXPECT_EQ(CountMismatches(0, 0, kWidth - 1, kHeight - 1, {0, 255, 0, 255}), 0);
    }
    m_Device->SetOwnTarget(false);
}

TEST_F(GlDeviceTest, Stencil_NestedClipIsTheIntersectionAndTheOuterComesBack)
{
    // The same in the window's buffer and in the device's own, whose stencil may be a buffer of its own.
    for (const bool ownTarget : {false, true})
    {
        SCOPED_TRACE(ownTarget ? "own target" : "window");
        if (ownTarget)
        {
            ASSERT_TRUE(m_Device->SetOwnTarget(true)) << m_Device->LastError();
        }
        // Outer clip: design (-50, -50) to (50, 50) holds 1.
        m_Device->SetStencil(true, EStencilFunc::NEVER, 1, EStencilOp::REPLACE, EStencilOp::KEEP);
        DrawSprite(-50, -50, 100, 100, kWhite);
        // Inner shape (0, 0) to (80, 80), counted up only inside the outer clip, with colour writes off.
        m_Device->SetColorWrite(false);
        // EQUAL 1 passes only inside the outer clip, where INCREMENT makes 2. The overlap is
        // design 0 to 50, pixels 160 to 209 by 120 to 169.
        m_Device->SetStencil(true, EStencilFunc::EQUAL, 1, EStencilOp::KEEP, EStencilOp::INCREMENT);
        DrawSprite(0, 0, 80, 80, kWhite);
        m_Device->SetColorWrite(true);
        ReadAll();
        EXPECT_EQ(CountMismatches(0, 0, -1, -1, kBlack), 0);

        m_Device->SetStencil(true, EStencilFunc::EQUAL, 2, EStencilOp::KEEP, EStencilOp::KEEP);
        DrawEverywhere(kRed);
        ReadAll();
        EXPECT_EQ(CountMismatches(160, 120, 209, 169, {255, 0, 0, 255}), 0);

        // Ending the inner clip counts back down; the outer clip holds again.
        m_Device->SetColorWrite(false);
        // DECREMENT takes the overlap back to 1. Where the inner shape lies outside the outer
        // clip, EQUAL 2 fails and KEEP leaves 0.
        m_Device->SetStencil(true, EStencilFunc::EQUAL, 2, EStencilOp::KEEP, EStencilOp::DECREMENT);
        DrawSprite(0, 0, 80, 80, kWhite);
        m_Device->SetColorWrite(true);
        m_Device->SetStencil(true, EStencilFunc::EQUAL, 1, EStencilOp::KEEP, EStencilOp::KEEP);
        DrawEverywhere(kGreen);
        ReadAll();
        EXPECT_EQ(CountMismatches(110, 70, 209, 169, {0, 255, 0, 255}), 0);
    }
    m_Device->SetOwnTarget(false);
}

// --- Drawing limits and reading back -------------------------------------------------------------------

TEST_F(GlDeviceTest, Draw_FullBuffersDrawAndOversizedOrBadIndicesDrawNothing)
{
    // All indices but the last six are 0, which makes degenerate triangles that draw nothing. The
    // quad at the end is design −10 to 10 plus the half unit, covering pixels 150 to 169 by 110 to
    // 129.
    std::vector<SVertex> vertices(60000);
    std::vector<uint16_t> indices(60000, 0);
    const SVertex corners[4] = {{-9.5f, -9.5f, 0, kWhite, 0, 0},
                                {10.5f, -9.5f, 0, kWhite, 1, 0},
                                {-9.5f, 10.5f, 0, kWhite, 0, 1},
                                {10.5f, 10.5f, 0, kWhite, 1, 1}};
    std::copy(std::begin(corners), std::end(corners), vertices.end() - 4);
    const uint16_t quad[6] = {59996, 59997, 59998, 59999, 59998, 59997};
    std::copy(std::begin(quad), std::end(quad), indices.end() - 6);
    m_Device->Draw(vertices.data(), 60000, indices.data(), 60000);
    ReadAll();
    EXPECT_EQ(CountMismatches(150, 110, 169, 129, {255, 255, 255, 255}), 0);

    m_Device->Clear();
    // One vertex more than the 60000 just drawn is refused with an error, and nothing is drawn.
    vertices.resize(60001, vertices.back());
    m_Device->Draw(vertices.data(), 60001, indices.data(), 60000);
    EXPECT_FALSE(m_Device->LastError().empty());
    // The quad's indices point past the four vertices handed over.
    m_Device->Draw(vertices.data(), 4, quad, 6);
    // The error names an index past the four vertices given.
    EXPECT_NE(m_Device->LastError().find("index 59999"), std::string::npos) << m_Device->LastError();
    ReadAll();
    EXPECT_EQ(CountMismatches(0, 0, -1, -1, kBlack), 0);
}

TEST_F(GlDeviceTest, ReadPixels_RowsComeFromTheTopAndStayInsideTheBuffer)
{
    // Design y -120 to -110 lands on rows 0 to 9: the window's top row is the picture's.
    DrawSprite(-160, -120, 320, 10, kRed);
    std::vector<uint8_t> rows(static_cast<size_t>(3) * 12 * 4, 0);
    // Three columns from column 100 and twelve rows from the top row: rows 0 to 9 are red and 10
    // and 11 black.
    ASSERT_TRUE(m_Device->ReadPixels(100, 0, 3, 12, rows.data()));
    for (int row = 0; row < 12; ++row)
    {
        const uint8_t* p = &rows[static_cast<size_t>(row) * 3 * 4];
        bool red = row <= 9;
        EXPECT_TRUE(Near({p[0], p[1], p[2], p[3]}, red ? SRgba{255, 0, 0, 255} : kBlack)) << "row " << row;
    }

    uint8_t pixel[4] = {};
    // A column at the width, rows past the bottom, a negative x, a zero width and a null buffer
    // are all refused.
    EXPECT_FALSE(m_Device->ReadPixels(kWidth, 0, 1, 1, pixel));
    EXPECT_FALSE(m_Device->ReadPixels(0, kHeight - 1, 1, 2, pixel));
    EXPECT_FALSE(m_Device->ReadPixels(-1, 0, 1, 1, pixel));
    EXPECT_FALSE(m_Device->ReadPixels(0, 0, 0, 1, pixel));
    EXPECT_FALSE(m_Device->ReadPixels(0, 0, 1, 1, nullptr));
}

// --- Scissor and own target ----------------------------------------------------------------------------

TEST_F(GlDeviceTest, Scissor_DrawsAndClearsLandOnlyInsideItInEitherBuffer)
{
    const SRgba red{255, 0, 0, 255};
    for (const bool own : {false, true})
    {
        SCOPED_TRACE(own ? "own target" : "back buffer");
        // SetOwnTarget returns whether the device now draws into its own target, so asking for the
        // window returns false.
        ASSERT_EQ(m_Device->SetOwnTarget(own), own) << m_Device->LastError();
        m_Device->Clear();
        // Columns 10 to 39, rows 20 to 59 from the top.
        m_Device->SetScissor(10, 20, 30, 40);
        DrawEverywhere(kRed);
        m_Device->SetScissor(0, 0, 0, 0);
        ReadAll();
        EXPECT_EQ(CountMismatches(10, 20, 39, 59, red), 0);

        DrawEverywhere(kRed);
        m_Device->SetScissor(10, 20, 30, 40);
        m_Device->Clear();
        m_Device->SetScissor(0, 0, 0, 0);
        ReadAll();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const bool inside = x >= 10 && x <= 39 && y >= 20 && y <= 59;
                wrong += Near(At(x, y), inside ? kBlack : red) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "a clear under the scissor";
    }
    m_Device->SetOwnTarget(false);
}

TEST_F(GlDeviceTest, OwnTarget_KeepsItsPictureThroughPresentsAndCopiesItToTheWindow)
{
    const SRgba red{255, 0, 0, 255};
    ASSERT_TRUE(m_Device->SetOwnTarget(true)) << m_Device->LastError();
    ReadAll();
    EXPECT_EQ(CountMismatches(0, 0, -1, -1, kBlack), 0) << "a new target starts black";
    m_Device->SetScissor(10, 20, 30, 40);
    DrawEverywhere(kRed);
    m_Device->SetScissor(0, 0, 0, 0);
    for (int present = 0; present < 3; ++present)
    {
        m_Device->CopyToWindow();
        s_Window->Present();
        ReadAll();
        EXPECT_EQ(CountMismatches(10, 20, 39, 59, red), 0) << "after present " << present;
    }
    // The copy lands in the window's back buffer the right way up, which is read once the target is gone.
    m_Device->CopyToWindow();
    // Dropping the target returns false, since the device then draws into the window again.
    EXPECT_FALSE(m_Device->SetOwnTarget(false));
    ReadAll();
    EXPECT_EQ(CountMismatches(10, 20, 39, 59, red), 0) << "the window's copy";

    // A new viewport size makes the target anew at that size.
    ASSERT_TRUE(m_Device->SetOwnTarget(true));
    // The target is made anew at 160 × 120, so pixel (159, 119) can be read but column 160 can't.
    m_Device->SetViewport(kWidth / 2, kHeight / 2);
    uint8_t pixel[4] = {};
    EXPECT_TRUE(m_Device->ReadPixels(kWidth / 2 - 1, kHeight / 2 - 1, 1, 1, pixel));
    EXPECT_FALSE(m_Device->ReadPixels(kWidth / 2, 0, 1, 1, pixel));
    m_Device->SetViewport(kWidth, kHeight);
    m_Device->SetOwnTarget(false);
}

TEST_F(GlDeviceTest, OwnTarget_ADriverThatCannotMakeOneIsReportedOnce)
{
    // The fixture's device is given no report; this one takes its place in the context.
    m_Device.reset();
    std::vector<std::string> reports;
    auto device =
        ZEL::platform::CreateGraphicsDevice([&reports](const std::string& line) { reports.push_back(line); });
    ASSERT_TRUE(device->Init()) << device->LastError();
    // Wider than any colour buffer the driver makes.
    GLint largest = 0;
    // The query goes straight to GL in the window's current context, which the new device uses.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ASSERT_GT(largest, 0);
    device->SetViewport(largest + 1, kHeight);
    if (device->SetOwnTarget(true))
    {
        GTEST_SKIP() << "the window keeps its picture: the device makes no buffer of its own";
    }
    // The one failure gives exactly one report, and the report contains the device's last error.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(device->LastError().empty());
    EXPECT_NE(reports[0].find(device->LastError()), std::string::npos) << reports[0];

    // Every new size and every new wish tries again, and fails for the same reason.
    device->SetViewport(largest + 2, kHeight);
    EXPECT_FALSE(device->SetOwnTarget(true));
    EXPECT_EQ(reports.size(), 1u);

    // At a size it can hold the buffer comes, with nothing to report.
    device->SetViewport(kWidth, kHeight);
    EXPECT_TRUE(device->SetOwnTarget(true)) << device->LastError();
    EXPECT_EQ(reports.size(), 1u);
    device->SetOwnTarget(false);
}

// --- A window shown by copying from its back buffer ------------------------------------------------------

// Set for the child that runs on the test's own X server.
constexpr const char* X_SERVER_VARIABLE = "ZEL_TEST_GL_X_SERVER";

// The colour the X server shows at the pixel, once it is the given one or the test's time is up.
long ShownPixel(int x, int y, long wanted)
{
    // Polls every 10 ms until the wanted colour appears or the deadline passes, and returns the
    // last value read. The loop reads at least once, so −1 comes only from the read itself.
    long shown = -1;
    do
    {
        shown = ZEL::test::ReadX11Pixel(SDL_GL_GetCurrentWindow(), x, y);
        if (shown == wanted)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!ZEL::test::TestDeadlinePassed());
    return shown;
}

// Runs only as the child the test below starts. An X window's context copies parts of its back buffer to
// the window; the frames then go to that buffer, which is never swapped and so keeps the picture.
TEST_F(GlDeviceTest, KeptWindow_ShowsWholeAndInPartAndKeepsThePicture)
{
    if (std::getenv(X_SERVER_VARIABLE) == nullptr)
    {
        GTEST_SKIP() << "started by GlDeviceOnAnXServer only";
    }
    const SRgba red{255, 0, 0, 255};
    const SRgba green{0, 255, 0, 255};
    s_Window->ShowOnce();
    // −1 means the pixel could not be read, so the window never became viewable.
    ASSERT_NE(ShownPixel(0, 0, 0x000000), -1) << "the window never became viewable";

    ASSERT_TRUE(m_Device->SetOwnTarget(true)) << m_Device->LastError();
    m_Device->Clear();
    m_Device->SetScissor(10, 20, 30, 40);
    DrawEverywhere(kRed);
    m_Device->SetScissor(0, 0, 0, 0);
    // Colours come back from the X server as 0xRRGGBB without alpha.
    ASSERT_TRUE(m_Device->PresentWhole()) << "the window is presented by swapping";
    EXPECT_EQ(ShownPixel(20, 30, 0xFF0000), 0xFF0000);
    EXPECT_EQ(ShownPixel(100, 100, 0x000000), 0x000000);

    // Drawn and shown only in its rectangle, over the last picture.
    m_Device->SetScissor(100, 100, 20, 10);
    DrawEverywhere(kGreen);
    m_Device->SetScissor(0, 0, 0, 0);
    ASSERT_TRUE(m_Device->PresentPart(100, 100, 20, 10));
    // A partial present must show the new green rectangle while the red from the last whole
    // present stays.
    EXPECT_EQ(ShownPixel(105, 105, 0x00FF00), 0x00FF00);
    EXPECT_EQ(ShownPixel(20, 30, 0xFF0000), 0xFF0000);
    for (int present = 0; present < 3; ++present)
    {
        ASSERT_TRUE(m_Device->PresentWhole());
        ReadAll();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const bool inRed = x >= 10 && x <= 39 && y >= 20 && y <= 59;
                const bool inGreen = x >= 100 && x <= 119 && y >= 100 && y <= 109;
                wrong += Near(At(x, y), inRed ? red : inGreen ? green : kBlack) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "after present " << present;
    }
    // Eleven columns from width − 10 reach one past the right edge.
    EXPECT_FALSE(m_Device->PresentPart(kWidth - 10, 0, 11, 1)) << "a rectangle past the window";

    // A new viewport size needs no buffer of the device's own either.
    m_Device->SetViewport(kWidth / 2, kHeight / 2);
    // After the viewport change, presents are checked against the new size: a rectangle of exactly
    // that size passes, and one a column wider fails.
    EXPECT_TRUE(m_Device->PresentPart(0, 0, kWidth / 2, kHeight / 2));
    EXPECT_FALSE(m_Device->PresentPart(0, 0, kWidth / 2 + 1, 1));
    m_Device->SetViewport(kWidth, kHeight);
    EXPECT_FALSE(m_Device->SetOwnTarget(false));
    EXPECT_FALSE(m_Device->PresentWhole()) << "a window drawn into without a kept picture is swapped";
}

// The software driver learns of a window's new size only when its buffers are swapped: a window that is
// only ever copied to kept a buffer of the old size, and showed the new picture shifted by the difference.
TEST_F(GlDeviceTest, KeptWindow_AWindowOfANewSizeIsShownWhole)
{
    if (std::getenv(X_SERVER_VARIABLE) == nullptr)
    {
        GTEST_SKIP() << "started by GlDeviceOnAnXServer only";
    }
    s_Window->ShowOnce();
    ASSERT_TRUE(m_Device->SetOwnTarget(true)) << m_Device->LastError();
    // Sizes of half and one-and-a-half times the default. The larger, 480 × 360, is bigger than
    // the first buffer but fits on the child's 640 × 480 server.
    for (const auto& [width, height] :
         {std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth * 3 / 2, kHeight * 3 / 2}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        s_Window->SetFullscreen(false, width, height);
        m_Device->SetViewport(width, height);
        m_Device->SetProjection(1.0f, 1.0f, static_cast<float>(width), static_cast<float>(height));
        m_Device->Clear();
        DrawEverywhere(kRed);
        ASSERT_TRUE(m_Device->PresentWhole());
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
                                   std::pair{width - 1, height - 1}})
        {
            EXPECT_EQ(ShownPixel(x, y, 0xFF0000), 0xFF0000) << "at " << x << ", " << y;
        }
    }
    // The window, viewport and target go back to the defaults the other tests expect.
    s_Window->SetFullscreen(false, kWidth, kHeight);
    m_Device->SetViewport(kWidth, kHeight);
    m_Device->SetOwnTarget(false);
}

TEST(GlDeviceOnAnXServer, AWindowShownByCopyingKeepsItsPicture)
{
    // Runs this binary's KeptWindow tests as a child on an X server of 640 × 480, with
    // X_SERVER_VARIABLE set so they don't skip themselves.
    ZEL::test::RunOnOwnXServer(kWidth * 2, kHeight * 2, false, X_SERVER_VARIABLE, "GlDeviceTest.KeptWindow_*",
                               2);
}

} // namespace
