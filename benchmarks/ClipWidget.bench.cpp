// One update of a playing clip of 30 parts in two levels (ten parts, each carrying two nested parts, three
// key frames apiece): the clock steps once and every part is posed, placed and re-coloured. No drawing.
#include "ui/ClipWidget.h"
#include "AppEnvironment.h"
#include "Application.h"
#include "NullDevice.h"
#include "Render.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "TextureManager.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

constexpr int TOP_PARTS = 10;
constexpr int NESTED_PER_PART = 2;
constexpr int PARTS = TOP_PARTS * (1 + NESTED_PER_PART);

std::string KeyFrames(int seed)
{
    const std::string x = std::to_string(seed * 7);
    return "<k time=\"0\" x=\"" + x +
           "\" y=\"0\" angle=\"0\" alpha=\"1\"/>"
           "<k time=\"0.4\" x=\"40\" y=\"" +
           x +
           "\" scaleX=\"1.5\" angle=\"1\" alpha=\"0.5\"/>"
           "<k time=\"1\" x=\"0\" y=\"20\" angle=\"-1\" alpha=\"1\"/>";
}

std::string ClipXml()
{
    std::string xml = "<clips><bench time=\"2\">";
    for (int i = 0; i < TOP_PARTS; ++i)
    {
        xml += "<part centerX=\"8\" centerY=\"8\" texture=\"images/none.png\">" + KeyFrames(i);
        for (int j = 0; j < NESTED_PER_PART; ++j)
        {
            xml += "<movingPart texture=\"images/none.png\" moving_type=\"line\">" + KeyFrames(i + j) +
                   "</movingPart>";
        }
        xml += "</part>";
    }
    return xml + "</bench></clips>";
}

int CountParts(const ZEL::fulcrum::ui::CClipWidget* clip)
{
    int count = 0;
    for (const ZEL::fulcrum::ui::CClipWidget* part : clip->GetParts())
    {
        count += 1 + CountParts(part);
    }
    return count;
}

struct SScene
{
    ZEL::bench::CScratchFolder root{"clip"};
    std::unique_ptr<ZEL::CGameApplication> app;
    ZEL::fulcrum::ui::CClipWidget* clip = nullptr;

    SScene()
    {
        root.Write("clips/bench.xml", ClipXml());

        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        app->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(root.Path().string() + "/"));
        ZEL::Vector size(1366.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        app->GetRender().SetDevice(std::make_unique<ZEL::bench::CNullDevice>());
        app->GetRender().Create();
        app->GetTextureManager().CreatePlaceholderTexture();

        clip = ZEL::fulcrum::ui::CreateClipWidget();
        // The missing texture reads as the placeholder, as a real one would bind one texture.
        clip->LoadFromXML("clips/bench.xml", "bench");
        clip->Play(true);
    }

    ~SScene()
    {
        clip->Destroy();
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        app.reset();
        ZEL::g_Application = nullptr;
    }
};

void BM_ClipAdvanceAndPose(benchmark::State& state)
{
    SScene scene;
    if (!scene.root.Check(state))
    {
        return;
    }
    if (CountParts(scene.clip) != PARTS)
    {
        state.SkipWithError("the clip did not load its parts");
        return;
    }
    // A little over one step a frame, so every update poses the tree.
    constexpr float FRAME = ZEL::fulcrum::ui::CClipWidget::FRAME_STEP * 1.01f;
    for (auto _ : state)
    {
        scene.clip->Update(FRAME);
    }
    state.SetItemsProcessed(state.iterations() * PARTS);
}
BENCHMARK(BM_ClipAdvanceAndPose);

} // namespace
