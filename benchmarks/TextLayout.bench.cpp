// Laying out a long text: 2,000 shown characters of words in a proportional font with kerning, one word in
// eight coloured by markup, wrapped at 600 units into about thirty rows. Re-laying out the existing text
// reuses every glyph sprite; the first layout creates them. The device draws nothing.
#include "AppEnvironment.h"
#include "Application.h"
#include "BitmapFont.h"
#include "GreyBmp.h"
#include "NullDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "ScratchFolder.h"
#include "TextureManager.h"
#include "ui/BaseWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CTextWidget;

// SScene writes a flat grey 256-pixel font image into a scratch folder, starts an application on a
// device that draws nothing and registers a generated font under FONT_NAME. It also parses the
// widget XML once and makes the text once, under a root widget of screen size. NewText builds a
// text widget from that XML under the root and sets the text. BM_TextRelayout sets the text again
// on one widget, while BM_TextFirstLayout makes a widget each iteration and destroys it untimed.
// SScene::Check guards both against a layout that did not wrap.
constexpr int SHOWN_CHARACTERS = 2000;
constexpr const char* FONT_NAME = "bench";
// The font attribute must match FONT_NAME, and max_width is the limit that Check holds the
// laid-out width to.
constexpr const char* TEXT_XML = R"(<object font="bench" max_width="600" hot_spot="HS_MU"/>)";

// Printable ASCII on a 16-column grid of 16 x 24 cells, advances from 6 to 15, and a kerning pair for
// every upper-case letter before "a", "o" and "e".
ZEL::CBitmapFont MakeFont()
{
    ZEL::CBitmapFont font;
    // Codes 32 to 126 give 95 glyphs. For 'A' (65): cell 33, column 1, row 2, so u1 = 16/256 and
    // v1 = 48/256, xadvance = 6 + 5 = 11, xoffset = 1 and yoffset = 3.
    for (int code = 32; code < 127; ++code)
    {
        ZEL::SGlyph glyph;
        const int cell = code - 32;
        glyph.code = static_cast<uint16_t>(code);
        glyph.index = cell;
        glyph.xadvance = 6 + code % 10;
        glyph.xoffset = code % 3 - 1;
        glyph.yoffset = 2 + code % 4;
        glyph.u1 = static_cast<float>(cell % 16) * 16.0f / 256.0f;
        // Six rows of 24 reach 144, inside the 256-pixel texture.
        glyph.v1 = static_cast<float>(cell / 16) * 24.0f / 256.0f;
        glyph.u2 = glyph.u1 + static_cast<float>(glyph.xadvance) / 256.0f;
        glyph.v2 = glyph.v1 + 20.0f / 256.0f;
        glyph.size = ZEL::Vector(static_cast<float>(glyph.xadvance), 20.0f, 0.0f);
        font.glyphs.push_back(glyph);
    }
    font.glyphCount = static_cast<int>(font.glyphs.size());
    // 26 letters by 3 seconds make 78 pairs, each pulling the pair one unit closer.
    for (int first = 'A'; first <= 'Z'; ++first)
    {
        for (int second : {'a', 'o', 'e'})
        {
            font.kerning[first].push_back({second, -1});
            ++font.kerningCount;
        }
    }
    font.halfSize = 12.0f;
    font.spaceSize = 7;
    font.lineHeight = 28.0f;
    font.texturePath = "fonts/bench.bmp";
    return font;
}

// Words of 2 to 9 letters, capitalised after a full stop, every eighth word in a colour tag.
std::wstring MakeText()
{
    std::wstring text;
    int shown = 0;
    // A fixed seed makes the text, and so the layout, the same in every run; next yields 15 bits.
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFFu;
    };
    int word = 0;
    bool capital = true;
    while (shown < SHOWN_CHARACTERS)
    {
        const int length = 2 + static_cast<int>(next() % 8);
        // Words 3, 11, 19 and so on get the colour tag; tags add no shown characters.
        const bool coloured = word % 8 == 3;
        if (coloured)
        {
            text += L"<color:FFC03020>";
        }
        // One character is kept back for the space, so the count ends at exactly 2000: letters
        // stop at 1999 and the space makes 2000.
        for (int i = 0; i < length && shown < SHOWN_CHARACTERS - 1; ++i, ++shown)
        {
            const wchar_t base = capital && i == 0 ? L'A' : L'a';
            text += static_cast<wchar_t>(base + static_cast<wchar_t>(next() % 26));
        }
        // About one word in six ends a sentence: it gets a full stop if that still fits, and the
        // next word starts upper-case.
        capital = next() % 6 == 0;
        if (capital && shown < SHOWN_CHARACTERS - 1)
        {
            text += L'.';
            ++shown;
        }
        if (coloured)
        {
            text += L"</color>";
        }
        text += L' ';
        ++shown;
        ++word;
    }
    return text;
}

struct SScene
{
    std::mutex engineMutex;
    ZEL::bench::CScratchFolder folder{"text"};
    std::unique_ptr<ZEL::CGameApplication> app;
    CBaseWidget* root = nullptr;
    pugi::xml_document element;
    std::wstring text;
    bool ready = false;

    // ready turns true only at the end, so a renderer that fails to create leaves ready false and
    // root null, which the destructor allows for.
    SScene()
    {
        folder.Write("fonts/bench.bmp", ZEL::bench::GreyBmp(256, [](int, int) { return 0x80; }));

        ZEL::g_EngineMutex = &engineMutex;
        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        // texturePath "fonts/bench.bmp" resolves against this folder, where the image was written.
        app->GetEnvironment().SetResourceDir(folder.Path().wstring() + L"/");
        ZEL::Vector size(1024.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        app->GetRender().SetDevice(std::make_unique<ZEL::bench::CNullDevice>());
        if (!app->GetRender().Create())
        {
            return;
        }
        app->GetTextureManager().CreatePlaceholderTexture();
        app->GetFonts()[FONT_NAME] = MakeFont();
        element.load_string(TEXT_XML);
        text = MakeText();

        root = ZEL::fulcrum::ui::CreateBaseWidget();
        root->SetSize(ZEL::Vector(1024.0f, 768.0f, 0.0f));
        ready = true;
    }

    ~SScene()
    {
        if (root != nullptr)
        {
            root->Destroy();
            ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        }
        app.reset();
        ZEL::g_Application = nullptr;
        ZEL::g_EngineMutex = nullptr;
    }

    CTextWidget* NewText()
    {
        CTextWidget* widget = ZEL::fulcrum::ui::CreateTextWidget();
        widget->BuildFromXml(element.document_element(), nullptr);
        // The widget joins the root before its text is set.
        root->AddChild(widget);
        widget->SetText(text);
        return widget;
    }

    static bool Check(benchmark::State& state, const CTextWidget* widget)
    {
        // The height must reach 20 lines of 28 (560) and the width stay within 600, well short of
        // the thirty rows expected, to prove wrapping happened.
        if (widget->GetShownText().size() != static_cast<size_t>(SHOWN_CHARACTERS) ||
            widget->GetSize().y < 20.0f * 28.0f || widget->GetSize().x > 600.0f)
        {
            state.SkipWithError("the text was not laid out in wrapped rows");
            return false;
        }
        return true;
    }
};

void Report(benchmark::State& state, const CTextWidget* widget)
{
    state.counters["glyphs"] = widget->GetUsedSprites();
    // Height is taken as 24 plus 28 per further row: 24 gives 1 row, and 24 + 28 * 29 = 836 gives
    // 30.
    state.counters["rows"] = (widget->GetSize().y - 24.0f) / 28.0f + 1.0f;
    state.SetItemsProcessed(state.iterations() * SHOWN_CHARACTERS);
}

// The same text set again: markup, codes, wrapping and placement, every sprite reused.
void BM_TextRelayout(benchmark::State& state)
{
    SScene scene;
    if (!scene.folder.Check(state, scene.ready, "no renderer"))
    {
        return;
    }
    CTextWidget* widget = scene.NewText();
    if (!SScene::Check(state, widget))
    {
        return;
    }
    // The live widget count is taken before the loop; an equal count after it shows that re-layout
    // reused its sprites.
    const size_t live = ZEL::fulcrum::ui::GetWidgetRegistry()->GetLiveCount();
    for (auto _ : state)
    {
        widget->SetText(scene.text);
    }
    if (ZEL::fulcrum::ui::GetWidgetRegistry()->GetLiveCount() != live)
    {
        state.SkipWithError("a re-layout made widgets");
        return;
    }
    Report(state, widget);
}
BENCHMARK(BM_TextRelayout)->Unit(benchmark::kMicrosecond);

// A new widget each time: the glyph sprites are created and dressed. Deleting them is not timed.
void BM_TextFirstLayout(benchmark::State& state)
{
    SScene scene;
    if (!scene.folder.Check(state, scene.ready, "no renderer"))
    {
        return;
    }
    CTextWidget* widget = nullptr;
    for (auto _ : state)
    {
        widget = scene.NewText();
        // Timing pauses before the check and the destruction, so only NewText is measured.
        state.PauseTiming();
        if (!SScene::Check(state, widget))
        {
            return;
        }
        const int glyphs = widget->GetUsedSprites();
        // Each iteration overwrites the counter, so it reports the last widget's sprites.
        state.counters["glyphs"] = glyphs;
        widget->Destroy();
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * SHOWN_CHARACTERS);
}
BENCHMARK(BM_TextFirstLayout)->Unit(benchmark::kMicrosecond);

} // namespace
