#pragma once

// What the fuzz targets over the game's readers share: a quiet console, an application without a display
// over a resource folder of the process's own, and the shipped resources linked into it.
#include "Application.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

namespace ZEL::fuzz
{

// Console lines go nowhere: a reader's error lines are expected by the million.
void SilenceConsole();

// A new empty folder of this process below the temporary folder, removed at exit.
std::filesystem::path ProcessFolder(const std::string& name);

// g_Application over the folder as its resource directory, with a window without a display at 1024 x 768,
// a renderer drawing into nothing, a fake clock and a placeholder texture.
CGameApplication& StartApplication(const std::filesystem::path& resourceDir);

// Every shipped resource linked into the folder, except xml/, which is a folder of links, so that the
// target can write its inputs to xml/fuzz/ beside the shipped files.
void LinkShippedResources(const std::filesystem::path& resourceDir);

// The shipped configuration, strings and fonts, as the game reads them at start.
void LoadShippedConfigAndText(CGameApplication& app);

// The shipped configuration and text loaded into an application over the folder, the scenes manager made,
// and a design-screen-sized widget that takes the pointer, for a target to attach what it reads to.
fulcrum::ui::CBaseWidget* StartWidgetHost(const std::filesystem::path& resourceDir);

// Frames of the game's loop over the widget tree: update, draw, the post-draw step that attaches and drops
// children, and the deletion of destroyed widgets.
void RunFrames(fulcrum::ui::CBaseWidget* root, float seconds, float frame = 0.05f);

bool WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size);
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// An application over the shipped resources, configuration and text, with the user's data folder in a new
// folder of the process; the folder the players manager saves to under the names "Fuzz" and "Profiles".
std::filesystem::path StartProfilesApplication(const std::string& name);

// A profile's ".size" record as the players manager writes it: the file's length in four bytes, low first.
std::string SizeRecord(size_t length);

} // namespace ZEL::fuzz
