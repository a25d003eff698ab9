/*
 * Writes a test's RGBA pixels as a PNG into the folder named by ZEL_SCREENSHOT_DIR; does nothing
 * when that variable is unset.
 */
#include "Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>

namespace ZEL::test
{

void SaveScreenshotIfAsked(const char* name, const uint8_t* rgba, int width, int height)
{
    const char* folder = std::getenv("ZEL_SCREENSHOT_DIR");
    if (folder == nullptr)
    {
        return;
    }
    const std::string path = std::string(folder) + "/" + name;
    stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
}

} // namespace ZEL::test
