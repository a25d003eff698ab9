#pragma once

// The game's application over the source tree's shipped resources, loaded as the game loads them, on a
// device that draws nothing, with a data home of its own and the console silenced: where a benchmark of
// the game's own screens starts.
#include "AppEnvironment.h"
#include "Application.h"
#include "Log.h"
#include "NullDevice.h"
#include "PlayersManager.h"
#include "Render.h"
#include "RenderState.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "managers/ScenesManager.h"
#include "ui/WidgetRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace ZEL::bench
{

// The game prints lines as it goes; the measurement must not include the terminal.
class CNullConsole : public IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

struct SShippedGame
{
    std::mutex engineMutex;
    CNullConsole silence;
    // A benchmark that leaves its game to the process end leaves no data home behind either.
    CScratchFolder data;
    std::unique_ptr<CGameApplication> app;
    CNullDevice* device = nullptr;

    // The name keeps the data homes of different benchmarks apart.
    explicit SShippedGame(const std::string& name) : data(name)
    {
        SetConsoleSink(&silence);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Before the engine loads: the profiles are read from, and written to, the data home.
        setenv("XDG_DATA_HOME", data.Path().c_str(), 1);

        g_EngineMutex = &engineMutex;
        app = std::make_unique<CGameApplication>();
        g_Application = app.get();
        // The build compiles by full paths, so the shipped resources are found beside this file.
        const std::filesystem::path resources =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
        app->GetEnvironment().SetResourceDir(Utf8ToWide(resources.string() + "/"));
        app->PreInit();
        app->GetPlayersManager().InitMahjongPlayers();
        Vector size(1366.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        auto null = std::make_unique<CNullDevice>();
        device = null.get();
        app->GetRender().SetDevice(std::move(null));
        app->GetRender().Create();
        app->LoadEngine();
    }

    // Every widget that holds the application's resources must be gone first.
    ~SShippedGame()
    {
        app.reset();
        g_Application = nullptr;
        g_EngineMutex = nullptr;
        SetConsoleSink(nullptr);
    }

    // One frame of the scenes manager as the game runs it: update, draw on the device that draws nothing,
    // the post-frame step and the deferred deletions.
    void Frame(float seconds)
    {
        fulcrum::managers::CScenesManager* manager = fulcrum::managers::GetScenesManager();
        manager->Update(seconds);
        CRenderState& state = app->GetRenderState();
        state.Reset();
        CRender& render = app->GetRender();
        render.BeginFrame();
        manager->Draw(state);
        render.EndFrame();
        manager->PostFrame();
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }

    void Frames(float seconds, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame(seconds);
        }
    }

    SShippedGame(const SShippedGame&) = delete;
    SShippedGame& operator=(const SShippedGame&) = delete;
};

} // namespace ZEL::bench
