/*
 * Builds the mahjong scene's shared goals, result and pause windows from their screen files, and
 * routes their questions to whichever scene is registered as owner. Each Init loads a screen and
 * keeps pointers to its tagged text lines and star widgets. SetGoals and SetResult then fill those
 * lines with numbers and localized text, and hide any goal line that no play could meet. Pack,
 * level and step goals come from the owner; with none registered, pack and level read 1 and the
 * goals 0.
 */
#include "mahjong/MahjongWindows.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "Log.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "shell/Results.h"
#include "ui/BaseWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <cstdint>
#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CTextWidget;

// Each is the global that its CSharedWindow helpers in the header are bound to; null until
// created.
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
constexpr int TEXT_FIRST_LINE = 400;
constexpr int TEXT_TITLE = 450;
constexpr int LIT_STAR_FIRST = 1;
constexpr int UNLIT_STAR_FIRST = 11;
constexpr int STAR_COUNT = 3;

// Logs one error naming the widget kind, its tag and the screen file, e.g. "no star with tag 12
// in" followed by the win screen's path.
void ReportMissing(const char* kind, int tag, const char* screenFile)
{
    const std::string line =
        std::string("Mahjong window: no ") + kind + " with tag " + std::to_string(tag) + " in " + screenFile;
    ZEL::LogError(line);
}

// The scene hosting the windows now.
IMahjongWindowsOwner* g_WindowsOwner = nullptr;

// With no owner registered, these give pack 1 and level 1.
int ScenePack()
{
    return g_WindowsOwner != nullptr ? g_WindowsOwner->GetPack() : 1;
}

int SceneLevel()
{
    return g_WindowsOwner != nullptr ? g_WindowsOwner->GetLevel() : 1;
}

void SetText(CTextWidget* widget, const std::wstring& text)
{
    if (widget != nullptr)
    {
        widget->SetText(text);
    }
}

// A won level takes one move at least: a goal below that (the editor's empty Min or Max is saved as 0 or
// -1) is one no play can meet, and its line stays hidden.
bool IsMoveGoal(int steps)
{
    return steps >= 1;
}

void ShowLine(const STemplateText& line, bool shown)
{
    if (line.widget != nullptr)
    {
        line.widget->SetVisible(shown);
    }
}

// Looks up key in the localization and puts the number where "%s" stands; with no application the
// result is empty.
std::wstring LocalizedWith(const char* key, int number)
{
    if (g_Application == nullptr)
    {
        return std::wstring();
    }
    return ZEL::ReplaceString(g_Application->GetLocalization().GetText(key), L"%s", ZEL::ToWString(number),
                              true);
}

} // namespace

// Uses the owner's pack and level, or pack 1 level 1 when there is no owner.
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

// Clearing the children before the base Init and the load means a repeated Init starts from an
// empty window. The lines are reset each time; without goal lines they hold no widget.
void CNormalGoalsWindow::Build(const char* screenFile, bool withGoalLines)
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(screenFile);
    SetWindowClick(this, BUTTON_OK, screenFile, [this] { Hide(); });
    m_Title.Keep(this, TEXT_TITLE, screenFile, "goals_title_unnumbered");
    for (int i = 0; i < 3; ++i)
    {
        m_Lines[i] = STemplateText();
        if (withGoalLines)
        {
            m_Lines[i].Keep(this, TEXT_FIRST_LINE + i, screenFile);
        }
    }
}

// The title is refilled on every show, because the persistent window outlives the scene whose pack
// and level it names.
void CNormalGoalsWindow::OnShow()
{
    FillTitle();
}

void CNormalGoalsWindow::FillTitle()
{
    m_Title.FillPackAndLevel(ScenePack(), SceneLevel());
}

void CNormalGoalsWindow::SetGoals(int goldTotal, int minSteps, int maxSteps)
{
    // Line 401 is the two-star goal, line 402 the three-star one.
    m_Lines[0].Fill(ZEL::ToWString(goldTotal));
    m_Lines[1].Fill(ZEL::ToWString(maxSteps));
    m_Lines[2].Fill(ZEL::ToWString(minSteps));
    ShowLine(m_Lines[1], IsMoveGoal(maxSteps));
    ShowLine(m_Lines[2], IsMoveGoal(minSteps));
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
    BuildResult(NORMAL_WIN_SCREEN);
    for (int i = 0; i < 3; ++i)
    {
        m_Lines[i].Keep(this, TEXT_FIRST_LINE + i, NORMAL_WIN_SCREEN);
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

void CNormalWinWindow::BuildResult(const char* screenFile)
{
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        m_Lines[i] = STemplateText();
        m_LitStars[i] = nullptr;
        m_UnlitStars[i] = nullptr;
    }
    Build(screenFile);
}

IGameWindowsOwner* CNormalWinWindow::Owner() const
{
    return g_WindowsOwner;
}

void CNormalWinWindow::SetResult(int goldRemoved, int steps, int stars)
{
    const int minSteps = g_WindowsOwner != nullptr ? g_WindowsOwner->GetMinStepTask() : 0;
    const int maxSteps = g_WindowsOwner != nullptr ? g_WindowsOwner->GetMaxStepTask() : 0;
    m_Lines[0].Fill(ZEL::ToWString(goldRemoved));
    SetText(m_Lines[1].widget, stars >= 2 ? LocalizedWith("normal_win_goals_2", steps)
                                          : LocalizedWith("normal_win_goals_2_failed", maxSteps));
    SetText(m_Lines[2].widget, stars >= 3 ? LocalizedWith("normal_win_goals_3", steps)
                                          : LocalizedWith("normal_win_goals_3_failed", minSteps));
    // A goal met is a count of this play's moves; a goal missed is shown only when a play could meet it.
    ShowLine(m_Lines[1], stars >= 2 || IsMoveGoal(maxSteps));
    ShowLine(m_Lines[2], stars >= 3 || IsMoveGoal(minSteps));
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

CRelaxedWinWindow::~CRelaxedWinWindow() = default;

// Only the screen, buttons and title are built here; the lines and star pointers stay empty.
void CRelaxedWinWindow::Init()
{
    BuildResult(RELAXED_WIN_SCREEN);
    // Relaxed wins always earn three stars.
    SetShowSound("level_3");
}

// ---- pause window

CPauseWindow::~CPauseWindow() = default;

void CPauseWindow::Init()
{
    Build(PAUSE_SCREEN);
}

IGameWindowsOwner* CPauseWindow::Owner() const
{
    return g_WindowsOwner;
}

// With no owner registered, resuming changes nothing.
void CPauseWindow::OnResumed()
{
    if (g_WindowsOwner != nullptr)
    {
        g_WindowsOwner->ApplyTileSetChange();
    }
}

// A plain store with no checks: any later call replaces the owner, so a scene leaving must clear
// it only while it is still the owner.
void SetMahjongWindowsOwner(IMahjongWindowsOwner* owner)
{
    g_WindowsOwner = owner;
}

IMahjongWindowsOwner* GetMahjongWindowsOwner()
{
    return g_WindowsOwner;
}
