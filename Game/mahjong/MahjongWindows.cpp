#include "mahjong/MahjongWindows.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "Log.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "shell/ClickAction.h"
#include "shell/ConfirmWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/Results.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;

CNormalGoalsWindow* g_NormalGoalsWindow = nullptr;
CRelaxedGoalsWindow* g_RelaxedGoalsWindow = nullptr;
CNormalWinWindow* g_NormalWinWindow = nullptr;
CRelaxedWinWindow* g_RelaxedWinWindow = nullptr;
CPauseWindow* g_PauseWindow = nullptr;

namespace
{

constexpr const char* NORMAL_GOALS_SCREEN = "xml/screens/mahjong/normal_goals.xml";
constexpr const char* RELAXED_GOALS_SCREEN = "xml/screens/mahjong/relaxed_goals.xml";
constexpr const char* NORMAL_WIN_SCREEN = "xml/screens/mahjong/normal_win.xml";
constexpr const char* RELAXED_WIN_SCREEN = "xml/screens/mahjong/relaxed_win.xml";
constexpr const char* PAUSE_SCREEN = "xml/screens/mahjong/pause.xml";

constexpr int BUTTON_OK = 100;
constexpr int BUTTON_NEXT = 100;
constexpr int BUTTON_REPLAY = 101;
constexpr int BUTTON_LEVELS = 102;
constexpr int BUTTON_LEAVE_LEVEL = 100;
constexpr int BUTTON_RESUME = 101;
constexpr int BUTTON_RESTART = 102;
constexpr int BUTTON_OPTIONS = 103;
constexpr int BUTTON_LEAVE_MENU = 104;
constexpr int TEXT_FIRST_LINE = 400;
constexpr int TEXT_TITLE = 450;
constexpr int LIT_STAR_FIRST = 1;
constexpr int UNLIT_STAR_FIRST = 11;
constexpr int STAR_COUNT = 3;

void ReportMissing(const char* kind, int tag, const char* screenFile)
{
    const std::string line =
        std::string("Mahjong window: no ") + kind + " with tag " + std::to_string(tag) + " in " + screenFile;
    ZEL::LogError(line);
}

// The scene hosting the windows now.
IMahjongWindowsOwner* g_WindowsOwner = nullptr;

int ScenePack()
{
    return g_WindowsOwner != nullptr ? g_WindowsOwner->GetPack() : 1;
}

int SceneLevel()
{
    return g_WindowsOwner != nullptr ? g_WindowsOwner->GetLevel() : 1;
}

// Acts on the button's clicks only, not on its other events.
void OnClick(CBaseWidget* window, int tag, const char* screenFile, std::function<void()> action)
{
    auto* button = dynamic_cast<CButtonWidget*>(window->GetChildByTag(tag, true));
    if (button == nullptr)
    {
        ReportMissing("button", tag, screenFile);
        return;
    }
    SetClickAction(button, std::move(action));
}

template <class TTemplate>
void KeepTemplate(CBaseWidget* window, int tag, const char* screenFile, TTemplate& kept)
{
    kept.widget = dynamic_cast<CTextWidget*>(window->GetChildByTag(tag, true));
    kept.text.clear();
    if (kept.widget == nullptr)
    {
        ReportMissing("text", tag, screenFile);
        return;
    }
    kept.text = kept.widget->GetText();
}

// The template's "%s" and "%v" replaced in a copy; the template itself stays for the next fill.
template <class TTemplate>
void FillTemplate(const TTemplate& kept, const std::wstring& first, const std::wstring* second = nullptr)
{
    if (kept.widget == nullptr)
    {
        return;
    }
    std::wstring text = ZEL::ReplaceString(kept.text, L"%s", first, true);
    if (second != nullptr)
    {
        text = ZEL::ReplaceString(text, L"%v", *second, true);
    }
    kept.widget->SetText(text);
}

template <class TTemplate> void FillPackAndLevel(const TTemplate& title)
{
    const std::wstring level = ZEL::ToWString(CurrentLevelIndex());
    FillTemplate(title, ZEL::ToWString(ScenePack()), &level);
}

void SetText(CTextWidget* widget, const std::wstring& text)
{
    if (widget != nullptr)
    {
        widget->SetText(text);
    }
}

std::wstring LocalizedWith(const char* key, int number)
{
    if (g_Application == nullptr)
    {
        return std::wstring();
    }
    return ZEL::ReplaceString(g_Application->GetLocalization().GetText(key), L"%s", ZEL::ToWString(number),
                              true);
}

// The level chooser over a game window, on the page of the running level. The editor's scratch level
// (-1) and out-of-range numbers are clamped, so the chooser never gets a negative pack or page.
CSelectLevelWindow* SetUpLevelChooser()
{
    CSelectLevelWindow* chooser = GetSelectLevelWindow();
    const int levelsInPack = GetLevelsInPack();
    chooser->SetPack(std::max(0, ScenePack() - 1));
    chooser->SetCurrentLevel(std::clamp(SceneLevel(), 1, levelsInPack));
    chooser->SetInstantShow(false);
    chooser->SetOpenedFromGame(true);
    return chooser;
}

void ShowConfirm(CBaseWidget* host, const char* titleKey, const char* textKey, std::function<void()> onYes)
{
    CConfirmWindow* dialog = GetConfirmWindow();
    dialog->Setup(CConfirmWindow::MODE_YES_NO, std::move(onYes), nullptr);
    dialog->SetTexts(titleKey, textKey);
    host->AddChild(dialog);
    dialog->Show();
}

} // namespace

int CurrentLevelIndex()
{
    return GetLevelIndex(ScenePack(), SceneLevel());
}

// ---- goals windows

CNormalGoalsWindow::~CNormalGoalsWindow() = default;

void CNormalGoalsWindow::Init()
{
    Build(NORMAL_GOALS_SCREEN, true);
}

void CNormalGoalsWindow::Build(const char* screenFile, bool withGoalLines)
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(screenFile);
    OnClick(this, BUTTON_OK, screenFile, [this] { Hide(); });
    KeepTemplate(this, TEXT_TITLE, screenFile, m_Title);
    for (int i = 0; i < 3; ++i)
    {
        m_Lines[i] = STemplateText();
        if (withGoalLines)
        {
            KeepTemplate(this, TEXT_FIRST_LINE + i, screenFile, m_Lines[i]);
        }
    }
}

void CNormalGoalsWindow::OnShow()
{
    FillTitle();
}

void CNormalGoalsWindow::FillTitle()
{
    FillPackAndLevel(m_Title);
}

void CNormalGoalsWindow::SetGoals(int goldTotal, int minSteps, int maxSteps)
{
    // Line 401 is the two-star goal, line 402 the three-star one.
    FillTemplate(m_Lines[0], ZEL::ToWString(goldTotal));
    FillTemplate(m_Lines[1], ZEL::ToWString(maxSteps));
    FillTemplate(m_Lines[2], ZEL::ToWString(minSteps));
}

CRelaxedGoalsWindow::~CRelaxedGoalsWindow() = default;

void CRelaxedGoalsWindow::Init()
{
    Build(RELAXED_GOALS_SCREEN, false);
}

// ---- result windows

CNormalWinWindow::~CNormalWinWindow() = default;

void CNormalWinWindow::Init()
{
    Build(NORMAL_WIN_SCREEN);
    for (int i = 0; i < 3; ++i)
    {
        KeepTemplate(this, TEXT_FIRST_LINE + i, NORMAL_WIN_SCREEN, m_Lines[i]);
    }
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        m_LitStars[i] = GetChildByTag(LIT_STAR_FIRST + i, true);
        m_UnlitStars[i] = GetChildByTag(UNLIT_STAR_FIRST + i, true);
        if (m_LitStars[i] == nullptr)
        {
            ReportMissing("star", LIT_STAR_FIRST + i, NORMAL_WIN_SCREEN);
        }
        if (m_UnlitStars[i] == nullptr)
        {
            ReportMissing("star", UNLIT_STAR_FIRST + i, NORMAL_WIN_SCREEN);
        }
    }
}

void CNormalWinWindow::Build(const char* screenFile)
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(screenFile);
    // After the file, so that it cannot turn closing with Esc back on.
    SetClosedByEsc(false);
    m_ClosingCode = WINDOW_CODE_NOTHING;
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        m_Lines[i] = STemplateText();
        m_LitStars[i] = nullptr;
        m_UnlitStars[i] = nullptr;
    }
    InitButtons(screenFile);
    KeepTemplate(this, TEXT_TITLE, screenFile, m_Title);
}

void CNormalWinWindow::InitButtons(const char* screenFile)
{
    OnClick(this, BUTTON_NEXT, screenFile,
            [this]
            {
                m_ClosingCode = WINDOW_CODE_NEXT_OR_RESTART;
                Hide();
            });
    OnClick(this, BUTTON_REPLAY, screenFile,
            [this]
            {
                m_ClosingCode = WINDOW_CODE_RESTART;
                Hide();
            });
    OnClick(this, BUTTON_LEVELS, screenFile, [] { OpenLevelChooser(); });
}

void CNormalWinWindow::OnShow()
{
    m_ClosingCode = WINDOW_CODE_NOTHING;
    // Children of the window while it shows, so that they open above it; AddChild takes them out of the
    // lists they were in.
    AddChild(GetSelectLevelWindow());
    AddChild(GetSelectPackWindow());
    FillPackAndLevel(m_Title);
}

void CNormalWinWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    // Reset before acting, so the level is left once, whatever hides or hidden calls follow.
    const int code = m_ClosingCode;
    m_ClosingCode = WINDOW_CODE_NOTHING;
    if (g_WindowsOwner == nullptr)
    {
        return;
    }
    if (code == WINDOW_CODE_NEXT_OR_RESTART)
    {
        g_WindowsOwner->NextLevel();
    }
    else if (code == WINDOW_CODE_RESTART)
    {
        g_WindowsOwner->RestartLevel();
    }
}

void CNormalWinWindow::SetResult(int goldRemoved, int steps, int stars)
{
    const int minSteps = g_WindowsOwner != nullptr ? g_WindowsOwner->GetMinStepTask() : 0;
    const int maxSteps = g_WindowsOwner != nullptr ? g_WindowsOwner->GetMaxStepTask() : 0;
    FillTemplate(m_Lines[0], ZEL::ToWString(goldRemoved));
    SetText(m_Lines[1].widget, stars >= 2 ? LocalizedWith("normal_win_goals_2", steps)
                                          : LocalizedWith("normal_win_goals_2_failed", maxSteps));
    SetText(m_Lines[2].widget, stars >= 3 ? LocalizedWith("normal_win_goals_3", steps)
                                          : LocalizedWith("normal_win_goals_3_failed", minSteps));
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        if (m_LitStars[i] != nullptr)
        {
            m_LitStars[i]->SetVisible(i < stars);
        }
        if (m_UnlitStars[i] != nullptr)
        {
            m_UnlitStars[i]->SetVisible(i >= stars);
        }
    }
    ZEL::PlayKnownSound("level_" + std::to_string(stars));
}

void CNormalWinWindow::OpenLevelChooser()
{
    CSelectLevelWindow* chooser = SetUpLevelChooser();
    chooser->BringToFront();
    chooser->Show();
}

CRelaxedWinWindow::~CRelaxedWinWindow() = default;

void CRelaxedWinWindow::Init()
{
    Build(RELAXED_WIN_SCREEN);
    // Relaxed wins always earn three stars.
    SetShowSound("level_3");
}

// ---- pause window

CPauseWindow::~CPauseWindow() = default;

void CPauseWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(PAUSE_SCREEN);
    m_ClosingCode = WINDOW_CODE_NOTHING;
    OnClick(this, BUTTON_LEAVE_LEVEL, PAUSE_SCREEN, [this] { ConfirmLeaveLevel(); });
    OnClick(this, BUTTON_LEAVE_MENU, PAUSE_SCREEN, [this] { ConfirmLeaveMenu(); });
    OnClick(this, BUTTON_RESTART, PAUSE_SCREEN, [this] { ConfirmRestartLevel(); });
    OnClick(this, BUTTON_RESUME, PAUSE_SCREEN,
            [this]
            {
                m_ClosingCode = WINDOW_CODE_NOTHING;
                Hide();
            });
    OnClick(this, BUTTON_OPTIONS, PAUSE_SCREEN,
            [this]
            {
                COptionsWindow* options = GetOptionsWindow();
                AddChild(options);
                options->BringToFront();
                options->Show();
            });
}

void CPauseWindow::OnShow()
{
    m_ClosingCode = WINDOW_CODE_NOTHING;
    CBaseWidget* layer = g_WindowsOwner != nullptr ? g_WindowsOwner->GetWindowLayer() : nullptr;
    if (layer != nullptr)
    {
        layer->AddChild(GetSelectLevelWindow());
        layer->AddChild(GetSelectPackWindow());
    }
}

void CPauseWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    const int code = m_ClosingCode;
    m_ClosingCode = WINDOW_CODE_NOTHING;
    if (g_WindowsOwner == nullptr)
    {
        return;
    }
    if (code == WINDOW_CODE_NEXT_OR_RESTART)
    {
        g_WindowsOwner->RestartLevel();
    }
    else if (code == WINDOW_CODE_TITLE)
    {
        g_WindowsOwner->BackToTitle();
    }
    else
    {
        // Resume, Esc or the level chooser: the options may have changed the tile set meanwhile.
        g_WindowsOwner->ApplyTileSetChange();
    }
}

void CPauseWindow::ConfirmLeaveLevel()
{
    ShowConfirm(this, "dialog_leave_level_title", "dialog_leave_level_text",
                [this] { LeaveToLevelChooser(); });
}

void CPauseWindow::ConfirmLeaveMenu()
{
    ShowConfirm(this, "dialog_leave_menu_title", "dialog_leave_menu_text",
                [this]
                {
                    m_ClosingCode = WINDOW_CODE_TITLE;
                    Hide();
                });
}

void CPauseWindow::ConfirmRestartLevel()
{
    ShowConfirm(this, "dialog_restart_level_title", "dialog_restart_level_text",
                [this]
                {
                    m_ClosingCode = WINDOW_CODE_NEXT_OR_RESTART;
                    Hide();
                });
}

void CPauseWindow::LeaveToLevelChooser()
{
    CSelectLevelWindow* chooser = SetUpLevelChooser();
    chooser->BringToFront();
    chooser->Show();
    m_ClosingCode = WINDOW_CODE_NOTHING;
    Hide();
}

void SetMahjongWindowsOwner(IMahjongWindowsOwner* owner)
{
    g_WindowsOwner = owner;
}

IMahjongWindowsOwner* GetMahjongWindowsOwner()
{
    return g_WindowsOwner;
}
