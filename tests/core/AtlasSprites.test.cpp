// Atlas sprites drawn through the whole engine path (atlas registry, resource manager, texture manager,
// renderer, OpenGL) into a real offscreen window, in each of the four blend modes.
#include "AppEnvironment.h"
#include "Application.h"
#include "OperatingSystem.h"
#include "PngWrite.h"
#include "Render.h"
#include "RenderMesh.h"
#include "ResourceManager.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZEL;

namespace
{

// One colour as four integer channels, each from 0 to 255, in red, green, blue, alpha order.
struct SRgba
{
    int r, g, b, a;
};

// Left half of the atlas texture: a colour that must never show; right half: the sprite drawn.
constexpr SRgba DECOY = {0, 255, 0, 255};
// Alpha 128 makes the normal and add modes take about half of the sprite (128 / 255 ≈ 0.502), and
// green 100 stays far from the decoy's 255 in every mode.
constexpr SRgba SPRITE = {200, 100, 40, 128};
// This is an opaque background whose channels 60, 120 and 180 pack below into 0xFF3C78B4.
constexpr SRgba BACKGROUND = {60, 120, 180, 255};
// The sprite centres and the gap pixel are found in this window's pixel grid, which ReadPixels
// fills whole.
constexpr int WINDOW_W = 512;
constexpr int WINDOW_H = 384;

// Builds a 64 x 32 RGBA atlas in which columns 0 to 29 get DECOY and columns 30 to 63 get SPRITE,
// so the texels just left of u = 0.5 already carry the sprite colour; the result is PNG-encoded
// into a string.
std::string AtlasPng()
{
    const int w = 64, h = 32;
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // Like a packer, the sprite's edge texels are repeated into the gap beside it.
            const SRgba& c = x < 30 ? DECOY : SPRITE;
            // Each texel takes four bytes in row-major order, so texel (5, 1) starts at byte (1 *
            // 64 + 5) * 4 = 276.
            uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    }
    return test::EncodePng(w, h, 4, rgba.data());
}

// What the blend factors give for one channel (0 to 255), as the device's table defines them.
double Blend(int mode, double src, double srcAlpha, double dst)
{
    // Channels are scaled to 0..1 first, and the mod and screen modes ignore the source alpha. For
    // normal red: 200 * 128 / 255 + 60 * 127 / 255 ≈ 100.4 + 29.9 = 130.3.
    const double s = src / 255.0, a = srcAlpha / 255.0, d = dst / 255.0;
    double out = 0.0;
    switch (mode)
    {
    case BLEND_ADD:
        out = s * a + d;
        break;
    case BLEND_MOD:
        out = s * (1.0 - d) + d;
        break;
    case BLEND_SCREEN:
        out = s * d + d;
        break;
    default:
        out = s * a + d * (1.0 - a);
        break;
    }
    // The result is clamped at 1 before scaling back, so a sum past full intensity reads as 255;
    // add red gives 100.4 + 60 = 160.4, which is under the cap.
    return std::min(out, 1.0) * 255.0;
}

class AtlasSprites : public ::testing::Test
{
protected:
    // Writes the atlas texture and its descriptor before the window and the atlas registry need
    // them; the descriptor places images/sprite.png at u 0.5 to 1. A failed ASSERT here stops the
    // test body from running.
    void SetUp() override
    {
        m_App.WriteResource("atlases/sprites.png", AtlasPng());
        m_App.WriteResource("atlases/sprites.xml", R"(<?xml version="1.0"?>
<ZELTexturePacker>
  <texture id="sprites.png" width="64" height="32">
    <images>
      <image id="images/decoy.png" x="0" y="0" width="32" height="32" u1="0" v1="0" u2="0.5" v2="1"
             ox="0" oy="0" bwidth="32" bheight="32"/>
      <image id="images/sprite.png" x="32" y="0" width="32" height="32" u1="0.5" v1="0" u2="1" v2="1"
             ox="0" oy="0" bwidth="32" bheight="32"/>
    </images>
  </texture>
</ZELTexturePacker>
)");
        CGameApplication& app = m_App.App();
        ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
        app.GetTextureManager().CreatePlaceholderTexture();
        // Reads the descriptors under atlases/, where Find later looks up images/sprite.png.
        app.GetAtlases().LoadAll("atlases");
    }

    void TearDown() override { test::KeepWindowUntilExit(m_App.App()); }

    // Owns the application whose resource folder receives the written files; TearDown hands it to
    // KeepWindowUntilExit.
    test::CTestApp m_App;
};

TEST_F(AtlasSprites, FourBlendModesOverAKnownBackground)
{
    CGameApplication& app = m_App.App();
    const SAtlasImage* image = app.GetAtlases().Find("images/sprite.png");
    ASSERT_NE(image, nullptr);
    // The atlas image names the whole texture, and the cast assumes the manager's entry is a
    // texture resource.
    auto* resource = static_cast<CTextureResource*>(app.GetResourceManager().GetResource(image->texturePath));
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->GetTexture(), nullptr);
    // A width of 64 shows that the full atlas was loaded, not just the 32-wide sprite region.
    EXPECT_EQ(resource->GetWidth(), 64);

    CRender& render = app.GetRender();
    render.BeginFrame();
    CRenderMesh background;
    // Four vertices and six indices make one quad from two triangles.
    background.Allocate(4, 6);
    AffineMatrix identity;
    // Packs alpha, red, green and blue from the high byte to the low byte: 0xFF000000 | 0x3C0000 |
    // 0x7800 | 0xB4 = 0xFF3C78B4.
    const uint32_t bg = 0xFF000000u | (BACKGROUND.r << 16) | (BACKGROUND.g << 8) | BACKGROUND.b;
    // The quad has no UVs and no texture; at 1024 x 768, moved by -512, -384, it is centred on the
    // origin of the design space the sprites use.
    background.SetQuadFromMatrix(SUVRect{}, identity, 1024.0f, 768.0f, bg, nullptr, false, -512.0f, -384.0f);
    render.AddMesh(nullptr, background);

    // Four 128 x 128 sprites in a row: add, mod, screen, normal.
    const SUVRect uv{image->u1, image->v1, image->u2, image->v2};
    // Each mode gets its own mesh, and the vector keeps all four alive until after Flush draws
    // them.
    std::vector<CRenderMesh> sprites(4);
    for (int mode = 0; mode < 4; ++mode)
    {
        sprites[static_cast<size_t>(mode)].Allocate(4, 6);
        // The left edges fall at -448, -208, 32 and 272, 240 apart, and y = -64 puts each 128-high
        // quad across the centre line.
        AffineMatrix at = AffineMatrix::Translation(-448.0f + 240.0f * static_cast<float>(mode), -64.0f);
        // A white vertex colour leaves the texel colour as sampled.
        sprites[static_cast<size_t>(mode)].SetQuadFromMatrix(uv, at, 128.0f, 128.0f, 0xFFFFFFFFu,
                                                             resource->GetTexture(), false, 0.0f, 0.0f);
        // Setting the mode before each AddMesh splits four quads that share one texture into
        // separate batches; normal is restored afterwards.
        render.SetBlendMode(static_cast<EBlendMode>(mode));
        render.AddMesh(resource->GetTexture(), sprites[static_cast<size_t>(mode)]);
    }
    render.SetBlendMode(BLEND_NORMAL);
    render.Flush(true);
    EXPECT_EQ(render.GetDrawCalls(), 5) << "the background and one batch per blend mode";

    platform::IGraphicsDevice* device = render.GetDevice();
    ASSERT_NE(device, nullptr);
    std::vector<uint8_t> pixels(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
    // The pixels are read while the frame is still open, before EndFrame.
    ASSERT_TRUE(device->ReadPixels(0, 0, WINDOW_W, WINDOW_H, pixels.data()));
    render.EndFrame();

    test::SaveScreenshotIfAsked("atlas_sprites.png", pixels.data(), WINDOW_W, WINDOW_H);

    // This is the scale between design units and window pixels, taken from the x axis only.
    const float scale = app.GetEnvironment().GetScale().x;
    for (int mode = 0; mode < 4; ++mode)
    {
        // Centre of the sprite in pixels.
        const float designX = -448.0f + 240.0f * static_cast<float>(mode) + 64.0f;
        // Design x maps to a pixel around the window centre; with a scale of 0.5, the centre of
        // mode 0 at -384 would land on 256 - 192 = 64. Row WINDOW_H / 2 lies inside every sprite
        // whichever way the rows are stored.
        const int px = static_cast<int>(WINDOW_W / 2.0f + designX * scale);
        const int py = WINDOW_H / 2;
        const uint8_t* p = &pixels[static_cast<size_t>((py * WINDOW_W + px) * 4)];
        // A tolerance of 3 absorbs the 8-bit rounding of the blended result.
        EXPECT_NEAR(p[0], Blend(mode, SPRITE.r, SPRITE.a, BACKGROUND.r), 3.0) << "mode " << mode;
        EXPECT_NEAR(p[1], Blend(mode, SPRITE.g, SPRITE.a, BACKGROUND.g), 3.0) << "mode " << mode;
        EXPECT_NEAR(p[2], Blend(mode, SPRITE.b, SPRITE.a, BACKGROUND.b), 3.0) << "mode " << mode;
        // Green 255 can come only from the decoy; the expected greens here run from about 110 to
        // 173.
        EXPECT_NE(p[1], 255) << "the decoy half of the atlas shows through";
    }
    // Between the sprites the background is untouched.
    const uint8_t* gap = &pixels[static_cast<size_t>(((WINDOW_H / 2) * WINDOW_W + 8) * 4)];
    EXPECT_NEAR(gap[0], BACKGROUND.r, 1);
    EXPECT_NEAR(gap[2], BACKGROUND.b, 1);

    // Releases the texture resource taken from the resource manager at the start.
    resource->Release();
}

} // namespace
