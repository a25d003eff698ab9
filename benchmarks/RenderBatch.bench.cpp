// One frame of 9,000 quads of one atlas texture (a full board of tiles with their shadows and faces),
// submitted with AddMesh inside the frame's screen mask: first against a device that does nothing (the
// renderer's own CPU cost), then against the OpenGL device on an offscreen window (what the driver adds).
#include "AppEnvironment.h"
#include "Application.h"
#include "NullDevice.h"
#include "OperatingSystem.h"
#include "QuadMesh.h"
#include "Render.h"
#include "RenderMesh.h"
#include "TextureManager.h"
#include "platform/GraphicsDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr int QUADS = 9000;
constexpr int ATLAS_SIDE = 256;

using ZEL::bench::CNullDevice;

// The application, its renderer on the given device (the OpenGL one when null) and the board's quads.
struct SScene
{
    std::mutex engineMutex;
    std::unique_ptr<ZEL::CGameApplication> app;
    ZEL::STexture atlas;
    std::vector<ZEL::CRenderMesh> quads;
    ZEL::CQuadMesh mask;
    bool ready = false;

    explicit SScene(std::unique_ptr<ZEL::platform::IGraphicsDevice> device)
    {
        ZEL::g_EngineMutex = &engineMutex;
        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        ZEL::Vector size(1366.0f, 768.0f, 0.0f);
        if (device == nullptr && !app->GetOS().GetPlatformWindow().Create("render bench", 1366, 768))
        {
            std::fprintf(stderr, "no window: %s\n", app->GetOS().GetPlatformWindow().LastError().c_str());
            return;
        }
        app->GetEnvironment().FitScreen(size);
        if (device != nullptr)
        {
            app->GetRender().SetDevice(std::move(device));
        }
        if (!app->GetRender().Create())
        {
            return;
        }
        app->GetTextureManager().CreatePlaceholderTexture();

        ZEL::platform::IGraphicsDevice* gd = app->GetRender().GetDevice();
        std::vector<uint8_t> texels(static_cast<size_t>(ATLAS_SIDE) * ATLAS_SIDE * 4);
        for (size_t i = 0; i < texels.size(); ++i)
        {
            texels[i] = static_cast<uint8_t>(i * 37u);
        }
        atlas.width = static_cast<float>(ATLAS_SIDE);
        atlas.height = static_cast<float>(ATLAS_SIDE);
        atlas.handle = gd->CreateTexture(ATLAS_SIDE, ATLAS_SIDE, 1);
        gd->UploadTexture(atlas.handle, 0, ATLAS_SIDE, ATLAS_SIDE, texels.data());

        // 150 x 60 cells of 6 x 12 design units over the design screen, each its own atlas cell.
        quads.resize(QUADS);
        for (int i = 0; i < QUADS; ++i)
        {
            ZEL::AffineMatrix M = ZEL::AffineMatrix::Translation(
                -512.0f + 6.8f * static_cast<float>(i % 150), -384.0f + 12.8f * static_cast<float>(i / 150));
            const float u = static_cast<float>(i % 16) / 16.0f;
            const float v = static_cast<float>((i / 16) % 16) / 16.0f;
            quads[static_cast<size_t>(i)].Allocate(4, 6);
            quads[static_cast<size_t>(i)].SetQuadFromMatrix(
                ZEL::SUVRect{u, v, u + 1.0f / 16.0f, v + 1.0f / 16.0f}, M, 6.0f, 12.0f, 0xFFFFFFFFu, &atlas,
                false, 0.0f, 0.0f);
        }
        ready = true;
    }

    ~SScene()
    {
        ZEL::g_Application = nullptr;
        ZEL::g_EngineMutex = nullptr;
    }

    // The frame the application draws: the screen mask, then the board.
    void Frame()
    {
        ZEL::CRender& render = app->GetRender();
        render.BeginFrame();
        render.BeginStencilMask();
        mask.DrawRect(ZEL::Transform(), app->GetEnvironment().GetScreenSize());
        render.ApplyStencilMask();
        for (ZEL::CRenderMesh& quad : quads)
        {
            render.AddMesh(&atlas, quad);
        }
        render.EndStencilMask();
        render.EndFrame();
    }

    bool Check(benchmark::State& state)
    {
        if (!ready)
        {
            state.SkipWithError("no device");
            return false;
        }
        Frame();
        if (app->GetRender().GetDrawCalls() != 2)
        {
            state.SkipWithError(("expected the mask and one batch, got " +
                                 std::to_string(app->GetRender().GetDrawCalls()) + " draw calls")
                                    .c_str());
            return false;
        }
        return true;
    }

    void Report(benchmark::State& state)
    {
        state.counters["draw_calls"] = app->GetRender().GetDrawCalls();
        state.counters["triangles"] = app->GetRender().GetTriangles();
        state.SetItemsProcessed(state.iterations() * QUADS);
    }
};

void BM_SubmitNullDevice(benchmark::State& state)
{
    SScene scene(std::make_unique<CNullDevice>());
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
BENCHMARK(BM_SubmitNullDevice)->Unit(benchmark::kMillisecond);

// No display server is needed; a caller may still choose another driver. Set before main, which is shared.
[[maybe_unused]] const int g_OffscreenUnlessChosen = setenv("SDL_VIDEODRIVER", "offscreen", 0);

void RunGl(benchmark::State& state, bool waitForPixels)
{
    SScene scene(nullptr);
    if (!scene.Check(state))
    {
        return;
    }
    state.SetLabel(scene.app->GetRender().GetDevice()->Describe());
    uint8_t pixel[4] = {};
    for (auto _ : state)
    {
        scene.Frame();
        if (waitForPixels)
        {
            // Reading one pixel back waits until the driver has really drawn the frame.
            benchmark::DoNotOptimize(scene.app->GetRender().GetDevice()->ReadPixels(0, 0, 1, 1, pixel));
        }
    }
    scene.Report(state);
}

void BM_SubmitGlDevice(benchmark::State& state)
{
    RunGl(state, false);
}
BENCHMARK(BM_SubmitGlDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubmitGlDeviceUntilDrawn(benchmark::State& state)
{
    RunGl(state, true);
}
BENCHMARK(BM_SubmitGlDeviceUntilDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
