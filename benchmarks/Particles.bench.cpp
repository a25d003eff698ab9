// One frame of a busy emitter: 200 live particles updated and submitted, against a device that does
// nothing, so only the emitter's and the renderer's CPU cost is measured.
#include "AppEnvironment.h"
#include "Application.h"
#include "NullDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "TextureManager.h"
#include "particles/EmmiterWidget.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>

namespace
{

constexpr int PARTICLES = 200;

// Long lives and a fast rate, so the pool stays full while the benchmark runs.
constexpr const char* EFFECT = R"(<effect texture="images/none.png" count="200">
  <velocity velocity="-5" max_velocity="5"/>
  <angle angle="0" max_angle="360"/>
  <size sizex="8" sizey="6" sizez="2" maxsizex="12" maxsizey="8" maxsizez="4"/>
  <color><start r="255" g="220" b="140" a="255"/><mid r="255" g="150" b="40" a="180"/>
    <end r="200" g="60" b="10" a="0"/></color>
  <life_time time="1000" max_time="1000"/>
  <angular_velocity velocity="-2" max_velocity="2"/>
  <speed speed="0" max_speed="1"/>
  <emission_rate rate="100000"/>
  <additive additive="1"/>
  <zone type="circle" p1="0" p2="20"/>
</effect>
)";

struct SScene
{
    ZEL::bench::CScratchFolder root{"particles"};
    std::unique_ptr<ZEL::CGameApplication> app;
    ZEL::fulcrum::particles::CEmmiterWidget* emitter = nullptr;

    SScene()
    {
        root.Write("xml/effects/bench.xml", EFFECT);

        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        app->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(root.Path().string() + "/"));
        ZEL::Vector size(1366.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        app->GetRender().SetDevice(std::make_unique<ZEL::bench::CNullDevice>());
        app->GetRender().Create();
        app->GetTextureManager().CreatePlaceholderTexture();

        // Not through the widget registry: the benchmark owns it and deletes it itself.
        emitter = new ZEL::fulcrum::particles::CEmmiterWidget();
        emitter->Init();
        // The missing texture reads as the placeholder: one texture, as with a real one.
        emitter->LoadFromFile("xml/effects/bench.xml");
        emitter->Play(0.0f);
        emitter->Update(0.016f);
    }

    ~SScene()
    {
        delete emitter;
        app.reset();
        ZEL::g_Application = nullptr;
    }
};

void BM_EmitterUpdateAndDraw(benchmark::State& state)
{
    SScene scene;
    if (!scene.root.Check(state))
    {
        return;
    }
    if (scene.emitter->GetLiveCount() != PARTICLES)
    {
        state.SkipWithError("the pool did not fill");
        return;
    }
    ZEL::CRender& render = scene.app->GetRender();
    ZEL::CRenderState& renderState = scene.app->GetRenderState();
    for (auto _ : state)
    {
        scene.emitter->Update(0.016f);
        renderState.Reset();
        render.BeginFrame();
        scene.emitter->Render(renderState);
        render.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}
BENCHMARK(BM_EmitterUpdateAndDraw);

} // namespace
