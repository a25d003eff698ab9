// libFuzzer target: any bytes as a screen file, built by the widget factory with every widget type it
// knows (clips and sprite animations among them, with clip files and pictures beside the shipped ones),
// loaded into a window or a plain widget. The screen then runs: frames are updated and drawn, the pointer
// moves, presses and releases over it, keys go down and up, and it is destroyed.
#include "Application.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace
{

namespace ui = ZEL::fulcrum::ui;

constexpr const char* SCREEN_PATH = "xml/fuzz/screen.xml";
constexpr float FRAME = 0.05f;
std::filesystem::path g_ScreenFile;
ui::CBaseWidget* g_Host = nullptr;

void Frame()
{
    ZEL::fuzz::RunFrames(g_Host, FRAME, FRAME);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("screen-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    // The clip files of the clip reader's seeds, for screens whose clips name them.
    std::filesystem::create_directories(resources / "xml" / "fuzz" / "clips");
    for (const auto& entry : std::filesystem::directory_iterator(ZEL_FUZZ_SOURCE_DIR "/fuzz/seeds/clip"))
    {
        std::filesystem::copy_file(entry.path(),
                                   resources / "xml" / "fuzz" / "clips" / entry.path().filename());
    }
    g_ScreenFile = resources / SCREEN_PATH;
    g_Host = ZEL::fuzz::StartWidgetHost(resources);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::fuzz::WriteBytes(g_ScreenFile, data, size);
    ZEL::g_Application->GetResourceManager().Forget(SCREEN_PATH);

    ui::CBaseWidget* screen =
        (size & 1) != 0 ? static_cast<ui::CBaseWidget*>(ui::CreateWindowWidget()) : ui::CreateBaseWidget();
    g_Host->AddChild(screen);
    screen->LoadFromFile(SCREEN_PATH);
    const ZEL::Vector points[] = {{0.0f, 0.0f, 0.0f}, {-300.0f, 200.0f, 0.0f}, {250.0f, -120.0f, 0.0f}};
    for (int step = 0; step < 24; ++step)
    {
        Frame();
        if (step % 4 == 0)
        {
            const ZEL::Vector& at = points[(step / 4) % 3];
            g_Host->OnMouseMove(at);
            g_Host->OnMouseDown(at, step % 8 == 0 ? 0 : 2);
            Frame();
            g_Host->OnMouseUp(at, step % 8 == 0 ? 0 : 2);
            g_Host->OnKeyDown(step % 8 == 0 ? 13 : 27);
            g_Host->OnKeyUp(step % 8 == 0 ? 13 : 27);
        }
    }
    screen->Destroy();
    Frame();
    ui::GetWidgetRegistry()->DeletePending();
    return 0;
}
