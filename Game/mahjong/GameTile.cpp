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
#include "mahjong/SceneMahjong.h"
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

constexpr float DARK_FADE_SECONDS = 0.35f;
constexpr int HOVER_ALPHA = 50;
constexpr float GAME_TILE_SCALE = 0.75f;

float ConfigFloat(const std::string& key)
{
    float value = 0.0f;
    if (ZEL::g_Application != nullptr && !ZEL::g_Application->GetConfig().GetFloat(key, &value))
    {
        value = 0.0f;
    }
    return value;
}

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

void CBaseTile::Init(int tileSet)
{
    m_SuitOffset = Vector(ConfigFloat("mahjong_suit_offset_x"), ConfigFloat("mahjong_suit_offset_y"), 0.0f);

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

    m_Type = TILE_TYPE_PLAIN;
    m_Suit = SUIT_NONE;
    m_Blocked = false;
    m_Dark = false;

    SetTileSet(tileSet);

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
    m_Suit = suit;
    if (m_Face == nullptr)
    {
        return;
    }
    if (suit == SUIT_NONE)
    {
        m_Face->SetVisible(false);
        return;
    }
    SetImage(m_Face, FaceImagePath(m_TileSet, suit));
    m_Face->SetVisible(true);
}

void CBaseTile::SetType(int type, bool plainLook)
{
    m_Type = type;
    SetImage(m_Bone, BoneImagePath(m_TileSet, type, m_Suit, plainLook));
}

void CBaseTile::SetDark(bool on)
{
    if (on == m_Dark || m_DarkOverlay == nullptr)
    {
        return;
    }
    m_Dark = on;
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
    fade->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(
        [this, fade]()
        {
            if (m_DarkFade == fade)
            {
                m_DarkFade = nullptr;
            }
            // Finished fades would otherwise pile up under the tile over a long level.
            fade->Destroy();
        }));
    m_DarkFade = fade;
    AddChild(fade);
}

void CBaseTile::SetTileSet(int tileSet)
{
    if (tileSet == TILE_SET_NONE || tileSet == m_TileSet)
    {
        return;
    }
    SetImage(m_DarkOverlay, ShadowImagePath(tileSet));
    m_TileSet = tileSet;
    SetType(m_Type, false);
    SetSuit(m_Suit);
}

// CGameTile ---------------------------------------------------------------------------------------------

CGameTile::~CGameTile() = default;

void CGameTile::SetTileSet(int tileSet)
{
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
    m_WorldPosition = Vector();
    SetInputHandler([this](CBaseWidget* widget, ZEL::fulcrum::ui::CBaseWidget_EventType type,
                           const ZEL::fulcrum::ui::CBaseWidget_EventData& data)
                    { return OnClick(widget, type, data); });
    SetAnchor(ZEL::fulcrum::ui::HS_UL);
    UpdateTransform();

    m_SelectionLight = ZEL::fulcrum::ui::CreateImageWidget();
    SetImage(m_SelectionLight, ActiveLightImagePath(tileSet));
    m_SelectionLight->SetVisible(false);
    AddChild(m_SelectionLight);

    m_HoverOverlay = ZEL::fulcrum::ui::CreateImageWidget();
    SetImage(m_HoverOverlay, HoverImagePath(tileSet));
    m_HoverOverlay->SetBlendMode(ZEL::BLEND_ADD);
    m_HoverOverlay->SetVisible(false);
    AddChild(m_HoverOverlay);
    m_HoverOverlay->SetOpacity(static_cast<float>(HOVER_ALPHA));

    m_Gone = false;
    m_Removed = false;
    m_Selected = false;
    m_Shaking = false;
    m_Index = -1;
    m_CellX = -1;
    m_CellY = -1;
    m_Floor = -1;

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
    if (g_SceneMahjong == nullptr || g_SceneMahjong->IsShuffling())
    {
        return ZEL::fulcrum::ui::RC_STOP;
    }
    if (IsBlocked())
    {
        if (!m_Shaking)
        {
            m_Shaking = true;
            g_SceneMahjong->OnBlockedTileClick(this);
        }
        return ZEL::fulcrum::ui::RC_STOP;
    }
    g_SceneMahjong->OnTileClick(this);
    return ZEL::fulcrum::ui::RC_STOP;
}

ReturnCodes CGameTile::OnMouseMove(const Vector& point)
{
    const ReturnCodes base = CBaseWidget::OnMouseMove(point);
    // A tile not shown yet (before the intro, or gone) takes no hover.
    if (base > ZEL::fulcrum::ui::RC_SKIPPED || IsBlocked() || !IsVisible() || m_HoverOverlay == nullptr)
    {
        return base;
    }
    if (HitTest(point))
    {
        if (g_SceneMahjong != nullptr)
        {
            CGameTile* hovered = g_SceneMahjong->GetHoveredTile();
            if (hovered != nullptr && hovered != this && hovered->GetHoverOverlay() != nullptr)
            {
                hovered->GetHoverOverlay()->SetVisible(false);
            }
            g_SceneMahjong->SetHoveredTile(this);
        }
        if (!m_HoverOverlay->IsVisible())
        {
            m_HoverOverlay->SetVisible(true);
        }
        return ZEL::fulcrum::ui::RC_STOP;
    }
    if (m_HoverOverlay->IsVisible())
    {
        m_HoverOverlay->SetVisible(false);
        if (g_SceneMahjong != nullptr && g_SceneMahjong->GetHoveredTile() == this)
        {
            g_SceneMahjong->SetHoveredTile(nullptr);
        }
    }
    return base;
}

void CGameTile::GetGridPosition(int* x, int* y, int* floor) const
{
    if (x != nullptr)
    {
        *x = m_CellX;
    }
    if (y != nullptr)
    {
        *y = m_CellY;
    }
    if (floor != nullptr)
    {
        *floor = m_Floor;
    }
}

void CGameTile::SetGridPosition(int x, int y, int floor)
{
    m_CellX = x;
    m_CellY = y;
    m_Floor = floor;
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
    return ZEL::fulcrum::ui::CreateWidget<CGameTile>();
}
