// The title scene with the trophy list open over it, on the shipped screens and art, for a profile with a few
// trophies won and others under way: one whole frame of the scenes manager (update, draw and the post-frame
// step). The device draws nothing, so the figure is the game's and the engine's CPU cost without a GL
// driver.
#include "shell/TrophiesWindow.h"
#include "Render.h"
#include "RenderState.h"
#include "ShippedGame.h"
#include "managers/ScenesManager.h"
#include "shell/GameMode.h"
#include "shell/MahjongPlayer.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;
// Well past the cover's fade, and again past the window's show animation.
constexpr int SETTLE_FRAMES = 60;

struct STrophies
{
    ZEL::bench::SShippedGame game{"trophies"};
    ZEL::fulcrum::managers::CScenesManager* manager = nullptr;
    CTrophiesWindow* list = nullptr;
    bool ready = false;

    STrophies()
    {
        ZEL::CPlayersManager& players = game.app->GetPlayersManager();
        if (!players.CreatePlayer(L"Bench") || !players.SetCurrentIndex(0))
        {
            return;
        }
        auto* player = dynamic_cast<CMahjongPlayer*>(players.GetCurrentPlayer());
        if (player == nullptr)
        {
            return;
        }
        player->SetCurrentMode(GAME_MODE_NORMAL);
        // Straight into the profile: the results' own path would save it at every step.
        int number = 0;
        for (auto& [id, trophy] : player->m_Trophies[GAME_MODE_NORMAL])
        {
            trophy.count = ++number % 3 == 0 ? trophy.need : trophy.need / 2;
        }

        manager = ZEL::fulcrum::managers::GetScenesManager();
        manager->Init();
        CSceneTitle* title = CreateSceneTitle();
        manager->SetScene(title);
        Frames(SETTLE_FRAMES);
        list = GetTrophiesWindow();
        title->AddChild(list);
        list->Show();
        Frames(SETTLE_FRAMES);
        ready = list->IsOpen() && list->GetColor().a == 255 && list->GetItemCount() > 0;
    }

    void Frame() { game.Frame(FRAME); }
    void Frames(int count) { game.Frames(FRAME, count); }
};

// One title for every run: the shared windows live for the whole process, as in the game, and hold the
// application's textures, so all of it is left to the process end.
STrophies& Trophies()
{
    static STrophies* trophies = new STrophies();
    return *trophies;
}

void BM_TitleFrameWithTrophyList(benchmark::State& state)
{
    STrophies& trophies = Trophies();
    if (!trophies.ready)
    {
        state.SkipWithError("the trophy list did not open over the title");
        return;
    }
    trophies.game.device->vertices = 0;
    trophies.Frame();
    const int vertices = trophies.game.device->vertices;
    if (vertices == 0)
    {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    for (auto _ : state)
    {
        trophies.Frame();
    }
    state.counters["draw_calls"] = trophies.game.app->GetRender().GetDrawCalls();
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_TitleFrameWithTrophyList)->Unit(benchmark::kMicrosecond);

} // namespace
