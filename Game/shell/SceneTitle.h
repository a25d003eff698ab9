#pragma once

#include "ui/BaseWidget.h"

namespace ZEL::fulcrum::ui
{
class CTextWidget;
}

// The main menu, the scene "title": play (the mode, then the pack and level choosers), options, trophies,
// the players window and the exit question. It owns the way from a picked level to the running game: the
// cover fades in, the start comics plays once per profile, then the game's level-start entry builds the
// game scene, which replaces this one.
class CSceneTitle : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    static constexpr int TAG_COVER = 200;
    static constexpr int TAG_PLAYER_NAME = 400;
    static constexpr int BUTTON_PLAY = 100;
    static constexpr int BUTTON_OPTIONS = 102;
    static constexpr int BUTTON_TROPHIES = 103;
    static constexpr int BUTTON_EXIT = 104;
    static constexpr int BUTTON_PLAYERS = 105;

    // Clears g_SceneTitle when it still points here.
    ~CSceneTitle() override;
    void Init() override;
    // After a developer reload: the shell's windows this scene hosts are built again.
    void OnReload() override;
    void OnRenderChange(ZEL::RenderChangeType type) override;

    // Pack and level from 1. The cover fades in, then the start comics or the game; a second call while
    // one start is under way is ignored.
    void StartLevel(int pack, int level);
    // The current profile's name in the name label.
    void UpdatePlayerName();

    // The Play button: the mode question for mahjong, the pack chooser for nonograms, nothing otherwise.
    void OnPlay();
    // The pack chooser, with the level chooser behind it.
    void ShowPackWindow();
    void AskExit();
    // Once the opening fade is over: a message for the damaged profiles found at start-up.
    void ShowCorruptedProfiles();

    int GetPackToStart() const { return m_PackToStart; }
    int GetLevelToStart() const { return m_LevelToStart; }
    ZEL::fulcrum::ui::CBaseWidget* GetCover() const { return m_Cover; }

private:
    void WireButtons();
    // Adds the window to the scene, in front, and shows it through its own class, so a window still to
    // come keeps its stand-in.
    template <class Window> void OpenWindow(Window* window);
    void StartGame();
    void OnStartComicsFinished();
    void RunGameStart();

    ZEL::fulcrum::ui::CBaseWidget* m_Cover = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_PlayerName = nullptr;
    int m_PackToStart = -1;
    int m_LevelToStart = -1;
};

// The last title scene made; null once it is gone.
extern CSceneTitle* g_SceneTitle;
// The Create idiom; the scene becomes g_SceneTitle.
CSceneTitle* CreateSceneTitle();
