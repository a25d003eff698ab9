#pragma once

#include "shell/GameWindows.h"
#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <string>

namespace ZEL::fulcrum::ui
{
class CTextWidget;
}

// The five shared windows of the mahjong scene. Each is created once on first use, persistent, and
// re-attached to every new scene.

// What the windows ask of the scene that hosts them.
class IMahjongWindowsOwner : public IGameWindowsOwner
{
public:
    virtual int GetMinStepTask() const = 0;
    virtual int GetMaxStepTask() const = 0;
    // The pause window closed: the options may have changed the tile set.
    virtual void ApplyTileSetChange() = 0;
};

// The windows are shared and outlive scenes: each new scene makes itself their owner, and lets go in its
// destructor while it still is. Null between scenes: the windows then act on nobody.
void SetMahjongWindowsOwner(IMahjongWindowsOwner* owner);
IMahjongWindowsOwner* GetMahjongWindowsOwner();

// "%s" pack and "%v" global level index, both windows of each kind fill their title 450 this way.
int CurrentLevelIndex();

class CNormalGoalsWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    ~CNormalGoalsWindow() override;
    void Init() override;
    void OnShow() override;
    void SetGoals(int goldTotal, int minSteps, int maxSteps);

protected:
    // The common part of both goals windows' Init.
    void Build(const char* screenFile, bool withGoalLines);
    void FillTitle();
    STemplateText m_Title;
    STemplateText m_Lines[3];
};

class CRelaxedGoalsWindow : public CNormalGoalsWindow
{
public:
    ~CRelaxedGoalsWindow() override;
    void Init() override;
};

class CNormalWinWindow : public CGameResultWindow
{
public:
    ~CNormalWinWindow() override;
    void Init() override;
    void SetResult(int goldRemoved, int steps, int stars);

protected:
    // The common part of both result windows' Init: the screen, the buttons, the title, no lines or stars.
    void BuildResult(const char* screenFile);
    IGameWindowsOwner* Owner() const override;
    STemplateText m_Lines[3];
    // Kept from Init: the choosers, children of the window while it shows, reuse the small tags.
    ZEL::fulcrum::ui::CBaseWidget* m_LitStars[3] = {nullptr, nullptr, nullptr};
    ZEL::fulcrum::ui::CBaseWidget* m_UnlitStars[3] = {nullptr, nullptr, nullptr};
};

class CRelaxedWinWindow : public CNormalWinWindow
{
public:
    ~CRelaxedWinWindow() override;
    void Init() override;
};

class CPauseWindow : public CGamePauseWindow
{
public:
    ~CPauseWindow() override;
    void Init() override;

protected:
    IGameWindowsOwner* Owner() const override;
    // The options may have changed the tile set meanwhile.
    void OnResumed() override;
};

extern CNormalGoalsWindow* g_NormalGoalsWindow;
extern CRelaxedGoalsWindow* g_RelaxedGoalsWindow;
extern CNormalWinWindow* g_NormalWinWindow;
extern CRelaxedWinWindow* g_RelaxedWinWindow;
extern CPauseWindow* g_PauseWindow;

// The Create idiom (each fills its global) and the global, created when still empty.
inline constexpr auto& CreateNormalGoalsWindow = CSharedWindow<g_NormalGoalsWindow>::Create;
inline constexpr auto& CreateRelaxedGoalsWindow = CSharedWindow<g_RelaxedGoalsWindow>::Create;
inline constexpr auto& CreateNormalWinWindow = CSharedWindow<g_NormalWinWindow>::Create;
inline constexpr auto& CreateRelaxedWinWindow = CSharedWindow<g_RelaxedWinWindow>::Create;
inline constexpr auto& CreatePauseWindow = CSharedWindow<g_PauseWindow>::Create;
inline constexpr auto& GetNormalGoalsWindow = CSharedWindow<g_NormalGoalsWindow>::Get;
inline constexpr auto& GetRelaxedGoalsWindow = CSharedWindow<g_RelaxedGoalsWindow>::Get;
inline constexpr auto& GetNormalWinWindow = CSharedWindow<g_NormalWinWindow>::Get;
inline constexpr auto& GetRelaxedWinWindow = CSharedWindow<g_RelaxedWinWindow>::Get;
inline constexpr auto& GetPauseWindow = CSharedWindow<g_PauseWindow>::Get;
