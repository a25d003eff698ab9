/*
 * Builds the dialog from its screen file and routes a button press to one of two callbacks. Init
 * wires each OK, yes and no button to record its own tag and hide the window; Setup picks the
 * buttons and decorations a mode shows and stores the callbacks; SetTexts and SetRawTexts fill the
 * title and the message. When hiding ends, OnHidden maps the recorded tag to the confirm or the
 * cancel callback, resets the state, detaches the window and only then calls the chosen callback.
 */
#include "shell/ConfirmWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "Localization.h"
#include "Log.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"

#include <string>
#include <utility>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;

CConfirmWindow* g_ConfirmWindow = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/common/dialog.xml";
// The three button tags that Init wires and Setup hides or shows.
constexpr int BUTTON_TAGS[] = {CConfirmWindow::BUTTON_OK, CConfirmWindow::BUTTON_YES,
                               CConfirmWindow::BUTTON_NO};
// 300 - 100 = 200, so OK's decoration has tag 300, yes's 301 and no's 302.
constexpr int DECORATION_OFFSET = CConfirmWindow::DECORATION_OK - CConfirmWindow::BUTTON_OK;

void ReportMissing(int tag, const char* kind)
{
    const std::string line =
        std::string("Confirm window: no ") + kind + " with tag " + std::to_string(tag) + " in " + SCREEN_FILE;
    ZEL::LogError(line);
}

// Decorations are optional in the screen file, so a missing one is skipped without a log line.
void ShowWidget(CBaseWidget* widget, bool shown)
{
    if (widget != nullptr)
    {
        widget->SetVisible(shown);
    }
}

} // namespace

CConfirmWindow::~CConfirmWindow() = default;

void CConfirmWindow::Init()
{
    // Clears the previous content first so a reload does not stack a second copy of the screen
    // under the window.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    m_PressedButtonId = NO_BUTTON;
    m_OnConfirm = nullptr;
    for (const int tag : BUTTON_TAGS)
    {
        CButtonWidget* button = FindButton(tag);
        if (button == nullptr)
        {
            // A missing button is logged and skipped; the other buttons are still wired.
            ReportMissing(tag, "button");
            continue;
        }
        button->SetCallback(
            [this](CButtonWidget* sender, ZEL::fulcrum::ui::CButtonWidget_EventType type)
            {
                // Only a click counts; the tag kept here is what OnHidden reads to choose a
                // callback.
                if (type != ZEL::fulcrum::ui::BUTTON_CLICK || sender == nullptr)
                {
                    return;
                }
                m_PressedButtonId = sender->GetTag();
                Hide();
            });
    }
    // The texts are only checked here; SetRawTexts skips whichever one is missing.
    for (const int tag : {TEXT_TITLE, TEXT_MESSAGE})
    {
        if (FindText(tag) == nullptr)
        {
            ReportMissing(tag, "text");
        }
    }
}

void CConfirmWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    Callback chosen;
    // OK and yes confirm; no and a close with no button pressed (NO_BUTTON) cancel; any other
    // value leaves chosen empty.
    if (m_PressedButtonId == BUTTON_OK || m_PressedButtonId == BUTTON_YES)
    {
        chosen = m_OnConfirm;
    }
    else if (m_PressedButtonId == BUTTON_NO || m_PressedButtonId == NO_BUTTON)
    {
        chosen = m_OnCancel;
    }
    // Reset and detached before the callback runs, so a callback that opens the dialog again keeps its
    // new message and callbacks.
    m_PressedButtonId = NO_BUTTON;
    m_OnConfirm = nullptr;
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    if (chosen)
    {
        chosen();
    }
}

void CConfirmWindow::Setup(int mode, Callback onConfirm, Callback onCancel)
{
    m_PressedButtonId = NO_BUTTON;
    m_Mode = mode;
    // Every button is hidden and disabled and every decoration hidden first, so nothing shown for
    // an earlier mode lingers; e.g. MODE_YES_NO then shows tags 101, 102, 301 and 302.
    for (const int tag : BUTTON_TAGS)
    {
        CButtonWidget* button = FindButton(tag);
        if (button != nullptr)
        {
            button->SetDisabled(true);
            button->SetVisible(false);
        }
        ShowWidget(GetChildByTag(tag + DECORATION_OFFSET, true), false);
    }
    auto enable = [this](int tag)
    {
        if (CButtonWidget* button = FindButton(tag))
        {
            button->SetVisible(true);
            button->SetDisabled(false);
        }
        ShowWidget(GetChildByTag(tag + DECORATION_OFFSET, true), true);
    };
    if (mode == MODE_OK)
    {
        enable(BUTTON_OK);
    }
    else if (mode == MODE_YES_NO)
    {
        enable(BUTTON_YES);
        enable(BUTTON_NO);
    }
    m_OnConfirm = std::move(onConfirm);
    m_OnCancel = std::move(onCancel);
}

void CConfirmWindow::SetTexts(const std::string& titleKey, const std::string& textKey)
{
    // Without an application there is no strings table, and the texts stay as they were.
    if (g_Application == nullptr)
    {
        return;
    }
    const ZEL::CLocalization& strings = g_Application->GetLocalization();
    SetRawTexts(strings.GetText(titleKey), strings.GetText(textKey));
}

void CConfirmWindow::SetRawTexts(const std::wstring& title, const std::wstring& text)
{
    if (CTextWidget* widget = FindText(TEXT_TITLE))
    {
        widget->SetText(title);
    }
    if (CTextWidget* widget = FindText(TEXT_MESSAGE))
    {
        widget->SetText(text);
    }
}

CButtonWidget* CConfirmWindow::FindButton(int tag) const
{
    // A screen file may give the tag to a widget of another type.
    return dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true));
}

CTextWidget* CConfirmWindow::FindText(int tag) const
{
    return dynamic_cast<CTextWidget*>(GetChildByTag(tag, true));
}
