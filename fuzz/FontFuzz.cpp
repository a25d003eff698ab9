// libFuzzer target: any bytes as a font descriptor, read as the game reads its fonts at start. The font
// must hold exactly its glyph count of glyphs, sorted by code; then a text widget lays out texts of every
// kind in it (colour tags, hidden runs, line breaks, Cyrillic, characters it lacks) at several widths.
#include "Application.h"
#include "BitmapFont.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

constexpr const char* FONT_PATH = "xml/fuzz/font.xml";
std::filesystem::path g_FontFile;

const char* const TEXTS[] = {
    "Level 12 - 3 stars",
    "<color:FFFF0000>red</color> and ^hidden^ plain\nsecond line",
    "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\x91\xD0\xBE\xD1\x80\xD0\xB8\xD1\x81 \xE6\xBC\xA2\xE5\xAD\x97",
    "a  b\n\n  c <color:zz>x</color ^^ %s %v \t end",
};

bool SoundFont(const ZEL::CBitmapFont& font)
{
    if (static_cast<int>(font.glyphs.size()) != font.glyphCount)
    {
        return false;
    }
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        if (font.glyphs[i].index != static_cast<int>(i) ||
            (i > 0 && font.glyphs[i - 1].code > font.glyphs[i].code))
        {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("font-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    g_FontFile = resources / FONT_PATH;
    ZEL::fuzz::LoadShippedConfigAndText(ZEL::fuzz::StartApplication(resources));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    ZEL::fuzz::WriteBytes(g_FontFile, data, size);
    app.GetResourceManager().Forget(FONT_PATH);
    pugi::xml_document list;
    pugi::xml_node element = list.append_child("font");
    element.append_attribute("name").set_value("fuzz");
    element.append_attribute("descPath").set_value(FONT_PATH);
    element.append_attribute("texturePath").set_value("fonts/main.png");
    app.LoadFont(element);
    const ZEL::CBitmapFont& font = app.GetFonts()["fuzz"];
    if (!SoundFont(font))
    {
        std::abort();
    }

    for (size_t i = 0; i < std::size(TEXTS); ++i)
    {
        pugi::xml_document screen;
        pugi::xml_node object = screen.append_child("object");
        object.append_attribute("font").set_value("fuzz");
        object.append_attribute("text").set_value(TEXTS[i]);
        object.append_attribute("max_width").set_value(static_cast<int>(i) * 60);
        ZEL::fulcrum::ui::CTextWidget* widget = ZEL::fulcrum::ui::CreateTextWidget();
        widget->ReadXmlAttributes(object);
        const int codes = static_cast<int>(widget->GetCodes().size());
        for (int start = 0; start <= codes; start += 3)
        {
            widget->MeasureLine(start, codes);
        }
        widget->SetText(L"W");
        widget->Destroy();
    }
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    return 0;
}
