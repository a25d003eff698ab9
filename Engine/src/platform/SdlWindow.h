#pragma once

// The application window over SDL2 with an OpenGL context.
#include "platform/PlatformWindow.h"

#include <SDL.h>

#include <string>

namespace ZEL::platform
{

class CSdlWindow : public IPlatformWindow
{
public:
    CSdlWindow() = default;
    ~CSdlWindow() override;
    CSdlWindow(const CSdlWindow&) = delete;
    CSdlWindow& operator=(const CSdlWindow&) = delete;

    bool Create(const std::string& titleUtf8, int width, int height) override;
    bool IsCreated() const override { return m_Window != nullptr; }
    void SetTitle(const std::string& titleUtf8) override;
    void SetIcons(const std::vector<SIconImage>& images) override;
    void SetFullscreen(bool on, int width, int height) override;
    void SetMinimumSize(int width, int height) override;
    void Minimize() override;
    void Restore() override;
    void Raise() override;
    void ShowCursor(bool show) override;
    void SetSoftwarePointerReady(bool ready) override;
    void SetArrowCursor() override;
    void SetScreenSaverEnabled(bool enabled) override;

    SSize GetDesktopSize() const override;
    SSize GetUsableSize() const override;
    SSize GetDrawableSize() const override;

    bool PollEvent(SPlatformEvent& event) override;
    bool WaitEvent(SPlatformEvent& event, int timeoutMs) override;

    void Present() override;
    // The window is shown once, in the mode first set; hiding it later is the window manager's business.
    void ShowOnce() override;

    std::string LastError() const override { return m_LastError; }

private:
    // The desktop sizes are asked for before the window exists, so video starts on first need.
    bool EnsureVideo() const;
    void Destroy();
    bool Translate(SDL_Event& sdlEvent, SPlatformEvent& event);
    bool TranslateKey(const SDL_KeyboardEvent& key, SPlatformEvent& event);
    // Window coordinates to drawable pixels (they differ on HiDPI displays).
    void ToDrawable(int windowX, int windowY, int& x, int& y) const;

    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    SDL_Cursor* m_ArrowCursor = nullptr;
    SSize m_MinimumSize;
    mutable bool m_OwnsVideo = false;
    bool m_ShownOnce = false;
    bool m_CursorWanted = true;
    bool m_SoftwarePointerReady = false;
    std::string m_LastError;
};

} // namespace ZEL::platform
