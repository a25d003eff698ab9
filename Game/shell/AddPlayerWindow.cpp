/*
 * Asks for a profile name in a persistent window that either adds a profile or renames the current
 * one, chosen by m_RenameMode. Init loads the screen and wires OK and Cancel; OpenAdd and
 * OpenRename set the mode, title and field text and show the window. OK leads to TakeName, which
 * checks the name with the players manager, applies it, runs the done callback and hides the
 * window; a refused name opens the shared confirm window over this one and leaves it open.
 */
#include "shell/AddPlayerWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "BasePlayer.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "shell/ClickAction.h"
#include "shell/ConfirmWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/TextWidget.h"

#include <string>
#include <utility>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CInputTextWidget;
using ZEL::fulcrum::ui::CTextWidget;

CAddPlayerWindow* g_AddPlayerWindow = nullptr;

namespace
{
constexpr const char* SCREEN_FILE = "xml/screens/title/window_add_player.xml";
}

CAddPlayerWindow::~CAddPlayerWindow() = default;

void CAddPlayerWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    // A rebuilt window starts in add mode with no done callback.
    m_RenameMode = false;
    m_DoneCallback = nullptr;
    m_Title = dynamic_cast<CTextWidget*>(GetChildByTag(TEXT_TITLE, true));
    if (m_Title == nullptr)
    {
        ZEL::LogError("Warning! Window add player title text cant find");
    }
    // Checked: the screen file may give the tag to a widget of another type.
    m_NameField = dynamic_cast<CInputTextWidget*>(GetChildByTag(INPUT_NAME, true));
    if (m_NameField == nullptr)
    {
        ZEL::LogError("Warning! Window add player input text cant find");
    }
    // Each button tag comes with its own log message; a missing button is logged and left unwired.
    for (const auto& [tag, missing] : {std::pair{BUTTON_OK, "Warning! Window add Player ok btn cant find"},
                                       {BUTTON_CANCEL, "Warning! Window add Player cancel btn cant find"}})
    {
        auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true));
        if (button == nullptr)
        {
            ZEL::LogError(missing);
            continue;
        }
        // The tag is copied by an init-capture because the structured binding is not captured as
        // it stands.
        SetClickAction(button, [this, tag = tag] { OnButton(tag); });
    }
}

void CAddPlayerWindow::OnShow()
{
    if (m_NameField != nullptr)
    {
        // The label may still show the measuring space of an earlier empty entry.
        m_NameField->SetText(m_NameField->GetText());
    }
    FocusName();
}

void CAddPlayerWindow::OnShown()
{
    FocusName();
}

void CAddPlayerWindow::FocusName()
{
    if (m_NameField != nullptr)
    {
        m_NameField->Focus();
    }
}

void CAddPlayerWindow::OpenAdd()
{
    m_RenameMode = false;
    if (m_NameField != nullptr)
    {
        // A new profile starts from an empty field.
        m_NameField->SetText(L"");
    }
    SetTitle("add_player_title");
    Show();
}

void CAddPlayerWindow::OpenRename()
{
    // Shown first, then filled, so the name and focus are set on the shown field.
    Show();
    if (m_NameField != nullptr)
    {
        m_NameField->SetText(g_Application->GetPlayersManager().GetCurrentPlayer()->m_Name);
        // The caret goes after the name.
        FocusName();
    }
    m_RenameMode = true;
    SetTitle("edit_player_title");
}

void CAddPlayerWindow::SetTitle(const std::string& key)
{
    if (m_Title == nullptr)
    {
        ZEL::LogError("Warning! Window AddPlayer title label cant find");
        return;
    }
    m_Title->SetText(g_Application->GetLocalization().GetText(key));
}

void CAddPlayerWindow::OnButton(int tag)
{
    if (tag == BUTTON_OK)
    {
        TakeName();
    }
    else if (tag == BUTTON_CANCEL)
    {
        Hide();
    }
}

void CAddPlayerWindow::TakeName()
{
    if (m_NameField == nullptr)
    {
        return;
    }
    // The stored text: the label shows a lone space while the field is empty.
    const std::wstring name = m_NameField->GetText();
    ZEL::CPlayersManager& players = g_Application->GetPlayersManager();
    if (name.empty())
    {
        Refuse("dialog_empty_name_title", "dialog_empty_name_text");
        return;
    }
    // The rename mode goes to NameExists, so in rename mode the current profile's own name is
    // treated apart from the others.
    if (players.NameExists(m_RenameMode, name))
    {
        Refuse("dialog_duplicate_name_title", "dialog_duplicate_name_text");
        return;
    }
    // Rename changes the current player in place; add creates a profile, and a refused creation
    // returns with the window still open.
    if (m_RenameMode)
    {
        players.GetCurrentPlayer()->SetName(name);
    }
    else if (!players.CreatePlayer(name))
    {
        // Seven profiles: the players window keeps its add button disabled, so only a caller that skipped
        // it gets here; the manager has logged it.
        return;
    }
    // A copy: the callback may replace itself.
    const Callback done = m_DoneCallback;
    if (done)
    {
        done();
    }
    // Hidden only after the callback has run, and only on success; every refusal returns earlier.
    Hide();
}

void CAddPlayerWindow::Refuse(const std::string& titleKey, const std::string& textKey)
{
    CConfirmWindow* dialog = GetConfirmWindow();
    // Made a child of this window so the message shows over it; OK only, with no callbacks.
    AddChild(dialog);
    dialog->Setup(CConfirmWindow::MODE_OK, nullptr, nullptr);
    dialog->SetTexts(titleKey, textKey);
    dialog->Show();
}
