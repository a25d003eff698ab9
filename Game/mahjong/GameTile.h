#pragma once

#include "Vector.h"
#include "ui/BaseWidget.h"

namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}
namespace ZEL::fulcrum::ui
{
class CImageWidget;
}

// What every tile shows: the bone, the face and the dark overlay of a blocked tile. Shared by the game
// and the level editor.
class CBaseTile : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    CBaseTile() = default;
    ~CBaseTile() override;

    // Plain operation; the widget's own virtual Init stays empty (and stays callable by the Create idiom).
    using ZEL::fulcrum::ui::CBaseWidget::Init;
    void Init(int tileSet);

    // A suit above 49 or below 0 prints "WRONG SUIT !" and changes nothing; 0 hides the face.
    void SetSuit(int suit);
    // The plain look shows a gold tile with the silver bone (relaxed mode).
    void SetType(int type, bool plainLook);
    // Fades the dark overlay in or out over 0.35 s.
    void SetDark(bool on);
    void SetTileSet(int tileSet);

    int GetSuit() const { return m_Suit; }
    int GetType() const { return m_Type; }
    int GetTileSet() const { return m_TileSet; }
    bool IsBlocked() const { return m_Blocked; }
    void SetBlocked(bool on) { m_Blocked = on; }
    bool IsDark() const { return m_Dark; }

protected:
    ZEL::Vector m_SuitOffset;
    ZEL::fulcrum::ui::CImageWidget* m_Bone = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_Face = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_DarkOverlay = nullptr;
    int m_Type = 1;
    int m_Suit = 0;
    int m_TileSet = -1;
    bool m_Blocked = false;
    bool m_Dark = false;
    ZEL::fulcrum::helpers::CActionQueue* m_DarkFade = nullptr;
};

// A tile of the running game: its cell, the play flags, the selection light and the hover overlay.
class CGameTile : public CBaseTile
{
public:
    CGameTile() = default;
    ~CGameTile() override;

    using CBaseTile::Init;
    void Init(int tileSet);
    // Also gives the selection light and the hover overlay the new set's pictures.
    void SetTileSet(int tileSet);

    ZEL::fulcrum::ui::ReturnCodes OnMouseMove(const ZEL::Vector& point) override;
    // The input handler: a release inside the tile, of any button.
    ZEL::fulcrum::ui::ReturnCodes OnClick(ZEL::fulcrum::ui::CBaseWidget* widget,
                                          ZEL::fulcrum::ui::CBaseWidget_EventType type,
                                          const ZEL::fulcrum::ui::CBaseWidget_EventData& data);

    void GetGridPosition(int* x, int* y, int* floor) const;
    void SetGridPosition(int x, int y, int floor);
    ZEL::Vector GetWorldPosition() const { return m_WorldPosition; }
    void SetWorldPosition(const ZEL::Vector& position) { m_WorldPosition = position; }

    bool IsGone() const { return m_Gone; }
    void SetGone(bool on) { m_Gone = on; }
    bool IsRemoved() const { return m_Removed; }
    void SetRemoved(bool on) { m_Removed = on; }
    bool IsSelected() const { return m_Selected; }
    // Shows or hides the selection light with the flag.
    void SetSelected(bool on);
    bool IsShaking() const { return m_Shaking; }
    void SetShaking(bool on) { m_Shaking = on; }
    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }
    ZEL::fulcrum::ui::CImageWidget* GetHoverOverlay() const { return m_HoverOverlay; }

private:
    ZEL::fulcrum::ui::CImageWidget* m_HoverOverlay = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_SelectionLight = nullptr;
    bool m_Gone = false;
    bool m_Removed = false;
    bool m_Selected = false;
    bool m_Shaking = false;
    int m_Index = -1;
    int m_CellX = -1;
    int m_CellY = -1;
    int m_Floor = -1;
    ZEL::Vector m_WorldPosition;
};

// The Create idiom; the caller then runs CGameTile::Init with the tile set.
CGameTile* CreateGameTile();
