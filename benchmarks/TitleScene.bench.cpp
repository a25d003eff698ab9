// The title scene with the level chooser open over it, on the shipped screens and art, for a profile with
// the first levels won: one whole frame of the scenes manager (update, draw and the post-frame step), and
// one pointer move that takes the highlight from one level slot to another. The device draws nothing, so
// the figures are the game's and the engine's CPU cost without a GL driver.
#include "Render.h"
#include "RenderState.h"
#include "ShippedGame.h"
#include "managers/ScenesManager.h"
#include "shell/GameMode.h"
#include "shell/MahjongPlayer.h"
#include "shell/SceneTitle.h"
#include "shell/SelectLevelWindow.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace
{

using ZEL::fulcrum::ui::CBaseWidget;

constexpr float FRAME = 1.0f / 60.0f;
// Well past the cover's fade, and again past the window's show animation.
constexpr int SETTLE_FRAMES = 60;
// Opens slots 0 to WON_LEVELS of the first pack, more than the first page holds.
constexpr int WON_LEVELS = 12;
// Two opened slots on the first page, in different rows.
constexpr int SLOT_A = 1;
constexpr int SLOT_B = 7;
constexpr int LIT = 90;

ZEL::Vector CentreOf(CBaseWidget* widget)
{
    widget->UpdateBounds();
    ZEL::Vector sum;
    for (const ZEL::Vector& corner : widget->GetWorldQuad())
    {
        sum = sum + corner;
    }
    return ZEL::Vector(sum.x / 4.0f, sum.y / 4.0f, 0.0f);
}

struct STitle
{
    ZEL::bench::SShippedGame game{"title"};
    ZEL::fulcrum::managers::CScenesManager* manager = nullptr;
    CSceneTitle* title = nullptr;
    CSelectLevelWindow* levels = nullptr;
    bool ready = false;

    STitle()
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
        // Straight into the profile: the results' own path would save it at every level.
        std::vector<int>& stars = player->m_Stars[GAME_MODE_NORMAL];
        for (int level = 1; level <= WON_LEVELS && static_cast<size_t>(level) < stars.size(); ++level)
        {
            stars[static_cast<size_t>(level)] = level % 3 + 1;
        }

        manager = ZEL::fulcrum::managers::GetScenesManager();
        manager->Init();
        title = CreateSceneTitle();
        manager->SetScene(title);
        // The cover's fade first, as a player sees it before any pick: an open modal window stops the
        // update walk of what lies under it, the fade too.
        Frames(SETTLE_FRAMES);
        levels = GetSelectLevelWindow();
        title->AddChild(levels);
        levels->SetPack(0);
        levels->Show();
        Frames(SETTLE_FRAMES);
        CBaseWidget* cover = title->GetCover();
        ready = levels->IsOpen() && levels->GetColor().a == 255 && cover != nullptr && !cover->IsCatchTouch();
    }

    void Frame() { game.Frame(FRAME); }
    void Frames(int count) { game.Frames(FRAME, count); }

    CBaseWidget* Area(int slot) const
    {
        return levels->GetChildByTag(CSelectLevelWindow::FIRST_AREA + slot, true);
    }
};

// One title for every run: the shared windows live for the whole process, as in the game, and hold the
// application's textures, so all of it is left to the process end.
STitle& Title()
{
    static STitle* title = new STitle();
    return *title;
}

bool Ready(benchmark::State& state, const STitle& title)
{
    if (!title.ready)
    {
        state.SkipWithError("the level chooser did not open over the title");
    }
    return title.ready;
}

void BM_TitleFrameWithLevelChooser(benchmark::State& state)
{
    STitle& title = Title();
    if (!Ready(state, title))
    {
        return;
    }
    title.game.device->vertices = 0;
    title.Frame();
    if (title.game.device->vertices == 0)
    {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    const int vertices = title.game.device->vertices;
    for (auto _ : state)
    {
        title.Frame();
    }
    state.counters["draw_calls"] = title.game.app->GetRender().GetDrawCalls();
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_TitleFrameWithLevelChooser)->Unit(benchmark::kMicrosecond);

void BM_PointerMoveOverLevelChooser(benchmark::State& state)
{
    STitle& title = Title();
    if (!Ready(state, title))
    {
        return;
    }
    CBaseWidget* a = title.Area(SLOT_A);
    CBaseWidget* b = title.Area(SLOT_B);
    if (a == nullptr || b == nullptr)
    {
        state.SkipWithError("no level slot areas");
        return;
    }
    const ZEL::Vector at[2] = {CentreOf(a), CentreOf(b)};
    title.manager->OnPointerMove(at[0]);
    const bool litA = a->GetColor().a == LIT;
    title.manager->OnPointerMove(at[1]);
    const bool litB = b->GetColor().a == LIT;
    title.manager->OnPointerMove(at[0]);
    // The later slot's enter and its leave both end the pointer walk before the earlier slot is asked, so
    // only the later one is sure to go out again on a jump straight between the two.
    if (!litA || !litB || b->GetColor().a != 0)
    {
        state.SkipWithError("the pointer does not move the highlight between the slots");
        return;
    }
    size_t next = 1;
    for (auto _ : state)
    {
        title.manager->OnPointerMove(at[next]);
        next ^= 1;
    }
}
BENCHMARK(BM_PointerMoveOverLevelChooser)->Unit(benchmark::kMicrosecond);

} // namespace
