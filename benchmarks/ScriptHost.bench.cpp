// The script host's own costs on the engine's real classes: a widget method called from a loop inside one
// callback action, and the publication of "g_Scene" at a scene change. The benchmark loads its script
// itself; the game has no way to load a chunk.
#include "platform/LuaKit.h"
#include "script/CallbackLuaAction.h"
#include "script/ScriptManager.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>

namespace
{

namespace slb = ZEL::slb;
using ZEL::fulcrum::helpers::CCallbackLUAAction;
using ZEL::fulcrum::ui::CBaseWidget;

constexpr int CALLS = 100000;

// Takes the callback a script made, as a widget would, so that the benchmark can start it.
class CHolder
{
public:
    void Hold(CCallbackLUAAction* action)
    {
        if (action != nullptr && action->TakeAsCallback())
        {
            held = action;
        }
    }
    CCallbackLUAAction* held = nullptr;
};

void BM_WidgetMethodInACallback(benchmark::State& state)
{
    ZEL::CScriptManager host;
    host.Init();
    CBaseWidget* widget = ZEL::fulcrum::ui::CreateBaseWidget();
    CHolder holder;
    slb::CClass<CHolder>(*host.GetBindings(), "Holder").Set("Hold", &CHolder::Hold);
    slb::SetGlobal(*host.GetBindings(), "holder", &holder);
    slb::SetGlobal(*host.GetBindings(), "w", widget);
    if (luaL_dostring(host.GetState(), "holder:Hold(SLB.CCallbackAction(function() "
                                       "for i = 1, 100000 do w:SetPositionF(i, 0, 0) end end))") != LUA_OK ||
        holder.held == nullptr)
    {
        state.SkipWithError("the script did not hand over its callback");
        return;
    }
    for (auto _ : state)
    {
        holder.held->Start();
    }
    if (widget->GetPosition().x != static_cast<float>(CALLS))
    {
        state.SkipWithError("the loop did not run");
    }
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * CALLS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    delete holder.held;
    widget->Destroy();
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
}
BENCHMARK(BM_WidgetMethodInACallback)->Unit(benchmark::kMillisecond);

// Two scenes in turn, as the scenes manager publishes them; the garbage of the old values is the
// collector's, in its own time, as in the game.
void BM_PublishScene(benchmark::State& state)
{
    ZEL::CScriptManager host;
    host.Init();
    CBaseWidget* scenes[2] = {ZEL::fulcrum::ui::CreateBaseWidget(), ZEL::fulcrum::ui::CreateBaseWidget()};
    int turn = 0;
    for (auto _ : state)
    {
        host.PublishScene(scenes[turn]);
        turn ^= 1;
    }
    host.PublishScene(nullptr);
    for (CBaseWidget* scene : scenes)
    {
        scene->Destroy();
    }
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
}
BENCHMARK(BM_PublishScene);

} // namespace
