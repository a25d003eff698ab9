#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <functional>

// Asks for the mahjong mode, normal or relaxed, before the pack chooser opens. Esc does not close it, so a
// mode is always chosen; the choice is saved in the profile before the close callback runs. A shared
// window, persistent and never deleted.
class CGameModeWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    using Callback = std::function<void()>;

    static constexpr int BUTTON_NORMAL = 100;
    static constexpr int BUTTON_RELAXED = 101;

    ~CGameModeWindow() override;
    void Init() override;
    void OnHidden() override;

    Callback GetCloseCallback() const { return m_CloseCallback; }
    // Runs once after the window has closed, then is emptied.
    void SetCloseCallback(Callback callback) { m_CloseCallback = std::move(callback); }

    int GetChosenMode() const { return m_ChosenMode; }

private:
    Callback m_CloseCallback;
    // EGameMode.
    int m_ChosenMode = 0;
};

extern CGameModeWindow* g_GameModeWindow;
// The Create idiom; the window becomes g_GameModeWindow.
inline constexpr auto& CreateGameModeWindow = CSharedWindow<g_GameModeWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetGameModeWindow = CSharedWindow<g_GameModeWindow>::Get;
