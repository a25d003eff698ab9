// The game as it starts, quitting right after its first presented frame: the start-up benchmark
// (tools/bench-startup.sh) times whole runs of it.
#include "Application.h"
#include "GameCallbacks.h"
#include "GameEntry.h"

#include <mutex>

int main()
{
    ZEL::g_EngineMutex = new std::mutex();
    ZEL::CGameApplication* app = ZEL::SetUpGame();
    app->SetPostDrawCallback(
        [app]
        {
            OnGamePostDraw();
            app->Quit();
        });
    app->Run();
    return 0;
}
