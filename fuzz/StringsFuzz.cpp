// libFuzzer target: any bytes as the strings file, in either of its forms, read as the game reads it at
// start. Every key the file names (and some it does not) is looked up, and the text laid out in the shipped
// fonts by a text widget wrapping at a width, as a screen shows it.
#include "Application.h"
#include "FuzzSupport.h"
#include "Localization.h"
#include "ResourceManager.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr const char* STRINGS_PATH = "xml/fuzz/strings.xml";
constexpr size_t MAX_KEYS = 48;
std::filesystem::path g_StringsFile;

// Attribute values and texts of the file: the keys, the texts, and the aliases a text names.
void CollectKeys(const pugi::xml_node& node, std::vector<std::string>* keys)
{
    for (pugi::xml_node child = node.first_child(); child && keys->size() < MAX_KEYS;
         child = child.next_sibling())
    {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        {
            keys->emplace_back(child.value());
        }
        for (const pugi::xml_attribute attribute : child.attributes())
        {
            keys->emplace_back(attribute.value());
        }
        CollectKeys(child, keys);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("strings-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    g_StringsFile = resources / STRINGS_PATH;
    ZEL::fuzz::LoadShippedConfigAndText(ZEL::fuzz::StartApplication(resources));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    ZEL::fuzz::WriteBytes(g_StringsFile, data, size);
    app.GetResourceManager().Forget(STRINGS_PATH);
    app.GetLocalization().Load(STRINGS_PATH);

    pugi::xml_document document;
    document.load_buffer(data, size);
    std::vector<std::string> keys = {"", "#", "common_ok", "default_text"};
    CollectKeys(document, &keys);

    const char* const fonts[] = {"main", "text", "title", "numbers", "clues"};
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const std::string& key = keys[i];
        // A text naming another key has been resolved while loading: none may still name one.
        const std::wstring& text = app.GetLocalization().GetText(key);
        if (!text.empty() && text.front() == L'#')
        {
            std::abort();
        }
        pugi::xml_document screen;
        pugi::xml_node object = screen.append_child("object");
        object.append_attribute("font").set_value(fonts[i % std::size(fonts)]);
        object.append_attribute("text").set_value(("#" + key).c_str());
        object.append_attribute("max_width").set_value(i % 3 == 0 ? 0 : 40 + static_cast<int>(i) * 37);
        ZEL::fulcrum::ui::CTextWidget* widget = ZEL::fulcrum::ui::CreateTextWidget();
        widget->ReadXmlAttributes(object);
        const int codes = static_cast<int>(widget->GetCodes().size());
        widget->MeasureLine(0, codes);
        widget->Destroy();
    }
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    return 0;
}
