// libFuzzer target: any bytes as a particle effect file, read by two emitters as the game reads effects: one
// from a screen's attributes, playing from the start with its pre-run, one loaded stopped and then played and
// shot, as the tile trails are. Both run through a few seconds of the game's frames, stopped, cut and
// cleared. The live count must always be the number of live particles, within the pool.
#include "Application.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"
#include "particles/EmmiterWidget.h"
#include "ui/WidgetRegistry.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{

using ZEL::fulcrum::particles::CEmmiterWidget;

constexpr const char* EFFECT_PATH = "xml/fuzz/effect.xml";
std::filesystem::path g_EffectFile;
ZEL::fulcrum::ui::CBaseWidget* g_Host = nullptr;

bool Sound(const CEmmiterWidget& emitter)
{
    int alive = 0;
    const auto& pool = emitter.GetParticles();
    for (size_t i = 0; i < pool.size(); ++i)
    {
        if (pool[i].IsAlive())
        {
            if (static_cast<int>(i) >= emitter.GetParticlesCount() || pool[i].GetMesh() == nullptr)
            {
                return false;
            }
            ++alive;
        }
    }
    return alive == emitter.GetLiveCount() && emitter.GetParticlesCount() >= 0 &&
           emitter.GetParticlesCount() <= static_cast<int>(pool.size()) &&
           (pool.empty() || emitter.GetTexture() != nullptr);
}

void Frames(CEmmiterWidget* first, CEmmiterWidget* second, int count)
{
    for (int i = 0; i < count; ++i)
    {
        ZEL::fuzz::RunFrames(g_Host, 0.05f);
        if (!Sound(*first) || !Sound(*second))
        {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("particle-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    g_EffectFile = resources / EFFECT_PATH;
    g_Host = ZEL::fuzz::StartWidgetHost(resources);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    ZEL::fuzz::WriteBytes(g_EffectFile, data, size);
    app.GetResourceManager().Forget(EFFECT_PATH);

    pugi::xml_document screen;
    pugi::xml_node object = screen.append_child("object");
    object.append_attribute("path").set_value(EFFECT_PATH);
    object.append_attribute("play_from_start").set_value("1");
    object.append_attribute("play_time").set_value("1.5");
    CEmmiterWidget* fromScreen = ZEL::fulcrum::particles::CreateEmmiterWidget();
    fromScreen->ReadXmlAttributes(object);
    g_Host->AddChild(fromScreen);

    CEmmiterWidget* trail = ZEL::fulcrum::particles::CreateEmmiterWidget();
    trail->LoadFromFile(EFFECT_PATH);
    g_Host->AddChild(trail);
    trail->Play(0.0f);
    trail->Shoot(7);
    Frames(fromScreen, trail, 10);

    trail->SetEmissionPoint(ZEL::Vector(40.0f, -25.0f, 0.0f));
    trail->SetPositionF(300.0f, 200.0f, 0.0f);
    trail->Shoot(3);
    Frames(fromScreen, trail, 10);

    trail->Stop();
    fromScreen->SetParticlesCount(fromScreen->GetParticlesCount() / 2);
    Frames(fromScreen, trail, 10);
    trail->KillAll();
    if (!Sound(*trail) || trail->GetLiveCount() != 0)
    {
        std::abort();
    }

    fromScreen->Destroy();
    trail->Destroy();
    ZEL::fuzz::RunFrames(g_Host, 0.05f);
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    app.GetResourceManager().ReleaseUnused();
    return 0;
}
