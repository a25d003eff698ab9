// libFuzzer target: any bytes as a clip file, read by the clip widget and played through a few seconds of
// steps in every animation type. Every pose must come out with a finite position inside the clip's time.
#include "AppEnvironment.h"
#include "Application.h"
#include "Log.h"
#include "ResourceManager.h"
#include "StringUtils.h"
#include "ui/AnimationType.h"
#include "ui/ClipWidget.h"
#include "ui/WidgetRegistry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

using ZEL::fulcrum::ui::CClipWidget;

class CSilentConsole : public ZEL::IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

std::filesystem::path g_ClipFile;

bool Sound(const CClipWidget& clip)
{
    const float position = clip.GetClipPosition();
    if (!std::isfinite(position) || position < 0.0f || position > clip.GetDuration())
    {
        return false;
    }
    for (const CClipWidget* part : clip.GetParts())
    {
        if (part == nullptr || part->GetImage() == nullptr || part->GetDepth() != clip.GetDepth() + 1 ||
            !Sound(*part))
        {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    static CSilentConsole console;
    ZEL::SetConsoleSink(&console);
    ZEL::g_Application = new ZEL::CGameApplication();
    // The clip reader takes its file through the resource cache, from a folder of this process's own.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zel-clip-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "clips");
    g_ClipFile = root / "clips" / "fuzz.xml";
    ZEL::g_Application->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(root.string() + "/"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_ClipFile.c_str(), "wb");
    if (file == nullptr)
    {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The first byte picks the animation type the clip is played in, and whether a named one is read.
    const int type = size > 0 ? data[0] % 5 : 0;
    const bool named = size > 0 && (data[0] & 0x80) != 0;

    CClipWidget* clip = ZEL::fulcrum::ui::CreateClipWidget();
    clip->LoadFromXML("clips/fuzz.xml", named ? "anim" : "");
    clip->SetAnimationType(static_cast<ZEL::fulcrum::ui::EAnimationType>(type), nullptr);
    clip->Play(true);
    for (int step = 0; step < 40; ++step)
    {
        clip->Update(0.1f);
        if (!Sound(*clip))
        {
            std::abort();
        }
    }
    clip->Stop();
    if (!Sound(*clip))
    {
        std::abort();
    }
    clip->Destroy();
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    ZEL::g_Application->GetResourceManager().ReleaseUnused();
    return 0;
}
