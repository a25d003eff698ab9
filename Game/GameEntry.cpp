#include "GameEntry.h"

#include "Application.h"
#include "Config.h"
#include "GameCallbacks.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "platform/Platform.h"

#include <mutex>

namespace ZEL
{

namespace
{
// The name every copy of the game shares, so that a second start finds the first.
constexpr const char* INSTANCE_NAME = "ZEL_MAHJONG_GAME";

platform::CSingleInstance* g_SingleInstance = nullptr;
} // namespace

int ProgramEntry()
{
    g_EngineMutex = new std::mutex();
    platform::InstallQuitSignalHandlers();

    g_SingleInstance = new platform::CSingleInstance();
    if (!g_SingleInstance->Acquire(INSTANCE_NAME))
    {
        if (!g_SingleInstance->LockFailed())
        {
            g_SingleInstance->RequestRaise();
            return 0;
        }
        // Without a lock the game still runs; only the second-start check is lost.
        ConsolePrint(CONSOLE_WHITE, "Cannot take the single-instance lock; running anyway");
    }
    // A normal quit is a success to every shell and launcher.
    return RunGame() ? 0 : 1;
}

bool RunGame()
{
    return SetUpGame()->Run();
}

CGameApplication* SetUpGame()
{
    g_Application = new CGameApplication();
    CGameApplication& app = *g_Application;
    app.GetOS().SetSingleInstance(g_SingleInstance);

    app.m_FullscreenSize = Vector(1366.0f, 768.0f, 0.0f);
    app.m_WindowSize = Vector(1366.0f, 768.0f, 0.0f);
    app.m_DesignSize = Vector(1024.0f, 768.0f, 0.0f);

    if (!app.PreInit())
    {
        // Run refuses an application without resources.
        return &app;
    }

    SetGameCallbacks(app);

    bool useLog = false;
    app.GetConfig().GetBool("use_log", &useLog);
    if (useLog)
    {
        app.GetLog().Open("log.txt");
    }

    std::string gameType;
    app.GetConfig().GetString("game_type", &gameType);
    if (gameType == "nonograms")
    {
        app.GetPlayersManager().InitNonogramsPlayers();
    }
    else
    {
        if (gameType != "mahjong")
        {
            // Profiles need a game; mahjong is the one the program is named after.
            app.GetLog().Error("Unknown game_type, the mahjong profiles are used - " + gameType);
        }
        app.GetPlayersManager().InitMahjongPlayers();
    }
    return &app;
}

} // namespace ZEL
