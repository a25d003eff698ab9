// One frame step of a looping sprite animation whose frames were preloaded ("repeated"): the timer, the
// index, the frame's file looked up in the resource cache and the image retextured and resized.
#include "AppEnvironment.h"
#include "Application.h"
#include "GreyBmp.h"
#include "NullDevice.h"
#include "Render.h"
#include "Resource.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/ImageWidget.h"
#include "ui/SpriteAnimationWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

// SScene writes sixteen grey frame bitmaps and a one-object screen description into its scratch
// folder, points a fresh application at that folder with a device that draws nothing, loads the
// screen and finds the sprite by tag 1. BM_SpriteAnimationStep then advances the sprite by one
// whole interval per iteration. Afterwards it checks that the frame index moved and that the image
// no longer shows the placeholder texture.
constexpr int FRAMES = 16;

struct SScene
{
    ZEL::bench::CScratchFolder root{"sprite"};
    std::unique_ptr<ZEL::CGameApplication> app;
    ZEL::fulcrum::ui::CSpriteAnimationWidget* sprite = nullptr;

    SScene()
    {
        for (int i = 0; i < FRAMES; ++i)
        {
            // Frame i shifts the gradient by i * 16, wrapped to a byte, so no two frames share
            // their pixels: pixel (0, 0) is 0 in frame 0 and 16 in frame 1.
            root.Write("fx/spark/" + std::to_string(i) + ".bmp",
                       ZEL::bench::GreyBmp(64, [i](int x, int y) { return (x + y + i * 16) & 0xFF; }));
        }
        root.Write("screen.xml", R"(<screen width="1366" height="768">
  <object type="sprite_animation" tag="1" texture="fx/spark.bmp" frames_count="16" interval="1"
          animation_type="forward_loop" play_from_start="1" repeated="1"/>
</screen>)");

        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        app->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(root.Path().string() + "/"));
        ZEL::Vector size(1366.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        app->GetRender().SetDevice(std::make_unique<ZEL::bench::CNullDevice>());
        app->GetRender().Create();
        // The placeholder is what a texture that fails to load is compared against after the loop.
        app->GetTextureManager().CreatePlaceholderTexture();
        // Called only for its effect, so the scenes manager exists before the screen is loaded.
        ZEL::fulcrum::managers::GetScenesManager();

        screen = ZEL::fulcrum::ui::CreateBaseWidget();
        screen->LoadFromFile("screen.xml");
        sprite = dynamic_cast<ZEL::fulcrum::ui::CSpriteAnimationWidget*>(screen->GetChildByTag(1, false));
        // Half an interval ahead, so every whole interval after it is exactly one step.
        if (sprite != nullptr)
        {
            sprite->Update(0.5f);
        }
    }

    ~SScene()
    {
        // The screen goes, and the pending deletions are flushed, before the application that
        // holds its resources is reset.
        screen->Destroy();
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        app.reset();
        ZEL::g_Application = nullptr;
    }

    ZEL::fulcrum::ui::CBaseWidget* screen = nullptr;
};

void BM_SpriteAnimationStep(benchmark::State& state)
{
    SScene scene;
    // Any file that could not be written above becomes the benchmark's error here.
    if (!scene.root.Check(state))
    {
        return;
    }
    // FRAMES must agree with frames_count in screen.xml, or every run is skipped.
    if (scene.sprite == nullptr || scene.sprite->GetFrames().size() != FRAMES)
    {
        state.SkipWithError("no sprite animation of 16 frames");
        return;
    }
    const int before = scene.sprite->GetFrameIndex();
    for (auto _ : state)
    {
        scene.sprite->Update(1.0f);
    }
    // A multiple of 16 steps brings the index back to where it started, as after 32 iterations, so
    // an unchanged index is a failure only otherwise.
    if (scene.sprite->GetFrameIndex() == before && state.iterations() % FRAMES != 0)
    {
        state.SkipWithError("the animation did not step");
    }
    if (scene.sprite->GetImage()->GetTextureResource() == ZEL::CTextureResource::GetPlaceholder())
    {
        state.SkipWithError("the frames did not load");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpriteAnimationStep);

} // namespace
