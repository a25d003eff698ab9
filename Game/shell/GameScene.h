#pragma once

#include "ui/BaseWidget.h"

#include <functional>

namespace ZEL::fulcrum::ui
{
class CWindowWidget;
}

// Past the last level of a pack comes the first of the next pack.
void NextLevelOf(int levelsInPack, int* pack, int* level);

// What every playing scene shares: the cover that hides it while it opens and before it goes, the pause
// on Esc and on focus loss, the layers that host the shared windows, the stars of a finished level, the
// move to another level, and the final comics with the credits after the last one.
// A level change builds a successor scene of the same kind (ReplaceWithLevel); the shared windows
// outlive every scene and leave it when it goes.
class CGameScene : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    CGameScene() = default;
    // Takes every persistent window still below the scene out of its lists.
    ~CGameScene() override;

    // Music, the walk, then a requested level change or way back to the title; otherwise UpdateGame.
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;
    // Children first; then the developer keys behind "cheats", then Esc opens the pause window.
    ZEL::fulcrum::ui::ReturnCodes OnKeyUp(int key) override;
    // A lost focus opens the pause window.
    void OnFocusChange(ZEL::FocusChangeType type) override;

    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    virtual int GetLevel() const { return m_Level; }
    virtual void SetLevel(int level) { m_Level = level; }

    // The cover fades in, then the next update builds the successor at the level.
    virtual void ChangeLevel(int pack, int level);
    void NextLevel();
    // The result windows and the choosers close first.
    void RestartLevel();
    void BackToTitle();
    // The credits over the scene; closed, back to the title.
    void ShowCredits();
    // Opens the pause window on top of the pause layer.
    void ShowPause();
    // The level's lesson, when the player said yes to it.
    virtual void StartTutorial() {}

    ZEL::fulcrum::ui::CBaseWidget* GetWindowLayer() const { return m_WindowLayer; }
    ZEL::fulcrum::ui::CBaseWidget* GetPauseLayer() const { return m_PauseLayer; }

protected:
    // Finds the cover (201), the window layer (301) and the pause layer (302) of the loaded screen, clears
    // the requests, and takes the choosers out of the scene they were last shown on.
    void InitGameScene();
    // The cover fades out over the opening, swallowing clicks meanwhile; then the callback runs.
    void OpenCover(std::function<void()> opened);
    // The window layer, or the scene when the screen has none.
    ZEL::fulcrum::ui::CBaseWidget* WindowHost();
    // Added to the window host, in front, shown.
    void ShowOnWindowHost(ZEL::fulcrum::ui::CWindowWidget* window);
    // Whether the player wants the lesson; yes starts it on the game scene current then.
    void AskForTutorial();
    // Stars of the current level in the current profile; none for levels outside the packs (the editor's
    // scratch level is -1).
    void RecordStars(int stars);
    int LevelIndex() const;
    // Nothing for a missing or closed window.
    static void HideIfOpen(ZEL::fulcrum::ui::CWindowWidget* window);

    // The game's shared pause window.
    virtual ZEL::fulcrum::ui::CWindowWidget* PauseWindow() const = 0;
    // Builds the next scene of this kind at the level and makes it current.
    virtual void ReplaceWithLevel(int pack, int level) = 0;
    // The game's result windows, closed before the level is left.
    virtual void HideResultWindows() {}
    // A developer key with "cheats" on; true when the scene took it.
    virtual bool OnCheatKey(int /*key*/) { return false; }
    // The rest of the scene's frame, when it stays; gets and gives the walk's answer.
    virtual ZEL::fulcrum::ui::ReturnCodes UpdateGame(float /*seconds*/, ZEL::fulcrum::ui::ReturnCodes walk)
    {
        return walk;
    }

    int m_Pack = 1;
    int m_Level = 1;
    ZEL::fulcrum::ui::CBaseWidget* m_Cover = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_WindowLayer = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_PauseLayer = nullptr;

private:
    // The cover fades in, then the next update acts on the flag.
    void CoverThen(bool* flag);
    void HideLevelWindows();
    // Past "levels_count" the final comics and the credits; otherwise the successor scene.
    void LeaveForLevel();

    bool m_ReloadRequested = false;
    bool m_TitleRequested = false;
};
