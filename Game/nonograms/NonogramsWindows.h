#pragma once

#include "shell/GameWindows.h"
#include "shell/SharedWindow.h"

namespace ZEL::fulcrum::ui
{
class CImageWidget;
}

// The two shared windows of the nonograms scene: created once, persistent, moved into every new scene.

// What they ask of the scene beyond the shared pause and result windows' needs.
class INonogramsWindowsOwner : public IGameWindowsOwner
{
public:
    // Stars of the finished level, 1 to 3.
    virtual int GetStars() const = 0;
};

// Each new scene makes itself the owner, and lets go in its destructor while it still is.
void SetNonogramsWindowsOwner(INonogramsWindowsOwner* owner);
INonogramsWindowsOwner* GetNonogramsWindowsOwner();

// The stars picture of the result window for 1 to 3 stars.
const char* StarsPictureFor(int stars);

class CNonogramsPauseWindow : public CGamePauseWindow
{
public:
    ~CNonogramsPauseWindow() override;
    void Init() override;

protected:
    IGameWindowsOwner* Owner() const override;
};

class CNonogramsWinWindow : public CGameResultWindow
{
public:
    ~CNonogramsWinWindow() override;
    void Init() override;
    // The title and the stars picture of the level just finished.
    void OnShow() override;

protected:
    IGameWindowsOwner* Owner() const override;

private:
    ZEL::fulcrum::ui::CImageWidget* m_StarsImage = nullptr;
};

extern CNonogramsPauseWindow* g_NonogramsPauseWindow;
extern CNonogramsWinWindow* g_NonogramsWinWindow;

// The Create idiom (each fills its global) and the global, created when still empty.
inline constexpr auto& CreateNonogramsPauseWindow = CSharedWindow<g_NonogramsPauseWindow>::Create;
inline constexpr auto& CreateNonogramsWinWindow = CSharedWindow<g_NonogramsWinWindow>::Create;
inline constexpr auto& GetNonogramsPauseWindow = CSharedWindow<g_NonogramsPauseWindow>::Get;
inline constexpr auto& GetNonogramsWinWindow = CSharedWindow<g_NonogramsWinWindow>::Get;
