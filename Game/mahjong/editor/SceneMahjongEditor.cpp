/*
 * The level editor scene. Init builds the toolbar panel, the editable grid and two pickers as
 * children, and sizes the scene to the screen. Key releases left unhandled by the children set the
 * brush, or save and then go on to the relaxed question, a dry-run deal or the tester window.
 * Every save path runs Validate first and asks before replacing another existing level file. All
 * questions and errors go through one shared confirm window, reparented onto this scene each time.
 * A play answer only sets a flag; the next Update replaces this scene with a mahjong scene.
 */
#include "mahjong/editor/SceneMahjongEditor.h"
#include "mahjong/editor/TestLevelWindow.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FileSystem.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TileSuits.h"
#include "mahjong/editor/ChooseMarkWindow.h"
#include "mahjong/editor/EditorGrid.h"
#include "managers/ScenesManager.h"
#include "shell/ConfirmWindow.h"
#include "shell/Results.h"
#include "ui/WidgetRegistry.h"

#include <string>
#include <utility>

using ZEL::fulcrum::ui::ReturnCodes;
namespace ui = ZEL::fulcrum::ui;

// Set by Init; the destructor clears it only while it still points at this instance.
CSceneMahjongEditor* g_SceneMahjongEditor = nullptr;

namespace
{

constexpr float BOARD_OFFSET_X = 40.0f;
constexpr const wchar_t* ERROR_TITLE = L"Error!";
constexpr const wchar_t* WARNING_TITLE = L"Warning!";

// Digits and a minus sign are ASCII, so copying each char into a wchar_t keeps the text: -1
// becomes L"-1".
std::wstring Wide(int value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

} // namespace

CSceneMahjongEditor::~CSceneMahjongEditor()
{
    // Another editor may have taken the global since, so only a matching entry is cleared.
    if (g_SceneMahjongEditor == this)
    {
        g_SceneMahjongEditor = nullptr;
    }
    // The shared dialog outlives the scene; its answers must not call back into it.
    if (g_ConfirmWindow != nullptr && g_ConfirmWindow->GetParent() == this)
    {
        // Keeps the dialog's mode but drops both answers; the window itself stays for its next
        // user.
        g_ConfirmWindow->Setup(g_ConfirmWindow->GetMode(), nullptr, nullptr);
    }
}

void CSceneMahjongEditor::Init()
{
    g_SceneMahjongEditor = this;
    m_PlayRequest = false;
    m_Relaxed = false;
    SetKeyInput(true);
    SetCatchTouch(true);
    SetUpdatable(true);

    m_Panel = CreateEditorPanel();
    m_Panel->SetOwner(this);
    m_Panel->SetCatchTouch(true);
    AddChild(m_Panel);

    m_Board = CreateEditorGrid();
    // The grid sits BOARD_OFFSET_X to the right of the scene origin.
    m_Board->SetPositionF(BOARD_OFFSET_X, 0.0f, 0.0f);
    m_Board->SetCatchTouch(true);
    m_Board->SetKeyInput(true);
    m_Board->SetPanel(m_Panel);
    AddChild(m_Board);

    // After the toolbar: the release that opens a picker is walked by the shown picker first otherwise.
    m_TilePicker = CreateChooseTileWindow();
    m_TilePicker->SetBrush(this);
    AddChild(m_TilePicker);
    m_MarkPicker = CreateChooseMarkWindow();
    m_MarkPicker->SetBrush(this);
    AddChild(m_MarkPicker);

    // The first sizing; later display changes arrive through the same handler.
    OnRenderChange(ZEL::RCT_AFTER_RESET);
}

void CSceneMahjongEditor::OnRenderChange(ZEL::RenderChangeType type)
{
    // As the game scene: only after a display change, and the children are not walked.
    if (type != ZEL::RCT_AFTER_RESET)
    {
        return;
    }
    SetSize(ZEL::g_Application->GetEnvironment().GetScreenSize());
    UpdateTransform();
}

ReturnCodes CSceneMahjongEditor::Update(float seconds)
{
    // Children walk first. Any result above RC_SKIPPED ends the update here, and a pending play
    // waits for a later frame.
    const ReturnCodes walk = CBaseWidget::Update(seconds);
    if (walk > ui::RC_SKIPPED)
    {
        return walk;
    }
    if (m_PlayRequest)
    {
        // Cleared before PlayLevel so the request runs once, even though PlayLevel replaces this
        // scene.
        m_PlayRequest = false;
        PlayLevel();
    }
    return walk;
}

ReturnCodes CSceneMahjongEditor::OnKeyUp(int key)
{
    // The brush and save keys act only on releases that no child took.
    const ReturnCodes walk = CBaseWidget::OnKeyUp(key);
    if (walk > ui::RC_SKIPPED)
    {
        return walk;
    }
    // A letter typed into a toolbar field is the field's, also when the field refuses it.
    const bool brushKey = key == KEY_G || key == KEY_B || key == KEY_N || key == KEY_C;
    if (brushKey && m_Panel->HasFocusedField())
    {
        return walk;
    }
    switch (key)
    {
    case KEY_G:
        SetBrushType(TILE_TYPE_GOLD);
        return walk;
    case KEY_B:
        SetBrushType(2);
        return walk;
    case KEY_N:
        SetBrushType(TILE_TYPE_PLAIN);
        return walk;
    case KEY_C:
        SetBrushSuit(SUIT_NONE);
        return walk;
    case KEY_F3:
        // F3 saves, then asks about relaxed mode; either answer starts play on a later Update.
        SaveForKeys([this](int, int) { AskRelaxedMode(); });
        // RC_STOP is returned even when the save is refused, so the key goes no further.
        return ui::RC_STOP;
    case KEY_F5:
        SaveForKeys([this](int pack, int level) { DryRunDeal(pack, level); });
        return ui::RC_STOP;
    case KEY_F6:
        SaveForKeys([this](int pack, int level) { OpenTestWindow(pack, level); });
        return ui::RC_STOP;
    default:
        return walk;
    }
}

void CSceneMahjongEditor::SaveForKeys(const std::function<void(int pack, int level)>& then)
{
    // A Shift line is only a preview: it is neither checked nor saved.
    m_Board->ClearPreview();
    if (!Validate())
    {
        return;
    }
    const int pack = m_Panel->GetPack();
    const int level = m_Panel->GetLevel();
    // Without a pack and a level it is the scratch level; a pack or a level alone is none of the game's.
    const bool scratch = pack == -1 && level == -1;
    // Example: pack 2 with level -1 is neither the scratch level nor playable, so it gets the
    // level-number error.
    if (!scratch && !IsPlayableLevel(pack, level))
    {
        ShowLevelNumberError();
        return;
    }
    const int distance = m_Panel->GetDistance();
    const int minSteps = m_Panel->GetMinSteps();
    const int maxSteps = m_Panel->GetMaxSteps();
    // then is copied into the lambda because a save deferred to the overwrite answer runs after
    // this call has returned. The field values are read now, so edits made while the question is
    // open do not change what gets written.
    auto save = [this, pack, level, distance, minSteps, maxSteps, then]()
    {
        if (!m_Board->SaveLevel(pack, level, distance, minSteps, maxSteps))
        {
            ShowSaveError();
            return;
        }
        // then runs only after a successful write, with the same pack and level that were saved.
        then(pack, level);
    };
    // The scratch file and the level in hand are written at once, so trying a level out asks nothing.
    const std::string file = LevelFilePath(pack, level);
    // A file equal to the grid's own file is also written without asking; only another existing
    // level file raises the question.
    if (!scratch && file != m_Board->GetOwnFile() && ZEL::g_Application->GetFileSystem().FileExists(file))
    {
        AskOverwrite(pack, level, std::move(save));
        return;
    }
    save();
}

void CSceneMahjongEditor::DryRunDeal(int pack, int level)
{
    SLevelData data;
    // The read result is not checked: an unreadable file places no tiles, and the builder is then
    // skipped.
    ReadLevelFile(pack, level, &data, 0);
    CBoard board;
    PlaceLevelRecords(data, SBoardGeometry::FromConfig(ZEL::g_Application->GetConfig()), &board);
    if (board.GetTileCount() > 0)
    {
        GetPathBuilder().Build(static_cast<float>(data.distance), false, board, true, false);
    }
}

void CSceneMahjongEditor::SetBrushType(int type)
{
    m_Board->GetBrush()->SetType(type, false);
    m_Panel->GetTilePreview()->SetType(type, false);
}

void CSceneMahjongEditor::SetBrushSuit(int suit)
{
    m_Board->GetBrush()->SetSuit(suit);
    m_Panel->GetTilePreview()->SetSuit(suit);
}

bool CSceneMahjongEditor::Validate()
{
    // Checks run in a fixed order and stop at the first failure. Example: 10 tiles of which 3 are
    // gold passes the first three checks and fails on the odd gold count.
    const int tiles = m_Board->GetTileCount();
    const int gold = m_Board->GetGoldCount();
    if (tiles == 0)
    {
        ShowNoTilesError();
        return false;
    }
    if (gold == 0)
    {
        ShowNoGoldError();
        return false;
    }
    if (tiles % 2 != 0)
    {
        ShowOddTilesError();
        return false;
    }
    if (gold % 2 != 0)
    {
        ShowOddGoldError();
        return false;
    }
    std::string failure;
    // A true return from CheckPairs counts as a failure, with its description left in failure for
    // the dialog.
    if (m_Board->CheckPairs(&failure))
    {
        ShowUnpairedError(failure);
        return false;
    }
    return true;
}

void CSceneMahjongEditor::SaveLevelAs(int pack, int level, int distance, int minSteps, int maxSteps)
{
    // Unlike SaveForKeys, any existing file is asked about here, even the grid's own.
    if (ZEL::g_Application->GetFileSystem().FileExists(LevelFilePath(pack, level)))
    {
        // A yes saves through OnOverwriteConfirmed with the panel's field values at that moment,
        // not with the arguments given here.
        ConfirmOverwrite(pack, level);
        return;
    }
    if (!m_Board->SaveLevel(pack, level, distance, minSteps, maxSteps))
    {
        ShowSaveError();
    }
}

void CSceneMahjongEditor::PlayLevel()
{
    // Plays what the panel's fields name, with the relaxed choice from the last question.
    const int pack = m_Panel->GetPack();
    const int level = m_Panel->GetLevel();
    CSceneMahjong* scene = CreateSceneMahjong();
    // This scene is released here but deleted only after the frame.
    ZEL::fulcrum::managers::GetScenesManager()->SetScene(scene);
    // LoadLevel is called after SetScene, on the new scene.
    scene->LoadLevel(pack, level, m_Relaxed);
}

void CSceneMahjongEditor::OpenTestWindow(int pack, int level)
{
    // The tester's count field takes the typing from here on.
    m_Panel->UnfocusFields();
    OpenTestLevelWindow(this, pack, level);
}

void CSceneMahjongEditor::ShowDialog(const std::wstring& title, const std::wstring& text, int mode,
                                     std::function<void()> onYes, std::function<void()> onNo)
{
    // The dialog's buttons take the press and release that would end a field's typing, so the brush keys
    // would stay the field's after it closes.
    m_Panel->UnfocusFields();
    CConfirmWindow* dialog = GetConfirmWindow();
    // The one confirm window is moved onto this scene each time, which is how the destructor
    // recognises it by its parent.
    AddChild(dialog);
    dialog->SetRawTexts(title, text);
    // OK dialogs pass no answers; yes/no dialogs may leave either answer null.
    dialog->Setup(mode, std::move(onYes), std::move(onNo));
    dialog->Show();
}

void CSceneMahjongEditor::ShowNoInputError()
{
    ShowDialog(ERROR_TITLE, L"No input in pack or level.", CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::ShowNoTilesError()
{
    ShowDialog(ERROR_TITLE, L"No tiles on grid.", CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::ShowNoGoldError()
{
    ShowDialog(ERROR_TITLE, L"No gold tiles on grid.", CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::ShowLevelNumberError()
{
    ShowDialog(ERROR_TITLE,
               L"Pack must be from 1 to " + Wide(PlayablePackCount()) + L" and level from 1 to " +
                   Wide(GetLevelsInPack()) + L".",
               CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::ShowUnpairedError(const std::string& failure)
{
    // The failure text is widened char by char, which keeps ASCII text as it is.
    ShowDialog(ERROR_TITLE, L"Some tiles haven't pair!\n" + std::wstring(failure.begin(), failure.end()),
               CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::ShowOddTilesError()
{
    ShowDialog(ERROR_TITLE, L"Tiles count must be multiply 2!", CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::ShowOddGoldError()
{
    ShowDialog(ERROR_TITLE, L"Gold tiles count must be multiply 2!", CConfirmWindow::MODE_OK, nullptr,
               nullptr);
}

void CSceneMahjongEditor::ShowSaveError()
{
    ShowDialog(ERROR_TITLE, L"Can't save level.", CConfirmWindow::MODE_OK, nullptr, nullptr);
}

void CSceneMahjongEditor::AskClearGrid()
{
    ShowDialog(
        WARNING_TITLE, L"Are you sure to want clear grid?", CConfirmWindow::MODE_YES_NO,
        [this]() { OnClearConfirmed(); }, nullptr);
}

void CSceneMahjongEditor::AskDiscardProgress()
{
    ShowDialog(
        WARNING_TITLE, L"Current progress will be lost!", CConfirmWindow::MODE_YES_NO,
        [this]() { OnDiscardConfirmed(); }, nullptr);
}

void CSceneMahjongEditor::ConfirmOverwrite(int pack, int level)
{
    // The overwrite answer for the Save As path; SaveForKeys passes its own save through
    // AskOverwrite instead.
    AskOverwrite(pack, level, [this]() { OnOverwriteConfirmed(); });
}

void CSceneMahjongEditor::AskOverwrite(int pack, int level, std::function<void()> onYes)
{
    ShowDialog(ERROR_TITLE,
               L"Level " + Wide(level) + L" in pack " + Wide(pack) + L" already exist. Rewrite it ?",
               CConfirmWindow::MODE_YES_NO, std::move(onYes), nullptr);
}

void CSceneMahjongEditor::AskRelaxedMode()
{
    ShowDialog(
        L"Choose!", L"Do you want play with relax mode?", CConfirmWindow::MODE_YES_NO,
        [this]() { OnRelaxedYes(); }, [this]() { OnRelaxedNo(); });
}

void CSceneMahjongEditor::OnClearConfirmed()
{
    m_Board->Clear();
}

void CSceneMahjongEditor::OnDiscardConfirmed()
{
    // Reloads from the panel's pack and level, dropping unsaved edits on the grid.
    m_Board->LoadLevel(m_Panel->GetPack(), m_Panel->GetLevel());
}

void CSceneMahjongEditor::OnOverwriteConfirmed()
{
    if (!m_Board->SaveLevel(m_Panel->GetPack(), m_Panel->GetLevel(), m_Panel->GetDistance(),
                            m_Panel->GetMinSteps(), m_Panel->GetMaxSteps()))
    {
        ShowSaveError();
    }
}

void CSceneMahjongEditor::OnRelaxedYes()
{
    m_Relaxed = true;
    // Play starts on the next Update that gets past the children's walk.
    m_PlayRequest = true;
}

void CSceneMahjongEditor::OnRelaxedNo()
{
    m_Relaxed = false;
    m_PlayRequest = true;
}

void CSceneMahjongEditor::ShowTilePicker()
{
    m_TilePicker->Show();
}

void CSceneMahjongEditor::ShowMarkPicker()
{
    m_MarkPicker->Show();
}

bool CSceneMahjongEditor::CheckBoardPairs(std::string* failure)
{
    // As in SaveForKeys, the Shift preview line is cleared first so it is not checked.
    m_Board->ClearPreview();
    return m_Board->CheckPairs(failure);
}

int CSceneMahjongEditor::GetBoardTileCount() const
{
    return m_Board->GetTileCount();
}

int CSceneMahjongEditor::GetBoardGoldCount() const
{
    return m_Board->GetGoldCount();
}

void CSceneMahjongEditor::LoadBoardLevel(int pack, int level)
{
    m_Board->LoadLevel(pack, level);
}

CSceneMahjongEditor* CreateSceneMahjongEditor()
{
    return ui::CreateWidget<CSceneMahjongEditor>();
}
