/*
 * Prepares a test's application: it copies or links shipped resources into the temporary resource
 * folder, fits a fake screen backed by a recording render device, loads short tone sounds on
 * OpenAL's null driver, makes a first player current, and measures widgets on the design screen.
 * Teardown runs in a fixed order. DestroyMahjongShared releases the scene, detaches and destroys
 * the process-wide windows and the tile animator's emitters. TearDownGameInit then clears the
 * level starts, the scenes manager and the script manager, and parks the window. All of these work
 * on process-wide globals (g_Application, the scenes manager, the widget registry), so they assume
 * one CTestApp is current.
 */
#include "SceneFixture.h"

#include "AppEnvironment.h"
#include "FakeWindow.h"
#include "OggTone.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Render.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "Vector.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/TilesAnimator.h"
#include "mahjong/editor/TestLevelWindow.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramsWindows.h"
#include "particles/EmmiterWidget.h"
#include "script/ScriptManager.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/LevelStart.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophiesWindow.h"
#include "shell/TrophyWindow.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace ZEL::test
{

namespace ui = fulcrum::ui;

std::filesystem::path ShippedResources()
{
    // Rooted at the ZEL_SOURCE_DIR macro, so the copies come from the source tree and not from any
    // installed game.
    return std::filesystem::path(ZEL_SOURCE_DIR) / "Resources";
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    // A file that cannot be opened gives the stream nothing to copy, so the result is an empty
    // string rather than an exception.
    bytes << in.rdbuf();
    return bytes.str();
}

void CopyShipped(const CTestApp& app, std::initializer_list<const char*> files,
                 std::initializer_list<const char*> folders)
{
    for (const char* file : files)
    {
        // A missing shipped file is written as an empty resource under its name, not skipped.
        app.WriteResource(file, ReadBytes(ShippedResources() / file));
    }
    for (const char* folder : folders)
    {
        // Only the folder's own entries are read, not its subfolders; a missing folder makes
        // directory_iterator throw.
        for (const auto& entry : std::filesystem::directory_iterator(ShippedResources() / folder))
        {
            if (entry.is_regular_file())
            {
                // The name is rebuilt relative to Resources: folder "xml" and file "menu.xml" give
                // "xml/menu.xml".
                app.WriteResource(std::string(folder) + "/" + entry.path().filename().string(),
                                  ReadBytes(entry.path()));
            }
        }
    }
}

CRecordingDevice* OpenFakeScreen(CGameApplication& app, int width, int height)
{
    auto window = std::make_unique<CFakeWindow>();
    // The window and the screen fit get the same size, so design and drawable coordinates agree.
    window->drawable = {width, height};
    app.GetOS().SetPlatformWindow(std::move(window));
    Vector size(static_cast<float>(width), static_cast<float>(height), 0.0f);
    app.GetEnvironment().FitScreen(size);
    auto device = std::make_unique<CRecordingDevice>();
    // The raw pointer is taken before the move hands ownership to the renderer; it stays valid
    // only as long as the renderer keeps this device.
    CRecordingDevice* recording = device.get();
    app.GetRender().SetDevice(std::move(device));
    {
        // Console lines printed while the renderer is created are captured and dropped, keeping
        // the test output quiet; a failed Create still fails the test non-fatally.
        CConsoleCapture quiet;
        EXPECT_TRUE(app.GetRender().Create());
    }
    return recording;
}

void LoadToneSounds(const CTestApp& app, std::span<const char* const> names)
{
    // Selects OpenAL Soft's null backend, overwriting any earlier value, so the sound manager can
    // start without audio hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string list = "<sounds>";
    // One encoded tone is reused as the bytes of every sound file.
    const std::string tone = EncodeOggTone(1, 22050, 5.0);
    for (const char* name : names)
    {
        app.WriteResource(std::string("sounds/") + name + ".ogg", tone);
        // Each list entry's path matches the file written just above, so LoadSounds finds every
        // name.
        list += std::string("<sound name=\"") + name + "\" path=\"sounds/" + name + ".ogg\"/>";
    }
    app.WriteResource("xml/sounds.xml", list + "</sounds>");
    CSoundManager& sounds = g_Application->GetSoundManager();
    sounds.SetForegroundTest([]() { return true; });
    // Init must run before LoadSounds reads the list; the manager is taken from g_Application,
    // which is the CTestApp's application while that test app is alive.
    sounds.Init();
    sounds.LoadSounds("xml/sounds.xml");
}

bool TakePlaying(const std::string& name)
{
    CSoundManager& sounds = g_Application->GetSoundManager();
    const bool playing = sounds.IsPlaying(name);
    // Stopping after the check means a second call for the same name reports only a play started
    // in between.
    sounds.Stop(name);
    return playing;
}

void StopSounds(std::span<const char* const> names)
{
    for (const char* name : names)
    {
        g_Application->GetSoundManager().Stop(name);
    }
}

Vector CentreOf(ui::CBaseWidget* widget)
{
    // Bounds are refreshed first so the quad reflects the current layout.
    widget->UpdateBounds();
    Vector sum;
    for (const Vector& corner : widget->GetWorldQuad())
    {
        sum = sum + corner;
    }
    // The four corners are averaged: corners (0,0), (10,0), (10,20) and (0,20) give (5,10).
    return Vector(sum.x / 4.0f, sum.y / 4.0f, 0.0f);
}

SDesignBox BoxOf(ui::CBaseWidget* widget)
{
    widget->UpdateBounds();
    // Starts inverted so the first corner sets all four sides.
    SDesignBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector& corner : widget->GetWorldQuad())
    {
        box.left = std::min(box.left, corner.x);
        box.top = std::min(box.top, corner.y);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::max(box.bottom, corner.y);
    }
    return box;
}

bool StartFirstPlayer(CGameApplication& app)
{
    CPlayersManager& players = app.GetPlayersManager();
    players.SetSaveDirectory("Studio", "Game", "");
    players.InitMahjongPlayers();
    // SetCurrentIndex runs only if the player was created, because && short-circuits.
    return players.CreatePlayer(L"Ann") && players.SetCurrentIndex(0);
}

void LinkShippedEdition(const CTestApp& app, const std::string& edition)
{
    const std::filesystem::path target = app.ResourceDir();
    std::filesystem::create_directories(target);
    // Every top-level shipped entry, files and folders alike, is symlinked; create_symlink throws
    // if a name already exists in the target, so this suits a fresh resource folder.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(ShippedResources()))
    {
        if (entry.path().filename() != "edition.xml")
        {
            std::filesystem::create_symlink(entry.path(), target / entry.path().filename());
        }
    }
    // edition.xml is the one entry not linked; it is written here with the requested edition
    // instead.
    app.WriteResource("edition.xml", "<elements><element id=\"edition\" type=\"string\" value=\"" + edition +
                                         "\"/></elements>");
}

ui::CBaseWidget* LoadScreenQuietly(const std::string& file, bool window)
{
    // Both widget kinds are held through their common base so one load path serves both.
    ui::CBaseWidget* root = window ? static_cast<ui::CBaseWidget*>(ui::CreateWindowWidget()) : ui::CreateBaseWidget();
    CConsoleCapture capture;
    root->LoadFromFile(file);
    for (const auto& line : capture.lines)
    {
        // Each captured line becomes its own non-fatal failure naming the file; the root is still
        // returned.
        ADD_FAILURE() << file << ": " << line.second;
    }
    return root;
}

void DestroyMahjongShared()
{
    // The scene is let go first so none of its widgets still use the shared windows while they are
    // destroyed.
    fulcrum::managers::GetScenesManager()->SetScene(nullptr);
    ui::GetWidgetRegistry()->DeletePending();
    // All are detached first, so destroying one cannot reach another that hangs in it.
    const std::vector<ui::CBaseWidget**> shared = {reinterpret_cast<ui::CBaseWidget**>(&g_NormalGoalsWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_RelaxedGoalsWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_NormalWinWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_RelaxedWinWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_PauseWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_NonogramsPauseWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_NonogramsWinWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_ConfirmWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_SelectLevelWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_SelectPackWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_PlayersWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_AddPlayerWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_GameModeWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_OptionsWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_CreditsWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_TrophiesWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_TrophyWindow),
                                                   reinterpret_cast<ui::CBaseWidget**>(&g_TestLevelWindow)};
    // First pass: every window is detached from its parent before any is destroyed.
    for (ui::CBaseWidget** widget : shared)
    {
        if (*widget != nullptr && (*widget)->GetParent() != nullptr)
        {
            (*widget)->GetParent()->RemoveChild(*widget);
        }
    }
    for (ui::CBaseWidget** widget : shared)
    {
        // A window that was never created stays null and is skipped; because the second pass nulls
        // each global, a repeated call finds nothing left to destroy.
        if (*widget == nullptr)
        {
            continue;
        }
        (*widget)->SetPersistent(false);
        // A persistent widget that a destroyed parent let go has left the registry: back in, to be deleted.
        ui::GetWidgetRegistry()->Register(*widget);
        (*widget)->Destroy();
        *widget = nullptr;
    }
    if (g_TilesAnimator != nullptr)
    {
        // The trail emitters are persistent too; each is taken once so it can be registered again.
        g_TilesAnimator->PrepareEmitters();
        // Each free emitter is registered again until the animator has none left to hand out.
        while (fulcrum::particles::CEmmiterWidget* emitter = g_TilesAnimator->GetFreeEmitter())
        {
            ui::GetWidgetRegistry()->Register(emitter);
        }
        delete g_TilesAnimator;
    }
    // Destroy only queues widgets; this call frees everything queued above.
    ui::GetWidgetRegistry()->DeletePending();
}

void TearDownGameInit(CGameApplication& app)
{
    DestroyMahjongShared();
    // The game's init registered its level starts; the next test's init registers its own.
    ClearLevelStarts();
    // The global is read directly so the manager can be deleted and the pointer reset below.
    fulcrum::managers::CScenesManager* manager = fulcrum::managers::g_ScenesManager;
    if (manager != nullptr)
    {
        if (manager->GetRoot() != nullptr)
        {
            manager->GetRoot()->Destroy();
        }
        manager->GetCursorWidget()->Destroy();
    }
    // Pending widgets are freed while the manager still exists, before it is deleted.
    ui::GetWidgetRegistry()->DeletePending();
    delete manager;
    fulcrum::managers::g_ScenesManager = nullptr;
    // Both globals are cleared so nothing still points at the deleted manager.
    fulcrum::managers::g_ActiveScenesManager = nullptr;
    delete g_ScriptManager;
    g_ScriptManager = nullptr;
    KeepWindowUntilExit(app);
    // Unset so a later test in the same process does not inherit this test's data home.
    unsetenv("XDG_DATA_HOME");
}

} // namespace ZEL::test
