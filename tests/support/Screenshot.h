#pragma once

#include <cstdint>

namespace ZEL::test
{

// Writes RGBA rows from the top as "<ZEL_SCREENSHOT_DIR>/<name>" when that variable is set, so a person can
// look at what a headless test drew.
void SaveScreenshotIfAsked(const char* name, const uint8_t* rgba, int width, int height);

} // namespace ZEL::test
