/*
 * Builds and drives the persistent pause and result windows shared by the game scenes, along with
 * helpers for templated texts, button wiring, the confirm dialog and the level chooser. Build
 * loads a screen file and wires its buttons by tag. A button that leaves the level only records
 * m_ClosingCode and hides the window. OnHidden then reads and resets that code and calls the
 * owner's RestartLevel, BackToTitle or NextLevel, or, when the pause closes with no code,
 * OnResumed. OnShow resets the code and moves the shared level and pack choosers under the window
 * layer or the window itself.
 */
#include "shell/GameWindows.h"

#include "AppLog.h"
#include "Application.h"
#include "Localization.h"
#include "StringUtils.h"
#include "shell/ClickAction.h"
#include "shell/ConfirmWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/Results.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <utility>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;

namespace
{

// The pause and result tags overlap because each set is looked up in its own screen file.
constexpr int BUTTON_NEXT = 100;
constexpr int BUTTON_REPLAY = 101;
constexpr int BUTTON_LEVELS = 102;
constexpr int BUTTON_LEAVE_LEVEL = 100;
constexpr int BUTTON_RESUME = 101;
constexpr int BUTTON_RESTART = 102;
constexpr int BUTTON_OPTIONS = 103;
constexpr int BUTTON_LEAVE_MENU = 104;
constexpr int TEXT_TITLE = 450;

// Only logs; the caller then returns, leaving a missing text or button inert.
void ReportMissing(const char* kind, int tag, const char* screenFile)
{
    ZEL::LogError(std::string("Game window: no ") + kind + " with tag " + std::to_string(tag) + " in " +
                  screenFile);
}

} // namespace

void STemplateText::Keep(CBaseWidget* window, int tag, const char* screenFile, const char* unnumberedKey)
{
    widget = dynamic_cast<CTextWidget*>(window->GetChildByTag(tag, true));
    // Cleared first, so a rebuild from a screen without the text keeps no stale template or
    // unnumbered text.
    text.clear();
    unnumbered.clear();
    if (widget == nullptr)
    {
        ReportMissing("text", tag, screenFile);
        return;
    }
    // The loaded text is the template: %s takes the first value and %v the second.
    text = widget->GetText();
    if (unnumberedKey != nullptr)
    {
        unnumbered = ZEL::g_Application->GetLocalization().GetText(unnumberedKey);
    }
}

void STemplateText::Fill(const std::wstring& first, const std::wstring* second) const
{
    if (widget == nullptr)
    {
        return;
    }
    // Example: template "Level %s-%v" with first "2" and second "14" gives "Level 2-14".
    std::wstring filled = ZEL::ReplaceString(text, L"%s", first, true);
    if (second != nullptr)
    {
        filled = ZEL::ReplaceString(filled, L"%v", *second, true);
    }
    widget->SetText(filled);
}

void STemplateText::FillPackAndLevel(int pack, int level) const
{
    // Keep leaves unnumbered empty whenever the widget is missing, so this SetText never runs on a
    // null widget; without a localized unnumbered text, numbers are filled in even for the scratch
    // level.
    if (!IsPackLevel(pack, level) && !unnumbered.empty())
    {
        // The editor's scratch level: no pack, and no number of -1 or below.
        widget->SetText(unnumbered);
        return;
    }
    // The second value is the level's overall index from GetLevelIndex, not its place in the pack.
    const std::wstring index = ZEL::ToWString(GetLevelIndex(pack, level));
    Fill(ZEL::ToWString(pack), &index);
}

void SetWindowClick(CBaseWidget* window, int tag, const char* screenFile, std::function<void()> action)
{
    auto* button = dynamic_cast<CButtonWidget*>(window->GetChildByTag(tag, true));
    if (button == nullptr)
    {
        ReportMissing("button", tag, screenFile);
        return;
    }
    SetClickAction(button, std::move(action));
}

void ShowConfirmOn(CBaseWidget* host, const char* titleKey, const char* textKey, std::function<void()> onYes)
{
    CConfirmWindow* dialog = GetConfirmWindow();
    // The dialog is shared; a no answer gets no handler, and the host takes the dialog as a child.
    dialog->Setup(CConfirmWindow::MODE_YES_NO, std::move(onYes), nullptr);
    dialog->SetTexts(titleKey, textKey);
    host->AddChild(dialog);
    dialog->Show();
}

void OpenLevelChooserAt(int pack, int level, bool levelLeft)
{
    CSelectLevelWindow* chooser = GetSelectLevelWindow();
    // Examples: pack 1 and pack 0 both give 0; with 12 levels per pack, level -1 becomes 1 and
    // level 40 becomes 12.
    chooser->SetPack(std::max(0, pack - 1));
    chooser->SetCurrentLevel(std::clamp(level, 1, GetLevelsInPack()));
    chooser->SetInstantShow(false);
    chooser->SetOpenedFromGame(true);
    chooser->SetLevelLeft(levelLeft);
    chooser->BringToFront();
    chooser->Show();
}

// ---- pause window

CGamePauseWindow::~CGamePauseWindow() = default;

void CGamePauseWindow::Build(const char* screenFile)
{
    // Rebuilding removes the previous content first, so the controls are not duplicated.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(screenFile);
    m_ClosingCode = WINDOW_CODE_NOTHING;
    SetWindowClick(this, BUTTON_LEAVE_LEVEL, screenFile, [this] { ConfirmLeaveLevel(); });
    SetWindowClick(this, BUTTON_LEAVE_MENU, screenFile, [this] { ConfirmLeaveMenu(); });
    SetWindowClick(this, BUTTON_RESTART, screenFile, [this] { ConfirmRestartLevel(); });
    SetWindowClick(this, BUTTON_RESUME, screenFile,
                   [this]
                   {
                       // Resuming clears the code, so OnHidden goes to OnResumed.
                       m_ClosingCode = WINDOW_CODE_NOTHING;
                       Hide();
                   });
    SetWindowClick(this, BUTTON_OPTIONS, screenFile,
                   [this]
                   {
                       COptionsWindow* options = GetOptionsWindow();
                       // A child of the pause window, so the options open above it.
                       AddChild(options);
                       options->BringToFront();
                       options->Show();
                   });
}

void CGamePauseWindow::OnShow()
{
    m_ClosingCode = WINDOW_CODE_NOTHING;
    IGameWindowsOwner* owner = Owner();
    CBaseWidget* layer = owner != nullptr ? owner->GetWindowLayer() : nullptr;
    // Without an owner or a window layer, the choosers stay wherever they last were.
    if (layer != nullptr)
    {
        layer->AddChild(GetSelectLevelWindow());
        layer->AddChild(GetSelectPackWindow());
    }
}

void CGamePauseWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    // Reset before acting, so the level is left once, whatever hides or hidden calls follow.
    const int code = m_ClosingCode;
    m_ClosingCode = WINDOW_CODE_NOTHING;
    IGameWindowsOwner* owner = Owner();
    if (owner == nullptr)
    {
        return;
    }
    if (code == WINDOW_CODE_NEXT_OR_RESTART)
    {
        owner->RestartLevel();
    }
    else if (code == WINDOW_CODE_TITLE)
    {
        owner->BackToTitle();
    }
    else
    {
        // Any close without a code, such as Resume, ends up here.
        OnResumed();
    }
}

void CGamePauseWindow::ConfirmLeaveLevel()
{
    // The pause window hosts the dialog, so it shows above the pause.
    ShowConfirmOn(this, "dialog_leave_level_title", "dialog_leave_level_text", [this] { LeaveToLevelChooser(); });
}

void CGamePauseWindow::ConfirmLeaveMenu()
{
    ShowConfirmOn(this, "dialog_leave_menu_title", "dialog_leave_menu_text",
                  [this]
                  {
                      m_ClosingCode = WINDOW_CODE_TITLE;
                      Hide();
                  });
}

void CGamePauseWindow::ConfirmRestartLevel()
{
    ShowConfirmOn(this, "dialog_restart_level_title", "dialog_restart_level_text",
                  [this]
                  {
                      m_ClosingCode = WINDOW_CODE_NEXT_OR_RESTART;
                      Hide();
                  });
}

void CGamePauseWindow::LeaveToLevelChooser()
{
    const IGameWindowsOwner* owner = Owner();
    // The chooser is told the level was left, and the window hides with no code, so OnHidden
    // resumes rather than leaving; without an owner, pack 1 level 1 is used.
    OpenLevelChooserAt(owner != nullptr ? owner->GetPack() : 1, owner != nullptr ? owner->GetLevel() : 1,
                       true);
    m_ClosingCode = WINDOW_CODE_NOTHING;
    Hide();
}

// ---- result window

CGameResultWindow::~CGameResultWindow() = default;

void CGameResultWindow::Build(const char* screenFile)
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(screenFile);
    // After the file, so that it cannot turn closing with Esc back on.
    SetClosedByEsc(false);
    m_ClosingCode = WINDOW_CODE_NOTHING;
    SetWindowClick(this, BUTTON_NEXT, screenFile,
                   [this]
                   {
                       // The same code means next level here but restart in the pause window; each
                       // OnHidden reads it its own way.
                       m_ClosingCode = WINDOW_CODE_NEXT_OR_RESTART;
                       Hide();
                   });
    SetWindowClick(this, BUTTON_REPLAY, screenFile,
                   [this]
                   {
                       // Replay uses its own code, and OnHidden maps it to RestartLevel.
                       m_ClosingCode = WINDOW_CODE_RESTART;
                       Hide();
                   });
    SetWindowClick(this, BUTTON_LEVELS, screenFile, [this] { OpenLevelChooser(); });
    // Taken after the file is loaded, so the template is the screen's own text.
    m_Title.Keep(this, TEXT_TITLE, screenFile, "win_title_unnumbered");
}

void CGameResultWindow::OnShow()
{
    m_ClosingCode = WINDOW_CODE_NOTHING;
    // Children of the window while it shows, so that they open above it; AddChild takes them out of the
    // lists they were in.
    AddChild(GetSelectLevelWindow());
    AddChild(GetSelectPackWindow());
    const IGameWindowsOwner* owner = Owner();
    // Filled on every show, since the owner's pack and level change between shows.
    m_Title.FillPackAndLevel(owner != nullptr ? owner->GetPack() : 1, owner != nullptr ? owner->GetLevel() : 1);
}

void CGameResultWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    const int code = m_ClosingCode;
    m_ClosingCode = WINDOW_CODE_NOTHING;
    IGameWindowsOwner* owner = Owner();
    if (owner == nullptr)
    {
        return;
    }
    // A hide with no code does nothing here, since Esc cannot close this window.
    if (code == WINDOW_CODE_NEXT_OR_RESTART)
    {
        owner->NextLevel();
    }
    else if (code == WINDOW_CODE_RESTART)
    {
        owner->RestartLevel();
    }
}

void CGameResultWindow::OpenLevelChooser() const
{
    const IGameWindowsOwner* owner = Owner();
    // The won level stays behind the result window.
    OpenLevelChooserAt(owner != nullptr ? owner->GetPack() : 1, owner != nullptr ? owner->GetLevel() : 1,
                       false);
}
