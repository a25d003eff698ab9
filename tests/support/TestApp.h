#pragma once

// A fresh application object over a temporary resource directory, and console capture.
#include "Application.h"
#include "Log.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ZEL::test
{

// Creates a unique empty folder and removes it with everything in it.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // Writes a file below the folder (creating its folders) and returns its full path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_Path;
};

// Collects every console line while alive.
class CConsoleCapture : public IConsoleSink
{
public:
    CConsoleCapture();
    ~CConsoleCapture() override;
    void Write(int colour, const std::string& text) override;

    std::vector<std::pair<int, std::string>> lines;
    bool Contains(const std::string& fragment) const;
};

// Back to before game init: the scenes manager with its scene, root and cursor, and every widget waiting
// for deletion, go.
void ResetScenesManager();

// g_Application for one test: its resource directory is a temporary folder ("<tmp>/Resources/"). The
// scenes manager is reset before the application goes: its widgets hold the application's resources, and
// the next test of the same program would free them into a resource manager long gone.
class CTestApp
{
public:
    CTestApp();
    ~CTestApp();

    CGameApplication& App() { return *g_Application; }
    // The resource directory on disk.
    std::filesystem::path ResourceDir() const { return m_Root.Path() / "Resources"; }
    std::filesystem::path Root() const { return m_Root.Path(); }
    void WriteResource(const std::string& relative, const std::string& bytes) const;

private:
    CTempDir m_Root;
    CGameApplication* m_Previous = nullptr;
};

// Opens the application's real window (offscreen in tests) at the given size, fits the screen to it and
// creates the renderer on its OpenGL context.
bool OpenRealWindow(CGameApplication& app, int width, int height);
// Closing a GL context leaves driver allocations behind that the leak checker reports, so a test hands its
// window over before the application goes; it stays reachable until the process ends.
void KeepWindowUntilExit(CGameApplication& app);

} // namespace ZEL::test
