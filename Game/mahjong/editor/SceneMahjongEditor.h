#pragma once

#include "mahjong/editor/ChooseTileWindow.h"
#include "mahjong/editor/EditorPanel.h"
#include "ui/BaseWidget.h"

#include <functional>
#include <string>

class CEditorGrid;
class CChooseMarkWindow;

// The scene "editor": the level editor's board, toolbar and pickers, its keys (brush type and suit; save
// and play, a dry run of the deal, the level tester), the checks before a layout is saved and its dialogs,
// whose texts are fixed English.
class CSceneMahjongEditor : public ZEL::fulcrum::ui::CBaseWidget,
                            public IEditorPanelOwner,
                            public IEditorBrush
{
public:
    static constexpr int KEY_B = 66;
    static constexpr int KEY_C = 67;
    static constexpr int KEY_G = 71;
    static constexpr int KEY_N = 78;
    static constexpr int KEY_F3 = 114;
    static constexpr int KEY_F5 = 116;
    static constexpr int KEY_F6 = 117;

    CSceneMahjongEditor() = default;
    ~CSceneMahjongEditor() override;

    void Init() override;
    void OnRenderChange(ZEL::RenderChangeType type) override;
    ZEL::fulcrum::ui::ReturnCodes OnKeyUp(int key) override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;

    void SetBrushType(int type) override;
    void SetBrushSuit(int suit) override;

    // True when the board may be saved; otherwise the first failing check's dialog is shown.
    bool Validate();
    void SaveLevelAs(int pack, int level, int distance, int minSteps, int maxSteps) override;
    void PlayLevel();
    void OpenTestWindow(int pack, int level);

    void ShowNoInputError() override;
    void ShowLevelNumberError() override;
    void ShowNoTilesError();
    void ShowNoGoldError();
    void ShowUnpairedError(const std::string& failure) override;
    void ShowOddTilesError() override;
    void ShowOddGoldError() override;
    void ShowSaveError();
    void AskClearGrid() override;
    void AskDiscardProgress() override;
    void ConfirmOverwrite(int pack, int level);
    void AskRelaxedMode();

    void OnClearConfirmed();
    void OnDiscardConfirmed();
    void OnOverwriteConfirmed();
    void OnRelaxedYes();
    void OnRelaxedNo();

    void ShowTilePicker() override;
    void ShowMarkPicker() override;
    bool CheckBoardPairs(std::string* failure) override;
    int GetBoardTileCount() const override;
    int GetBoardGoldCount() const override;
    void LoadBoardLevel(int pack, int level) override;

    CEditorGrid* GetBoard() const { return m_Board; }
    CEditorPanel* GetPanel() const { return m_Panel; }
    CChooseTileWindow* GetTilePicker() const { return m_TilePicker; }
    CChooseMarkWindow* GetMarkPicker() const { return m_MarkPicker; }
    bool IsPlayRequested() const { return m_PlayRequest; }
    bool IsRelaxed() const { return m_Relaxed; }

private:
    // Clears a Shift line, checks, saves what the fields say and then goes on with the saved pack and
    // level. A level file of someone else's that exists is written only after the overwrite question's yes.
    void SaveForKeys(const std::function<void(int pack, int level)>& then);
    void AskOverwrite(int pack, int level, std::function<void()> onYes);
    // The deal builder on the saved level as a mahjong scene places it, for its console report; no scene or
    // shared window is touched.
    void DryRunDeal(int pack, int level);
    void ShowDialog(const std::wstring& title, const std::wstring& text, int mode,
                    std::function<void()> onYes, std::function<void()> onNo);

    CEditorGrid* m_Board = nullptr;
    CEditorPanel* m_Panel = nullptr;
    CChooseTileWindow* m_TilePicker = nullptr;
    CChooseMarkWindow* m_MarkPicker = nullptr;
    bool m_PlayRequest = false;
    bool m_Relaxed = false;
};

// Read only while its scene lives: the scene clears it when it goes.
extern CSceneMahjongEditor* g_SceneMahjongEditor;

// The Create idiom; the scenes manager's creator "editor".
CSceneMahjongEditor* CreateSceneMahjongEditor();
