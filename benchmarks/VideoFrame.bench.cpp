// The main thread's share of a drawn frame of a playing 640 x 480 video: the clip's update, the due picture
// taken, turned into texels and handed to the device, and its quad drawn. The decoding thread's share is
// TheoraDecode's. Once with a device that draws nothing (the engine's own work), once on the GL driver
// (the texture upload included; needs a display, SDL_VIDEODRIVER=offscreen is enough). The split-alpha case
// takes the same frames as a picture with its alpha beside it, whose hit bits are read from the alpha.
#include "AppEnvironment.h"
#include "Application.h"
#include "NullDevice.h"
#include "OperatingSystem.h"
#include "Render.h"
#include "RenderState.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "TextureManager.h"
#include "TheoraFixture.h"
#include "managers/ScenesManager.h"
#include "platform/PlatformWindow.h"
#include "platform/TheoraVideo.h"
#include "ui/VideoWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int FPS = 30;

struct SVideoScene
{
    ZEL::bench::CScratchFolder root{"video"};
    std::unique_ptr<ZEL::CGameApplication> app;
    ZEL::fulcrum::ui::CVideoWidget* video = nullptr;
    bool ready = false;

    SVideoScene(bool realWindow, bool opaque)
    {
        ZEL::test::STheoraClipOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.fps = FPS;
        options.audioChannels = 0;
        options.colours.assign(60, 0);
        options.pixel = [](int f, int x, int y) {
            return static_cast<uint32_t>(((x + 4 * f) & 0xFF) << 16 | ((y + 2 * f) & 0xFF) << 8 |
                                         ((x + y) & 0xFF));
        };
        const std::vector<uint8_t> bytes = ZEL::test::EncodeTheoraClip(options);
        root.Write("video/gradient.ogv",
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        app->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(root.Path().string() + "/"));
        if (realWindow)
        {
            if (!app->GetOS().GetPlatformWindow().Create("video benchmark", 1024, 768))
            {
                return;
            }
        }
        else
        {
            app->GetRender().SetDevice(std::make_unique<ZEL::bench::CNullDevice>());
        }
        ZEL::Vector size(1024.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        if (!app->GetRender().Create())
        {
            return;
        }
        app->GetTextureManager().CreatePlaceholderTexture();
        ZEL::fulcrum::managers::GetScenesManager();
        app->StartVideo();
        video = ZEL::fulcrum::ui::ScriptCreateVideoWidget("video/gradient.ogv", true, true, false, opaque);
        ready = video->GetClip() != nullptr;
    }

    ~SVideoScene()
    {
        if (video != nullptr)
        {
            video->Destroy();
            ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        }
        app.reset();
        ZEL::g_Application = nullptr;
    }
};

void RunFrames(benchmark::State& state, bool realWindow, bool opaque = true)
{
    SVideoScene scene(realWindow, opaque);
    if (!scene.root.Check(state, scene.ready, "no video (or no window)"))
    {
        return;
    }
    ZEL::CRender& render = scene.app->GetRender();
    ZEL::CRenderState& renderState = scene.app->GetRenderState();
    for (auto _ : state)
    {
        // The decoder keeps up on its own thread; it is not the main thread's share.
        state.PauseTiming();
        scene.video->GetClip()->WaitForCache(0.5f, 1.0f);
        state.ResumeTiming();

        scene.video->Update(1.0f / FPS);
        render.BeginFrame();
        renderState.Reset();
        scene.video->Draw(renderState);
        render.Flush(true);

        state.PauseTiming();
        render.EndFrame();
        state.ResumeTiming();
    }
}

void BM_VideoFrame_MainThread(benchmark::State& state)
{
    RunFrames(state, false);
}

void BM_VideoFrame_MainThreadWithGlUpload(benchmark::State& state)
{
    RunFrames(state, true);
}

void BM_VideoFrame_MainThreadSplitAlpha(benchmark::State& state)
{
    RunFrames(state, false, false);
}

} // namespace

BENCHMARK(BM_VideoFrame_MainThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoFrame_MainThreadWithGlUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoFrame_MainThreadSplitAlpha)->Unit(benchmark::kMillisecond);
