/*
 * Runs the guided lesson. ShowStep records the step, switches the darken and shuffle buttons,
 * narrows the free tiles in the board model to the step's cells or board indices, and shows the
 * step's localized text. NextStep marks the current step done and moves on: pair, then key, then
 * darker; the later lessons drop back to step 7, where PickTiles scans the free tiles for the next
 * lesson not yet done. Shuffle comes only after flowers, seasons and gold, and leads to the end
 * step. ShowStep, NextStep and PickTiles return early without an owner; the helpers they call
 * expect one to be set.
 */
#include "mahjong/TutorialHelper.h"

#include "Application.h"
#include "Localization.h"
#include "mahjong/Board.h"
#include "mahjong/GameTile.h"
#include "mahjong/TileSuits.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"

#include <string>
#include <vector>

namespace
{

// Step ids index m_Steps and key m_Texts, so they run 0 to STEP_COUNT - 1. Step 7 has no lesson of
// its own: it waits for PickTiles to find one.
constexpr int STEP_PAIR = 0;
constexpr int STEP_KEY = 1;
constexpr int STEP_DARKER = 2;
constexpr int STEP_FLOWERS = 3;
constexpr int STEP_SEASONS = 4;
constexpr int STEP_SHUFFLE = 5;
constexpr int STEP_GOLD = 6;
constexpr int STEP_CONTINUE = 7;
constexpr int STEP_END = 8;

// Beyond the board: frees nothing.
constexpr CTutorialHelper::SCell NO_CELL = {-1, -1, -1};
// Board indices start at 0, so FreeOnlyTiles never matches this value and frees nothing for it.
constexpr int NO_TILE = -1;

void SetButtonOn(ZEL::fulcrum::ui::CButtonWidget* button, bool on)
{
    if (button != nullptr)
    {
        button->SetDisabled(!on);
    }
}

bool IsFreeTile(const STileRecord& tile)
{
    return !tile.blocked && !tile.gone && !tile.removed;
}

bool IsAtCell(const STileRecord& tile, const CTutorialHelper::SCell& cell)
{
    // A cell off the board, such as NO_CELL, matches no tile, whatever that tile's coordinates
    // are.
    if (!IsCellOnBoard(cell.x, cell.y, cell.floor))
    {
        return false;
    }
    return tile.x == cell.x && tile.y == cell.y && tile.floor == cell.floor;
}

// The flower and season lessons show two different faces: that any of them matches any other.
bool TakesAnotherFace(const IBoard& board, const std::vector<int>& pair, int suit)
{
    // An empty pair takes any face; after that, only a tile whose suit differs from the first
    // member's. Flowers of suits A, A, B at indices 3, 5 and 8 give the pair {3, 8}.
    return pair.empty() || board.GetTile(pair.front())->suit != suit;
}

int PairAt(const std::vector<int>& pair, size_t i)
{
    // A pair that was never filled yields NO_TILE, so its step frees no tile.
    return i < pair.size() ? pair[i] : NO_TILE;
}

} // namespace

CTutorialHelper::CTutorialHelper()
{
    // The first member of each entry is the step id; every step starts not done.
    for (int step = 0; step < STEP_COUNT; ++step)
    {
        m_Steps.emplace_back(step, false);
    }
    m_Texts = {
        {STEP_PAIR, "tutorial_pair"},       {STEP_KEY, "tutorial_key"},
        {STEP_DARKER, "tutorial_darker"},   {STEP_FLOWERS, "tutorial_flowers"},
        {STEP_SEASONS, "tutorial_seasons"}, {STEP_SHUFFLE, "tutorial_shuffle"},
        {STEP_GOLD, "tutorial_gold"},       {STEP_CONTINUE, "tutorial_continue"},
        {STEP_END, "tutorial_end"},
    };
}

bool CTutorialHelper::IsStepDone(int step) const
{
    // A step id out of range counts as not done.
    if (step < 0 || step >= static_cast<int>(m_Steps.size()))
    {
        return false;
    }
    return m_Steps[static_cast<size_t>(step)].second;
}

bool CTutorialHelper::HoldsTheBoard() const
{
    // Steps 7 and 8 leave the board to normal play.
    return m_Active && m_Step != STEP_CONTINUE && m_Step != STEP_END;
}

const std::string& CTutorialHelper::GetTextKey(int step) const
{
    // An unknown step returns a static empty string, so the reference stays valid after the call.
    static const std::string none;
    const auto it = m_Texts.find(step);
    return it != m_Texts.end() ? it->second : none;
}

void CTutorialHelper::ShowText(int step)
{
    ZEL::fulcrum::ui::CTextWidget* text = m_Owner->GetTutorialText();
    if (text != nullptr)
    {
        text->SetText(ZEL::g_Application->GetLocalization().GetText(GetTextKey(step)));
    }
}

void CTutorialHelper::SetButtons(bool darkenOn, bool shuffleOn)
{
    SetButtonOn(m_Owner->GetDarkenButton(), darkenOn);
    SetButtonOn(m_Owner->GetShuffleButton(), shuffleOn);
}

void CTutorialHelper::SetFree(int index, bool free)
{
    STileRecord* record = m_Owner->GetBoardModel().GetTile(index);
    if (record == nullptr)
    {
        return;
    }
    record->blocked = !free;
    const std::vector<CGameTile*>& tiles = m_Owner->GetTiles();
    // The widget list may be shorter than the board; an index beyond it updates only the model.
    CGameTile* tile = static_cast<size_t>(index) < tiles.size() ? tiles[static_cast<size_t>(index)] : nullptr;
    // The look is dark exactly when the tile is not free; SetDark is called only when the look
    // disagrees.
    if (tile != nullptr && tile->IsDark() == free)
    {
        tile->SetDark(!free);
    }
}

void CTutorialHelper::FreeOnly(const SCell& a, const SCell& b)
{
    if (m_Owner == nullptr)
    {
        return;
    }
    const IBoard& board = m_Owner->GetBoardModel();
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        // Every tile is decided on each call, so the tiles a previous step freed are blocked
        // again.
        SetFree(i, IsAtCell(tile, a) || IsAtCell(tile, b));
    }
}

void CTutorialHelper::FreeOnlyTiles(int a, int b)
{
    const int count = m_Owner->GetBoardModel().GetTileCount();
    for (int i = 0; i < count; ++i)
    {
        SetFree(i, i == a || i == b);
    }
}

void CTutorialHelper::ShowStep(int step)
{
    if (!m_Active || m_Owner == nullptr)
    {
        return;
    }
    // Step 7 reaches the default case, so only its text changes.
    m_Step = step;
    switch (step)
    {
    case STEP_PAIR:
        SetButtons(false, false);
        FreeOnly({0, 10, 1}, {6, 10, 1});
        break;
    case STEP_KEY:
        SetButtons(false, false);
        FreeOnly({20, 10, 1}, {24, 10, 1});
        break;
    case STEP_DARKER:
        SetButtons(true, false);
        FreeOnly(NO_CELL, NO_CELL);
        m_Owner->ShowDarkenPointer(true);
        break;
    case STEP_FLOWERS:
        SetButtons(false, false);
        FreeOnlyTiles(PairAt(m_FlowerPair, 0), PairAt(m_FlowerPair, 1));
        break;
    case STEP_SEASONS:
        SetButtons(false, false);
        FreeOnlyTiles(PairAt(m_SeasonPair, 0), PairAt(m_SeasonPair, 1));
        break;
    case STEP_SHUFFLE:
        SetButtons(false, true);
        FreeOnly(NO_CELL, NO_CELL);
        m_Owner->ShowShufflePointer(true);
        break;
    case STEP_GOLD:
        SetButtons(false, false);
        FreeOnlyTiles(PairAt(m_GoldPair, 0), PairAt(m_GoldPair, 1));
        break;
    case STEP_END:
        SetButtons(true, true);
        // The end step does not narrow the tiles; it leaves them to the owner's UpdateFreeTiles.
        m_Owner->UpdateFreeTiles(true, false);
        break;
    default:
        break;
    }
    // The key is swapped before ShowText reads it, and it stays swapped in m_Texts for later
    // calls.
    if (step == STEP_SHUFFLE && m_Owner->IsRelaxed())
    {
        m_Texts[STEP_SHUFFLE] = "tutorial_shuffle_relaxed";
    }
    ShowText(step);
}

void CTutorialHelper::NextStep()
{
    if (!m_Active || m_Owner == nullptr)
    {
        return;
    }
    if (m_Step >= 0 && m_Step < static_cast<int>(m_Steps.size()))
    {
        // The step being left is marked done, step 7 included.
        m_Steps[static_cast<size_t>(m_Step)].second = true;
    }
    switch (m_Step)
    {
    case STEP_PAIR:
        ShowStep(STEP_KEY);
        break;
    case STEP_KEY:
        ShowStep(STEP_DARKER);
        break;
    case STEP_DARKER:
        m_Owner->ShowDarkenPointer(false);
        // These steps skip ShowStep: only the step number and the text change, and the buttons and
        // tiles stay as the step left them.
        m_Step = STEP_CONTINUE;
        ShowText(STEP_CONTINUE);
        break;
    case STEP_FLOWERS:
    case STEP_SEASONS:
    case STEP_GOLD:
        m_Step = STEP_CONTINUE;
        ShowText(STEP_CONTINUE);
        break;
    case STEP_SHUFFLE:
        m_Owner->ShowShufflePointer(false);
        m_Step = STEP_END;
        SetButtons(true, true);
        m_Owner->UpdateFreeTiles(true, false);
        ShowText(STEP_END);
        break;
    case STEP_END:
        // The step stays at 8, so a further call hides the panel again.
        m_Owner->HideTutorialPanel();
        break;
    default:
        break;
    }
}

void CTutorialHelper::PickTiles()
{
    // A lesson that is found leaves step 7 through ShowStep, so each call starts at most one
    // lesson.
    if (!m_Active || m_Step != STEP_CONTINUE || m_Owner == nullptr)
    {
        return;
    }
    const bool flowersDone = IsStepDone(STEP_FLOWERS);
    const bool seasonsDone = IsStepDone(STEP_SEASONS);
    const bool shuffleDone = IsStepDone(STEP_SHUFFLE);
    // Relaxed scenes skip the gold lesson.
    const bool goldDone = IsStepDone(STEP_GOLD) || m_Owner->IsRelaxed();
    // The pairs are rebuilt on every scan, so indices from an earlier board state are not reused.
    m_FlowerPair.clear();
    m_SeasonPair.clear();
    m_GoldPair.clear();
    // Shuffle comes only once the other three lessons are done. If the scan finds nothing, the
    // step stays 7 for the next call.
    if (flowersDone && seasonsDone && goldDone && !shuffleDone)
    {
        ShowStep(STEP_SHUFFLE);
        return;
    }
    const IBoard& board = m_Owner->GetBoardModel();
    const int count = board.GetTileCount();
    for (int i = 0; i < count; ++i)
    {
        const STileRecord& tile = *board.GetTile(i);
        if (!IsFreeTile(tile))
        {
            continue;
        }
        if (!flowersDone && IsFlower(tile.suit) && TakesAnotherFace(board, m_FlowerPair, tile.suit))
        {
            m_FlowerPair.push_back(i);
            if (m_FlowerPair.size() == 2)
            {
                ShowStep(STEP_FLOWERS);
                return;
            }
        }
        if (!seasonsDone && IsSeason(tile.suit) && TakesAnotherFace(board, m_SeasonPair, tile.suit))
        {
            m_SeasonPair.push_back(i);
            if (m_SeasonPair.size() == 2)
            {
                ShowStep(STEP_SEASONS);
                return;
            }
        }
        if (!goldDone && tile.type == TILE_TYPE_GOLD)
        {
            // The partner can have any other index, lower or higher; the first free tile that
            // SuitsMatch accepts is taken.
            for (int other = 0; other < count; ++other)
            {
                if (other != i && IsFreeTile(*board.GetTile(other)) &&
                    SuitsMatch(tile.suit, board.GetTile(other)->suit))
                {
                    m_GoldPair = {i, other};
                    ShowStep(STEP_GOLD);
                    return;
                }
            }
        }
    }
}
