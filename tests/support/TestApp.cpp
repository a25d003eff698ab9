/*
 * Gives each test its own CGameApplication as g_Application over a temporary folder, and restores
 * the previous global when the CTestApp goes. The folder is removed after the application is
 * deleted, because members are destroyed after the destructor body runs. Also routes console
 * output into a capture, resets the scenes manager, and opens or parks the platform window.
 */
#include "TestApp.h"

#include "AppEnvironment.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "Render.h"
#include "StringUtils.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/WidgetRegistry.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace ZEL::test
{

CTempDir::CTempDir()
{
    static std::atomic<int> counter{0};
    // The process id keeps names apart between processes running at once, and the static atomic
    // counter keeps them apart within one process.
    m_Path = std::filesystem::temp_directory_path() /
             ("zel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Clears a leftover folder from an earlier process that had the same id.
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

CTempDir::~CTempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_Path, ec);
}

std::filesystem::path CTempDir::Write(const std::string& relative, const std::string& bytes) const
{
    std::filesystem::path full = m_Path / relative;
    // Missing parents are created: "a/b.txt" creates "<tmp>/a" first.
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

CConsoleCapture::CConsoleCapture()
{
    SetConsoleSink(this);
}
CConsoleCapture::~CConsoleCapture()
{
    SetConsoleSink(nullptr);
}

void CConsoleCapture::Write(int colour, const std::string& text)
{
    lines.emplace_back(colour, text);
}

bool CConsoleCapture::Contains(const std::string& fragment) const
{
    for (const auto& line : lines)
    {
        if (line.second.find(fragment) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// The previous global is saved in the initializer list, before the body replaces it; m_Root is
// declared first, so the folder already exists for ResourceDir.
CTestApp::CTestApp() : m_Previous(g_Application)
{
    std::filesystem::create_directories(ResourceDir());
    g_Application = new CGameApplication();
    // The trailing slash is appended because the environment is given a directory prefix.
    g_Application->GetEnvironment().SetResourceDir(Utf8ToWide(ResourceDir().string() + "/"));
}

void ResetScenesManager()
{
    using fulcrum::managers::g_ActiveScenesManager;
    using fulcrum::managers::g_ScenesManager;
    if (g_ScenesManager != nullptr)
    {
        // The scene is dropped before the root and cursor are destroyed; DeletePending below runs
        // even when there is no manager.
        g_ScenesManager->SetScene(nullptr);
        if (g_ScenesManager->GetRoot() != nullptr)
        {
            g_ScenesManager->GetRoot()->Destroy();
        }
        if (g_ScenesManager->GetCursorWidget() != nullptr)
        {
            g_ScenesManager->GetCursorWidget()->Destroy();
        }
    }
    fulcrum::ui::GetWidgetRegistry()->DeletePending();
    delete g_ScenesManager;
    g_ScenesManager = nullptr;
    g_ActiveScenesManager = nullptr;
}

CTestApp::~CTestApp()
{
    ResetScenesManager();
    delete g_Application;
    g_Application = m_Previous;
}

void CTestApp::WriteResource(const std::string& relative, const std::string& bytes) const
{
    // The prefix matches ResourceDir, so relative names land inside the application's resource
    // directory.
    m_Root.Write("Resources/" + relative, bytes);
}

bool OpenRealWindow(CGameApplication& app, int width, int height)
{
    platform::IPlatformWindow& window = app.GetOS().GetPlatformWindow();
    if (!window.Create("test", width, height))
    {
        // On failure the screen is not fitted and the renderer is not created.
        return false;
    }
    // The screen is fitted to the drawable size the window reports, not to the requested width and
    // height.
    platform::SSize drawable = window.GetDrawableSize();
    Vector size(static_cast<float>(drawable.width), static_cast<float>(drawable.height), 0.0f);
    app.GetEnvironment().FitScreen(size);
    return app.GetRender().Create();
}

void KeepWindowUntilExit(CGameApplication& app)
{
    static auto* kept = new std::vector<std::unique_ptr<platform::IPlatformWindow>>();
    // The device is dropped first; SetPlatformWindow returns the window it replaces, and that
    // window goes into the never-freed list.
    app.GetRender().SetDevice(nullptr);
    kept->push_back(app.GetOS().SetPlatformWindow(std::make_unique<CFakeWindow>()));
}

} // namespace ZEL::test
