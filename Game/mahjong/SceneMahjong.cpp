/*
 * Runs one mahjong level as a scene. It loads the level file, places the records on the board
 * model, makes a tile widget for each record, asks the path builder to deal the faces, and keeps
 * the free and dark looks in step with the board. Clicks select tiles and take matching pairs off,
 * counting steps, gold and shuffle charge. After each move, either a win check or a search for a
 * remaining pair chooses between the result windows and the shuffle or restart dialogs. A shuffle
 * leaves a re-deal pending until Redeal runs, a pairs check that falls in between waits for it,
 * and on the tutorial level the tutorial's step number steers several of these paths.
 */
#include "mahjong/SceneMahjong.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "Log.h"
#include "PlayersManager.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "mahjong/GameTile.h"
#include "mahjong/HintMarker.h"
#include "mahjong/LevelFile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"
#include "mahjong/TilesAnimator.h"
#include "mahjong/editor/EditorGrid.h"
#include "mahjong/editor/SceneMahjongEditor.h"
#include "managers/ScenesManager.h"
#include "shell/ConfirmWindow.h"
#include "shell/MahjongPlayer.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using ZEL::Vector;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CImageWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::CWindowWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;
namespace ui = ZEL::fulcrum::ui;

// The current game scene. Each constructor sets it, and a destructor clears it only while it still
// points at that scene and m_KeepGlobal was not set.
CSceneMahjong* g_SceneMahjong = nullptr;

using ZEL::LogError;

namespace
{

constexpr const char* SCENE_FILE = "xml/screens/mahjong/mahjong.xml";
constexpr const char* BACKGROUND_FOLDER = "images/game/backgrounds/";
constexpr const char* NO_CONTAINER_LINE = "Warning ! Scene mahjong game, tiles container can't find";
// Its picture stands in for a pack without one of its own: the scratch level, a pack without art.
constexpr int STAND_IN_BACKGROUND_PACK = 1;

// Tags of widgets looked up in the tree loaded from SCENE_FILE; most uses check the found pointer
// for null, so a widget missing from that file is mostly skipped.
constexpr int TAG_PAUSE_BUTTON = 100;
constexpr int TAG_SHUFFLE_BUTTON = 101;
constexpr int TAG_DARKEN_BUTTON = 102;
constexpr int TAG_BACKGROUND = 200;
constexpr int TAG_STEPS_MEDAL = 202;
constexpr int TAG_GOLD_COUNTER = 203;
constexpr int TAG_CHARGE_FRAME = 204;
constexpr int TAG_CHARGE_BAR = 205;
constexpr int TAG_TUTORIAL_PANEL = 206;
constexpr int TAG_DARKEN_POINTER = 210;
constexpr int TAG_SHUFFLE_POINTER = 211;
constexpr int TAG_TILES_CONTAINER = 300;
constexpr int TAG_ANIMATION_LAYER = 303;
constexpr int TAG_TEXT_CHILD = 1;

// The hint marker's layer is one below the layer RemovePair gives each taken tile.
constexpr int LAYER_HINT_MARKER = 9999998;
constexpr int LAYER_FLYING_TILE = 9999999;

// The tiles container measures this many cells across and down, each cell sized by the geometry,
// and PlaceLevelRecords centres the board on the middle of that area.
constexpr int BOARD_WIDTH_IN_TILES = 16;
constexpr int BOARD_HEIGHT_IN_TILES = 10;
constexpr float BOARD_DROP = 20.0f;
// How far, in scene units, a held pointer must move from the press point before a drag pans the
// zoomed board instead of passing the move on.
constexpr float PAN_START_DISTANCE = 30.0f;

constexpr float TUTORIAL_FADE_TIME = 0.35f;

// Key codes compared in OnCheatKey.
constexpr int KEY_F3 = 114;
constexpr int KEY_U = 85;
constexpr int KEY_S = 83;

// Null when no player is current or the current one is not a mahjong player, so every caller
// checks the result.
CMahjongPlayer* CurrentPlayer()
{
    return dynamic_cast<CMahjongPlayer*>(ZEL::g_Application->GetPlayersManager().GetCurrentPlayer());
}

// Adds one step of progress to each listed trophy; with no mahjong player nothing is recorded.
void AddTrophies(std::initializer_list<const char*> ids)
{
    if (CMahjongPlayer* player = CurrentPlayer())
    {
        for (const char* id : ids)
        {
            player->AddTrophyProgress(id, 1);
        }
    }
}

// A fade of one widget as its own queue on the host; nothing when either is missing.
void Fade(CBaseWidget* host, CBaseWidget* target, bool show, float seconds)
{
    if (host == nullptr || target == nullptr)
    {
        return;
    }
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    if (show)
    {
        queue->AddAction(helpers::CreateShowAction(target, 0, seconds, -1.0f));
    }
    else
    {
        queue->AddAction(new helpers::CHideAction(seconds, target, 0, -1.0f));
    }
    host->AddChild(queue);
}

// The pack's own picture, else the stand-in; empty when neither is there.
std::string BackgroundFor(int pack)
{
    for (const int owner : {pack, STAND_IN_BACKGROUND_PACK})
    {
        const std::string path = BACKGROUND_FOLDER + std::to_string(owner) + ".jpg";
        if (ui::CImageWidget::HasTexture(path))
        {
            return path;
        }
    }
    return {};
}

} // namespace

// Picks the text and medal key by comparing the steps with the two targets. With minSteps 15 and
// maxSteps 20, 12 steps give "12/15" and the gold key, 17 give "17/20" and silver, and 25 give
// just "25" and bronze. UpdateStepsCounter looks the key up in the scene settings.
SStepsCounter StepsCounterFor(int steps, int minSteps, int maxSteps)
{
    SStepsCounter counter;
    if (steps <= minSteps)
    {
        counter.text = ZEL::ToWString(steps) + L"/" + ZEL::ToWString(minSteps);
        counter.medalKey = "steps_counter_gold";
    }
    else if (steps <= maxSteps)
    {
        counter.text = ZEL::ToWString(steps) + L"/" + ZEL::ToWString(maxSteps);
        counter.medalKey = "steps_counter_silver";
    }
    else
    {
        counter.text = ZEL::ToWString(steps);
        counter.medalKey = "steps_counter_bronze";
    }
    return counter;
}

// Relaxed play always earns three stars. Otherwise, with targets 15 and 20, 15 steps give 3 stars,
// 18 give 2 and 21 give 1.
int StarsFor(bool relaxed, int steps, int minSteps, int maxSteps)
{
    if (relaxed || steps <= minSteps)
    {
        return 3;
    }
    return steps <= maxSteps ? 2 : 1;
}

// Maps the charge onto 0.1 to 0.9 of the bar rather than 0 to 1: 3 of 6 shows 0.5, a full 6 of 6
// shows 0.9, and 1 of 10 shows 0.18. A zero or negative charge, or a zero requirement, gives 0,
// which also keeps the division from dividing by zero.
float ChargeFraction(int charge, int needed)
{
    if (charge <= 0 || needed <= 0)
    {
        return 0.0f;
    }
    return static_cast<float>(charge) / static_cast<float>(needed) * 0.8f + 0.1f;
}

// Makes the newest scene the current one at once, the owner of the shared mahjong windows, and the
// owner of the tutorial.
CSceneMahjong::CSceneMahjong()
{
    g_SceneMahjong = this;
    SetMahjongWindowsOwner(this);
    m_Tutorial.SetOwner(this);
}

CSceneMahjong::~CSceneMahjong()
{
    // Tiles lose their board and owner pointers before the scene goes.
    ReleaseTiles();
    // A scene that took over meanwhile (a reload, or the title starting the game again) keeps it.
    if (!m_KeepGlobal && g_SceneMahjong == this)
    {
        g_SceneMahjong = nullptr;
    }
    if (GetMahjongWindowsOwner() == this)
    {
        SetMahjongWindowsOwner(nullptr);
    }
    // The run's animator outlives scenes; one a test made itself may be gone already.
    if (g_TilesAnimator != nullptr && g_TilesAnimator->GetOwner() == this)
    {
        g_TilesAnimator->SetOwner(nullptr);
    }
}

// Stores the animator and claims it, so the destructor can tell whether this scene still owns the
// shared animator; a null animator is stored without claiming.
void CSceneMahjong::SetAnimator(CTilesAnimator* animator)
{
    m_Animator = animator;
    if (animator != nullptr)
    {
        animator->SetOwner(this);
    }
}

// Flights go onto the animation layer when the scene file has one, otherwise onto the scene
// itself.
CBaseWidget* CSceneMahjong::GetAnimationHost()
{
    return m_AnimationLayer != nullptr ? m_AnimationLayer : this;
}

CWindowWidget* CSceneMahjong::PauseWindow() const
{
    return ::GetPauseWindow();
}

void CSceneMahjong::HideResultWindows()
{
    HideIfOpen(g_NormalWinWindow);
    HideIfOpen(g_RelaxedWinWindow);
}

// The new scene loads its level before it is shown and keeps this scene's relaxed setting.
// m_KeepGlobal tells this scene's destructor to leave the global alone once the scenes manager
// replaces it.
void CSceneMahjong::ReplaceWithLevel(int pack, int level)
{
    CSceneMahjong* next = CreateSceneMahjong();
    next->LoadLevel(pack, level, m_Relaxed);
    m_KeepGlobal = true;
    g_SceneMahjong = next;
    ZEL::fulcrum::managers::GetScenesManager()->SetScene(next);
}

// Detaches every tile from the board and the scene, then empties the tile list and the board
// model.
void CSceneMahjong::ReleaseTiles()
{
    for (CGameTile* tile : m_Tiles)
    {
        if (tile != nullptr)
        {
            tile->SetBoard(nullptr);
            tile->SetOwner(nullptr);
        }
    }
    m_Tiles.clear();
    m_Board.Clear();
}

// Rebuilds the scene from its file and resets the per-level state. OpenCover leads to
// OnOpeningEnded, then the intro flight, then AskTutorial. Tiles loaded before the cover finishes
// opening get the intro; with none loaded by then, only the goals come.
void CSceneMahjong::Init()
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    // Old tiles are released before RemoveAllChildren takes the widget tree down.
    ReleaseTiles();
    RemoveAllChildren();
    LoadFromFile(SCENE_FILE);
    m_Settings.Load(SCENE_FILE);

    SetSize(app.GetEnvironment().GetScreenSize());

    // Cell sizes come from the application config; the container size below and every tile
    // position depend on them.
    m_Geometry = SBoardGeometry::FromConfig(app.GetConfig());

    m_KeepGlobal = false;
    m_LevelOver = false;
    m_IdleTime = 0.0f;
    m_HintDelay = HINT_DELAY;
    m_Panning = false;
    m_ButtonDown = false;
    m_Steps = 0;
    m_Selected = -1;
    m_HighestFloor = 0;

    m_TilesContainer = GetChildByTag(TAG_TILES_CONTAINER, true);
    if (m_TilesContainer != nullptr)
    {
        // The container spans 16 by 10 cells; with 40 by 50 unit cells that is 640 by 500.
        m_TilesContainer->SetSize(Vector(static_cast<float>(BOARD_WIDTH_IN_TILES * m_Geometry.cellWidth),
                                         static_cast<float>(BOARD_HEIGHT_IN_TILES * m_Geometry.cellHeight),
                                         0.0f));
        m_TilesContainer->SetCatchTouch(true);
    }
    else
    {
        LogError(NO_CONTAINER_LINE);
    }

    m_HoveredTile = nullptr;
    m_Background = dynamic_cast<CImageWidget*>(GetChildByTag(TAG_BACKGROUND, true));
    m_Shuffling = false;
    SetAnimator(GetTilesAnimator());
    m_Darken = true;
    InitGameScene();
    m_TutorialPanel = GetChildByTag(TAG_TUTORIAL_PANEL, true);
    m_TutorialText = m_TutorialPanel != nullptr
                         ? dynamic_cast<CTextWidget*>(m_TutorialPanel->GetChildByTag(TAG_TEXT_CHILD, false))
                         : nullptr;

    OpenCover([this]() { OnOpeningEnded(); });

    m_PauseButton = dynamic_cast<CButtonWidget*>(GetChildByTag(TAG_PAUSE_BUTTON, true));
    if (m_PauseButton != nullptr)
    {
        m_PauseButton->AddEventListener(ui::BUTTON_CLICK, 0, [this](const CEvent&) { ShowPause(); });
    }

    m_AnimationLayer = GetChildByTag(TAG_ANIMATION_LAYER, true);

    // The shared result windows go onto the window host with no closing code, and the pause window
    // onto the pause layer when one exists, else onto the scene.
    CNormalWinWindow* normalWin = GetNormalWinWindow();
    CRelaxedWinWindow* relaxedWin = GetRelaxedWinWindow();
    CPauseWindow* pause = GetPauseWindow();
    normalWin->SetClosingCode(WINDOW_CODE_NOTHING);
    relaxedWin->SetClosingCode(WINDOW_CODE_NOTHING);
    CBaseWidget* windowHost = WindowHost();
    windowHost->AddChild(relaxedWin);
    windowHost->AddChild(normalWin);
    (m_PauseLayer != nullptr ? m_PauseLayer : this)->AddChild(pause);

    m_StepsMedal = dynamic_cast<CImageWidget*>(GetChildByTag(TAG_STEPS_MEDAL, true));
    m_StepsText = m_StepsMedal != nullptr
                      ? dynamic_cast<CTextWidget*>(m_StepsMedal->GetChildByTag(TAG_TEXT_CHILD, true))
                      : nullptr;
    m_GoldCounter = GetChildByTag(TAG_GOLD_COUNTER, true);
    m_GoldText = m_GoldCounter != nullptr
                     ? dynamic_cast<CTextWidget*>(m_GoldCounter->GetChildByTag(TAG_TEXT_CHILD, true))
                     : nullptr;
    m_ChargeFrame = GetChildByTag(TAG_CHARGE_FRAME, true);
    m_ChargeBar = dynamic_cast<CImageWidget*>(GetChildByTag(TAG_CHARGE_BAR, true));
    m_ShuffleButton = dynamic_cast<CButtonWidget*>(GetChildByTag(TAG_SHUFFLE_BUTTON, true));
    if (m_ChargeFrame != nullptr)
    {
        m_ChargeFrame->SetVisible(false);
    }
    if (m_ChargeBar != nullptr)
    {
        m_ChargeBar->SetVisible(false);
    }
    if (m_ShuffleButton != nullptr)
    {
        m_ShuffleButton->SetVisible(true);
        m_ShuffleButton->AddEventListener(ui::BUTTON_CLICK, 0, [this](const CEvent&) { OnShuffleButton(); });
    }

    // Outside relaxed play the shuffle starts fully charged; LoadLevel zeroes both counts for
    // relaxed levels.
    m_ShuffleCharge = CHARGE_NEEDED;
    m_ChargeNeeded = CHARGE_NEEDED;
    m_DarkenButton = dynamic_cast<CButtonWidget*>(GetChildByTag(TAG_DARKEN_BUTTON, true));
    if (m_DarkenButton != nullptr)
    {
        m_DarkenButton->AddEventListener(ui::BUTTON_CLICK, 0, [this](const CEvent&) { ToggleDarken(); });
    }
}

void CSceneMahjong::OnOpeningEnded()
{
    // An empty board has nothing to fly in; the goals still come.
    if (m_Tiles.empty() || m_Animator == nullptr)
    {
        AskTutorial();
        return;
    }
    // AskTutorial runs only when the intro flight calls back.
    m_Animator->PlayIntro(m_Tiles, [this]() { AskTutorial(); });
}

// Resets the animator, reloads the same pack, level and mode, then resets the goals window.
void CSceneMahjong::OnReload()
{
    GetTilesAnimator()->Init();
    LoadLevel(m_Pack, m_Level, m_Relaxed);
    GetNormalGoalsWindow()->Init();
}

// Only the reset that follows a render change matters; the scene then takes the new screen size.
void CSceneMahjong::OnRenderChange(ZEL::RenderChangeType type)
{
    if (type != ZEL::RCT_AFTER_RESET)
    {
        return;
    }
    SetSize(ZEL::g_Application->GetEnvironment().GetScreenSize());
}

// Makes the hidden widget for board record index, faced from the record's suit and type in the
// current tile set.
void CSceneMahjong::CreateTile(const STileRecord& record, int index)
{
    CGameTile* tile = CreateGameTile();
    tile->Init(m_TileSet);
    tile->SetIndex(index);
    tile->SetBoard(&m_Board);
    tile->SetOwner(this);
    tile->SetSuit(record.suit);
    tile->SetType(record.type, false);
    tile->SetVisible(false);
    // Grows the list so the index fits; slots for indices never created stay null.
    if (static_cast<size_t>(index) >= m_Tiles.size())
    {
        m_Tiles.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    m_Tiles[static_cast<size_t>(index)] = tile;
    m_TilesContainer->AddChild(tile);
}

// Clears what the last level left, reads the level file, places its tiles and deals them. The
// order matters: the board is centred and dealt, faces are shown from the deal, and free tiles are
// worked out before the animator's emitters are prepared.
void CSceneMahjong::LoadLevel(int pack, int level, bool relaxed)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    if (m_TilesContainer != nullptr)
    {
        m_TilesContainer->RemoveAllChildren();
    }
    // A reload of the same scene: the running flights move the tiles just let go.
    if (m_AnimationLayer != nullptr)
    {
        m_AnimationLayer->RemoveAllChildren();
    }
    m_Shuffling = false;
    // The shuffle's queue went with the animation layer; its re-deal never comes.
    m_RedealPending = false;
    m_PairsCheckAfterRedeal = false;
    // The marker went with the container's children.
    m_HintMarker = nullptr;
    m_HoveredTile = nullptr;
    // The old tiles lose their board and owner, and the board model is cleared, before the new
    // records are placed.
    ReleaseTiles();
    m_Selected = -1;
    app.GetResourceManager().ReleaseUnused();

    m_Pack = pack;
    m_Level = level;
    m_Relaxed = relaxed;
    if (m_Background != nullptr)
    {
        const std::string background = BackgroundFor(pack);
        // Better none than the placeholder square.
        m_Background->SetVisible(!background.empty());
        if (!background.empty())
        {
            m_Background->SetTexture(background);
        }
    }
    if (CMahjongPlayer* player = CurrentPlayer())
    {
        m_TileSet = player->GetCurrentSet();
    }

    SLevelData data;
    // The distance feeds the deal builder; the two step targets feed the counter, the goals window
    // and the stars.
    ReadLevelFile(pack, level, &data, 0);
    m_Distance = static_cast<float>(data.distance);
    m_MinStepTask = data.minStepTask;
    m_MaxStepTask = data.maxStepTask;

    int gold = 0;
    m_HighestFloor = 0;
    if (m_TilesContainer != nullptr)
    {
        // Records are placed and widgets made only when there is a container; without one the
        // board stays empty and the level has no tiles.
        const SLevelPlacement placement = PlaceLevelRecords(data, m_Geometry, &m_Board);
        for (int index = 0; index < m_Board.GetTileCount(); ++index)
        {
            CreateTile(*m_Board.GetTile(index), index);
        }
        gold = placement.gold;
        m_HighestFloor = placement.highestFloor;
        m_BoardCentre = placement.centre;
    }
    m_GoldTotal = gold;
    m_GoldRemoved = 0;

    if (!m_Tiles.empty())
    {
        m_HintMarker = CreateHintMarker();
        m_HintMarker->SetTileSet(m_TileSet);
        m_TilesContainer->AddChild(m_HintMarker);
        m_HintMarker->SetLayer(LAYER_HINT_MARKER);

        CentreBoard();
        // The board's own rule only: the tutorial must not narrow the simulated play.
        GetPathBuilder().Build(m_Distance, m_Relaxed, m_Board, true, false);
        ShowDealtFaces();
        // Darkening is requested and looks are applied; this also fills the pan bounds.
        UpdateFreeTiles(true, false);
        if (m_Animator == nullptr)
        {
            SetAnimator(GetTilesAnimator());
        }
        m_Animator->PrepareEmitters();
    }
    // Relaxed levels show neither the steps medal nor the gold counter, and their charge counts
    // are zeroed after the counters are refreshed.
    if (m_Relaxed)
    {
        if (m_StepsMedal != nullptr)
        {
            m_StepsMedal->SetVisible(false);
        }
        if (m_GoldCounter != nullptr)
        {
            m_GoldCounter->SetVisible(false);
        }
    }
    UpdateStepsCounter();
    UpdateGoldCounter();
    if (m_Relaxed)
    {
        m_ShuffleCharge = 0;
        m_ChargeNeeded = 0;
    }
    // Resizes the scene to the screen, as after a render reset.
    OnRenderChange(ZEL::RCT_AFTER_RESET);
}

// m_Tiles has no null slots here, because LoadLevel creates a tile for every board index from zero
// up.
void CSceneMahjong::CentreBoard()
{
    for (CGameTile* tile : m_Tiles)
    {
        tile->SetPosition(tile->GetWorldPosition());
    }
}

// Adds each level object to the board and skips those AddTile rejects. It then shifts every
// accepted record so the middle of the occupied grid lands on the middle of the tiles container,
// moved 20 units further along y. The gold count and the highest floor come only from accepted
// objects.
SLevelPlacement PlaceLevelRecords(const SLevelData& data, const SBoardGeometry& geometry, CBoard* board)
{
    SLevelPlacement placement;
    // The bounds start past both ends of the grid, so the first accepted object sets them.
    int smallestX = BOARD_COLUMNS;
    int largestX = -1;
    int smallestY = BOARD_ROWS;
    int largestY = -1;
    for (const SLevelObject& object : data.objects)
    {
        STileRecord record = TileRecordOf(object);
        if (!IsValidSuit(record.suit))
        {
            // The board model holds only suits a tile can show; the deal builder gives this one a face.
            LogError("WRONG SUIT !");
            record.suit = SUIT_NONE;
        }
        if (board->AddTile(record) < 0)
        {
            continue;
        }
        placement.highestFloor = std::max(placement.highestFloor, object.floor);
        if (object.type == TILE_TYPE_GOLD)
        {
            ++placement.gold;
        }
        smallestX = std::min(smallestX, object.x);
        largestX = std::max(largestX, object.x);
        smallestY = std::min(smallestY, object.y);
        largestY = std::max(largestY, object.y);
    }
    // The grid centre uses integer halves: columns 3 to 26 give 14 and rows 0 to 15 give 7. It is
    // taken at floor 0, so floors do not move the centre.
    placement.centre = TileWorldPosition(geometry, (smallestX + largestX) / 2, (smallestY + largestY) / 2, 0);
    // The tiles container's size (Init) and the board's drop below its middle.
    const Vector middle(static_cast<float>(BOARD_WIDTH_IN_TILES * geometry.cellWidth) / 2.0f,
                        static_cast<float>(BOARD_HEIGHT_IN_TILES * geometry.cellHeight) / 2.0f, 0.0f);
    const Vector offset = middle - placement.centre;
    for (int index = 0; index < board->GetTileCount(); ++index)
    {
        STileRecord* record = board->GetTile(index);
        // Each record's own grid position and floor go through TileWorldPosition, then the shared
        // offset and the drop are added.
        record->world = TileWorldPosition(geometry, record->x, record->y, record->floor) + offset +
                        Vector(0.0f, BOARD_DROP, 0.0f);
    }
    return placement;
}

Vector CSceneMahjong::TileWorldPosition(int x, int y, int floor) const
{
    return ::TileWorldPosition(m_Geometry, x, y, floor);
}

bool CSceneMahjong::IsCovered(int x, int y, int floor) const
{
    return m_Board.IsCovered(x, y, floor);
}

bool CSceneMahjong::IsSideBlocked(int x, int y, int floor) const
{
    return m_Board.IsSideBlocked(x, y, floor);
}

// Null when no tile is at that cell, since TileAt turns a negative or out-of-range index from the
// board into null.
CGameTile* CSceneMahjong::FindTileAt(int x, int y, int floor) const
{
    return TileAt(m_Board.FindTileAt(x, y, floor));
}

CGameTile* CSceneMahjong::TileAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Tiles.size())
    {
        return nullptr;
    }
    return m_Tiles[static_cast<size_t>(index)];
}

// Refreshes every face after a deal; in relaxed play, gold tiles have their type set again with
// the second flag true.
void CSceneMahjong::ShowDealtFaces()
{
    for (CGameTile* tile : m_Tiles)
    {
        tile->ShowFace();
        if (m_Relaxed && tile->GetType() == TILE_TYPE_GOLD)
        {
            tile->SetType(TILE_TYPE_GOLD, true);
        }
    }
}

// Has the board recompute the free tiles and pan bounds, then brings each remaining tile's dark
// look in line. Blocked tiles go dark only when darkLook and the darken setting are both on; all
// others are lit. keepLook leaves every look unchanged, tiles already gone or removed are skipped,
// and on the tutorial level the tutorial picks its tiles after every update.
void CSceneMahjong::UpdateFreeTiles(bool darkLook, bool keepLook)
{
    const bool dark = darkLook && m_Darken;
    m_PanBounds = m_Board.UpdateFreeTiles();
    for (CGameTile* tile : m_Tiles)
    {
        if (tile->IsGone() || tile->IsRemoved())
        {
            continue;
        }
        const bool blocked = tile->IsBlocked();
        if (keepLook)
        {
            continue;
        }
        if (!blocked || !dark)
        {
            if (tile->IsDark())
            {
                tile->SetDark(false);
            }
        }
        else if (!tile->IsDark())
        {
            tile->SetDark(true);
        }
    }
    if (IsTutorialLevel())
    {
        m_Tutorial.PickTiles();
    }
}

// On the tutorial level the tutorial question comes first, then the goals window: the relaxed one
// as it is, or the normal one filled with the gold total and the step targets.
void CSceneMahjong::AskTutorial()
{
    if (IsTutorialLevel())
    {
        AskForTutorial();
    }
    CNormalGoalsWindow* goals = nullptr;
    if (m_Relaxed)
    {
        goals = GetRelaxedGoalsWindow();
    }
    else
    {
        goals = GetNormalGoalsWindow();
        goals->SetGoals(m_GoldTotal, m_MinStepTask, m_MaxStepTask);
    }
    ShowOnWindowHost(goals);
}

// Fades the lesson panel in and starts the tutorial from its first step.
void CSceneMahjong::StartTutorial()
{
    Fade(this, m_TutorialPanel, true, TUTORIAL_FADE_TIME);
    m_Tutorial.SetActive(true);
    m_Tutorial.ShowStep(0);
}

void CSceneMahjong::HideHint()
{
    if (m_HintMarker != nullptr && m_HintMarker->IsShown())
    {
        m_HintMarker->Hide();
    }
}

// Clears the selection whether or not the index still names a tile.
void CSceneMahjong::Deselect()
{
    if (CGameTile* selected = SelectedTile())
    {
        selected->SetSelected(false);
    }
    m_Selected = -1;
}

CGameTile* CSceneMahjong::SelectedTile() const
{
    return TileAt(m_Selected);
}

// A null tile, as from a release on empty space, only deselects. The first tile becomes the
// selection, clicking it again does nothing, and a second tile either completes a matching pair or
// becomes the new selection. Every click hides the hint and restarts the idle count.
void CSceneMahjong::OnTileClick(CGameTile* tile)
{
    HideHint();
    m_IdleTime = 0.0f;
    if (tile == nullptr)
    {
        Deselect();
        return;
    }
    CGameTile* selected = SelectedTile();
    if (selected == nullptr)
    {
        m_Selected = tile->GetIndex();
        tile->SetSelected(true);
        ZEL::PlayKnownSound("tile_select");
        return;
    }
    if (selected == tile)
    {
        return;
    }
    selected->SetSelected(false);
    // A match costs one step. Before the pair is taken, it notes whether either tile carried a
    // mark and how many of the two were gold: 0, 1 or 2.
    if (SuitsMatch(tile->GetSuit(), selected->GetSuit()))
    {
        ++m_Steps;
        UpdateStepsCounter();
        const bool anyMark = IsMark(tile->GetSuit()) || IsMark(selected->GetSuit());
        const int gold =
            (tile->GetType() == TILE_TYPE_GOLD ? 1 : 0) + (selected->GetType() == TILE_TYPE_GOLD ? 1 : 0);
        RemovePair(selected, tile);
        m_GoldRemoved += gold;
        UpdateGoldCounter();
        AddTrophies({"trophy_10", "trophy_11", "trophy_12"});
        if (anyMark)
        {
            AddTrophies({"trophy_16", "trophy_17", "trophy_18"});
        }
        // Each pair taken adds one to the shuffle charge.
        UpdateShuffleCharge();
        ZEL::PlayKnownSound("tile_take");
        return;
    }
    m_Selected = tile->GetIndex();
    tile->SetSelected(true);
    ZEL::PlayKnownSound("tile_select");
}

// Each tile is flagged removed, stops catching touch, moves to the flying layer and leaves the
// board model before the animator flies both. Outside an active tutorial the free tiles are
// refreshed at once.
void CSceneMahjong::RemovePair(CGameTile* first, CGameTile* second)
{
    for (CGameTile* tile : {first, second})
    {
        tile->SetSelected(false);
        tile->SetRemoved(true);
        tile->SetCatchTouch(false);
        tile->SetLayer(LAYER_FLYING_TILE);
        m_Board.RemoveTile(tile->GetIndex());
    }
    if (m_Animator != nullptr)
    {
        m_Animator->FlyPair(first, second);
    }
    m_Selected = -1;

    if (!IsTutorialLevel() || !m_Tutorial.IsActive())
    {
        UpdateFreeTiles(true, false);
        return;
    }
    const int step = m_Tutorial.GetStep();
    // Steps 0 and 1 advance without a refresh here.
    if (step == 0 || step == 1)
    {
        m_Tutorial.NextStep();
    }
    else if (step == 3 || step == 4 || step == 6 || step == 8)
    {
        // For steps 3, 4, 6 and 8 the board is refreshed, the step advances, and the board is
        // refreshed again, so the tile picking that each refresh triggers sees the new step and
        // the board after this pair.
        UpdateFreeTiles(true, false);
        m_Tutorial.NextStep();
        UpdateFreeTiles(true, false);
    }
    else
    {
        UpdateFreeTiles(true, false);
    }
}

// Shakes the clicked tile and its neighbours: any tile in the 3 by 3 cells one floor up, and the
// tiles two columns to each side in the three rows around it. The side tiles shake only when both
// the left and the right have one, and a tile already shaking is not shaken again.
void CSceneMahjong::OnBlockedTileClick(CGameTile* tile)
{
    if (tile == nullptr || m_Animator == nullptr)
    {
        return;
    }
    m_Animator->Shake(tile);
    int x = 0;
    int y = 0;
    int floor = 0;
    tile->GetGridPosition(&x, &y, &floor);
    const auto shake = [this](CGameTile* other)
    {
        if (other != nullptr && !other->IsShaking())
        {
            m_Animator->Shake(other);
        }
    };
    // The top floor has nothing above it.
    if (floor < BOARD_FLOORS - 1)
    {
        for (int cx = x - 1; cx <= x + 1; ++cx)
        {
            for (int cy = y - 1; cy <= y + 1; ++cy)
            {
                if (m_Board.GetCell(cx, cy, floor + 1) >= 0)
                {
                    shake(FindTileAt(cx, cy, floor + 1));
                }
            }
        }
    }
    std::vector<CGameTile*> left;
    std::vector<CGameTile*> right;
    for (int row = y - 1; row <= y + 1; ++row)
    {
        // Columns outside the board are not looked up on either side.
        if (x - 2 >= 0)
        {
            if (CGameTile* neighbour = TileAt(m_Board.GetCell(x - 2, row, floor)))
            {
                left.push_back(neighbour);
            }
        }
        if (x + 2 <= BOARD_COLUMNS - 1)
        {
            if (CGameTile* neighbour = TileAt(m_Board.GetCell(x + 2, row, floor)))
            {
                right.push_back(neighbour);
            }
        }
    }
    if (!left.empty() && !right.empty())
    {
        for (CGameTile* other : left)
        {
            shake(other);
        }
        for (CGameTile* other : right)
        {
            shake(other);
        }
    }
}

// The medal texture name is read from the scene settings under the counter's key.
void CSceneMahjong::UpdateStepsCounter()
{
    const SStepsCounter counter = StepsCounterFor(m_Steps, m_MinStepTask, m_MaxStepTask);
    if (m_StepsMedal != nullptr)
    {
        std::string medal;
        m_Settings.GetString(counter.medalKey, &medal);
        m_StepsMedal->SetTexture(medal);
    }
    if (m_StepsText != nullptr)
    {
        m_StepsText->SetText(counter.text);
    }
}

void CSceneMahjong::UpdateGoldCounter()
{
    if (m_GoldText != nullptr)
    {
        m_GoldText->SetText(ZEL::ToWString(m_GoldRemoved) + L"/" + ZEL::ToWString(m_GoldTotal));
    }
}

// Adds one charge and updates the bar, frame and button. The sound plays only at the exact count,
// for example the 6th pair with 6 needed, not past it. Below the count the frame and bar show
// while the button hides and ignores touch; at or past it, the reverse.
void CSceneMahjong::UpdateShuffleCharge()
{
    ++m_ShuffleCharge;
    if (m_ShuffleCharge == m_ChargeNeeded)
    {
        ZEL::PlayKnownSound("shuffle_ready");
    }
    if (m_ChargeBar != nullptr && m_ChargeNeeded > 0)
    {
        m_ChargeBar->SetVisiblePart(1.0f, ChargeFraction(m_ShuffleCharge, m_ChargeNeeded), true);
    }
    // In relaxed play the needed count is 0, so the bar is never sized and any charge of zero or
    // more leaves the button shown.
    const bool charged = m_ShuffleCharge >= m_ChargeNeeded;
    if (m_ChargeFrame != nullptr)
    {
        m_ChargeFrame->SetVisible(!charged);
    }
    if (m_ChargeBar != nullptr)
    {
        m_ChargeBar->SetVisible(!charged);
    }
    if (m_ShuffleButton != nullptr)
    {
        m_ShuffleButton->SetVisible(charged);
        m_ShuffleButton->SetCatchTouch(charged);
    }
}

// A normal level is won once no gold tile is left on the board, a relaxed one once every tile is
// gone or removed. On a win the container stops taking input and the stars are worked out and
// recorded; otherwise nothing changes.
bool CSceneMahjong::CheckWin()
{
    for (const CGameTile* tile : m_Tiles)
    {
        if (!tile->IsGone() && !tile->IsRemoved() && (m_Relaxed || tile->GetType() == TILE_TYPE_GOLD))
        {
            return false;
        }
    }
    if (m_TilesContainer != nullptr)
    {
        m_TilesContainer->SetCatchTouch(false);
        m_TilesContainer->SetDisabled(true);
    }
    m_Stars = StarsFor(m_Relaxed, m_Steps, m_MinStepTask, m_MaxStepTask);
    RecordStars(m_Stars);
    return true;
}

int CSceneMahjong::CountFreeTiles() const
{
    int count = 0;
    for (int i = 0; i < m_Board.GetTileCount(); ++i)
    {
        const STileRecord* record = m_Board.GetTile(i);
        if (record != nullptr && !record->blocked && !record->gone && !record->removed)
        {
            ++count;
        }
    }
    return count;
}

// Runs after a move settles. A win, or forceWin, closes the level and shows the relaxed window at
// once or the normal one after the outro; otherwise it looks for a remaining pair, unless a
// re-deal is pending.
void CSceneMahjong::CheckAfterMove(bool forceWin)
{
    // A second flight ending after the win must not win again.
    if (m_LevelOver)
    {
        return;
    }
    const bool won = CheckWin();
    if (won || forceWin)
    {
        m_LevelOver = true;
        if (forceWin)
        {
            // A forced win sets three stars whatever CheckWin left.
            m_Stars = 3;
        }
        HideHint();
        if (m_Relaxed)
        {
            CRelaxedWinWindow* window = GetRelaxedWinWindow();
            window->BringToFront();
            window->Show();
        }
        else if (m_Animator != nullptr && !m_Tiles.empty())
        {
            m_Animator->PlayOutro(m_Tiles, [this]() { ShowNormalWin(); });
        }
        else
        {
            ShowNormalWin();
        }
        return;
    }
    // A shuffle started during the flight deals new faces soon; the old ones say nothing about the pairs.
    if (m_RedealPending)
    {
        m_PairsCheckAfterRedeal = true;
        return;
    }
    CheckPairsLeft();
}

// Looks for a free matching pair and, when none is left, opens a dialog whose button acts through
// g_SceneMahjong as it stands when pressed.
void CSceneMahjong::CheckPairsLeft()
{
    if (m_Tiles.empty())
    {
        return;
    }
    // Level 1-1 can run out of pairs like any level, and without a way on the player would be stuck. The
    // lessons free only their own tiles, so a missing pair means nothing then; in free play before the
    // shuffle lesson that lesson is the way on (its shuffle button holds the full charge); after it, or
    // with the tutorial declined, the dialogs come as on any level.
    if (IsTutorialLevel() && m_Tutorial.IsActive())
    {
        // In the tutorial only steps 7 and 8 check. At step 7, while lesson 5 is not done, a board
        // with no pair shows that lesson instead of a dialog.
        const int step = m_Tutorial.GetStep();
        if (step != 7 && step != 8)
        {
            return;
        }
        if (step == 7 && !m_Tutorial.IsStepDone(5))
        {
            if (GetPathBuilder().FindHintPair(m_Board).first < 0)
            {
                m_Tutorial.ShowStep(5);
            }
            return;
        }
    }
    if (GetPathBuilder().FindHintPair(m_Board).first >= 0)
    {
        return;
    }
    // The dialog may outlive the scene that opened it.
    const CConfirmWindow::Callback restart = []()
    {
        if (g_SceneMahjong != nullptr)
        {
            g_SceneMahjong->RestartLevel();
        }
    };
    CConfirmWindow* confirm = GetConfirmWindow();
    // With at least two free tiles a free shuffle is offered when the charge is full, or a restart
    // when it falls short; with fewer free tiles only a restart is offered.
    if (CountFreeTiles() >= 2)
    {
        if (m_ShuffleCharge < m_ChargeNeeded)
        {
            confirm->SetTexts("dialog_shuffle_no_title", "dialog_shuffle_no_text");
            confirm->Setup(CConfirmWindow::MODE_OK, restart, {});
        }
        else
        {
            confirm->SetTexts("dialog_shuffle_title", "dialog_shuffle_text");
            confirm->Setup(CConfirmWindow::MODE_OK,
                           []()
                           {
                               if (g_SceneMahjong != nullptr)
                               {
                                   g_SceneMahjong->FreeShuffle();
                               }
                           },
                           {});
        }
    }
    else
    {
        confirm->SetTexts("dialog_deadlock_title", "dialog_deadlock_text");
        confirm->Setup(CConfirmWindow::MODE_OK, restart, {});
    }
    ShowOnWindowHost(confirm);
    ZEL::PlayKnownSound("error");
}

// Fills the normal result window with the gold taken, the steps and the stars, then shows it on
// top.
void CSceneMahjong::ShowNormalWin()
{
    CNormalWinWindow* window = GetNormalWinWindow();
    window->SetResult(m_GoldRemoved, m_Steps, m_Stars);
    window->BringToFront();
    window->Show();
}

// Lets the animator start the shuffle and checks whether that turned m_Shuffling on. Only that
// switch from off to on marks a re-deal pending, so a call during a running shuffle does not.
void CSceneMahjong::StartShuffle()
{
    const bool wasShuffling = m_Shuffling;
    if (m_Animator != nullptr)
    {
        m_Animator->PlayShuffle(m_Tiles);
    }
    if (!wasShuffling && m_Shuffling)
    {
        m_RedealPending = true;
    }
    // Faces change under a selection; it would point at another face.
    Deselect();
    HideHint();
    m_IdleTime = 0.0f;
}

void CSceneMahjong::OnShuffleButton()
{
    // A second press while the board is still shuffling would spend the charge for nothing.
    if (m_Shuffling || m_LevelOver)
    {
        return;
    }
    StartShuffle();
    // Set to -1 so UpdateShuffleCharge brings it to 0, emptying the bar.
    m_ShuffleCharge = -1;
    UpdateShuffleCharge();
    AddTrophies({"trophy_13", "trophy_14", "trophy_15"});
    // A press during step 5 advances the tutorial.
    if (IsTutorialLevel() && m_Tutorial.IsActive() && m_Tutorial.GetStep() == 5)
    {
        m_Tutorial.NextStep();
    }
}

// The shuffle offered by the no-pairs dialog: it skips the shuffling and level-over checks, then
// empties the charge like a paid one.
void CSceneMahjong::FreeShuffle()
{
    StartShuffle();
    AddTrophies({"trophy_13", "trophy_14", "trophy_15"});
    m_ShuffleCharge = -1;
    UpdateShuffleCharge();
}

// Runs when the shuffle's re-deal is due. It deals new faces with keepSuits false, refreshes the
// looks, then runs any pairs check that CheckAfterMove put off while the re-deal was pending,
// unless the level has ended.
void CSceneMahjong::Redeal()
{
    // Cleared before the build, so CheckAfterMove stops deferring from here on.
    m_RedealPending = false;
    GetPathBuilder().Build(m_Distance, m_Relaxed, m_Board, false, false);
    ShowDealtFaces();
    UpdateFreeTiles(true, false);
    if (m_PairsCheckAfterRedeal)
    {
        m_PairsCheckAfterRedeal = false;
        if (!m_LevelOver)
        {
            CheckPairsLeft();
        }
    }
}

// Flips the darken setting and reapplies the looks, passing the new setting as darkLook.
void CSceneMahjong::ToggleDarken()
{
    m_Darken = !m_Darken;
    UpdateFreeTiles(m_Darken, false);
    if (IsTutorialLevel() && m_Tutorial.IsActive() && m_Tutorial.GetStep() == 2)
    {
        m_Tutorial.NextStep();
    }
}

// Counts idle time and, once it reaches the hint delay, shows a marker between the two tiles of a
// pair the path builder finds, restarting the count either way. Time counts only while the level
// is on and the answer so far is not RC_STOP.
ReturnCodes CSceneMahjong::UpdateGame(float seconds, ReturnCodes answer)
{
    // A lesson step lights its own tiles; a hint beside them would point the player elsewhere.
    if (IsTutorialLevel() && m_Tutorial.HoldsTheBoard())
    {
        HideHint();
        m_IdleTime = 0.0f;
        return answer;
    }
    // A modal window (goals, pause, a dialog) holds the hint back.
    if (!m_LevelOver && answer != ui::RC_STOP)
    {
        m_IdleTime += seconds;
        if (m_IdleTime >= m_HintDelay && m_HintMarker != nullptr && !m_HintMarker->IsShown())
        {
            m_IdleTime = 0.0f;
            const std::pair<int, int> pair = GetPathBuilder().FindHintPair(m_Board);
            // A pair with either index outside the tile list shows nothing; the count has already
            // been reset.
            if (pair.first >= 0 && pair.second >= 0 && static_cast<size_t>(pair.first) < m_Tiles.size() &&
                static_cast<size_t>(pair.second) < m_Tiles.size())
            {
                m_HintMarker->Show(m_Tiles[static_cast<size_t>(pair.first)]->GetWorldPosition(),
                                   m_Tiles[static_cast<size_t>(pair.second)]->GetWorldPosition());
            }
        }
    }
    return answer;
}

// With a new tile set the tiles fly out, change skin and fly back in; without tiles or an animator
// the skin changes at once. Unused resources are released either way.
void CSceneMahjong::ApplyTileSetChange()
{
    CMahjongPlayer* player = CurrentPlayer();
    if (player != nullptr && player->GetCurrentSet() != m_TileSet)
    {
        HideHint();
        m_IdleTime = 0.0f;
        m_TileSet = player->GetCurrentSet();
        if (m_HintMarker != nullptr)
        {
            m_HintMarker->SetTileSet(m_TileSet);
        }
        if (m_Animator != nullptr && !m_Tiles.empty())
        {
            m_Animator->PlayOutro(m_Tiles, [this]() { ReskinTiles(); });
        }
        else
        {
            ReskinTiles();
        }
    }
    ZEL::g_Application->GetResourceManager().ReleaseUnused();
}

// Only tiles still on the board take the new set; looks are reapplied with the current darken
// setting.
void CSceneMahjong::ReskinTiles()
{
    for (CGameTile* tile : m_Tiles)
    {
        if (!tile->IsGone() && !tile->IsRemoved())
        {
            tile->SetTileSet(m_TileSet);
        }
    }
    UpdateFreeTiles(m_Darken, false);
    if (m_Animator != nullptr && !m_Tiles.empty())
    {
        m_Animator->PlayIntro(m_Tiles);
    }
}

void CSceneMahjong::HideTutorialPanel()
{
    Fade(this, m_TutorialPanel, false, TUTORIAL_FADE_TIME);
}

// Each pointer is looked up by tag on every call.
void CSceneMahjong::ShowDarkenPointer(bool show)
{
    Fade(this, GetChildByTag(TAG_DARKEN_POINTER, true), show, TUTORIAL_FADE_TIME);
}

void CSceneMahjong::ShowShufflePointer(bool show)
{
    Fade(this, GetChildByTag(TAG_SHUFFLE_POINTER, true), show, TUTORIAL_FADE_TIME);
}

// Debug keys: F3 opens the editor on the current level, U forces a three-star win, and S shuffles
// without touching the charge.
bool CSceneMahjong::OnCheatKey(int key)
{
    if (key == KEY_F3)
    {
        // The editor starts with the level being played.
        const int pack = m_Pack;
        const int level = m_Level;
        CSceneMahjongEditor* editor = CreateSceneMahjongEditor();
        ZEL::fulcrum::managers::GetScenesManager()->SetScene(editor);
        editor->GetBoard()->LoadLevel(pack, level);
        return true;
    }
    if (key == KEY_U)
    {
        // Stars are recorded first, since CheckAfterMove records none for a forced win.
        RecordStars(3);
        CheckAfterMove(true);
        return true;
    }
    if (key == KEY_S)
    {
        StartShuffle();
        return true;
    }
    return false;
}

// Remembers where the press started and where the container stood, so a pan moves from that point.
ReturnCodes CSceneMahjong::OnMouseDown(const Vector& position, int button)
{
    m_PressPoint = position;
    m_ContainerAtPress = m_TilesContainer != nullptr ? m_TilesContainer->GetPosition() : Vector();
    m_Panning = false;
    m_ButtonDown = true;
    return CBaseWidget::OnMouseDown(position, button);
}

// A drag pans only while the container is scaled up and after the pointer has moved more than 30
// units from the press. From (100,100), a move to (120,120) is about 28.3 and is passed on, while
// (125,120) is about 32 and starts the pan. Once panning, the container follows the pointer,
// clamped to the pan bounds, and the move stops here.
ReturnCodes CSceneMahjong::OnMouseMove(const Vector& position)
{
    const float scaleX = m_TilesContainer != nullptr ? m_TilesContainer->GetScale().x : 1.0f;
    if (!m_Panning)
    {
        if (m_ButtonDown && scaleX > 1.0f)
        {
            const Vector moved = position - m_PressPoint;
            const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
            if (distance > PAN_START_DISTANCE)
            {
                m_Panning = true;
            }
        }
        if (!m_Panning)
        {
            return CBaseWidget::OnMouseMove(position);
        }
    }
    // Back at scale 1 the pan ends and moves go to the children again.
    if (scaleX == 1.0f)
    {
        m_Panning = false;
        return CBaseWidget::OnMouseMove(position);
    }
    Vector target = m_ContainerAtPress + (position - m_PressPoint);
    target.x = std::clamp(target.x, -m_PanBounds.width, m_PanBounds.width);
    target.y = std::clamp(target.y, -m_PanBounds.height, m_PanBounds.height);
    m_TilesContainer->SetPosition(target);
    return ui::RC_STOP;
}

// A release that no child took counts as a click on empty space, which deselects.
ReturnCodes CSceneMahjong::OnMouseUp(const Vector& position, int button)
{
    m_Panning = false;
    m_ButtonDown = false;
    const ReturnCodes answer = CBaseWidget::OnMouseUp(position, button);
    // No child took the release: neither a continuing answer nor one from children that take no part.
    if (answer == ui::RC_CONTINUE || answer == ui::RC_SKIPPED)
    {
        OnTileClick(nullptr);
    }
    return answer;
}

CSceneMahjong* CreateSceneMahjong()
{
    return ZEL::fulcrum::ui::CreateWidget<CSceneMahjong>();
}

// Entry points for starting a level in a fresh scene and for changing the level within the current
// one; a new scene loads its level before it is set.
SLevelStart MahjongLevelStart()
{
    SLevelStart entry;
    entry.startLevel = [](int pack, int level, bool relaxed)
    {
        CSceneMahjong* scene = CreateSceneMahjong();
        scene->LoadLevel(pack, level, relaxed);
        ZEL::fulcrum::managers::GetScenesManager()->SetScene(scene);
    };
    // With no current scene, only the result windows are closed.
    entry.changeLevel = [](int pack, int level)
    {
        if (g_SceneMahjong != nullptr)
        {
            g_SceneMahjong->ChangeLevel(pack, level);
        }
        // A level picked over a result window: it must not stay open over the next level.
        for (ZEL::fulcrum::ui::CWindowWidget* result :
             {static_cast<ZEL::fulcrum::ui::CWindowWidget*>(g_NormalWinWindow),
              static_cast<ZEL::fulcrum::ui::CWindowWidget*>(g_RelaxedWinWindow)})
        {
            if (result != nullptr && result->IsOpen())
            {
                result->Hide();
            }
        }
    };
    return entry;
}
