// One frame of a widget tree of 2,000 atlas images: 400 tiles of five images each (the tile and four images
// on it) in four panels, walked once by the update walk and once by the render walk. The device counts draws
// and keeps nothing, so the figure is the engine's own CPU cost without a GL driver.
#include "AppEnvironment.h"
#include "Application.h"
#include "GreyBmp.h"
#include "NullDevice.h"
#include "OperatingSystem.h"
#include "Render.h"
#include "RenderState.h"
#include "ScratchFolder.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "platform/GraphicsDevice.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CImageWidget;

// 4 panels of 100 tiles, each tile plus its 4 faces, gives IMAGES = 4 * 100 * 5 = 2,000. Check
// expects four vertices from each of them, 8,000 in all.
constexpr int PANELS = 4;
constexpr int TILES_PER_PANEL = 100;
constexpr int IMAGES_ON_TILE = 4;
constexpr int IMAGES = PANELS * TILES_PER_PANEL * (1 + IMAGES_ON_TILE);
constexpr int ATLAS_SIDE = 256;
// 8 x 8 cells of 32 x 32 texels in the atlas.
constexpr int ATLAS_CELLS = 64;

using ZEL::bench::CNullDevice;

// One grey per atlas cell.
std::string AtlasBmp()
{
    // The grey is the cell index ((x / 32) * 8 + y / 32) times 4, so it stays within 0..252. For
    // example, texel (40, 70) is in cell 1 * 8 + 2 = 10 and gets grey 40.
    return ZEL::bench::GreyBmp(ATLAS_SIDE, [](int x, int y) { return ((x / 32) * 8 + (y / 32)) * 4; });
}

// Builds one packer record per cell. Each is a 30 x 30 image placed 1 texel in from the top-left
// of its 32 x 32 cell. For example, cell 9 is at (32, 32), so u1 = v1 = 0.125 and u2 = v2 = 62 /
// 256 = 0.2421875.
std::string AtlasXml()
{
    std::string xml = "<ZELTexturePacker><texture id=\"tiles.bmp\" width=\"256\" height=\"256\"><images>";
    for (int cell = 0; cell < ATLAS_CELLS; ++cell)
    {
        const int x = (cell % 8) * 32;
        const int y = (cell / 8) * 32;
        char image[320] = {};
        std::snprintf(
            image, sizeof(image),
            "<image id=\"tiles/%d.png\" x=\"%d\" y=\"%d\" width=\"30\" height=\"30\" u1=\"%g\" v1=\"%g\" "
            "u2=\"%g\" v2=\"%g\" ox=\"1\" oy=\"1\" bwidth=\"32\" bheight=\"32\"/>",
            cell, x, y, x / 256.0, y / 256.0, (x + 30) / 256.0, (y + 30) / 256.0);
        xml += image;
    }
    return xml + "</images></texture></ZELTexturePacker>";
}

struct SScene
{
    // g_EngineMutex points at this member, so it must outlive the application. The destructor
    // clears the pointer after the application is reset.
    std::mutex engineMutex;
    ZEL::bench::CScratchFolder folder{"widget"};
    std::unique_ptr<ZEL::CGameApplication> app;
    // A borrowed pointer, kept before ownership moves into the render, so Check can read and reset
    // the vertex count.
    CNullDevice* device = nullptr;
    CBaseWidget* root = nullptr;
    std::vector<CBaseWidget*> panels;
    bool ready = false;

    SScene()
    {
        folder.Write("atlases/tiles.bmp", AtlasBmp());

        ZEL::g_EngineMutex = &engineMutex;
        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        app->GetEnvironment().SetResourceDir(folder.Path().wstring() + L"/");
        ZEL::Vector size(1024.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        auto counting = std::make_unique<CNullDevice>();
        device = counting.get();
        app->GetRender().SetDevice(std::move(counting));
        // On failure, root stays null and ready stays false, so Check skips the benchmark and the
        // destructor has no tree to destroy.
        if (!app->GetRender().Create())
        {
            return;
        }
        app->GetTextureManager().CreatePlaceholderTexture();
        pugi::xml_document atlas;
        atlas.load_string(AtlasXml().c_str());
        app->GetAtlases().LoadPackerAtlas(atlas, "atlases", "tiles");

        root = ZEL::fulcrum::ui::CreateBaseWidget();
        root->SetSize(ZEL::Vector(1024.0f, 768.0f, 0.0f));
        // Every image takes cell image % 64, so the 2,000 images cycle through the 64 cells. For
        // example, panel 0 tile 0 takes cell 0, its faces take cells 1 to 4, and tile 1 takes cell
        // 5.
        int image = 0;
        for (int p = 0; p < PANELS; ++p)
        {
            CBaseWidget* panel = ZEL::fulcrum::ui::CreateBaseWidget();
            panel->SetSize(ZEL::Vector(512.0f, 384.0f, 0.0f));
            panel->SetAnchor(ZEL::fulcrum::ui::HS_UL);
            panel->SetHotSpot(ZEL::fulcrum::ui::HS_UL);
            // The panels fill the four quadrants: p = 0 at (0, 0), 1 at (512, 0), 2 at (0, 384)
            // and 3 at (512, 384).
            panel->SetPosition(
                ZEL::Vector(512.0f * static_cast<float>(p % 2), 384.0f * static_cast<float>(p / 2)));
            root->AddChild(panel);
            panels.push_back(panel);
            for (int t = 0; t < TILES_PER_PANEL; ++t)
            {
                CImageWidget* tile = ZEL::fulcrum::ui::CreateImageWidget();
                tile->SetTexture("tiles/" + std::to_string(image++ % ATLAS_CELLS) + ".png");
                tile->SetAnchor(ZEL::fulcrum::ui::HS_UL);
                // The tiles sit in a 10 x 10 grid. For example, t = 37 lands at (24 + 48 * 7, 24 +
                // 36 * 3) = (360, 132).
                tile->SetPosition(ZEL::Vector(24.0f + 48.0f * static_cast<float>(t % 10),
                                              24.0f + 36.0f * static_cast<float>(t / 10)));
                panel->AddChild(tile);
                for (int i = 0; i < IMAGES_ON_TILE; ++i)
                {
                    CImageWidget* face = ZEL::fulcrum::ui::CreateImageWidget();
                    face->SetTexture("tiles/" + std::to_string(image++ % ATLAS_CELLS) + ".png");
                    // Face i is offset i units right and i up and drawn on layer i, so the four
                    // faces stack over the tile.
                    face->SetPosition(ZEL::Vector(static_cast<float>(i), static_cast<float>(-i)));
                    face->SetLayer(i);
                    tile->AddChild(face);
                }
            }
        }
        // ready is set only when all 2,000 images were created.
        ready = image == IMAGES;
    }

    ~SScene()
    {
        // The tree is destroyed and the pending deletions flushed while the application still
        // exists; the globals are cleared only after it is gone.
        if (root != nullptr)
        {
            root->Destroy();
            ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        }
        app.reset();
        ZEL::g_Application = nullptr;
        ZEL::g_EngineMutex = nullptr;
    }

    // One frame: a 1/60 s update walk, then the render walk between BeginFrame and EndFrame, with
    // the render state reset first.
    void Frame()
    {
        root->Update(1.0f / 60.0f);
        ZEL::CRenderState& state = app->GetRenderState();
        state.Reset();
        ZEL::CRender& render = app->GetRender();
        render.BeginFrame();
        root->Render(state);
        render.EndFrame();
    }

    // Runs one untimed frame and checks that the counting device received exactly four vertices
    // per image. If not, the benchmark is skipped and the number of images actually drawn is
    // reported.
    bool Check(benchmark::State& state)
    {
        if (!folder.Check(state, ready, "the tree could not be built"))
        {
            return false;
        }
        device->vertices = 0;
        Frame();
        if (device->vertices != IMAGES * 4)
        {
            state.SkipWithError(
                ("expected every image drawn, got " + std::to_string(device->vertices / 4)).c_str());
            return false;
        }
        return true;
    }

    void Report(benchmark::State& state)
    {
        state.counters["draw_calls"] = app->GetRender().GetDrawCalls();
        state.counters["images"] = IMAGES;
        // Items are images, so the throughput reads as images per second.
        state.SetItemsProcessed(state.iterations() * IMAGES);
    }
};

// Nothing moves: every image hits its matrix cache.
void BM_WidgetTreeStill(benchmark::State& state)
{
    SScene scene;
    if (!scene.Check(state))
    {
        return;
    }
    for (auto _ : state)
    {
        scene.Frame();
    }
    scene.Report(state);
}
BENCHMARK(BM_WidgetTreeStill)->Unit(benchmark::kMicrosecond);

// One panel (500 images) slides every frame, so a quarter of the meshes are built again.
void BM_WidgetTreeOnePanelMoving(benchmark::State& state)
{
    SScene scene;
    if (!scene.Check(state))
    {
        return;
    }
    float x = 0.0f;
    for (auto _ : state)
    {
        // x runs 0.5, 1, ..., 100.5 and then drops back to 0, a cycle of 202 frames, so panel 0
        // moves on every frame.
        x = x > 100.0f ? 0.0f : x + 0.5f;
        scene.panels[0]->SetPosition(ZEL::Vector(x, 0.0f));
        scene.Frame();
    }
    scene.Report(state);
}
BENCHMARK(BM_WidgetTreeOnePanelMoving)->Unit(benchmark::kMicrosecond);

} // namespace
