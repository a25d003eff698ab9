#pragma once

// Pieces the scene tests set up alike: a fake screen, copies of the shipped resources, short sounds, and the
// teardown of the mahjong scene's process-wide windows.
#include "Application.h"
#include "RecordingDevice.h"
#include "TestApp.h"

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

namespace ZEL::test
{

// The middle of the widget's quad on the design screen, where a pointer clicks it.
Vector CentreOf(fulcrum::ui::CBaseWidget* widget);

// The design-screen box a widget covers.
struct SDesignBox
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float CentreX() const { return (left + right) / 2.0f; }
    float CentreY() const { return (top + bottom) / 2.0f; }
};

// The box around the widget's quad.
SDesignBox BoxOf(fulcrum::ui::CBaseWidget* widget);

// The resource folder of the source tree, as the game ships it.
std::filesystem::path ShippedResources();
// A file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Copies the named shipped files, then every file directly in the named shipped folders, into the test's
// resources under the same names.
void CopyShipped(const CTestApp& app, std::initializer_list<const char*> files,
                 std::initializer_list<const char*> folders = {});

// The shipped resources linked into the test's resource folder, with an edition file naming the edition, as
// the nonograms command of the README prepares its folder.
void LinkShippedEdition(const CTestApp& app, const std::string& edition);

// The screen file loaded into a window or a plain widget, as the game does; every console line the load
// prints fails the test.
fulcrum::ui::CBaseWidget* LoadScreenQuietly(const std::string& file, bool window);

// A fake window of the given size, the screen fitted to it and the renderer created on a recording device,
// which the renderer owns.
CRecordingDevice* OpenFakeScreen(CGameApplication& app, int width, int height);

// A short tone for every name, listed as "sounds/<name>.ogg" in "xml/sounds.xml", and the sound manager
// started on them without a sound card.
void LoadToneSounds(const CTestApp& app, std::span<const char* const> names);

// Whether the sound is playing; it is stopped, so the next look starts clean.
bool TakePlaying(const std::string& name);
void StopSounds(std::span<const char* const> names);

// The save folder set below the data home, the mahjong players read and a first player made current.
bool StartFirstPlayer(CGameApplication& app);

// The shell's and the mahjong game's shared windows (the level editor's test window among them) outlive any
// scene and hold the application's resources, as do the tile animator's trail emitters: the scene is let go
// and all are taken down here, before the application goes.
void DestroyMahjongShared();

// Takes down what a test that ran the game's init leaves: the shared windows, the scenes manager with its
// root and cursor, the script host; the window stays to the program's end; the data home is let go.
void TearDownGameInit(CGameApplication& app);

} // namespace ZEL::test
