/*
 * Checks how the texture manager turns image files into device textures, using a recording device
 * that logs each call. Files written through the test application load as texture resources and
 * decode to BGRA, with a coverage bit set for each texel whose alpha is not zero. On the main
 * thread with a ready device they upload at once; otherwise the data waits in pending until
 * EnsureUploaded runs on the main thread. Frees from other threads wait for ProcessDeferred, which
 * also counts large frees given back to the system. Alpha masks read the coverage bits, and the
 * opaque textures here keep no bits yet hit everywhere.
 */
#include "TextureManager.h"

#include "RecordingDevice.h"
#include "Render.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ZEL::test
{
namespace
{

using Bytes = std::vector<uint8_t>;

// Write callback for the stb encoders: each chunk they produce is appended to the std::string
// passed as the context.
void AppendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// 3 x 2 RGBA: red, green, blue, then three texels of partial alpha.
const Bytes kRgba = {255, 0,  0,  255, 0,   255, 0,   255, 0, 0, 255, 255,
                     10,  20, 30, 128, 255, 255, 255, 0,   1, 2, 3,   4};
// The same texels as kRgba with the first and third byte of each swapped, which is the order in
// which the device receives them.
const Bytes kBgra = {0,  0,  255, 255, 0,   255, 0,   255, 255, 0, 0, 255,
                     30, 20, 10,  128, 255, 255, 255, 0,   3,   2, 1, 4};

std::string Png(int width, int height, int channels, const Bytes& pixels)
{
    std::string out;
    // A stride of width * channels means rows are tightly packed, so pixels must hold width *
    // height * channels bytes.
    stbi_write_png_to_func(AppendToString, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

std::string Jpeg(int width, int height)
{
    std::string out;
    // A flat grey picture at quality 90. JPEG loses detail, so the tests check only its size and
    // never its colours.
    const Bytes pixels(static_cast<size_t>(width * height * 3), 128);
    stbi_write_jpg_to_func(AppendToString, &out, width, height, 3, pixels.data(), 90);
    return out;
}

std::string Bmp(int width, int height)
{
    std::string out;
    const Bytes pixels(static_cast<size_t>(width * height * 3), 200);
    stbi_write_bmp_to_func(AppendToString, &out, width, height, 3, pixels.data());
    return out;
}

// An uncompressed A8R8G8B8 surface with its full mip chain.
std::string Dds(uint32_t width, uint32_t height, uint32_t levels)
{
    // Starts with a 128-byte header of zeros. put fills in fields by writing each value low byte
    // first, and the levels follow the header.
    std::string file(128, '\0');
    auto put = [&file](size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            file[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
        }
    };
    put(0, 0x20534444);
    put(4, 124);
    put(8, 0x21007);
    put(12, height);
    put(16, width);
    put(28, levels);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
    for (uint32_t level = 0; level < levels; ++level)
    {
        // Each level halves both sides but never goes below 1. For 12 by 4 with 4 levels that
        // gives 12x4, 6x2, 3x1 and 1x1, or 192, 48, 12 and 4 bytes, each level filled with its own
        // byte value.
        const uint32_t w = std::max(width >> level, 1u);
        const uint32_t h = std::max(height >> level, 1u);
        file.append(static_cast<size_t>(w) * h * 4, static_cast<char>(0x40 + level));
    }
    return file;
}

// An application whose renderer has a recording device that can take textures.
class CDeviceApp : public CTestApp
{
public:
    // A ready value of false lets a test see a texture wait as pending data until the test sets
    // Device().ready.
    explicit CDeviceApp(bool ready = true)
    {
        auto device = std::make_unique<CRecordingDevice>();
        // The raw pointer is taken before the unique_ptr moves into the renderer, which then owns
        // the device. m_Device is usable only while the renderer holds it.
        m_Device = device.get();
        m_Device->ready = ready;
        App().GetRender().SetDevice(std::move(device));
    }
    CRecordingDevice& Device() { return *m_Device; }
    CTextureManager& Textures() { return App().GetTextureManager(); }
    CTextureResource* Load(const std::string& path)
    {
        return static_cast<CTextureResource*>(App().GetResourceManager().GetResource(path));
    }

private:
    CRecordingDevice* m_Device = nullptr;
};

// 1 for each covered texel, 0 for the others.
Bytes Covered(const CTexelCoverage& coverage)
{
    // One byte per texel, 1 where the coverage bit is set, so whole vectors can be compared.
    Bytes bits;
    for (size_t i = 0; i < coverage.GetTexelCount(); ++i)
    {
        bits.push_back(coverage.IsCovered(i) ? 1 : 0);
    }
    return bits;
}

CTexelCoverage CoverageOf(const Bytes& alphas)
{
    // Sized first with Reset, after which each non-zero alpha marks its texel as covered.
    CTexelCoverage coverage;
    coverage.Reset(alphas.size());
    for (size_t i = 0; i < alphas.size(); ++i)
    {
        coverage.Set(i, alphas[i] != 0);
    }
    return coverage;
}

Bytes TexelAt(const Bytes& bgra, int width, int x, int y)
{
    // Texels are 4 bytes each in row-major order, so (x, y) starts at (y * width + x) * 4. For
    // example, (16, 0) in a 32-wide picture starts at byte 64.
    const auto first = bgra.begin() + (static_cast<long>(y) * width + x) * 4;
    return Bytes(first, first + 4);
}

TEST(TextureManager, Placeholder_PendingUntilDeviceReadyThenRedYellowBlue)
{
    CDeviceApp app(false);
    CTextureManager& textures = app.Textures();
    textures.CreatePlaceholderTexture();
    // The placeholder is 32 by 32. With no ready device it has no handle, one pending level and
    // every texel covered.
    STexture* placeholder = textures.GetPlaceholder();
    EXPECT_EQ(placeholder->width, 32.0f);
    EXPECT_EQ(placeholder->height, 32.0f);
    EXPECT_EQ(placeholder->handle, 0u);
    ASSERT_EQ(placeholder->pending.size(), 1u);
    const Bytes texels = placeholder->pending[0];
    EXPECT_EQ(Covered(placeholder->coverage), Bytes(32 * 32, 1));

    app.Device().ready = true;
    // Once the device is ready, EnsureUploaded sends the pending texels and clears them, and the
    // device receives the same bytes that waited.
    textures.EnsureUploaded(placeholder);
    ASSERT_NE(placeholder->handle, 0u);
    EXPECT_TRUE(placeholder->pending.empty());
    const CRecordingDevice::STextureData& uploaded = app.Device().textures.at(placeholder->handle);
    EXPECT_EQ(uploaded.width, 32);
    EXPECT_EQ(uploaded.mipLevels, 1);
    EXPECT_EQ(uploaded.bgra, texels);

    // The colours are in BGRA order, so red is 0, 0, 255, 255.
    const Bytes red = {0, 0, 255, 255};
    const Bytes yellow = {0, 255, 255, 255};
    const Bytes blue = {255, 0, 0, 255};
    const struct
    {
        int x;
        int y;
        const Bytes& colour;
    } probes[] = {{16, 0, red},  {0, 0, yellow}, {0, 31, blue},    {12, 0, red},  {11, 0, yellow},
                  {20, 31, red}, {21, 31, blue}, {31, 15, yellow}, {31, 16, blue}};
    for (const auto& probe : probes)
    {
        EXPECT_EQ(TexelAt(uploaded.bgra, 32, probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
    }
}

TEST(TextureManager, FreeOrRelease_NeverThePlaceholder)
{
    CDeviceApp app;
    CTextureManager& textures = app.Textures();
    textures.CreatePlaceholderTexture();
    const unsigned int handle = textures.GetPlaceholder()->handle;
    ASSERT_NE(handle, 0u);
    // Neither call touches the placeholder's handle, and no device deletion is recorded.
    textures.ReleaseTexture(textures.GetPlaceholder());
    textures.FreeTexture(textures.GetPlaceholder());
    EXPECT_EQ(textures.GetPlaceholder()->handle, handle);
    EXPECT_TRUE(app.Device().Calls({"DeleteTexture"}).empty());
}

TEST(TextureManager, AlphaPng_UploadedAtOnceWithExactColours)
{
    CDeviceApp app;
    // On the main thread with a ready device, the texture uploads during the load, so nothing is
    // left pending.
    app.WriteResource("images/a.png", Png(3, 2, 4, kRgba));
    CTextureResource* resource = app.Load("images/a.png");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetWidth(), 3);
    EXPECT_EQ(resource->GetHeight(), 2);
    STexture* texture = resource->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3.0f);
    EXPECT_EQ(texture->height, 2.0f);
    ASSERT_NE(texture->handle, 0u);
    EXPECT_TRUE(texture->pending.empty());
    EXPECT_EQ(app.Device().textures.at(texture->handle).bgra, kBgra);
    // Texel 4 has alpha 0 and is not covered. Texel 5 has alpha 4 and is covered, since any
    // non-zero alpha counts.
    EXPECT_EQ(Covered(texture->coverage), (Bytes{1, 1, 1, 1, 0, 1}));
}

TEST(TextureManager, EveryFormat_FileSizeAndLevels)
{
    CDeviceApp app;
    const struct
    {
        const char* path;
        std::string bytes;
        int width;
        int height;
        int levels;
    } cases[] = {
        {"images/rgb.png", Png(7, 3, 3, Bytes(63, 9)), 7, 3, 1},
        {"images/grey.png", Png(5, 9, 1, Bytes(45, 9)), 5, 9, 1},
        {"images/photo.jpg", Jpeg(13, 5), 13, 5, 1},
        {"images/plain.bmp", Bmp(6, 10), 6, 10, 1},
        {"images/mipped.dds", Dds(12, 4, 4), 12, 4, 4},
    };
    for (const auto& c : cases)
    {
        app.WriteResource(c.path, c.bytes);
        CTextureResource* resource = app.Load(c.path);
        ASSERT_NE(resource->GetTexture(), nullptr) << c.path;
        EXPECT_EQ(resource->GetWidth(), c.width) << c.path;
        EXPECT_EQ(resource->GetHeight(), c.height) << c.path;
        const CRecordingDevice::STextureData& uploaded =
            app.Device().textures.at(resource->GetTexture()->handle);
        EXPECT_EQ(uploaded.width, c.width) << c.path;
        EXPECT_EQ(uploaded.height, c.height) << c.path;
        EXPECT_EQ(uploaded.mipLevels, c.levels) << c.path;
    }
    // 8 matches one Upload per mip level: 1 each for the two PNGs, the JPEG and the BMP, and 4 for
    // the DDS.
    EXPECT_EQ(app.Device().Calls({"Upload"}).size(), 8u);
}

TEST(TextureManager, OpaqueImage_IsMarkedOpaqueAndKeepsNoAlphaPlaneYetHitsEverywhere)
{
    CDeviceApp app;
    const struct
    {
        const char* path;
        std::string bytes;
        bool opaque;
    } cases[] = {
        {"images/photo.jpg", Jpeg(4, 3), true},
        {"images/rgb.png", Png(4, 3, 3, Bytes(36, 9)), true},
        {"images/solid.png", Png(4, 3, 4, Bytes(48, 255)), true},
        {"images/alpha.png", Png(3, 2, 4, kRgba), false},
        {"images/mipped.dds", Dds(4, 4, 3), false},
    };
    for (const auto& c : cases)
    {
        app.WriteResource(c.path, c.bytes);
        STexture* texture = app.Load(c.path)->GetTexture();
        ASSERT_NE(texture, nullptr) << c.path;
        EXPECT_EQ(texture->opaque, c.opaque) << c.path;
        // In these cases a texture keeps no coverage bits exactly when it is opaque.
        EXPECT_EQ(texture->coverage.IsEmpty(), c.opaque) << c.path;
    }
    const STexture* photo = app.Load("images/photo.jpg")->GetTexture();
    // The photo keeps no coverage bits, yet its mask marks every texel. Each column of 3 rows ends
    // in the extra 0 row, and the extra fifth column is all 0.
    const auto mask = app.Textures().CreateAlphaMask(photo, 0.0f, 0.0f, 4.0f, 3.0f);
    ASSERT_EQ(mask.size(), 5u);
    for (size_t x = 0; x < 4; ++x)
    {
        EXPECT_EQ(mask[x], (Bytes{1, 1, 1, 0})) << x;
    }
    EXPECT_EQ(mask[4], (Bytes{0, 0, 0, 0}));
}

TEST(TextureManager, UnreadableImage_FailureMessageAndNoTexture)
{
    CDeviceApp app;
    const std::string png = Png(3, 2, 4, kRgba);
    // Four ways to fail decoding: a PNG cut in half, text under a .jpg name, a DDS with one header
    // byte changed, and an empty file.
    const std::pair<const char*, std::string> files[] = {
        {"images/cut.png", png.substr(0, png.size() / 2)},
        {"images/text.jpg", "not an image"},
        {"images/cube.dds", Dds(4, 4, 1).replace(113, 1, 1, '\x02')},
        {"images/empty.bmp", ""},
    };
    for (const auto& [path, bytes] : files)
    {
        app.WriteResource(path, bytes);
        CConsoleCapture capture;
        CTextureResource* resource = app.Load(path);
        ASSERT_NE(resource, nullptr) << path;
        // A failed decode still yields a resource, only one without a texture.
        EXPECT_EQ(resource->GetTexture(), nullptr) << path;
        // The bytes stay with the resource.
        EXPECT_EQ(resource->GetSize(), bytes.size()) << path;
        // The first line is the plain white failure message, and a later line names the file that
        // could not be decoded.
        ASSERT_GE(capture.lines.size(), 2u) << path;
        EXPECT_EQ(capture.lines[0].first, CONSOLE_WHITE);
        EXPECT_EQ(capture.lines[0].second, "Failed to load texture from memory!");
        EXPECT_TRUE(capture.Contains(std::string("Cannot decode the image - ") + path)) << path;
    }
    // No device texture was created for any of the four files.
    EXPECT_TRUE(app.Device().textures.empty());
}

TEST(TextureManager, LoadedOnOtherThread_PendingUntilMainThreadUploads)
{
    CDeviceApp app;
    app.WriteResource("images/a.png", Png(3, 2, 4, kRgba));
    CTextureResource* resource = nullptr;
    // Loading off the main thread decodes the file but does not upload it to the device.
    std::thread loader([&app, &resource] { resource = app.Load("images/a.png"); });
    loader.join();
    ASSERT_NE(resource, nullptr);
    // The size is known at once; the texels wait.
    EXPECT_EQ(resource->GetWidth(), 3);
    STexture* texture = resource->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->handle, 0u);
    EXPECT_EQ(texture->pending.size(), 1u);
    EXPECT_TRUE(app.Device().textures.empty());

    // EnsureUploaded from a thread other than the main one does nothing, so the handle stays 0.
    std::thread other([&app, texture] { app.Textures().EnsureUploaded(texture); });
    other.join();
    EXPECT_EQ(texture->handle, 0u);

    // Only this call, made on the test's own thread, uploads the texels and clears the pending
    // data.
    app.Textures().EnsureUploaded(texture);
    ASSERT_NE(texture->handle, 0u);
    EXPECT_TRUE(texture->pending.empty());
    EXPECT_EQ(app.Device().textures.at(texture->handle).bgra, kBgra);
}

// A w x h RGBA picture whose alpha runs through 0, 1, 128 and 255 along rows and columns, so that no
// two neighbouring texels share a hit, and with colours that do not repeat within a row or a column.
Bytes Pattern(int width, int height)
{
    // Alpha comes from (x + 2 * y) % 6, so the table index moves by 1 along a row and by 2 down a
    // column. For example, texel (1, 1) reads kAlphas[3] = 255 and texel (0, 0) reads 0.
    static const uint8_t kAlphas[] = {0, 1, 128, 255, 255, 0};
    Bytes rgba;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The cast wraps x * 3 and y * 5 modulo 256, and both multipliers are odd, so values
            // repeat only every 256 texels.
            rgba.push_back(static_cast<uint8_t>(x * 3));
            rgba.push_back(static_cast<uint8_t>(y * 5));
            rgba.push_back(100);
            rgba.push_back(kAlphas[(x + 2 * y) % 6]);
        }
    }
    return rgba;
}

TEST(TextureManager, Uploaded_KeepsOneBitPerTexelAndHitsExactlyWhereAlphaIsNotZero)
{
    CDeviceApp app;
    constexpr int kWidth = 37;
    constexpr int kHeight = 21;
    const Bytes rgba = Pattern(kWidth, kHeight);
    app.WriteResource("images/pattern.png", Png(kWidth, kHeight, 4, rgba));
    STexture* texture = app.Load("images/pattern.png")->GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->handle, 0u);
    EXPECT_FALSE(texture->opaque);
    // A bit per texel, rounded up to whole bytes (and a vector's spare capacity of at most a byte per
    // eight texels more).
    EXPECT_LE(texture->GetHeldBytes(), static_cast<size_t>(kWidth * kHeight + 7) / 8);

    const auto mask = app.Textures().CreateAlphaMask(texture, 0.0f, 0.0f, static_cast<float>(kWidth),
                                                     static_cast<float>(kHeight));
    // The mask is indexed [x][y], with one extra column and one extra row beyond the texture.
    ASSERT_EQ(mask.size(), static_cast<size_t>(kWidth + 1));
    for (int x = 0; x < kWidth; ++x)
    {
        ASSERT_EQ(mask[x].size(), static_cast<size_t>(kHeight + 1));
        for (int y = 0; y < kHeight; ++y)
        {
            const uint8_t alpha = rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + 3];
            EXPECT_EQ(mask[x][y], alpha != 0 ? 1 : 0) << x << ", " << y;
        }
    }
}

TEST(TextureManager, LoadedOnOtherThread_WaitsAsItsFileNotItsTexels)
{
    CDeviceApp app;
    constexpr int kSide = 96;
    const Bytes rgba = Pattern(kSide, kSide);
    const std::string file = Png(kSide, kSide, 4, rgba);
    // The texels take 96 * 96 * 4 = 36864 bytes. The file must be well below that, so that holding
    // the file and holding the texels differ in size.
    ASSERT_LT(file.size(), rgba.size() / 2) << "the picture must pack well for the test to tell";
    app.WriteResource("images/window.png", file);
    app.WriteResource("images/dot.png", Png(3, 2, 4, kRgba));
    CTextureResource* window = nullptr;
    CTextureResource* dot = nullptr;
    std::thread loader(
        [&]
        {
            window = app.Load("images/window.png");
            dot = app.Load("images/dot.png");
        });
    loader.join();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(window->GetWidth(), kSide);
    STexture* texture = window->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->handle, 0u);
    // A window that is never shown keeps the file and the hit bits, not the picture's texels.
    constexpr size_t kBits = static_cast<size_t>(kSide * kSide) / 8;
    EXPECT_LE(texture->GetHeldBytes(), file.size() + kBits);
    // A picture smaller than its file waits as texels.
    EXPECT_LE(dot->GetTexture()->GetHeldBytes(), kBgra.size() + 1);

    app.Textures().EnsureUploaded(texture);
    ASSERT_NE(texture->handle, 0u);
    // After the upload only the coverage bits remain.
    EXPECT_LE(texture->GetHeldBytes(), kBits);
    // The expected device bytes are the picture's RGBA with red and blue swapped in each texel.
    Bytes bgra = rgba;
    for (size_t i = 0; i < bgra.size(); i += 4)
    {
        std::swap(bgra[i], bgra[i + 2]);
    }
    EXPECT_EQ(app.Device().textures.at(texture->handle).bgra, bgra);
    app.Textures().EnsureUploaded(dot->GetTexture());
    EXPECT_EQ(app.Device().textures.at(dot->GetTexture()->handle).bgra, kBgra);
}

TEST(TextureManager, FreedOnOtherThread_DeletedByProcessDeferred)
{
    CDeviceApp app;
    CTextureManager& textures = app.Textures();
    auto make = [&textures]
    {
        // A bare texture with one 1 by 1 level, uploaded at once because the test runs on the main
        // thread with a ready device.
        STexture* texture = new STexture();
        texture->width = 1.0f;
        texture->height = 1.0f;
        texture->pending = {Bytes{1, 2, 3, 4}};
        textures.EnsureUploaded(texture);
        return texture;
    };
    STexture* first = make();
    STexture* second = make();
    const unsigned int firstHandle = first->handle;
    const unsigned int secondHandle = second->handle;
    ASSERT_NE(firstHandle, 0u);

    // When freed on another thread, the device deletion waits for the next ProcessDeferred on the
    // main thread, which then deletes first's handle exactly once.
    std::thread other([&textures, first] { textures.FreeTexture(first); });
    other.join();
    EXPECT_TRUE(app.Device().Calls({"DeleteTexture"}).empty());
    textures.ProcessDeferred();
    EXPECT_EQ(app.Device().Calls({"DeleteTexture"}),
              std::vector<std::string>{"DeleteTexture " + std::to_string(firstHandle)});
    // A second ProcessDeferred finds nothing queued, so the deletion count stays at 1.
    textures.ProcessDeferred();
    EXPECT_EQ(app.Device().Calls({"DeleteTexture"}).size(), 1u);

    // On the main thread the delete is immediate.
    textures.FreeTexture(second);
    EXPECT_EQ(app.Device().Calls({"DeleteTexture"}).back(), "DeleteTexture " + std::to_string(secondHandle));
}

TEST(TextureManager, FreedTexels_AMegabyteOrMoreGoesBackToTheSystemAtTheNextFrame)
{
    CDeviceApp app;
    CTextureManager& textures = app.Textures();
    // 16 * 16 * 4 = 1024 bytes of texels, well under a megabyte. 512 * 512 * 4 = 1048576 bytes,
    // exactly one.
    app.WriteResource("images/small.jpg", Jpeg(16, 16));
    app.WriteResource("images/large.jpg", Jpeg(512, 512));

    // The upload frees the small picture's texels: the allocator keeps them for the next one.
    ASSERT_NE(app.Load("images/small.jpg")->GetTexture()->handle, 0u);
    textures.ProcessDeferred();
    EXPECT_EQ(textures.GetMemoryReturnCount(), 0);

    // A megabyte of texels, freed by the upload.
    CTextureResource* large = app.Load("images/large.jpg");
    ASSERT_NE(large->GetTexture()->handle, 0u);
    EXPECT_EQ(textures.GetMemoryReturnCount(), 0) << "not before the next frame";
    // Memory is given back only inside ProcessDeferred, so the count can change only here.
    textures.ProcessDeferred();
    EXPECT_EQ(textures.GetMemoryReturnCount(), 1);
    textures.ProcessDeferred();
    EXPECT_EQ(textures.GetMemoryReturnCount(), 1) << "nothing freed since";

    // The device's megabyte, freed on the loading thread, is deleted and given back at the next frame.
    std::thread loader(
        [large]
        {
            large->Release();
            // Releasing the last reference off the main thread queues the deletion of the device
            // texture instead of running it.
            g_Application->GetResourceManager().ReleaseUnused();
        });
    loader.join();
    EXPECT_EQ(textures.GetMemoryReturnCount(), 1);
    // The next frame both deletes the queued texture and counts its megabyte as given back.
    textures.ProcessDeferred();
    EXPECT_EQ(app.Device().Calls({"DeleteTexture"}).size(), 1u);
    EXPECT_EQ(textures.GetMemoryReturnCount(), 2);
}

TEST(TextureManager, ReleasedResource_DeletesItsDeviceTexture)
{
    CDeviceApp app;
    app.WriteResource("images/a.png", Png(3, 2, 4, kRgba));
    CTextureResource* resource = app.Load("images/a.png");
    const unsigned int handle = resource->GetTexture()->handle;
    // Dropping the only reference and calling ReleaseUnused on the main thread deletes the device
    // texture at once, without any ProcessDeferred.
    resource->Release();
    app.App().GetResourceManager().ReleaseUnused();
    EXPECT_EQ(app.Device().Calls({"DeleteTexture"}),
              std::vector<std::string>{"DeleteTexture " + std::to_string(handle)});
}

TEST(TextureManager, CoverBgra_OneBitPerTexelWhereAlphaIsNotZeroAtEverySize)
{
    // One coverage for every case, so that a bit left over from an earlier picture would show.
    CTexelCoverage coverage;
    // 0 and 1 are the edges; 7, 8, 9, 15 and 16 sit around whole bytes of bits; 17, 100, 777 and 3
    // use only part of a last byte.
    const size_t sizes[] = {17, 0, 1, 7, 8, 9, 15, 16, 64, 100, 37 * 21, 3};
    const struct
    {
        const char* name;
        uint8_t (*alpha)(size_t texel, size_t texels);
    } pictures[] = {
        {"opaque", [](size_t, size_t) -> uint8_t { return 255; }},
        {"clear", [](size_t, size_t) -> uint8_t { return 0; }},
        {"mixed",
         [](size_t texel, size_t) -> uint8_t {
             // texel * 7 % 5 walks the table in the order 0, 2, 4, 1, 3, so texel 1 gets 128 and
             // texel 3 gets 1.
             return Bytes{0, 1, 128, 254, 255}[texel * 7 % 5];
         }},
        {"last clear", [](size_t texel, size_t texels) -> uint8_t { return texel + 1 == texels ? 0 : 255; }},
        {"first faint", [](size_t texel, size_t) -> uint8_t { return texel == 0 ? 1 : 255; }},
    };
    for (const size_t texels : sizes)
    {
        for (const auto& picture : pictures)
        {
            Bytes bgra;
            Bytes hits;
            bool opaque = true;
            for (size_t texel = 0; texel < texels; ++texel)
            {
                const uint8_t alpha = picture.alpha(texel, texels);
                // Colours the opposite of the alpha: a colour byte read as alpha gives other bits.
                const uint8_t colour = static_cast<uint8_t>(255 - alpha);
                bgra.insert(bgra.end(), {colour, colour, colour, alpha});
                hits.push_back(alpha != 0 ? 1 : 0);
                opaque = opaque && alpha == 255;
            }
            // CoverBgra returns true only when every alpha is 255, which also holds for 0 texels.
            // It sets a bit for each non-zero alpha.
            EXPECT_EQ(CoverBgra(bgra, coverage), opaque) << picture.name << ", " << texels;
            EXPECT_EQ(Covered(coverage), hits) << picture.name << ", " << texels;
            // The bit just past the last texel must read as not covered, so any bits left over
            // from a larger earlier picture must be cleared.
            EXPECT_FALSE(coverage.IsCovered(texels)) << picture.name << ", " << texels;
        }
    }
    // Reset with true covers all 13 texels and still leaves bit 13 clear.
    coverage.Reset(13, true);
    EXPECT_EQ(Covered(coverage), Bytes(13, 1));
    EXPECT_FALSE(coverage.IsCovered(13));
}

TEST(TextureManager, AlphaMask_ColumnsOfRowsInsideTheTexture)
{
    CTestApp app;
    STexture texture;
    texture.width = 3.0f;
    texture.height = 2.0f;
    // The texture is 3 by 2 in row-major order: row 0 has alphas 0, 9 and 255, and row 1 has 1, 0
    // and 7.
    texture.coverage = CoverageOf({0, 9, 255, 1, 0, 7});
    const CTextureManager& textures = app.App().GetTextureManager();

    // Whole texture plus the extra column and row the table always has.
    auto mask = textures.CreateAlphaMask(&texture, 0.0f, 0.0f, 3.0f, 2.0f);
    ASSERT_EQ(mask.size(), 4u);
    // Each mask[x] is a column. Column 0 has texel (0, 0) not covered and (0, 1) covered, then the
    // extra row.
    EXPECT_EQ(mask[0], (Bytes{0, 1, 0}));
    EXPECT_EQ(mask[1], (Bytes{1, 0, 0}));
    EXPECT_EQ(mask[2], (Bytes{1, 1, 0}));
    EXPECT_EQ(mask[3], (Bytes{0, 0, 0}));

    // Truncated corners, partly outside the texture.
    mask = textures.CreateAlphaMask(&texture, -1.7f, 1.9f, 1.2f, 5.0f);
    ASSERT_EQ(mask.size(), 3u);
    ASSERT_EQ(mask[0].size(), 5u);
    EXPECT_EQ(mask[1], (Bytes{1, 0, 0, 0, 0}));
    EXPECT_EQ(mask[2], (Bytes{0, 0, 0, 0, 0}));

    // A region starting at x 2 with width 1, and a region with a width of 1e12, both give no table
    // at all, not even the extra column and row.
    EXPECT_TRUE(textures.CreateAlphaMask(&texture, 2.0f, 0.0f, 1.0f, 2.0f).empty());
    EXPECT_TRUE(textures.CreateAlphaMask(&texture, 0.0f, 0.0f, 1.0e12f, 2.0f).empty());
}

} // namespace
} // namespace ZEL::test
