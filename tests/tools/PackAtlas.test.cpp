// The atlas packer (tools/pack-atlas) on small PNGs: what it writes must be what CTextureAtlases and the PNG
// decoder take, with every image where its UVs say and its edge repeated into the padding around it.
#include "ImageDecoder.h"
#include "TestApp.h"
#include "TextureAtlases.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace ZEL::test
{
namespace
{

namespace fs = std::filesystem;

using CRgba = std::array<uint8_t, 4>;

const std::string PACKER = std::string(ZEL_SOURCE_DIR) + "/tools/pack-atlas/pack_atlas.py";
constexpr int PADDING = 2;

int RunPacker(const std::string& arguments)
{
    const int status = std::system(("python3 '" + PACKER + "' " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A source image: every texel a different colour, so a misplaced or mirrored copy shows.
struct SSource
{
    std::string relative;
    int width = 0;
    int height = 0;
    int channels = 4;
    // Opaque part; outside it the image is fully transparent (only with four channels).
    int opaqueX = 0;
    int opaqueY = 0;
    int opaqueWidth = 0;
    int opaqueHeight = 0;

    CRgba Texel(int x, int y) const
    {
        const bool opaque =
            x >= opaqueX && x < opaqueX + opaqueWidth && y >= opaqueY && y < opaqueY + opaqueHeight;
        if (channels == 4 && !opaque)
        {
            return {0, 0, 0, 0};
        }
        return {static_cast<uint8_t>(20 + 30 * x), static_cast<uint8_t>(20 + 30 * y),
                static_cast<uint8_t>(width * 10 + height), 255};
    }

    void Write(const fs::path& folder) const
    {
        std::vector<uint8_t> bytes;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const CRgba texel = Texel(x, y);
                bytes.insert(bytes.end(), texel.begin(), texel.begin() + channels);
            }
        }
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        ASSERT_NE(stbi_write_png(path.c_str(), width, height, channels, bytes.data(), width * channels), 0);
    }
};

const SSource SOURCES[] = {
    {"a.png", 5, 3, 4, 0, 0, 5, 3},
    // Three channels: the packer must add the alpha itself.
    {"sub/b.png", 4, 6, 3, 0, 0, 4, 6},
    // A transparent margin, cut off with --trim.
    {"c.png", 6, 5, 4, 3, 1, 2, 2},
};

class PackAtlas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const SSource& source : SOURCES)
        {
            source.Write(m_Sources.Path());
        }
    }

    int Pack(const std::string& options)
    {
        return RunPacker(options + " '" + m_Sources.Path().string() + "' images/t '" +
                         (m_App.ResourceDir() / "atlases/t.xml").string() + "'");
    }

    CTempDir m_Sources;
    CTestApp m_App;
};

TEST_F(PackAtlas, Pack_IdsUvsTrimsAndExtrudedEdges)
{
    ASSERT_EQ(Pack("--padding " + std::to_string(PADDING) + " --trim"), 0);
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    ASSERT_EQ(atlases.GetImages().size(), 3u);

    const std::string png = ReadBytes(m_App.ResourceDir() / "atlases/t.png");
    SPngImage atlas;
    ASSERT_TRUE(DecodePngFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size(), atlas));
    ASSERT_EQ(atlas.colorType, kPngColorRgba);
    const float tw = static_cast<float>(atlas.width);
    const float th = static_cast<float>(atlas.height);
    auto atlasTexel = [&](int x, int y) -> CRgba
    {
        const uint8_t* bgra = &atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4];
        return {bgra[2], bgra[1], bgra[0], bgra[3]};
    };

    struct SRect
    {
        int x0, y0, x1, y1;
    };
    std::vector<SRect> occupied;
    for (const SSource& source : SOURCES)
    {
        SCOPED_TRACE(source.relative);
        const SAtlasImage* image = atlases.Find("images/t/" + source.relative);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->texturePath, "atlases/t.png");
        EXPECT_EQ(image->atlasName, "t");
        EXPECT_EQ(image->ox, static_cast<float>(source.opaqueX));
        EXPECT_EQ(image->oy, static_cast<float>(source.opaqueY));
        EXPECT_EQ(image->width, static_cast<float>(source.opaqueWidth));
        EXPECT_EQ(image->height, static_cast<float>(source.opaqueHeight));
        EXPECT_EQ(image->bwidth, static_cast<float>(source.width));
        EXPECT_EQ(image->bheight, static_cast<float>(source.height));

        // The registry widened the rectangle by half a texel; undone, it must lie on whole texels and span
        // the trimmed image exactly.
        const float left = image->u1 * tw + 0.5f;
        const float top = image->v1 * th + 0.5f;
        ASSERT_FLOAT_EQ(left, std::round(left));
        ASSERT_FLOAT_EQ(top, std::round(top));
        EXPECT_FLOAT_EQ((image->u2 - image->u1) * tw, image->width + 1.0f);
        EXPECT_FLOAT_EQ((image->v2 - image->v1) * th, image->height + 1.0f);
        const int x0 = static_cast<int>(std::round(left));
        const int y0 = static_cast<int>(std::round(top));
        const int w = source.opaqueWidth;
        const int h = source.opaqueHeight;
        ASSERT_GE(x0, PADDING);
        ASSERT_GE(y0, PADDING);
        ASSERT_LE(x0 + w + PADDING, static_cast<int>(atlas.width));
        ASSERT_LE(y0 + h + PADDING, static_cast<int>(atlas.height));

        // Inside: the image itself; in the padding: the nearest edge texel, corners included.
        for (int y = -PADDING; y < h + PADDING; ++y)
        {
            for (int x = -PADDING; x < w + PADDING; ++x)
            {
                const int sx = source.opaqueX + std::clamp(x, 0, w - 1);
                const int sy = source.opaqueY + std::clamp(y, 0, h - 1);
                EXPECT_EQ(atlasTexel(x0 + x, y0 + y), source.Texel(sx, sy)) << "at " << x << "," << y;
            }
        }
        occupied.push_back({x0 - PADDING, y0 - PADDING, x0 + w + PADDING, y0 + h + PADDING});
    }
    // No image's padding reaches into another image.
    for (size_t i = 0; i < occupied.size(); ++i)
    {
        for (size_t j = i + 1; j < occupied.size(); ++j)
        {
            const SRect& a = occupied[i];
            const SRect& b = occupied[j];
            EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0) << i << " and " << j;
        }
    }
    // The page ends with the lowest padding: rows below it would be empty texels held for nothing.
    int bottom = 0;
    for (const SRect& rect : occupied)
    {
        bottom = std::max(bottom, rect.y1);
    }
    EXPECT_EQ(static_cast<int>(atlas.height), bottom);
}

TEST_F(PackAtlas, PackWithoutTrim_KeepsTheTransparentMargin)
{
    ASSERT_EQ(Pack(""), 0);
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    const SAtlasImage* image = atlases.Find("images/t/c.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ox, 0.0f);
    EXPECT_EQ(image->oy, 0.0f);
    EXPECT_EQ(image->width, 6.0f);
    EXPECT_EQ(image->height, 5.0f);
}

TEST_F(PackAtlas, BrokenPng_FailsAndWritesNothing)
{
    std::ofstream(m_Sources.Path() / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";
    EXPECT_NE(Pack(""), 0);
    EXPECT_FALSE(fs::exists(m_App.ResourceDir() / "atlases/t.xml"));
    EXPECT_FALSE(fs::exists(m_App.ResourceDir() / "atlases/t.png"));
}

} // namespace
} // namespace ZEL::test
