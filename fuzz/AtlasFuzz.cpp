// libFuzzer target: any bytes as an atlas description, read in both forms. Every record must come out with
// finite numbers.
#include "Application.h"
#include "Log.h"
#include "TextureAtlases.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

class CSilentConsole : public ZEL::IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

bool Finite(const ZEL::SAtlasImage& image)
{
    for (const float value : {image.u1, image.v1, image.u2, image.v2, image.width, image.height, image.bwidth,
                              image.bheight, image.cw, image.ch, image.ox, image.oy})
    {
        if (!std::isfinite(value))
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
    // The error log of a texture without a size needs the application.
    ZEL::g_Application = new ZEL::CGameApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    if (!document.load_buffer(data, size))
    {
        return 0;
    }
    ZEL::CTextureAtlases atlases;
    atlases.LoadPackerAtlas(document, "atlases", "fuzz");
    atlases.LoadLegacyAtlas(document, "atlases", "fuzz");
    for (const auto& [id, image] : atlases.GetImages())
    {
        if (!Finite(image) || image.texturePath.rfind("atlases/", 0) != 0)
        {
            std::abort();
        }
    }
    return 0;
}
