// libFuzzer target: any bytes as a comics file, shown on the shipped frame screen with the shipped strings,
// fonts and pictures, in both orders its callers use (attached, then loaded, and the other way round). The
// comics is played for a while, clicked, closed and must then have run its finish callback.
#include "Application.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"
#include "shell/Comics.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{

namespace ui = ZEL::fulcrum::ui;

constexpr const char* COMICS_PATH = "xml/fuzz/comics.xml";
std::filesystem::path g_ComicsFile;
ui::CBaseWidget* g_Host = nullptr;

void Run(float seconds)
{
    ZEL::fuzz::RunFrames(g_Host, seconds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("comics-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    g_ComicsFile = resources / COMICS_PATH;
    g_Host = ZEL::fuzz::StartWidgetHost(resources);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::fuzz::WriteBytes(g_ComicsFile, data, size);
    ZEL::g_Application->GetResourceManager().Forget(COMICS_PATH);

    bool finished = false;
    CComics* comics = CreateComics();
    if ((size & 1) != 0)
    {
        g_Host->AddChild(comics);
        comics->Load(COMICS_PATH);
    }
    else
    {
        comics->Load(COMICS_PATH);
        g_Host->AddChild(comics);
    }
    comics->SetFinishCallback([&finished] { finished = true; });
    Run(0.6f);
    const ZEL::Vector centre(0.0f, 0.0f, 0.0f);
    g_Host->OnMouseMove(centre);
    g_Host->OnMouseDown(centre, 0);
    g_Host->OnMouseUp(centre, 0);
    Run(0.6f);
    comics->Close();
    Run(1.0f);
    if (!finished)
    {
        std::abort();
    }
    ui::GetWidgetRegistry()->DeletePending();
    return 0;
}
