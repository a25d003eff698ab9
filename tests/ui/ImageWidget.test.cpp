/*
 * Tests the image widget end to end: textures from files, atlases and locale-marked paths, sizes
 * from XML screens, nine-slice frames, visible parts, alpha-mask hit tests, culling, and the draws
 * that reach the render device. The ImageWidgetTest fixture sets up a fake 1024 x 768 window, a
 * recording device, resources written into the test app, a German locale and the ui atlas. It then
 * records the widget registry's live count as the baseline for the lifecycle tests. Widgets passed
 * through Own are destroyed in the destructor and freed by DeletePending. DrawFrame resets the
 * render state, renders one frame and returns what the device recorded.
 */
#include "ui/ImageWidget.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "FakeWindow.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PngWrite.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;
using test::CRecordingDevice;

namespace
{

// An RGBA PNG whose texels are opaque where the predicate holds and fully transparent elsewhere.
std::string Png(int width, int height, const std::function<bool(int, int)>& opaque = {})
{
    // Four bytes per texel, zeroed. Every texel gets the same RGB below; only alpha varies.
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
            // Without a predicate every texel is opaque. For example, dot.png's predicate x < 4
            // makes the left four of its eight columns opaque.
            p[3] = !opaque || opaque(x, y) ? 255 : 0;
        }
    }
    return test::EncodePng(width, height, 4, rgba.data());
}

std::string ReadSourceFile(const std::string& relative)
{
    // Paths resolve against ZEL_SOURCE_DIR, so the screen XML comes from the source tree and is
    // then written into the test resources.
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Atlas "ui": a 256 x 64 texture with a 200 x 20 bar at the top and, at (16, 32), a 30 x 20 image trimmed
// from a 40 x 30 box, opaque in its left half only.
constexpr const char* ATLAS_XML = R"(<?xml version="1.0"?>
<ZELTexturePacker>
  <texture id="ui.png" width="256" height="64">
    <images>
      <image id="images/bar.png" x="0" y="0" width="200" height="20" u1="0" v1="0" u2="0.78125" v2="0.3125"
             ox="0" oy="0" bwidth="200" bheight="20"/>
      <image id="images/trimmed.png" x="16" y="32" width="30" height="20" u1="0.0625" v1="0.5" u2="0.1796875"
             v2="0.8125" ox="4" oy="6" bwidth="40" bheight="30"/>
    </images>
  </texture>
  <texture id="broken.gif" width="64" height="64">
    <images>
      <image id="images/broken.png" x="0" y="0" width="20" height="20" u1="0" v1="0" u2="0.3125" v2="0.3125"
             ox="0" oy="0" bwidth="20" bheight="20"/>
    </images>
  </texture>
</ZELTexturePacker>
)";

// Edges of a drawn quad in screen units, as QuadBox reports them.
struct SBox
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The extent of one drawn quad, without the half-unit every corner gets.
SBox QuadBox(const std::vector<SVertex>& vertices, size_t first = 0)
{
    // Seeding with the first vertex keeps min and max from starting at zero, which would pull
    // every box toward the origin.
    SBox box{vertices[first].x, vertices[first].y, vertices[first].x, vertices[first].y};
    // Each quad is four consecutive vertices starting at first.
    for (size_t i = first; i < first + 4; ++i)
    {
        box.left = std::min(box.left, vertices[i].x);
        box.top = std::min(box.top, vertices[i].y);
        box.right = std::max(box.right, vertices[i].x);
        box.bottom = std::max(box.bottom, vertices[i].y);
    }
    // The half unit comes off every edge, so a vertex at -511.5 reports an edge at -512.
    return {box.left - 0.5f, box.top - 0.5f, box.right - 0.5f, box.bottom - 0.5f};
}

class ImageWidgetTest : public ::testing::Test
{
protected:
    ImageWidgetTest()
    {
        // The 1024 x 768 drawable and FitScreen give the screen the tests measure against: x from
        // -512 to 512 and y from -384 to 384.
        auto window = std::make_unique<test::CFakeWindow>();
        window->drawable = {1024, 768};
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(1024.0f, 768.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto device = std::make_unique<CRecordingDevice>();
        // The raw pointer is kept before ownership moves to the render, so tests can read the
        // device's recorded draws and calls.
        m_Device = device.get();
        App().GetRender().SetDevice(std::move(device));
        {
            test::CConsoleCapture quiet;
            // Creation runs under a capture so its console output stays out of the log, while
            // success is still asserted.
            EXPECT_TRUE(App().GetRender().Create());
        }

        // The pictures differ in size so the widget's size tells which one loaded: photo 64 x 32,
        // frame 40 x 40, dot 8 x 8, German title 16 x 8, English title 8 x 8.
        m_App.WriteResource("images/photo.png", Png(64, 32));
        m_App.WriteResource("images/frame.png", Png(40, 40));
        m_App.WriteResource("images/dot.png", Png(8, 8, [](int x, int) { return x < 4; }));
        m_App.WriteResource("de/title.png", Png(16, 8));
        m_App.WriteResource("en/title.png", Png(8, 8));
        m_App.WriteResource("de/%LOCALE%.png", Png(4, 2));
        // Rows 0 to 19 are opaque for the bar. From row 32, columns 16 to 30 are opaque: the left
        // 15 of the trimmed image's 30 columns.
        m_App.WriteResource(
            "atlases/ui.png",
            Png(256, 64, [](int x, int y) { return y < 20 || (y >= 32 && x >= 16 && x < 31); }));
        m_App.WriteResource("atlases/ui.xml", ATLAS_XML);
        m_App.WriteResource("xml/screens/image_sizes.xml",
                            ReadSourceFile("tests/ui/screens/image_sizes.xml"));
        m_App.WriteResource("xml/screens/image_attributes.xml",
                            ReadSourceFile("tests/ui/screens/image_attributes.xml"));

        pugi::xml_document config;
        // The configured locale is de, so %LOCALE% paths pick the de folder over en.
        config.load_string(R"(<elements><element id="locale" type="string" value="de"/></elements>)");
        App().GetConfig().Parse(config.child("elements"));
        // The strings table settles the locale "%LOCALE%" stands for; its folder must exist.
        m_App.WriteResource("localization/de/readme.txt", "German images");
        m_App.WriteResource("xml/strings.xml",
                            R"(<s version="KVR"><languages><language name="de"/></languages></s>)");
        App().GetLocalization().Load("xml/strings.xml");

        // The placeholder, 32 x 32 in these tests, has to exist before any widget asks for a
        // missing or unregistered file.
        App().GetTextureManager().CreatePlaceholderTexture();
        // The broken.gif entry's images are registered even though its texture gives no resource,
        // as AtlasImageWithoutItsTexture_DrawsUntexturedAndGuardsHold shows.
        App().GetAtlases().LoadAll("atlases");
        // The first deletion makes the scenes manager, whose cursor is a widget too.
        fulcrum::managers::GetScenesManager();
        // Taken after the scenes manager exists, so its cursor widget is part of the baseline.
        m_LiveBefore = GetWidgetRegistry()->GetLiveCount();
    }

    ~ImageWidgetTest() override
    {
        // Destroy only marks each widget; DeletePending below frees what is marked.
        for (CBaseWidget* widget : m_Owned)
        {
            widget->Destroy();
        }
        GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // Destroyed and deleted when the test ends.
    template <class T> T* Own(T* widget)
    {
        m_Owned.push_back(widget);
        return widget;
    }
    // Images made here are destroyed by the fixture. A test that destroys a widget itself creates
    // it with CreateImageWidget or pops it from m_Owned.
    CImageWidget* NewImage() { return Own(CreateImageWidget()); }

    CBaseWidget* LoadScreen(const std::string& name)
    {
        // The screen is loaded into a fresh owned root, and the tests look its children up by tag
        // from there.
        CBaseWidget* root = Own(CreateBaseWidget());
        root->LoadFromFile("xml/screens/" + name);
        return root;
    }

    // One frame of the widget's render walk; what reached the device.
    const std::vector<CRecordingDevice::SDraw>& DrawFrame(CBaseWidget* widget)
    {
        // Clearing first leaves only this frame's draws. The returned reference is the device's
        // own vector, so the next DrawFrame overwrites it.
        m_Device->draws.clear();
        CRenderState& state = App().GetRenderState();
        // The shared render state is reset so transforms from an earlier frame do not carry into
        // this one.
        state.Reset();
        App().GetRender().BeginFrame();
        widget->Render(state);
        App().GetRender().EndFrame();
        return m_Device->draws;
    }

    CTextureResource* Texture(const std::string& path)
    {
        // GetResource's own reference is released at once, so GetRefCount shows only the widgets'
        // references; for example, it reads 2 after two widgets load photo.png.
        auto* resource = static_cast<CTextureResource*>(App().GetResourceManager().GetResource(path));
        resource->Release();
        return resource;
    }

    test::CTestApp m_App;
    CRecordingDevice* m_Device = nullptr;
    // Widgets the destructor destroys, in the order they were owned.
    std::vector<CBaseWidget*> m_Owned;
    // Live widget count after setup; the lifecycle tests compare against it.
    size_t m_LiveBefore = 0;
};

void ExpectUV(const SUVRect& actual, const SUVRect& expected, const std::string& label)
{
    EXPECT_FLOAT_EQ(actual.left, expected.left) << label;
    EXPECT_FLOAT_EQ(actual.top, expected.top) << label;
    EXPECT_FLOAT_EQ(actual.right, expected.right) << label;
    EXPECT_FLOAT_EQ(actual.bottom, expected.bottom) << label;
}

// --- XML screens ---------------------------------------------------------------------------------------

TEST_F(ImageWidgetTest, XmlSizes_TextureWinsUnlessScale9)
{
    // The capture stays open for the whole test so the unregistered .gif message can be checked
    // after loading.
    test::CConsoleCapture capture;
    CBaseWidget* root = LoadScreen("image_sizes.xml");
    struct SCase
    {
        int tag;
        Vector size;
        Vector baseSize;
        const char* why;
    };
    const SCase cases[] = {
        {1, {64, 32}, {64, 32}, "without scale9 the texture's size replaces width and height"},
        {2, {100, 60}, {100, 60}, "with scale9 the XML size stays"},
        {3, {40, 200}, {20, 200}, "a nine-slice narrower than its image grows back to the image width"},
        {4, {50, 30}, {50, 30}, "without a texture the XML size stays"},
        {5, {32, 32}, {32, 32}, "a missing file gives the placeholder's size"},
        {6, {40, 30}, {30, 20}, "an atlas image: its box, and its trimmed size to draw"},
        {7, {32, 32}, {32, 32}, "an unregistered extension gives the placeholder"},
    };
    for (const SCase& c : cases)
    {
        auto* image = dynamic_cast<CImageWidget*>(root->GetChildByTag(c.tag, false));
        ASSERT_NE(image, nullptr) << c.tag;
        EXPECT_EQ(image->GetSize(), c.size) << c.why;
        // Tag 3's base size is left unchecked; only its size, widened to the image's 40, is
        // compared.
        if (c.tag != 3)
        {
            EXPECT_EQ(image->GetBaseSize(), c.baseSize) << c.why;
        }
    }
    EXPECT_TRUE(capture.Contains("Resouce type don't registered - images/photo.gif"));

    auto* placeholder = dynamic_cast<CImageWidget*>(root->GetChildByTag(7, false));
    // Tag 7 holds the shared placeholder resource itself, so the pointers compare equal.
    EXPECT_EQ(placeholder->GetTextureResource(), CTextureResource::GetPlaceholder());
    auto* trimmed = dynamic_cast<CImageWidget*>(root->GetChildByTag(6, false));
    EXPECT_TRUE(trimmed->IsAtlas());
    // The draw offset is the atlas entry's ox and oy: where the 30 x 20 image sits inside its 40 x
    // 30 box.
    EXPECT_EQ(trimmed->GetDrawOffset(), Vector(4, 6));
    EXPECT_EQ(trimmed->GetTexturePath(), "images/trimmed.png");
    ASSERT_NE(trimmed->GetTextureResource(), nullptr);
    // The widget keeps the image id as its texture path, while the resource it holds is the whole
    // atlas texture.
    EXPECT_EQ(trimmed->GetTextureResource()->GetPath(), "atlases/ui.png");

    auto* frame = dynamic_cast<CImageWidget*>(root->GetChildByTag(2, false));
    // GetNineSliceContainer returns a container even without scale9, as tag 1 shows below; only
    // scale9 parents it to the image.
    CBaseWidget* container = frame->GetNineSliceContainer();
    EXPECT_EQ(container->GetParent(), frame) << "scale9 attaches the container";
    EXPECT_EQ(container->GetLayer(), CImageWidget::NINE_SLICE_CONTAINER_LAYER);
    // Nine pieces: three columns by three rows.
    EXPECT_EQ(container->GetChildren().size(), 9u);
    EXPECT_EQ(container->GetSize(), Vector(100, 60));
    auto* photo = dynamic_cast<CImageWidget*>(root->GetChildByTag(1, false));
    EXPECT_EQ(photo->GetNineSliceContainer()->GetParent(), nullptr) << "without scale9 it stays unattached";
}

TEST_F(ImageWidgetTest, XmlAttributes_LocaleWarpBlendColourAndHotSpot)
{
    CBaseWidget* root = LoadScreen("image_attributes.xml");

    auto* title = dynamic_cast<CImageWidget*>(root->GetChildByTag(10, false));
    ASSERT_NE(title, nullptr);
    // With locale de the path loads de/title.png at 16 x 8; the en file is 8 x 8, so the size
    // shows which one was used.
    EXPECT_EQ(title->GetSize(), Vector(16, 8)) << "the current locale's file";
    EXPECT_EQ(title->GetTexturePath(), "%LOCALE%/title.png") << "the path as given is kept";
    EXPECT_EQ(title->GetTextureResource()->GetPath(), "de/title.png");

    auto* warped = dynamic_cast<CImageWidget*>(root->GetChildByTag(11, false));
    ASSERT_NE(warped, nullptr);
    EXPECT_EQ(warped->GetBlendMode(), BLEND_ADD);
    // One draw of four vertices: the warped image is still a single quad.
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(warped);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].blend, BLEND_ADD);
    const std::vector<SVertex>& v = draws[0].vertices;
    // The vertices run upper-left, upper-right, lower-left, lower-right, which is how the checks
    // below read them.
    ASSERT_EQ(v.size(), 4u);
    // Upper-left at the screen's upper-left corner; the right edge leans 10 units out on both rows.
    EXPECT_FLOAT_EQ(v[0].x, -512.0f + 0.5f);
    EXPECT_FLOAT_EQ(v[1].x, -512.0f + 64.0f + 10.0f + 0.5f);
    EXPECT_FLOAT_EQ(v[2].x, -512.0f + 0.5f);
    EXPECT_FLOAT_EQ(v[3].x, -512.0f + 64.0f + 10.0f + 0.5f);
    EXPECT_FLOAT_EQ(v[3].y, -384.0f + 32.0f + 0.5f);
    EXPECT_EQ(v[0].colour, 0x80FF0000u);

    auto* trimmed = dynamic_cast<CImageWidget*>(root->GetChildByTag(12, false));
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->GetDrawOffset(), Vector(4, 6)) << "the hot spot keeps the atlas offset";
    const std::vector<CRecordingDevice::SDraw>& corner = DrawFrame(trimmed);
    ASSERT_EQ(corner.size(), 1u);
    // The box of the one drawn quad, with the half unit removed.
    const SBox box = QuadBox(corner[0].vertices);
    // The 40 x 30 box ends at the screen's lower-right corner; the 30 x 20 image sits 4, 6 inside it.
    EXPECT_FLOAT_EQ(box.left, 512.0f - 40.0f + 4.0f);
    EXPECT_FLOAT_EQ(box.top, 384.0f - 30.0f + 6.0f);
    EXPECT_FLOAT_EQ(box.right, 512.0f - 40.0f + 34.0f);
    EXPECT_FLOAT_EQ(box.bottom, 384.0f - 30.0f + 26.0f);

    auto* fiveItems = dynamic_cast<CImageWidget*>(root->GetChildByTag(13, false));
    ASSERT_NE(fiveItems, nullptr);
    // The offsets come from the screen's five-item mesh_warp value, parsed by the rules
    // MeshWarp_ParsingTable lists.
    const std::array<Vector, 4>& offsets = fiveItems->GetMesh().GetCornerOffsets();
    EXPECT_EQ(offsets[0], Vector(1, 2));
    EXPECT_EQ(offsets[1], Vector(0, 0)) << "a single number leaves its corner";
    EXPECT_EQ(offsets[2], Vector(4, 5)) << "the empty item is skipped";
    EXPECT_EQ(offsets[3], Vector(6, 7)) << "the fifth item is not used";
}

// --- mesh_warp -----------------------------------------------------------------------------------------

TEST_F(ImageWidgetTest, MeshWarp_ParsingTable)
{
    // Every corner is preset to 99, 99, so a corner the parser does not set shows up unchanged.
    const Vector keep(99, 99);
    struct SCase
    {
        const char* value;
        std::array<Vector, 4> corners;
    };
    // Items split on ';' and fill corners in order. An empty item is skipped without using a
    // corner. A malformed item, such as "7", "3," or "1,2,3", uses up its corner and leaves it at
    // 99, 99. Spaces around numbers and exponents are accepted, "0x1" is not, and items past the
    // fourth are ignored.
    const SCase cases[] = {
        {"0,0;10,0;0,0;10,0", {Vector(0, 0), Vector(10, 0), Vector(0, 0), Vector(10, 0)}},
        {"1,1;2,2;3,3;4,4;5,5", {Vector(1, 1), Vector(2, 2), Vector(3, 3), Vector(4, 4)}},
        {"7;1,2;3,;4,4", {keep, Vector(1, 2), keep, Vector(4, 4)}},
        {";;1,1;;2,2", {Vector(1, 1), Vector(2, 2), keep, keep}},
        {"1,2,3;-1.5,2.25e1", {keep, Vector(-1.5f, 22.5f), keep, keep}},
        {" 3 , 4 ;x,1;1,y;0x1,2", {Vector(3, 4), keep, keep, keep}},
        {"", {keep, keep, keep, keep}},
    };
    for (const SCase& c : cases)
    {
        // A fresh widget per row, so one row's offsets cannot leak into the next.
        CImageWidget* image = NewImage();
        for (int corner = 0; corner < 4; ++corner)
        {
            image->SetCornerOffset(corner, keep);
        }
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("object");
        node.append_attribute("mesh_warp") = c.value;
        image->ReadXmlAttributes(node);
        for (size_t corner = 0; corner < 4; ++corner)
        {
            EXPECT_EQ(image->GetMesh().GetCornerOffsets()[corner], c.corners[corner])
                << "\"" << c.value << "\" corner " << corner;
        }
    }
}

// --- Nine-slice ----------------------------------------------------------------------------------------

struct SPiece
{
    bool visible;
    // Measured in design units from the image box's upper-left corner.
    SBox box;
};

// Every visible piece's world box relative to the image's.
void ExpectPieces(CImageWidget* image, const std::array<SPiece, 9>& expected, const std::string& label)
{
    // Bounds are refreshed before the world quads are read; corner 0 is the upper-left and corner
    // 2 the lower-right.
    image->UpdateBounds();
    const Vector origin = image->GetWorldQuad()[0];
    CBaseWidget* container = image->GetNineSliceContainer();
    for (int i = 0; i < 9; ++i)
    {
        auto* piece = static_cast<CImageWidget*>(
            container->GetChildByTag(CImageWidget::NINE_SLICE_FIRST_TAG + i, false));
        ASSERT_NE(piece, nullptr) << label << " piece " << i;
        EXPECT_EQ(piece->IsVisible(), expected[static_cast<size_t>(i)].visible) << label << " piece " << i;
        if (!expected[static_cast<size_t>(i)].visible)
        {
            // A hidden piece's box is not compared.
            continue;
        }
        piece->UpdateBounds();
        const Vector ul = piece->GetWorldQuad()[0] - origin;
        const Vector dr = piece->GetWorldQuad()[2] - origin;
        const SBox& box = expected[static_cast<size_t>(i)].box;
        EXPECT_FLOAT_EQ(ul.x, box.left) << label << " piece " << i;
        EXPECT_FLOAT_EQ(ul.y, box.top) << label << " piece " << i;
        EXPECT_FLOAT_EQ(dr.x, box.right) << label << " piece " << i;
        EXPECT_FLOAT_EQ(dr.y, box.bottom) << label << " piece " << i;
    }
}

TEST_F(ImageWidgetTest, NineSlice_FortyByFortySizedHundredBySixty)
{
    CImageWidget* image = NewImage();
    image->SetTexture("images/frame.png");
    image->SetScale9(true);
    image->SetSize(Vector(100, 60));
    // With scale9 the requested size stays, where a plain image would take 40 x 40. The 40-texel
    // image splits at texels 19 and 20, leaving 19 and 20 for the corners, so the middle column
    // gets 100 - 39 = 61 and the middle row 60 - 39 = 21.
    EXPECT_EQ(image->GetSize(), Vector(100, 60));
    // Columns 19, 61, 20; rows 19, 21, 20.
    ExpectPieces(image,
                 {{{true, {0, 0, 19, 19}},
                   {true, {19, 0, 80, 19}},
                   {true, {80, 0, 100, 19}},
                   {true, {0, 19, 19, 40}},
                   {true, {19, 19, 80, 40}},
                   {true, {80, 19, 100, 40}},
                   {true, {0, 40, 19, 60}},
                   {true, {19, 40, 80, 60}},
                   {true, {80, 40, 100, 60}}}},
                 "100 x 60");

    // The split UVs: half-texel insets, the middle column and row one texel wide.
    CBaseWidget* container = image->GetNineSliceContainer();
    // One texel in UV for a 40-texel side.
    const float t = 1.0f / 40.0f;
    // Outer edges are inset by half a texel. The split falls at texel 20 (0.5), with the one-texel
    // middle strip running from 19 to 20.
    const float u0 = 0.5f * t;
    const float u1 = 1.0f - 0.5f * t;
    const float uc = 0.5f;
    const float um = uc - t;
    const SUVRect uvs[9] = {{u0, u0, um, um}, {um, u0, uc, um}, {uc, u0, u1, um},
                            {u0, um, um, uc}, {um, um, uc, uc}, {uc, um, u1, uc},
                            {u0, uc, um, u1}, {um, uc, uc, u1}, {uc, uc, u1, u1}};
    for (int i = 0; i < 9; ++i)
    {
        auto* piece = static_cast<CImageWidget*>(
            container->GetChildByTag(CImageWidget::NINE_SLICE_FIRST_TAG + i, false));
        ExpectUV(piece->GetUVRect(), uvs[i], "piece " + std::to_string(i));
        // Every piece uses the image's own texture resource.
        EXPECT_EQ(piece->GetTextureResource(), image->GetTextureResource());
    }
}

TEST_F(ImageWidgetTest, NineSlice_SmallerThanImageGrowsAndHidesEdges)
{
    struct SCase
    {
        Vector size;
        Vector grown;
        std::array<SPiece, 9> pieces;
    };
    // Once a side is too short, the corners split the grown 40 evenly, 20 each, instead of 19 and
    // 20.
    const SCase cases[] = {
        // Too narrow: the width becomes 40, the top and bottom edges go, the centre is 2 wide.
        {{30, 60},
         {40, 60},
         {{{true, {0, 0, 20, 19}},
           {false, {}},
           {true, {20, 0, 40, 19}},
           {true, {0, 19, 20, 40}},
           {true, {19, 19, 21, 40}},
           {true, {20, 19, 40, 40}},
           {true, {0, 40, 20, 60}},
           {false, {}},
           {true, {20, 40, 40, 60}}}}},
        // Too low: the height becomes 40, the left and right edges go.
        {{100, 10},
         {100, 40},
         {{{true, {0, 0, 19, 20}},
           {true, {19, 0, 80, 19}},
           {true, {80, 0, 100, 20}},
           {false, {}},
           {true, {19, 19, 80, 20}},
           {false, {}},
           {true, {0, 20, 19, 40}},
           {true, {19, 20, 80, 40}},
           {true, {80, 20, 100, 40}}}}},
        // Both: only the corners remain.
        {{10, 10},
         {40, 40},
         {{{true, {0, 0, 20, 20}},
           {false, {}},
           {true, {20, 0, 40, 20}},
           {false, {}},
           {false, {}},
           {false, {}},
           {true, {0, 20, 20, 40}},
           {false, {}},
           {true, {20, 20, 40, 40}}}}},
    };
    for (const SCase& c : cases)
    {
        CImageWidget* image = NewImage();
        image->SetTexture("images/frame.png");
        image->SetScale9(true);
        image->SetSize(c.size);
        const std::string label =
            std::to_string(static_cast<int>(c.size.x)) + " x " + std::to_string(static_cast<int>(c.size.y));
        EXPECT_EQ(image->GetSize(), c.grown) << label;
        // The container follows the grown size as well.
        EXPECT_EQ(image->GetNineSliceContainer()->GetSize(), c.grown) << label;
        ExpectPieces(image, c.pieces, label);
    }
}

TEST_F(ImageWidgetTest, NineSlice_DrawsOnlyThePieces)
{
    CImageWidget* image = NewImage();
    image->SetTexture("images/frame.png");
    image->SetScale9(true);
    image->SetSize(Vector(100, 60));
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(image);
    // All nine pieces share one texture, so they batch into a single draw of 36 vertices.
    ASSERT_EQ(draws.size(), 1u) << "one texture, one batch";
    EXPECT_EQ(draws[0].vertices.size(), 9u * 4u) << "nine pieces and no quad of the image itself";

    // With scale9 off the image draws its own quad again, and the container draws nothing.
    image->SetScale9(false);
    const std::vector<CRecordingDevice::SDraw>& plain = DrawFrame(image);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].vertices.size(), 4u) << "the hidden container draws nothing";
}

TEST_F(ImageWidgetTest, NineSlice_NoTextureBuildsNothing)
{
    CImageWidget* image = NewImage();
    image->SetScale9(true);
    image->SetSize(Vector(100, 60));
    // Without a texture there is nothing to split, so the container stays empty until SetTexture
    // builds the pieces.
    EXPECT_TRUE(image->GetNineSliceContainer()->GetChildren().empty());
    image->SetTexture("images/frame.png");
    EXPECT_EQ(image->GetNineSliceContainer()->GetChildren().size(), 9u) << "built once a texture arrives";
}

// --- Ownership of the container and the texture ---------------------------------------------------------

TEST_F(ImageWidgetTest, Lifecycle_DestroyDeletesContainerAndPieces)
{
    // Created without Own because this test destroys and deletes them itself.
    CImageWidget* framed = CreateImageWidget();
    framed->SetTexture("images/frame.png");
    framed->SetScale9(true);
    framed->SetSize(Vector(100, 60));
    CImageWidget* plain = CreateImageWidget();
    // The frame, its container and the pieces; neither a piece nor the plain image makes a container.
    EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), m_LiveBefore + 1 + 1 + 9 + 1);
    // The image's reference plus one per piece: 1 + 9 = 10.
    EXPECT_EQ(Texture("images/frame.png")->GetRefCount(), 10) << "the image and each piece hold one";

    framed->Destroy();
    plain->Destroy();
    // Freeing happens here, not at Destroy. Afterwards nothing is pending and the texture has no
    // references left.
    GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), m_LiveBefore) << "an unattached container goes too";
    EXPECT_EQ(GetWidgetRegistry()->GetPendingCount(), 0u);
    EXPECT_EQ(Texture("images/frame.png")->GetRefCount(), 0);
}

TEST_F(ImageWidgetTest, Lifecycle_ImagesThatAreNoFrameMakeNoContainer)
{
    struct SCase
    {
        const char* why;
        const char* texture;
        bool scale9Off;
    };
    const SCase cases[] = {
        {"a texture file", "images/photo.png", false},
        {"an atlas image", "images/trimmed.png", false},
        {"scale9 switched off without ever being on", "images/photo.png", true},
    };
    for (const SCase& c : cases)
    {
        CImageWidget* image = NewImage();
        image->SetTexture(c.texture);
        if (c.scale9Off)
        {
            image->SetScale9(false);
        }
        // Only the image is live; no container is made until one is asked for.
        EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), m_LiveBefore + 1) << c.why;
        // A copy rather than a reference, since the next DrawFrame clears the device's draws.
        const std::vector<CRecordingDevice::SDraw> lean = DrawFrame(image);
        ASSERT_EQ(lean.size(), 1u) << c.why;

        // Asked for, the container is made then and still stays out of the picture.
        CBaseWidget* container = image->GetNineSliceContainer();
        ASSERT_NE(container, nullptr) << c.why;
        EXPECT_EQ(container->GetLayer(), CImageWidget::NINE_SLICE_CONTAINER_LAYER) << c.why;
        EXPECT_EQ(container->GetParent(), nullptr) << c.why;
        EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), m_LiveBefore + 2) << c.why;
        // Marked dirty so the next frame rebuilds the mesh, now that the container exists.
        image->SetDirty(true);
        const std::vector<CRecordingDevice::SDraw>& asked = DrawFrame(image);
        ASSERT_EQ(asked.size(), 1u) << c.why;
        ASSERT_EQ(asked[0].vertices.size(), lean[0].vertices.size()) << c.why;
        // Positions and UVs must match the lean frame vertex for vertex.
        for (size_t i = 0; i < asked[0].vertices.size(); ++i)
        {
            EXPECT_FLOAT_EQ(asked[0].vertices[i].x, lean[0].vertices[i].x) << c.why;
            EXPECT_FLOAT_EQ(asked[0].vertices[i].y, lean[0].vertices[i].y) << c.why;
            EXPECT_FLOAT_EQ(asked[0].vertices[i].u, lean[0].vertices[i].u) << c.why;
            EXPECT_FLOAT_EQ(asked[0].vertices[i].v, lean[0].vertices[i].v) << c.why;
        }

        image->Destroy();
        // Taken off m_Owned so the fixture's destructor does not destroy it a second time.
        m_Owned.pop_back();
        GetWidgetRegistry()->DeletePending();
        EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), m_LiveBefore) << c.why;
    }
}

TEST_F(ImageWidgetTest, Lifecycle_ContainerDestroyedFromOutsideIsMadeAgain)
{
    // Runs once with the old container still pending deletion and once with it already freed.
    for (bool deleteFirst : {false, true})
    {
        CImageWidget* image = NewImage();
        image->SetTexture("images/frame.png");
        image->SetScale9(true);
        image->SetSize(Vector(100, 60));
        CBaseWidget* old = image->GetNineSliceContainer();
        // Removing the children destroys the container the image still points at.
        image->RemoveAllChildren();
        EXPECT_TRUE(old->IsDestroyed());
        if (deleteFirst)
        {
            GetWidgetRegistry()->DeletePending();
        }
        image->SetSize(Vector(120, 60));
        // After the size change, scale9 builds a new container rather than reusing the destroyed
        // one.
        image->SetScale9(true);
        CBaseWidget* container = image->GetNineSliceContainer();
        EXPECT_FALSE(container->IsDestroyed());
        EXPECT_EQ(container->GetParent(), image);
        EXPECT_EQ(container->GetChildren().size(), 9u);
        // The old container's deletion must not forget the new one.
        GetWidgetRegistry()->DeletePending();
        EXPECT_EQ(image->GetNineSliceContainer(), container)
            << (deleteFirst ? "deleted first" : "deleted later");
        // The new container's nine pieces draw: 36 vertices.
        EXPECT_EQ(DrawFrame(image)[0].vertices.size(), 9u * 4u);
    }
}

TEST_F(ImageWidgetTest, SetTexture_ReleasesTheOldTextureExactlyOnce)
{
    // The capture lets the final check look for the unsubscribe message.
    test::CConsoleCapture capture;
    CImageWidget* a = NewImage();
    CImageWidget* b = NewImage();
    a->SetTexture("images/photo.png");
    b->SetTexture("images/photo.png");
    // The photo's only references are a's and b's.
    CTextureResource* photo = Texture("images/photo.png");
    EXPECT_EQ(photo->GetRefCount(), 2);

    a->SetTexture("images/photo.png");
    EXPECT_EQ(photo->GetRefCount(), 2) << "setting the same texture again keeps one reference";
    // The .gif extension is unregistered, so a gets the placeholder and gives up its photo
    // reference.
    a->SetTexture("images/photo.gif");
    EXPECT_EQ(photo->GetRefCount(), 1) << "the placeholder path gives the old texture back once";
    EXPECT_EQ(a->GetTextureResource(), CTextureResource::GetPlaceholder());
    // bar.png comes from the ui atlas. Moving on to a missing file must hand the atlas texture's
    // reference back, leaving zero.
    a->SetTexture("images/bar.png");
    a->SetTexture("images/missing.png");
    EXPECT_EQ(Texture("atlases/ui.png")->GetRefCount(), 0);

    // A null resource drops b's reference and leaves the widget without a texture.
    b->SetTextureResource(nullptr);
    EXPECT_EQ(photo->GetRefCount(), 0);
    EXPECT_EQ(b->GetTextureResource(), nullptr);
    EXPECT_FALSE(capture.Contains("something try to unsubscribe unused resource"));
}

TEST_F(ImageWidgetTest, SetTextureResource_KeepsUVsTakesSizeAndReference)
{
    CImageWidget* image = NewImage();
    image->SetTexture("images/bar.png");
    // The bar's atlas UVs, saved to show that SetTextureResource leaves the UV rectangle
    // unchanged.
    const SUVRect atlasUV = image->GetUVRect();
    CTextureResource* photo = Texture("images/photo.png");
    image->SetTextureResource(photo);
    EXPECT_EQ(photo->GetRefCount(), 1);
    // The size comes from the new resource, 64 x 32, and the path from the resource's own path.
    EXPECT_EQ(image->GetSize(), Vector(64, 32));
    EXPECT_EQ(image->GetTexturePath(), "images/photo.png");
    EXPECT_FALSE(image->IsAtlas());
    ExpectUV(image->GetUVRect(), atlasUV, "kept");
}

TEST_F(ImageWidgetTest, SetTexture_OtherResourceTypeGivesThePlaceholder)
{
    test::CConsoleCapture capture;
    CImageWidget* image = NewImage();
    // The path names an existing file that is not a texture, so the widget falls back to the 32 x
    // 32 placeholder.
    image->SetTexture("xml/screens/image_sizes.xml");
    EXPECT_EQ(image->GetTextureResource(), CTextureResource::GetPlaceholder());
    EXPECT_EQ(image->GetSize(), Vector(32, 32));
    EXPECT_TRUE(capture.Contains("Not a texture - xml/screens/image_sizes.xml"));
    // The rejected file is not left in the resource manager's cache.
    EXPECT_FALSE(App().GetResourceManager().IsCached("xml/screens/image_sizes.xml"));
}

TEST_F(ImageWidgetTest, HasTexture_OnlyForAPictureThatDecodesAndDecodesItOnce)
{
    const std::string whole = Png(16, 8);
    // Half of a valid PNG fails to decode; so do the empty file and the truncated .jpg.
    m_App.WriteResource("images/truncated.png", whole.substr(0, whole.size() / 2));
    m_App.WriteResource("images/empty.png", "");
    m_App.WriteResource("images/truncated.jpg", whole.substr(0, whole.size() / 2));
    struct SCase
    {
        const char* path;
        bool has;
        // What SetTexture then shows: the placeholder's 32 for a missing file, nothing for a broken one.
        int width;
    };
    const SCase cases[] = {
        {"images/photo.png", true, 64},     {"images/bar.png", true, 200},
        {"%LOCALE%/title.png", true, 16},   {"images/missing.png", false, 32},
        {"images/truncated.png", false, 0}, {"images/empty.png", false, 0},
        {"images/truncated.jpg", false, 0},
    };
    for (const SCase& c : cases)
    {
        // Cleared per row, so the count below covers only this row's HasTexture and SetTexture.
        m_Device->calls.clear();
        {
            test::CConsoleCapture capture;
            EXPECT_EQ(CImageWidget::HasTexture(c.path), c.has) << c.path;
            EXPECT_FALSE(capture.Contains("No such file")) << c.path << ": an absent picture is no error";
        }
        // Keeps SetTexture's messages about broken files out of the log.
        test::CConsoleCapture quiet;
        CImageWidget* image = NewImage();
        image->SetTexture(c.path);
        EXPECT_EQ(image->GetSize().x, static_cast<float>(c.width)) << c.path;
        // rfind at position 0 checks whether the call's name starts with "CreateTexture".
        const auto made =
            std::count_if(m_Device->calls.begin(), m_Device->calls.end(),
                          [](const std::string& call) { return call.rfind("CreateTexture", 0) == 0; });
        // HasTexture and SetTexture together create one device texture for a good picture and none
        // for a bad one.
        EXPECT_EQ(made, c.has ? 1 : 0) << c.path << ": decoded once";
    }
}

TEST_F(ImageWidgetTest, AtlasImageWithoutItsTexture_DrawsUntexturedAndGuardsHold)
{
    test::CConsoleCapture capture;
    CImageWidget* image = NewImage();
    // broken.png is listed in the atlas, but its texture has the unregistered .gif extension, so
    // the widget has the atlas entry and no resource.
    image->SetTexture("images/broken.png");
    EXPECT_TRUE(image->IsAtlas());
    EXPECT_EQ(image->GetTextureResource(), nullptr);
    // The size still comes from the atlas entry: 20 x 20.
    EXPECT_EQ(image->GetSize(), Vector(20, 20));
    image->SetScale9(true);
    EXPECT_TRUE(image->GetNineSliceContainer()->GetChildren().empty());
    image->SetScale9(false);
    // The visible part still works from the atlas size: half of 20 is 10.
    image->SetVisiblePart(0.5f, 1.0f, false);
    EXPECT_EQ(image->GetSize(), Vector(10, 20));
    // With no texture to read, no mask is built.
    EXPECT_EQ(image->BuildAlphaMask(), nullptr);
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(image);
    ASSERT_EQ(draws.size(), 1u);
    // Texture id 0, the same as an untextured rectangle.
    EXPECT_EQ(draws[0].texture, 0u);
}

// --- Locale --------------------------------------------------------------------------------------------

TEST_F(ImageWidgetTest, Locale_OnlyTheFirstMarkerIsReplaced)
{
    CImageWidget* image = NewImage();
    // Only the first %LOCALE% becomes de. The second stays in the file name, which names the 4 x 2
    // picture.
    image->SetTexture("%LOCALE%/%LOCALE%.png");
    ASSERT_NE(image->GetTextureResource(), nullptr);
    EXPECT_EQ(image->GetTextureResource()->GetPath(), "de/%LOCALE%.png");
    EXPECT_EQ(image->GetSize(), Vector(4, 2));
}

// --- Visible part --------------------------------------------------------------------------------------

TEST_F(ImageWidgetTest, SetVisiblePart_Table)
{
    // The bar's rectangle as the atlas widens it by half a texel.
    const float bu1 = -0.5f / 256.0f;
    const float bu2 = 0.78125f + 0.5f / 256.0f;
    const float bv1 = -0.5f / 64.0f;
    const float bv2 = 0.3125f + 0.5f / 64.0f;
    struct SCase
    {
        const char* texture;
        float fx;
        float fy;
        bool keepBottom;
        Vector size;
        SUVRect uv;
    };
    // Half the bar's width is 100 of 200, with the right UV edge halfway across the widened span.
    // A quarter of its height is 5 of 20, taken from the top or, with keepBottom, from the bottom.
    // The photo's UVs are inset by half a texel instead; a quarter of 64 by half of 32 is 16 x 16.
    const SCase cases[] = {
        {"images/bar.png", 0.5f, 1.0f, false, {100, 20}, {bu1, bv1, bu1 + (bu2 - bu1) * 0.5f, bv2}},
        {"images/bar.png", 1.0f, 0.25f, false, {200, 5}, {bu1, bv1, bu2, bv1 + (bv2 - bv1) * 0.25f}},
        {"images/bar.png", 1.0f, 0.25f, true, {200, 5}, {bu1, bv2 - (bv2 - bv1) * 0.25f, bu2, bv2}},
        {"images/photo.png",
         0.25f,
         0.5f,
         false,
         {16, 16},
         {0.5f / 64, 0.5f / 32, 0.25f - 0.5f / 64, 0.5f - 0.5f / 32}},
        {"images/photo.png",
         0.25f,
         0.5f,
         true,
         {16, 16},
         {0.5f / 64, 0.5f + 0.5f / 32, 0.25f - 0.5f / 64, 1.0f - 0.5f / 32}},
    };
    for (const SCase& c : cases)
    {
        CImageWidget* image = NewImage();
        image->SetTexture(c.texture);
        image->SetVisiblePart(c.fx, c.fy, c.keepBottom);
        const std::string label = std::string(c.texture) + " " + std::to_string(c.fx) + " " +
                                  std::to_string(c.fy) + (c.keepBottom ? " bottom" : " top");
        EXPECT_EQ(image->GetSize(), c.size) << label;
        // The base size follows too, not only the current size.
        EXPECT_EQ(image->GetBaseSize(), c.size) << label;
        ExpectUV(image->GetUVRect(), c.uv, label);
        // Changing the part marks the widget dirty, so the mesh is rebuilt.
        EXPECT_TRUE(image->IsDirty()) << label;
    }
}

TEST_F(ImageWidgetTest, SetVisiblePart_ContentSizeFollowsTheFraction)
{
    CImageWidget* bar = NewImage();
    bar->SetTexture("images/bar.png");
    bar->SetVisiblePart(0.5f, 1.0f, false);
    EXPECT_EQ(bar->GetContentSize(), Vector(100, 20));
    bar->SetSize(Vector(300, 50));
    EXPECT_EQ(bar->GetContentSize(), Vector(100, 20)) << "measured on the atlas box, not the widget";

    CImageWidget* photo = NewImage();
    photo->SetTexture("images/photo.png");
    photo->SetSize(Vector(300, 50));
    // For a plain texture the content size is the widget size itself.
    EXPECT_EQ(photo->GetContentSize(), Vector(300, 50));
}

TEST_F(ImageWidgetTest, SetVisiblePart_WithoutTextureChangesNothing)
{
    CImageWidget* image = NewImage();
    image->SetSize(Vector(30, 10));
    image->SetVisiblePart(0.5f, 0.5f, true);
    // With no texture there is nothing to crop, so the size stays 30 x 10.
    EXPECT_EQ(image->GetSize(), Vector(30, 10));
    EXPECT_EQ(image->BuildAlphaMask(), nullptr);
}

// --- Alpha hit test ------------------------------------------------------------------------------------

TEST_F(ImageWidgetTest, AlphaHitTest_PlainTextureMeasuredFromTheBoxCorner)
{
    // The 8 x 8 dot centred on the origin (hot spot in the middle); its left half is opaque.
    CImageWidget* image = NewImage();
    image->SetTexture("images/dot.png");
    // Centred on the origin, the dot spans -4 to 4. x = -2 falls in opaque texel column 2, x = 2
    // in transparent column 6, and x = 6 is outside the quad.
    const Vector opaque(-2.0f, 0.5f);
    const Vector transparent(2.0f, 0.5f);
    const Vector outside(6.0f, 0.5f);

    EXPECT_TRUE(image->HitTest(transparent)) << "without the alpha test the quad decides";
    // The flags and the mask are set directly through the public fields.
    image->m_AlphaHitTest = true;
    EXPECT_FALSE(image->HitTest(opaque)) << "no mask built: a miss";

    // The mask is built from the widget's texture and handed back to it; HitTest reads it through
    // m_AlphaMask.
    image->m_AlphaMask = image->BuildAlphaMask();
    ASSERT_NE(image->m_AlphaMask, nullptr);
    // One mask cell per texel: 8 x 8.
    EXPECT_EQ(image->GetMaskWidth(), 8);
    EXPECT_EQ(image->GetMaskHeight(), 8);
    EXPECT_TRUE(image->HitTest(opaque));
    EXPECT_FALSE(image->HitTest(transparent)) << "a transparent pixel inside the quad misses";
    EXPECT_FALSE(image->HitTest(outside));
}

TEST_F(ImageWidgetTest, AlphaHitTest_AtlasImageMinusItsOffset)
{
    // The 40 x 30 box centred on the origin; the 30 x 20 image starts 4, 6 into it, opaque for 15 columns.
    CImageWidget* image = NewImage();
    image->SetTexture("images/trimmed.png");
    image->m_AlphaHitTest = true;
    image->m_AlphaMask = image->BuildAlphaMask();
    ASSERT_NE(image->m_AlphaMask, nullptr);
    EXPECT_EQ(image->GetMaskWidth(), 31) << "the widened rectangle, 30.5 units, truncated";
    // The box's left edge at -20 plus the atlas offset 4 gives the image's left edge, -16; its top
    // is -15 + 6 = -9.
    const float left = -20.0f + 4.0f;
    const float top = -15.0f + 6.0f;
    // Column 5 lies in the image's opaque left 15 columns; column 25 does not.
    EXPECT_TRUE(image->HitTest(Vector(left + 5.0f, top + 5.0f)));
    EXPECT_FALSE(image->HitTest(Vector(left + 25.0f, top + 5.0f)));
    EXPECT_FALSE(image->HitTest(Vector(left - 2.0f, top + 5.0f))) << "inside the box, left of the image";
}

TEST_F(ImageWidgetTest, BuildAlphaMask_ClampedToTheTexture)
{
    CImageWidget* image = NewImage();
    image->SetTexture("images/dot.png");
    // A huge widget size must not grow the mask past the texture's 8 x 8.
    image->SetSize(Vector(100000, 100000));
    std::unique_ptr<AlphaMask> mask = image->BuildAlphaMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(image->GetMaskWidth(), 8);
    EXPECT_EQ(image->GetMaskHeight(), 8);

    // Without a resource, no mask is built.
    image->SetTextureResource(nullptr);
    EXPECT_EQ(image->BuildAlphaMask(), nullptr);
}

// --- Drawing -------------------------------------------------------------------------------------------

TEST_F(ImageWidgetTest, Draw_UntexturedRectangleInItsColour)
{
    CImageWidget* image = NewImage();
    // With HS_UL the quad starts at the widget's position, 0, 0, and runs 20 x 10.
    image->SetHotSpot(HS_UL);
    image->SetSize(Vector(20, 10));
    image->SetColor(Color(255, 0, 0, 255), true);
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(image);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, 0u) << "no texture bound: the device's white texture";
    const SBox box = QuadBox(draws[0].vertices);
    EXPECT_FLOAT_EQ(box.left, 0.0f);
    EXPECT_FLOAT_EQ(box.top, 0.0f);
    EXPECT_FLOAT_EQ(box.right, 20.0f);
    EXPECT_FLOAT_EQ(box.bottom, 10.0f);
    EXPECT_EQ(draws[0].vertices[0].colour, 0xFF0000FFu);
}

TEST_F(ImageWidgetTest, Draw_MeshFollowsParentColourAndTexture)
{
    CBaseWidget* parent = Own(CreateBaseWidget());
    // Created without Own; it is only added as a child of the owned parent.
    CImageWidget* image = CreateImageWidget();
    image->SetTexture("images/photo.png");
    parent->AddChild(image);
    // The 64-wide photo is centred on its position, so its left edge is at -32.
    EXPECT_FLOAT_EQ(QuadBox(DrawFrame(parent)[0].vertices).left, -32.0f);
    // A second frame with no changes must draw the same quad.
    EXPECT_FLOAT_EQ(QuadBox(DrawFrame(parent)[0].vertices).left, -32.0f) << "a still image";

    parent->SetPosition(Vector(100, 0));
    // -32 + 100 = 68: the parent's move reaches the child's mesh.
    EXPECT_FLOAT_EQ(QuadBox(DrawFrame(parent)[0].vertices).left, 68.0f) << "the parent moved";

    image->SetColor(Color(128, 255, 255, 255), true);
    EXPECT_EQ(DrawFrame(parent)[0].vertices[0].colour, 0x80FFFFFFu) << "a colour change rebuilds the mesh";

    image->SetTexture("images/frame.png");
    const SBox frame = QuadBox(DrawFrame(parent)[0].vertices);
    // The 40-wide frame centred at 100 spans 80 to 120.
    EXPECT_FLOAT_EQ(frame.left, 80.0f);
    EXPECT_FLOAT_EQ(frame.right, 120.0f) << "a texture change rebuilds the mesh";
}

TEST_F(ImageWidgetTest, Draw_WrapStateChangesOnlyWhenTheFlagDiffers)
{
    CBaseWidget* parent = Own(CreateBaseWidget());
    CImageWidget* clamped = CreateImageWidget();
    CImageWidget* wrapped = CreateImageWidget();
    CImageWidget* wrappedToo = CreateImageWidget();
    for (CImageWidget* image : {clamped, wrapped, wrappedToo})
    {
        image->SetTexture("images/photo.png");
        parent->AddChild(image);
    }
    // Wrap is set on the public field of the second and third images only.
    wrapped->m_Wrap = true;
    wrappedToo->m_Wrap = true;
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(parent);
    // The clamped image draws alone and the two wrapped ones together: two quads, 8 vertices.
    ASSERT_EQ(draws.size(), 2u) << "the batch breaks once, where the flag changes";
    EXPECT_FALSE(draws[0].wrap);
    EXPECT_TRUE(draws[1].wrap);
    EXPECT_EQ(draws[1].vertices.size(), 8u);
    // Turns the render's texture wrap off again after the wrapped draw.
    App().GetRender().SetTextureWrap(false);
}

TEST_F(ImageWidgetTest, Draw_TiledRepeatsTheTexture)
{
    CImageWidget* image = NewImage();
    image->SetTexture("images/photo.png");
    image->m_Tiled = true;
    image->SetSize(Vector(128, 96));
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(image);
    ASSERT_EQ(draws.size(), 1u);
    // At 128 x 96 the 64 x 32 photo repeats twice across and three times down, so the lower-right
    // vertex's UV is 2, 3.
    EXPECT_FLOAT_EQ(draws[0].vertices[3].u, 2.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[3].v, 3.0f);
}

TEST_F(ImageWidgetTest, Culling_OnlyWhollyOutsideImagesAreSkipped)
{
    // A 100 x 100 image centred on its position; the screen is 1024 x 768.
    struct SCase
    {
        Vector position;
        bool culling;
        bool drawn;
        const char* why;
    };
    // The image extends 50 each way from its position. At y = -600 it spans -650 to -550, wholly
    // above -384. At y = -420 it spans -470 to -370 and still reaches the screen.
    const SCase cases[] = {
        {{0, 0}, true, true, "on the screen"},
        {{0, -600}, true, false, "beyond the top by more than its extent"},
        {{0, 600}, true, false, "beyond the bottom"},
        {{-700, 0}, true, false, "beyond the left"},
        {{700, 0}, true, false, "beyond the right"},
        {{0, -420}, true, true, "partly on the screen"},
        {{0, -600}, false, true, "culling off"},
    };
    for (const SCase& c : cases)
    {
        CImageWidget* image = NewImage();
        image->SetSize(Vector(100, 100));
        image->SetPosition(c.position);
        image->SetOffscreenCulling(c.culling);
        EXPECT_EQ(DrawFrame(image).size(), c.drawn ? 1u : 0u) << c.why;
    }
}

TEST_F(ImageWidgetTest, Culling_SkippedFrameLeavesNoStaleMesh)
{
    CImageWidget* image = NewImage();
    image->SetSize(Vector(100, 100));
    image->SetOffscreenCulling(true);
    ASSERT_EQ(DrawFrame(image).size(), 1u);
    image->SetPosition(Vector(0, -600));
    // Culled, the frame makes no draw at all.
    EXPECT_TRUE(DrawFrame(image).empty());
    image->SetOffscreenCulling(false);
    const std::vector<CRecordingDevice::SDraw>& draws = DrawFrame(image);
    ASSERT_EQ(draws.size(), 1u);
    // -600 - 50 = -650: the mesh is rebuilt at the new position, not kept from before it was
    // culled.
    EXPECT_FLOAT_EQ(QuadBox(draws[0].vertices).top, -650.0f) << "drawn where it is now";
}

TEST_F(ImageWidgetTest, RebuildMesh_IgnoresCacheAndCulling)
{
    CImageWidget* image = NewImage();
    image->SetSize(Vector(10, 10));
    image->SetPosition(Vector(0, -2000));
    image->SetOffscreenCulling(true);
    // The state adds 5 to x, so the 10 x 10 image centred at 0, -2000 starts at x = -5 + 5 = 0 and
    // y = -2005, even though culling would skip it in a frame.
    CRenderState state;
    state.Multiply(AffineMatrix::Translation(5, 0));
    image->RebuildMesh(state);
    // RebuildMesh leaves the widget clean.
    EXPECT_FALSE(image->IsDirty());
    // Copied into a vector because QuadBox takes one.
    const std::vector<SVertex> vertices(image->GetMesh().m_Vertices.begin(),
                                        image->GetMesh().m_Vertices.end());
    EXPECT_FLOAT_EQ(QuadBox(vertices).left, 0.0f);
    EXPECT_FLOAT_EQ(QuadBox(vertices).top, -2005.0f);
}

} // namespace
