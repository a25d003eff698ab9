#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <functional>
#include <string>

namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// The one message dialog of the game: a title and a message over either an OK button or a yes and a no
// button. It runs the confirm or the cancel callback once it has closed, then detaches itself. A single
// persistent instance serves every scene, so only the last message set up is shown.
class CConfirmWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    using Callback = std::function<void()>;

    static constexpr int MODE_OK = 0;
    static constexpr int MODE_YES_NO = 1;
    static constexpr int BUTTON_OK = 100;
    static constexpr int BUTTON_YES = 101;
    static constexpr int BUTTON_NO = 102;
    // Each decoration is shown together with the button whose tag is 200 lower.
    static constexpr int DECORATION_OK = 300;
    static constexpr int TEXT_TITLE = 400;
    static constexpr int TEXT_MESSAGE = 401;
    // No button closed the window (Esc, or not pressed yet).
    static constexpr int NO_BUTTON = -1;

    CConfirmWindow() = default;
    ~CConfirmWindow() override;

    // Also on a developer reload: rebuilds the content from the screen file.
    void Init() override;
    void OnHidden() override;

    // Mode 0 shows OK, mode 1 yes and no, any other mode no button (only Esc closes it then). Empty
    // callbacks stay empty.
    void Setup(int mode, Callback onConfirm, Callback onCancel);
    // Through the strings table.
    void SetTexts(const std::string& titleKey, const std::string& textKey);
    // Shown as they are, for messages composed at run time.
    void SetRawTexts(const std::wstring& title, const std::wstring& text);

    int GetPressedButtonId() const { return m_PressedButtonId; }
    int GetMode() const { return m_Mode; }

protected:
    ZEL::fulcrum::ui::CButtonWidget* FindButton(int tag) const;
    ZEL::fulcrum::ui::CTextWidget* FindText(int tag) const;

    int m_PressedButtonId = NO_BUTTON;
    int m_Mode = MODE_OK;
    Callback m_OnConfirm;
    Callback m_OnCancel;
};

extern CConfirmWindow* g_ConfirmWindow;
// Creates the window on first use.
inline constexpr auto& GetConfirmWindow = CSharedWindow<g_ConfirmWindow>::Get;
// The Create idiom; the window becomes g_ConfirmWindow.
inline constexpr auto& CreateConfirmWindow = CSharedWindow<g_ConfirmWindow>::Create;
