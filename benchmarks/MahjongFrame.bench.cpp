// One frame of the mahjong scene on the full 144-tile level: the update walk and the render walk while a
// matched pair flies off with its two particle trails. The device draws nothing, so the figure is the
// game's and the engine's CPU cost without a GL driver. Each iteration is one whole flight (30 frames at
// 60 per second); the "frame" counter gives the time of one frame.
#include "Application.h"
#include "Render.h"
#include "RenderState.h"
#include "ShippedGame.h"
#include "mahjong/GameTile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;
constexpr int FLIGHT_FRAMES = 30;
constexpr int FULL_PACK = 6;
constexpr int FULL_LEVEL = 20;

// Every normal-mode deal prints lines; the shipped game's set-up silences the console.
struct SGame : ZEL::bench::SShippedGame
{
    CSceneMahjong* scene = nullptr;

    SGame() : SShippedGame("mahjong") {}

    ~SGame()
    {
        if (scene != nullptr)
        {
            scene->Destroy();
            ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        }
    }

    void Frame()
    {
        scene->Update(FRAME);
        ZEL::CRenderState& state = app->GetRenderState();
        state.Reset();
        ZEL::CRender& render = app->GetRender();
        render.BeginFrame();
        scene->Render(state);
        render.EndFrame();
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }

    // A fresh board after its intro, with the goals window closed.
    bool Open()
    {
        if (scene != nullptr)
        {
            scene->Destroy();
            ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        }
        scene = CreateSceneMahjong();
        scene->LoadLevel(FULL_PACK, FULL_LEVEL, false);
        for (int i = 0; i < 600 && !GetNormalGoalsWindow()->IsOpen(); ++i)
        {
            Frame();
        }
        GetNormalGoalsWindow()->Hide();
        for (int i = 0; i < 60; ++i)
        {
            Frame();
        }
        return scene->GetTiles().size() >= 144 && !GetNormalGoalsWindow()->IsOpen();
    }

    // Clicks the hinted pair; false when the board has none left.
    bool TakePair()
    {
        const std::pair<int, int> pair = GetPathBuilder().FindHintPair(scene->GetBoard());
        if (pair.first < 0 || scene->IsLevelOver())
        {
            return false;
        }
        scene->OnTileClick(scene->GetTiles()[static_cast<size_t>(pair.first)]);
        scene->OnTileClick(scene->GetTiles()[static_cast<size_t>(pair.second)]);
        return true;
    }
};

// One game for every run of the benchmark: the animator and its emitters live for the whole process, as in
// the game, and hold the application's textures.
SGame& Game()
{
    static SGame* game = new SGame();
    return *game;
}

void BM_MahjongFrameWithPairInFlight(benchmark::State& state)
{
    SGame& game = Game();
    if (!game.Open())
    {
        state.SkipWithError("the full level did not open");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        while (!game.TakePair())
        {
            if (!game.Open())
            {
                state.SkipWithError("the full level did not open again");
                return;
            }
        }
        state.ResumeTiming();
        for (int i = 0; i < FLIGHT_FRAMES; ++i)
        {
            game.Frame();
        }
    }
    state.counters["frame"] = benchmark::Counter(static_cast<double>(state.iterations() * FLIGHT_FRAMES),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draw_calls"] = game.app->GetRender().GetDrawCalls();
}
BENCHMARK(BM_MahjongFrameWithPairInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
