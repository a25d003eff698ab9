/*
 * Builds the widgets of mahjong tiles. CBaseTile's Init creates the bone, face and dark overlay
 * images; until then those pointers are null and the setters that check them do nothing. Each
 * getter and setter goes through Record(), which resolves to the bound board's record at the
 * tile's index, or to the tile's own copy, so the board sees every change at once. SetTileSet
 * re-skins the pictures, and SetDark runs a fade action queue that destroys itself when done.
 * CGameTile adds a selection light and a hover overlay, passes clicks to its ITileOwner, and
 * shares the owner's hovered tile so that a newly hovered tile hides the overlay of the last one.
 */
#include "mahjong/GameTile.h"

#include "AppLog.h"
#include "Application.h"
#include "Color.h"
#include "Config.h"
#include "Log.h"
#include "Render.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "mahjong/TileSuits.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <string>

using ZEL::Vector;
using ZEL::fulcrum::helpers::CActionQueue;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CImageWidget;
using ZEL::fulcrum::ui::ReturnCodes;

using ZEL::LogError;

namespace
{

// Length of both the fade in and the fade out of the dark overlay.
constexpr float DARK_FADE_SECONDS = 0.35f;
// Opacity of the additive hover overlay.
constexpr int HOVER_ALPHA = 50;
constexpr float GAME_TILE_SCALE = 0.75f;

// A null widget or an empty path leaves the current texture as it is.
void SetImage(CImageWidget* image, const std::string& path)
{
    if (image != nullptr && !path.empty())
    {
        image->SetTexture(path);
    }
}

} // namespace

// CBaseTile ---------------------------------------------------------------------------------------------

CBaseTile::~CBaseTile()
{
    // The fade is a child and goes with the tile; its last callback must not write here afterwards.
    m_DarkFade = nullptr;
}

void CBaseTile::SetBoard(IBoard* board)
{
    // Only when leaving a board is the board's record copied into the tile's own one, so the tile
    // keeps its last state; binding to a board never writes the own copy back.
    if (board == nullptr && m_Board != nullptr)
    {
        m_OwnRecord = GetRecord();
    }
    m_Board = board;
}

const STileRecord& CBaseTile::GetRecord() const
{
    // An index the board does not hold, -1 included, also falls back to the own record.
    const STileRecord* record = m_Board != nullptr ? m_Board->GetTile(m_Index) : nullptr;
    return record != nullptr ? *record : m_OwnRecord;
}

STileRecord& CBaseTile::Record()
{
    // Writes through an index the board does not hold go to the own record, and the board never
    // sees them.
    STileRecord* record = m_Board != nullptr ? m_Board->GetTile(m_Index) : nullptr;
    return record != nullptr ? *record : m_OwnRecord;
}

void CBaseTile::Init(int tileSet)
{
    const ZEL::CConfig& config = ZEL::g_Application->GetConfig();
    // A missing key places the face at the bone's corner.
    m_SuitOffset = Vector(config.ReadFloat("mahjong_suit_offset_x", 0.0f),
                          config.ReadFloat("mahjong_suit_offset_y", 0.0f), 0.0f);

    // Cleared first so that SetTileSet below never takes the requested set for the current one and
    // always loads the pictures.
    m_TileSet = TILE_SET_NONE;
    SetAnchor(ZEL::fulcrum::ui::HS_UL);
    UpdateTransform();

    m_Bone = ZEL::fulcrum::ui::CreateImageWidget();
    AddChild(m_Bone);
    m_Face = ZEL::fulcrum::ui::CreateImageWidget();
    m_Face->SetPosition(m_SuitOffset);
    AddChild(m_Face);
    m_Face->SetVisible(false);
    m_DarkOverlay = ZEL::fulcrum::ui::CreateImageWidget();
    m_DarkOverlay->SetVisible(false);
    // Transparent as well, so the first dark look fades in instead of popping up.
    m_DarkOverlay->SetOpacity(0.0f);
    AddChild(m_DarkOverlay);

    // Writes into the board's record when the tile is already bound.
    STileRecord& record = Record();
    record.type = TILE_TYPE_PLAIN;
    record.suit = SUIT_NONE;
    record.blocked = false;
    m_Dark = false;

    // Loads the shadow, the bone and the face of the set.
    SetTileSet(tileSet);

    // Must follow SetTileSet: the size is taken from the bone's texture.
    SetSize(m_Bone->GetSize());
    m_DarkFade = nullptr;
}

void CBaseTile::SetSuit(int suit)
{
    if (!IsValidSuit(suit))
    {
        LogError("WRONG SUIT !");
        return;
    }
    Record().suit = suit;
    ShowFace();
}

void CBaseTile::ShowFace()
{
    const int suit = GetSuit();
    if (m_Face == nullptr)
    {
        return;
    }
    // SUIT_NONE, 0, hides the face instead of loading a picture.
    if (suit == SUIT_NONE || !IsValidSuit(suit))
    {
        m_Face->SetVisible(false);
        return;
    }
    SetImage(m_Face, FaceImagePath(m_TileSet, suit));
    m_Face->SetVisible(true);
}

void CBaseTile::SetType(int type, bool plainLook)
{
    Record().type = type;
    // The bone's picture depends on the suit as well, so the suit has to be current before this
    // call.
    SetImage(m_Bone, BoneImagePath(m_TileSet, type, GetSuit(), plainLook));
}

void CBaseTile::SetDark(bool on)
{
    // m_Dark is the target look, not the fade's state, so asking twice for the same look starts no
    // new fade.
    if (on == m_Dark || m_DarkOverlay == nullptr)
    {
        return;
    }
    m_Dark = on;
    // Visible in both directions, so that the fade out is seen as well.
    m_DarkOverlay->SetVisible(true);
    if (m_DarkFade != nullptr)
    {
        // Stopping finishes the running fade at once; its callback lets go of the queue.
        CActionQueue* running = m_DarkFade;
        m_DarkFade = nullptr;
        running->Stop();
    }

    CActionQueue* fade = ZEL::fulcrum::helpers::CreateActionQueue();
    if (on)
    {
        fade->AddAction(ZEL::fulcrum::helpers::CreateShowAction(m_DarkOverlay, 0, DARK_FADE_SECONDS, -1.0f));
    }
    else
    {
        fade->AddAction(new ZEL::fulcrum::helpers::CHideAction(DARK_FADE_SECONDS, m_DarkOverlay, 0, -1.0f));
    }
    // Runs as the queue's last step, once the fade has ended.
    fade->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(
        [this, fade]()
        {
            // A newer fade may already have replaced this one and must stay tracked.
            if (m_DarkFade == fade)
            {
                m_DarkFade = nullptr;
            }
            // Finished fades would otherwise pile up under the tile over a long level.
            fade->Destroy();
        }));
    // As a child the queue runs with the tile's updates and goes with the tile.
    m_DarkFade = fade;
    AddChild(fade);
}

void CBaseTile::SetTileSet(int tileSet)
{
    if (tileSet == TILE_SET_NONE || tileSet == m_TileSet)
    {
        return;
    }
    // The dark overlay shows the set's shadow picture.
    SetImage(m_DarkOverlay, ShadowImagePath(tileSet));
    m_TileSet = tileSet;
    // Type and suit are re-applied so that the bone and the face reload from the new set; SetSuit
    // checks the suit again.
    SetType(GetType(), false);
    SetSuit(GetSuit());
}

// CGameTile ---------------------------------------------------------------------------------------------

CGameTile::~CGameTile() = default;

void CGameTile::SetTileSet(int tileSet)
{
    // Checked before the base call, which changes the current set and would make the test always
    // match.
    if (tileSet == TILE_SET_NONE || tileSet == GetTileSet())
    {
        return;
    }
    CBaseTile::SetTileSet(tileSet);
    // The light and the hover overlay belong to the set as well, or a re-skinned board keeps the old ones.
    SetImage(m_SelectionLight, ActiveLightImagePath(tileSet));
    SetImage(m_HoverOverlay, HoverImagePath(tileSet));
}

void CGameTile::Init(int tileSet)
{
    CBaseTile::Init(tileSet);
    // Reset to the origin until the board places the tile.
    SetWorldPosition(Vector());
    // Every widget event goes to OnClick, which ignores all but clicks.
    SetInputHandler([this](CBaseWidget* widget, ZEL::fulcrum::ui::CBaseWidget_EventType type,
                           const ZEL::fulcrum::ui::CBaseWidget_EventData& data)
                    { return OnClick(widget, type, data); });
    SetAnchor(ZEL::fulcrum::ui::HS_UL);
    UpdateTransform();

    m_SelectionLight = ZEL::fulcrum::ui::CreateImageWidget();
    // The base Init calls the base SetTileSet, which loads no light or hover picture, so both are
    // loaded here.
    SetImage(m_SelectionLight, ActiveLightImagePath(tileSet));
    m_SelectionLight->SetVisible(false);
    AddChild(m_SelectionLight);

    m_HoverOverlay = ZEL::fulcrum::ui::CreateImageWidget();
    SetImage(m_HoverOverlay, HoverImagePath(tileSet));
    m_HoverOverlay->SetBlendMode(ZEL::BLEND_ADD);
    m_HoverOverlay->SetVisible(false);
    AddChild(m_HoverOverlay);
    m_HoverOverlay->SetOpacity(static_cast<float>(HOVER_ALPHA));

    // A fresh tile: not gone, not removed, unselected, on no index and no cell.
    SetGone(false);
    SetRemoved(false);
    m_Selected = false;
    m_Shaking = false;
    SetIndex(-1);
    SetGridPosition(-1, -1, -1);

    SetCatchTouch(true);
    SetScaleF(GAME_TILE_SCALE, GAME_TILE_SCALE, GAME_TILE_SCALE);
}

ReturnCodes CGameTile::OnClick(CBaseWidget* /*widget*/, ZEL::fulcrum::ui::CBaseWidget_EventType type,
                               const ZEL::fulcrum::ui::CBaseWidget_EventData& /*data*/)
{
    if (type != ZEL::fulcrum::ui::WE_CLICK)
    {
        return ZEL::fulcrum::ui::RC_CONTINUE;
    }
    // Between scenes there is nobody to tell; while the faces are dealt anew no tile may be taken.
    if (m_Owner == nullptr || m_Owner->IsShuffling())
    {
        // The click is still consumed, so it reaches no widget below the tile.
        return ZEL::fulcrum::ui::RC_STOP;
    }
    if (IsBlocked())
    {
        // While the tile shakes, further clicks are swallowed until SetShaking(false) clears the
        // flag.
        if (!m_Shaking)
        {
            m_Shaking = true;
            m_Owner->OnBlockedTileClick(this);
        }
        return ZEL::fulcrum::ui::RC_STOP;
    }
    m_Owner->OnTileClick(this);
    return ZEL::fulcrum::ui::RC_STOP;
}

ReturnCodes CGameTile::OnMouseMove(const Vector& point)
{
    // The base result comes first; when it is above RC_SKIPPED, hovering is left alone.
    const ReturnCodes base = CBaseWidget::OnMouseMove(point);
    // A tile not shown yet (before the intro, or gone) takes no hover.
    if (base > ZEL::fulcrum::ui::RC_SKIPPED || IsBlocked() || !IsVisible() || m_HoverOverlay == nullptr)
    {
        return base;
    }
    if (HitTest(point))
    {
        if (m_Owner != nullptr)
        {
            // Only one hovered tile is kept by the owner, so the previous one's overlay is hidden
            // first.
            CGameTile* hovered = m_Owner->GetHoveredTile();
            if (hovered != nullptr && hovered != this && hovered->GetHoverOverlay() != nullptr)
            {
                hovered->GetHoverOverlay()->SetVisible(false);
            }
            m_Owner->SetHoveredTile(this);
        }
        if (!m_HoverOverlay->IsVisible())
        {
            m_HoverOverlay->SetVisible(true);
        }
        return ZEL::fulcrum::ui::RC_STOP;
    }
    // Leaving the tile clears the owner's hovered tile only when it is this one.
    if (m_HoverOverlay->IsVisible())
    {
        m_HoverOverlay->SetVisible(false);
        if (m_Owner != nullptr && m_Owner->GetHoveredTile() == this)
        {
            m_Owner->SetHoveredTile(nullptr);
        }
    }
    return base;
}

void CGameTile::GetGridPosition(int* x, int* y, int* floor) const
{
    const STileRecord& record = GetRecord();
    // Each out-pointer may be null to skip that value.
    if (x != nullptr)
    {
        *x = record.x;
    }
    if (y != nullptr)
    {
        *y = record.y;
    }
    if (floor != nullptr)
    {
        *floor = record.floor;
    }
}

void CGameTile::SetGridPosition(int x, int y, int floor)
{
    // Only the record changes; the board's cell array stays as it is until CBoard::SetCell is
    // called.
    STileRecord& record = Record();
    record.x = x;
    record.y = y;
    record.floor = floor;
}

void CGameTile::SetSelected(bool on)
{
    m_Selected = on;
    if (m_SelectionLight != nullptr)
    {
        m_SelectionLight->SetVisible(on);
    }
}

CGameTile* CreateGameTile()
{
    // The tile set is not known here, so no picture is loaded until Init runs.
    return ZEL::fulcrum::ui::CreateWidget<CGameTile>();
}
