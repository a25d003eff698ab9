#pragma once

#include "shell/ChooserWindow.h"
#include "shell/SharedWindow.h"

// The level chooser: the levels of one pack with the current profile's stars, shared by the title scene
// and the game windows, persistent and never deleted. From the title a level starts the game; opened from
// a game it changes the running game's level in place.
//
// Slot k's opened picture has the direct children 1 (its number), 2 to 4 (lit stars) and 12 to 14 (empty
// stars); its locked picture the number 1. Slot k of pack p is level p x N + k + 1 of the profile, N being
// the number of slots, and level k + 1 of pack p + 1 for the game.
class CSelectLevelWindow : public CChooserWindow
{
public:
    static constexpr int NUMBER_TEXT = 1;
    static constexpr int FIRST_LIT_STAR = 2;
    static constexpr int FIRST_EMPTY_STAR = 12;

    ~CSelectLevelWindow() override;
    void Init() override;
    void OnShow() override;

    // Counted from 0.
    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    // The running game's level in its pack, from 1; -1 when none.
    virtual int GetCurrentLevel() const { return m_CurrentLevel; }
    virtual void SetCurrentLevel(int level) { m_CurrentLevel = level; }
    virtual bool IsOpenedFromGame() const { return m_OpenedFromGame; }
    virtual void SetOpenedFromGame(bool on) { m_OpenedFromGame = on; }
    // Opened from a game whose level the player chose to leave: backing out of the choosers goes to the
    // title, never into the level again.
    bool IsLevelLeft() const { return m_LevelLeft; }
    void SetLevelLeft(bool on) { m_LevelLeft = on; }

protected:
    ZEL::fulcrum::ui::ReturnCodes OnEntryClick(int entry) override;
    // To the pack chooser, on the page it was left at.
    void OnBack() override;
    void UnlockAll() override;

private:
    void ShowStars(int slot, int stars);
    // The page that holds the running level, within the pages there are.
    int PageOfCurrentLevel() const;

    int m_Pack = 0;
    int m_CurrentLevel = -1;
    bool m_OpenedFromGame = false;
    bool m_LevelLeft = false;
};

extern CSelectLevelWindow* g_SelectLevelWindow;
// The Create idiom; the window becomes g_SelectLevelWindow.
inline constexpr auto& CreateSelectLevelWindow = CSharedWindow<g_SelectLevelWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetSelectLevelWindow = CSharedWindow<g_SelectLevelWindow>::Get;
