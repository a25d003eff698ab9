#pragma once

#include "Config.h"
#include "Vector.h"
#include "mahjong/Board.h"
#include "mahjong/GameTile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/TilesAnimator.h"
#include "mahjong/TutorialHelper.h"
#include "shell/GameScene.h"
#include "shell/LevelStart.h"
#include "ui/BaseWidget.h"

#include <string>
#include <vector>

class CHintMarker;
struct SLevelData;
namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CImageWidget;
class CTextWidget;
class CWindowWidget;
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
// The visible share of the charge bar; 0 for an empty charge.
float ChargeFraction(int charge, int needed);

// What a level's objects made on a board.
struct SLevelPlacement
{
    int gold = 0;
    int highestFloor = 0;
    // Where the layout's middle cell stood before the board was centred.
    ZEL::Vector centre;
};

// Puts a level's objects on the board as a mahjong scene does, in file order: a suit no tile can show
// becomes one to be dealt, an object the board refuses is left out, and every record stands where the
// scene's tiles container shows it, the layout's middle cell at the container's middle. The editor's trial
// deal places its board with it too, so that it deals the very layout the game deals.
SLevelPlacement PlaceLevelRecords(const SLevelData& data, const SBoardGeometry& geometry, CBoard* board);

// The running game of one level: the board of tiles, the player's clicks, the counters, the hint, the
// shuffle and the result. The board model holds the tiles' state; the tile widgets show it by index.
class CSceneMahjong : public CGameScene,
                      public ITileOwner,
                      public IAnimatorOwner,
                      public ITutorialOwner,
                      public IMahjongWindowsOwner
{
public:
    static constexpr float HINT_DELAY = 10.0f;
    static constexpr int CHARGE_NEEDED = 10;

    // Publishes the new scene as g_SceneMahjong and as the mahjong windows' owner.
    CSceneMahjong();
    ~CSceneMahjong() override;

    void Init() override;
    void OnReload() override;
    void OnRenderChange(ZEL::RenderChangeType type) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseMove(const ZEL::Vector& position) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseDown(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& position, int button) override;

    bool IsRelaxed() const override { return m_Relaxed; }
    virtual void SetRelaxed(bool on) { m_Relaxed = on; }
    virtual bool IsDarken() const { return m_Darken; }
    virtual void SetDarken(bool on) { m_Darken = on; }
    bool IsShuffling() const override { return m_Shuffling; }
    void SetShuffling(bool on) override { m_Shuffling = on; }
    CGameTile* GetHoveredTile() const override { return m_HoveredTile; }
    void SetHoveredTile(CGameTile* tile) override { m_HoveredTile = tile; }
    int GetPack() const override { return m_Pack; }
    int GetLevel() const override { return m_Level; }
    ZEL::fulcrum::ui::CBaseWidget* GetTilesContainer() const override { return m_TilesContainer; }
    virtual void SetTilesContainer(ZEL::fulcrum::ui::CBaseWidget* container) { m_TilesContainer = container; }
    virtual CTilesAnimator* GetAnimator() const { return m_Animator; }
    // The scene becomes the animator's owner.
    virtual void SetAnimator(CTilesAnimator* animator);

    // Pack and level count from 1; -1 is the editor's scratch level.
    void LoadLevel(int pack, int level, bool relaxed);
    void NextLevel() override { CGameScene::NextLevel(); }
    void RestartLevel() override { CGameScene::RestartLevel(); }
    void BackToTitle() override { CGameScene::BackToTitle(); }

    void OnTileClick(CGameTile* tile) override;
    void OnBlockedTileClick(CGameTile* tile) override;
    void CheckAfterMove(bool forceWin) override;

    // Blocked flags of the board model and the looks of the remaining tiles; on level 1-1 the tutorial may
    // narrow the free tiles.
    void UpdateFreeTiles(bool darkLook, bool keepLook) override;
    ZEL::Vector TileWorldPosition(int x, int y, int floor) const;
    bool IsCovered(int x, int y, int floor) const;
    bool IsSideBlocked(int x, int y, int floor) const;
    CGameTile* FindTileAt(int x, int y, int floor) const;

    void ShowNormalWin();
    void FreeShuffle();
    // The middle of the shuffle: new faces for every remaining tile but the marks.
    void Redeal() override;
    void AskTutorial();
    void StartTutorial() override;
    // The pause window closed: re-skins the board when the profile's tile set changed.
    void ApplyTileSetChange() override;
    void ReskinTiles();

    void HideTutorialPanel() override;
    void ShowDarkenPointer(bool show) override;
    void ShowShufflePointer(bool show) override;

    // By board index.
    const std::vector<CGameTile*>& GetTiles() const override { return m_Tiles; }
    CTutorialHelper& GetTutorial() { return m_Tutorial; }
    bool IsTutorialLevel() const { return m_Pack == 1 && m_Level == 1; }
    CHintMarker* GetHintMarker() const { return m_HintMarker; }
    ZEL::fulcrum::ui::CBaseWidget* GetWindowLayer() const override { return CGameScene::GetWindowLayer(); }
    ZEL::fulcrum::ui::CBaseWidget* GetAnimationLayer() const { return m_AnimationLayer; }
    // The animation layer, or the scene when the screen has none.
    ZEL::fulcrum::ui::CBaseWidget* GetAnimationHost() override;
    ZEL::fulcrum::ui::CButtonWidget* GetDarkenButton() const override { return m_DarkenButton; }
    ZEL::fulcrum::ui::CButtonWidget* GetShuffleButton() const override { return m_ShuffleButton; }
    int GetSteps() const { return m_Steps; }
    int GetStars() const { return m_Stars; }
    int GetGoldTotal() const { return m_GoldTotal; }
    int GetGoldRemoved() const { return m_GoldRemoved; }
    int GetMinStepTask() const override { return m_MinStepTask; }
    int GetMaxStepTask() const override { return m_MaxStepTask; }
    int GetShuffleCharge() const { return m_ShuffleCharge; }
    bool IsLevelOver() const { return m_LevelOver; }
    float GetIdleTime() const { return m_IdleTime; }
    const ZEL::CConfig& GetSettings() const { return m_Settings; }
    // The one owner of the tiles' state, which the rules, the deal builder and the tutorial work on.
    const CBoard& GetBoard() const { return m_Board; }
    IBoard& GetBoardModel() override { return m_Board; }
    int GetSelected() const { return m_Selected; }
    int GetChargeNeeded() const { return m_ChargeNeeded; }
    const SPanBounds& GetPanBounds() const { return m_PanBounds; }
    ZEL::fulcrum::ui::CBaseWidget* GetTutorialPanel() const { return m_TutorialPanel; }
    ZEL::fulcrum::ui::CTextWidget* GetTutorialText() const override { return m_TutorialText; }

protected:
    ZEL::fulcrum::ui::CWindowWidget* PauseWindow() const override;
    void ReplaceWithLevel(int pack, int level) override;
    void HideResultWindows() override;
    bool OnCheatKey(int key) override;
    ZEL::fulcrum::ui::ReturnCodes UpdateGame(float seconds, ZEL::fulcrum::ui::ReturnCodes walk) override;

private:
    void CreateTile(const STileRecord& record, int index);
    // The tiles leave the board model before it is emptied; they may still be in a queue for deletion.
    void ReleaseTiles();
    // The tile widgets stand where their records were placed.
    void CentreBoard();
    void RemovePair(CGameTile* first, CGameTile* second);
    bool CheckWin();
    // The way on when no pair is left: the shuffle lesson, or a dialog offering a shuffle or a restart.
    void CheckPairsLeft();
    void UpdateStepsCounter();
    void UpdateGoldCounter();
    void UpdateShuffleCharge();
    void OnShuffleButton();
    void ToggleDarken();
    void HideHint();
    void OnOpeningEnded();
    void Deselect();
    CGameTile* SelectedTile() const;
    CGameTile* TileAt(int index) const;
    void StartShuffle();
    // The faces the board model was dealt, onto the tile widgets.
    void ShowDealtFaces();
    int CountFreeTiles() const;

    bool m_KeepGlobal = false;
    bool m_LevelOver = false;
    CTutorialHelper m_Tutorial;
    ZEL::fulcrum::ui::CBaseWidget* m_TutorialPanel = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_TutorialText = nullptr;
    bool m_Relaxed = false;
    bool m_Darken = true;
    bool m_Shuffling = false;
    // From a shuffle's start to its re-deal, and whether a finished flight waits there for its pair check.
    bool m_RedealPending = false;
    bool m_PairsCheckAfterRedeal = false;
    CGameTile* m_HoveredTile = nullptr;
    float m_Distance = 0.0f;
    int m_TileSet = 1;
    std::vector<CGameTile*> m_Tiles;
    CBoard m_Board;
    SBoardGeometry m_Geometry;
    ZEL::Vector m_BoardCentre;
    ZEL::fulcrum::ui::CBaseWidget* m_TilesContainer = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_Background = nullptr;
    CTilesAnimator* m_Animator = nullptr;
    int m_HighestFloor = 0;
    int m_Selected = -1;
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
// The level-start entry of the "mahjong" game type, registered beside the scene's creator.
SLevelStart MahjongLevelStart();
