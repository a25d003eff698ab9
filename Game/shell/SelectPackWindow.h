#pragma once

#include "shell/ChooserWindow.h"
#include "shell/SharedWindow.h"

#include <vector>

namespace ZEL::fulcrum::ui
{
class CTextWidget;
}

// The pack chooser: the packs the current profile has opened and their stars, shared by the title scene
// and the game windows, persistent and never deleted. A pack opens the level chooser in its place.
//
// Besides the common tags, pack k has k + 1 (shown while opened), k + 11 (shown while locked) and the text
// k + 21 with its stars of the most it can hold, so tags 1 to 30 belong to these alone.
class CSelectPackWindow : public CChooserWindow
{
public:
    static constexpr int FIRST_OPENED_MARK = 1;
    static constexpr int FIRST_LOCKED_MARK = 11;
    static constexpr int FIRST_STARS_TEXT = 21;

    ~CSelectPackWindow() override;
    void Init() override;
    void OnShow() override;
    // Both choosers leave their parent after the animated hide, unless the level chooser took over or was
    // opened from a game.
    void OnHidden() override;

protected:
    ZEL::fulcrum::ui::ReturnCodes OnEntryClick(int entry) override;
    void OnBack() override;
    void UnlockAll() override;

private:
    void ShowPack(int pack, bool opened);

    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_OpenedMarks;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_LockedMarks;
    std::vector<ZEL::fulcrum::ui::CTextWidget*> m_StarsTexts;
};

extern CSelectPackWindow* g_SelectPackWindow;

// Both choosers leave the scene that showed them last, which a new scene takes over from, and drop the
// colour they took there. Nothing for a chooser not made yet.
void DetachChoosers();
// The Create idiom; the window becomes g_SelectPackWindow.
inline constexpr auto& CreateSelectPackWindow = CSharedWindow<g_SelectPackWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetSelectPackWindow = CSharedWindow<g_SelectPackWindow>::Get;
