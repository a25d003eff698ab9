#pragma once

#include "Config.h"
#include "Vector.h"
#include "mahjong/Board.h"
#include "mahjong/TutorialHelper.h"
#include "ui/BaseWidget.h"

#include <string>
#include <vector>

class CGameTile;
class CHintMarker;
class CTilesAnimator;
namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CImageWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// The steps counter: the text and the scene setting naming the medal image.
struct SStepsCounter
{
    std::wstring text;
    std::string medalKey;
};
SStepsCounter StepsCounterFor(int steps, int minSteps, int maxSteps);
// 3 in relaxed mode; otherwise 3 up to the min step task, 2 up to the max, else 1.
int StarsFor(bool relaxed, int steps, int minSteps, int maxSteps);
// Past the last level of a pack comes the first of the next pack.
void NextLevelOf(int levelsInPack, int* pack, int* level);
// The visible share of the charge bar; 0 for an empty charge.
float ChargeFraction(int charge, int needed);

// The running game of one level: the board of tiles, the player's clicks, the counters, the hint, the
// shuffle and the result. Its tile widgets mirror the board model by index.
class CSceneMahjong : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    static constexpr float HINT_DELAY = 10.0f;
    static constexpr int CHARGE_NEEDED = 10;

    // Publishes the new scene as g_SceneMahjong.
    CSceneMahjong();
    ~CSceneMahjong() override;

    void Init() override;
    void OnReload() override;
    void OnRenderChange(ZEL::RenderChangeType type) override;
    void OnFocusChange(ZEL::FocusChangeType type) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseMove(const ZEL::Vector& position) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseDown(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes OnKeyUp(int key) override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;

    virtual bool IsRelaxed() const { return m_Relaxed; }
    virtual void SetRelaxed(bool on) { m_Relaxed = on; }
    virtual bool IsDarken() const { return m_Darken; }
    virtual void SetDarken(bool on) { m_Darken = on; }
    virtual bool IsShuffling() const { return m_Shuffling; }
    virtual void SetShuffling(bool on) { m_Shuffling = on; }
    virtual CGameTile* GetHoveredTile() const { return m_HoveredTile; }
    virtual void SetHoveredTile(CGameTile* tile) { m_HoveredTile = tile; }
    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    virtual int GetLevel() const { return m_Level; }
    virtual void SetLevel(int level) { m_Level = level; }
    virtual ZEL::fulcrum::ui::CBaseWidget* GetTilesContainer() const { return m_TilesContainer; }
    virtual void SetTilesContainer(ZEL::fulcrum::ui::CBaseWidget* container) { m_TilesContainer = container; }
    virtual CTilesAnimator* GetAnimator() const { return m_Animator; }
    virtual void SetAnimator(CTilesAnimator* animator) { m_Animator = animator; }

    // Pack and level count from 1; -1 is the editor's scratch level.
    void LoadLevel(int pack, int level, bool relaxed);
    void ChangeLevel(int pack, int level);
    void RestartLevel();
    void BackToTitle();
    void NextLevel();

    void OnTileClick(CGameTile* tile);
    void OnBlockedTileClick(CGameTile* tile);
    void CheckAfterMove(bool forceWin);

    // Blocked flags and looks of the remaining tiles; on level 1-1 the tutorial may narrow them.
    void UpdateFreeTiles(bool darkLook, bool keepLook);
    ZEL::Vector TileWorldPosition(int x, int y, int floor) const;
    bool IsCovered(int x, int y, int floor) const;
    bool IsSideBlocked(int x, int y, int floor) const;
    CGameTile* FindTileAt(int x, int y, int floor) const;

    void ShowPause();
    void ShowNormalWin();
    void FreeShuffle();
    // The middle of the shuffle: new faces for every remaining tile but the marks.
    void Redeal();
    void ShowCredits();
    void AskTutorial();
    void StartTutorial();
    // The pause window closed: re-skins the board when the profile's tile set changed.
    void ApplyTileSetChange();
    void ReskinTiles();

    void HideTutorialPanel();
    void ShowDarkenPointer(bool show);
    void ShowShufflePointer(bool show);

    const std::vector<CGameTile*>& GetTiles() const { return m_Tiles; }
    CTutorialHelper& GetTutorial() { return m_Tutorial; }
    bool IsTutorialLevel() const { return m_Pack == 1 && m_Level == 1; }
    CHintMarker* GetHintMarker() const { return m_HintMarker; }
    ZEL::fulcrum::ui::CBaseWidget* GetWindowLayer() const { return m_WindowLayer; }
    ZEL::fulcrum::ui::CBaseWidget* GetPauseLayer() const { return m_PauseLayer; }
    ZEL::fulcrum::ui::CBaseWidget* GetAnimationLayer() const { return m_AnimationLayer; }
    ZEL::fulcrum::ui::CButtonWidget* GetDarkenButton() const { return m_DarkenButton; }
    ZEL::fulcrum::ui::CButtonWidget* GetShuffleButton() const { return m_ShuffleButton; }
    int GetSteps() const { return m_Steps; }
    int GetStars() const { return m_Stars; }
    int GetGoldTotal() const { return m_GoldTotal; }
    int GetGoldRemoved() const { return m_GoldRemoved; }
    int GetMinStepTask() const { return m_MinStepTask; }
    int GetMaxStepTask() const { return m_MaxStepTask; }
    int GetShuffleCharge() const { return m_ShuffleCharge; }
    bool IsLevelOver() const { return m_LevelOver; }
    float GetIdleTime() const { return m_IdleTime; }
    const ZEL::CConfig& GetSettings() const { return m_Settings; }
    // The model the rules and the deal builder work on, in step with the tile widgets.
    const CBoard& GetBoard() const { return m_Board; }
    int GetSelected() const { return m_Selected; }
    int GetChargeNeeded() const { return m_ChargeNeeded; }
    const SPanBounds& GetPanBounds() const { return m_PanBounds; }
    ZEL::fulcrum::ui::CBaseWidget* GetTutorialPanel() const { return m_TutorialPanel; }
    ZEL::fulcrum::ui::CTextWidget* GetTutorialText() const { return m_TutorialText; }
    // The tiles' blocked flags into the model, after the tutorial narrowed them.
    void SyncBlockedFromTiles();

private:
    void CreateTile(int x, int y, int floor, int type, int suit, int index, int tileSet);
    void CentreBoard(int smallestX, int largestX, int smallestY, int largestY);
    void RemovePair(CGameTile* first, CGameTile* second);
    bool CheckWin();
    void UpdateStepsCounter();
    void UpdateGoldCounter();
    void UpdateShuffleCharge();
    void OnShuffleButton();
    void ToggleDarken();
    void HideHint();
    void OnOpeningEnded();
    void Deselect();
    CGameTile* SelectedTile() const;
    void StartShuffle();
    // Only for levels inside the packs.
    void RecordStars(int stars);
    int CountFreeTiles() const;
    // The persistent windows this scene may hold.
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> SharedWidgets() const;
    // The cover fades in, then the next update acts on the flag.
    void CoverThen(bool* flag);
    int LevelIndex() const;
    // Copies the widgets' flags into the model and the model's deal back onto the widgets.
    void SyncBoardFromTiles();
    void SyncTilesFromBoard();

    bool m_KeepGlobal = false;
    bool m_LevelOver = false;
    CTutorialHelper m_Tutorial;
    ZEL::fulcrum::ui::CBaseWidget* m_TutorialPanel = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_TutorialText = nullptr;
    bool m_Relaxed = false;
    bool m_Darken = true;
    bool m_Shuffling = false;
    CGameTile* m_HoveredTile = nullptr;
    int m_Pack = 1;
    int m_Level = 1;
    float m_Distance = 0.0f;
    int m_TileSet = 1;
    std::vector<CGameTile*> m_Tiles;
    CBoard m_Board;
    SBoardGeometry m_Geometry;
    ZEL::Vector m_BoardCentre;
    ZEL::fulcrum::ui::CBaseWidget* m_TilesContainer = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_Background = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_Cover = nullptr;
    CTilesAnimator* m_Animator = nullptr;
    int m_HighestFloor = 0;
    int m_Selected = -1;
    bool m_ReloadRequested = false;
    bool m_TitleRequested = false;
    ZEL::fulcrum::ui::CImageWidget* m_StepsMedal = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_StepsText = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_GoldCounter = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_GoldText = nullptr;
    int m_Steps = 0;
    int m_MinStepTask = 0;
    int m_MaxStepTask = 0;
    int m_GoldTotal = 0;
    int m_GoldRemoved = 0;
    float m_IdleTime = 0.0f;
    float m_HintDelay = HINT_DELAY;
    CHintMarker* m_HintMarker = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_ChargeFrame = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_ChargeBar = nullptr;
    ZEL::fulcrum::ui::CButtonWidget* m_ShuffleButton = nullptr;
    int m_ShuffleCharge = CHARGE_NEEDED;
    int m_ChargeNeeded = CHARGE_NEEDED;
    int m_Stars = 0;
    ZEL::fulcrum::ui::CButtonWidget* m_DarkenButton = nullptr;
    ZEL::fulcrum::ui::CButtonWidget* m_PauseButton = nullptr;
    ZEL::CConfig m_Settings;
    ZEL::fulcrum::ui::CBaseWidget* m_WindowLayer = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_PauseLayer = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_AnimationLayer = nullptr;
    bool m_Panning = false;
    bool m_ButtonDown = false;
    ZEL::Vector m_PressPoint;
    ZEL::Vector m_ContainerAtPress;
    SPanBounds m_PanBounds;
};

extern CSceneMahjong* g_SceneMahjong;
// The Create idiom: new, constructor, Init, registration.
CSceneMahjong* CreateSceneMahjong();
