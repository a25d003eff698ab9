#include "mahjong/TutorialHelper.h"

#include "Application.h"
#include "Localization.h"
#include "mahjong/Board.h"
#include "mahjong/GameTile.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TileSuits.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"

#include <string>
#include <vector>

namespace
{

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

void SetButtonOn(ZEL::fulcrum::ui::CButtonWidget* button, bool on)
{
    if (button != nullptr)
    {
        button->SetDisabled(!on);
    }
}

void SetButtons(bool darkenOn, bool shuffleOn)
{
    SetButtonOn(g_SceneMahjong->GetDarkenButton(), darkenOn);
    SetButtonOn(g_SceneMahjong->GetShuffleButton(), shuffleOn);
}

bool IsFreeTile(const CGameTile* tile)
{
    return !tile->IsBlocked() && !tile->IsGone() && !tile->IsRemoved();
}

bool IsAtCell(const CGameTile* tile, const CTutorialHelper::SCell& cell)
{
    if (!IsCellOnBoard(cell.x, cell.y, cell.floor))
    {
        return false;
    }
    int x = 0;
    int y = 0;
    int floor = 0;
    tile->GetGridPosition(&x, &y, &floor);
    return x == cell.x && y == cell.y && floor == cell.floor;
}

void SetFree(CGameTile* tile, bool free)
{
    tile->SetBlocked(!free);
    if (tile->IsDark() == free)
    {
        tile->SetDark(!free);
    }
}

} // namespace

CTutorialHelper::CTutorialHelper()
{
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
    if (step < 0 || step >= static_cast<int>(m_Steps.size()))
    {
        return false;
    }
    return m_Steps[static_cast<size_t>(step)].second;
}

const std::string& CTutorialHelper::GetTextKey(int step) const
{
    static const std::string none;
    const auto it = m_Texts.find(step);
    return it != m_Texts.end() ? it->second : none;
}

void CTutorialHelper::ShowText(int step)
{
    ZEL::fulcrum::ui::CTextWidget* text = g_SceneMahjong->GetTutorialText();
    if (text != nullptr)
    {
        text->SetText(ZEL::g_Application->GetLocalization().GetText(GetTextKey(step)));
    }
}

void CTutorialHelper::FreeOnly(const SCell& a, const SCell& b)
{
    if (g_SceneMahjong == nullptr)
    {
        return;
    }
    for (CGameTile* tile : g_SceneMahjong->GetTiles())
    {
        SetFree(tile, IsAtCell(tile, a) || IsAtCell(tile, b));
    }
    g_SceneMahjong->SyncBlockedFromTiles();
}

void CTutorialHelper::FreeOnlyTiles(const CGameTile* a, const CGameTile* b)
{
    for (CGameTile* tile : g_SceneMahjong->GetTiles())
    {
        SetFree(tile, tile == a || tile == b);
    }
    g_SceneMahjong->SyncBlockedFromTiles();
}

void CTutorialHelper::ShowStep(int step)
{
    if (!m_Active || g_SceneMahjong == nullptr)
    {
        return;
    }
    m_Step = step;
    const auto pairAt = [](const std::vector<CGameTile*>& pair, size_t i) -> const CGameTile*
    { return i < pair.size() ? pair[i] : nullptr; };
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
        g_SceneMahjong->ShowDarkenPointer(true);
        break;
    case STEP_FLOWERS:
        SetButtons(false, false);
        FreeOnlyTiles(pairAt(m_FlowerPair, 0), pairAt(m_FlowerPair, 1));
        break;
    case STEP_SEASONS:
        SetButtons(false, false);
        FreeOnlyTiles(pairAt(m_SeasonPair, 0), pairAt(m_SeasonPair, 1));
        break;
    case STEP_SHUFFLE:
        SetButtons(false, true);
        FreeOnly(NO_CELL, NO_CELL);
        g_SceneMahjong->ShowShufflePointer(true);
        break;
    case STEP_GOLD:
        SetButtons(false, false);
        FreeOnlyTiles(pairAt(m_GoldPair, 0), pairAt(m_GoldPair, 1));
        break;
    case STEP_END:
        SetButtons(true, true);
        g_SceneMahjong->UpdateFreeTiles(true, false);
        break;
    default:
        break;
    }
    if (step == STEP_SHUFFLE && g_SceneMahjong->IsRelaxed())
    {
        m_Texts[STEP_SHUFFLE] = "tutorial_shuffle_relaxed";
    }
    ShowText(step);
}

void CTutorialHelper::NextStep()
{
    if (!m_Active || g_SceneMahjong == nullptr)
    {
        return;
    }
    if (m_Step >= 0 && m_Step < static_cast<int>(m_Steps.size()))
    {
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
        g_SceneMahjong->ShowDarkenPointer(false);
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
        g_SceneMahjong->ShowShufflePointer(false);
        m_Step = STEP_END;
        SetButtons(true, true);
        g_SceneMahjong->UpdateFreeTiles(true, false);
        ShowText(STEP_END);
        break;
    case STEP_END:
        g_SceneMahjong->HideTutorialPanel();
        break;
    default:
        break;
    }
}

void CTutorialHelper::PickTiles()
{
    if (!m_Active || m_Step != STEP_CONTINUE || g_SceneMahjong == nullptr)
    {
        return;
    }
    const bool flowersDone = IsStepDone(STEP_FLOWERS);
    const bool seasonsDone = IsStepDone(STEP_SEASONS);
    const bool shuffleDone = IsStepDone(STEP_SHUFFLE);
    const bool goldDone = IsStepDone(STEP_GOLD) || g_SceneMahjong->IsRelaxed();
    m_FlowerPair.clear();
    m_SeasonPair.clear();
    m_GoldPair.clear();
    if (flowersDone && seasonsDone && goldDone && !shuffleDone)
    {
        ShowStep(STEP_SHUFFLE);
        return;
    }
    const std::vector<CGameTile*>& tiles = g_SceneMahjong->GetTiles();
    for (CGameTile* tile : tiles)
    {
        if (!IsFreeTile(tile))
        {
            continue;
        }
        if (!flowersDone && IsFlower(tile->GetSuit()))
        {
            m_FlowerPair.push_back(tile);
            if (m_FlowerPair.size() == 2)
            {
                ShowStep(STEP_FLOWERS);
                return;
            }
        }
        if (!seasonsDone && IsSeason(tile->GetSuit()))
        {
            m_SeasonPair.push_back(tile);
            if (m_SeasonPair.size() == 2)
            {
                ShowStep(STEP_SEASONS);
                return;
            }
        }
        if (!goldDone && tile->GetType() == TILE_TYPE_GOLD)
        {
            for (CGameTile* other : tiles)
            {
                if (other != tile && IsFreeTile(other) && SuitsMatch(tile->GetSuit(), other->GetSuit()))
                {
                    m_GoldPair = {tile, other};
                    ShowStep(STEP_GOLD);
                    return;
                }
            }
        }
    }
}
