#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <functional>
#include <string>

namespace ZEL::fulcrum::ui
{
class CInputTextWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// Asks for a profile name, for a new profile or to rename the current one. Empty names and names another
// profile has (in any letter case) are refused with the message dialog, and the window stays open. A
// shared window, persistent and never deleted; it stays a child of its host after closing.
class CAddPlayerWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    using Callback = std::function<void()>;

    static constexpr int TEXT_TITLE = 400;
    static constexpr int INPUT_NAME = 401;
    static constexpr int BUTTON_OK = 100;
    static constexpr int BUTTON_CANCEL = 101;

    ~CAddPlayerWindow() override;
    void Init() override;
    // The name field takes the keyboard focus.
    void OnShow() override;
    void OnShown() override;

    virtual void Show() { CWindowWidget::Show(); }
    virtual void Hide() { CWindowWidget::Hide(); }

    // Shows the window with an empty name for a new profile.
    void OpenAdd();
    // Shows the window with the current profile's name.
    void OpenRename();
    // Runs after a name was taken, before the window closes; kept until replaced.
    void SetDoneCallback(Callback callback) { m_DoneCallback = std::move(callback); }

    bool IsRenameMode() const { return m_RenameMode; }
    ZEL::fulcrum::ui::CInputTextWidget* GetNameField() const { return m_NameField; }

private:
    void OnButton(int tag);
    void TakeName();
    void Refuse(const std::string& titleKey, const std::string& textKey);
    void SetTitle(const std::string& key);
    void FocusName();

    bool m_RenameMode = false;
    Callback m_DoneCallback;
    ZEL::fulcrum::ui::CInputTextWidget* m_NameField = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_Title = nullptr;
};

extern CAddPlayerWindow* g_AddPlayerWindow;
// The Create idiom; the window becomes g_AddPlayerWindow.
inline constexpr auto& CreateAddPlayerWindow = CSharedWindow<g_AddPlayerWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetAddPlayerWindow = CSharedWindow<g_AddPlayerWindow>::Get;
