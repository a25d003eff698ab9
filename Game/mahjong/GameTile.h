#pragma once

#include "Vector.h"
#include "mahjong/Board.h"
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
// The tile's state (cell, type, suit and the play flags) is a tile record: the board's record at the
// tile's index once the tile is placed on a board, so that rules, deal builder and tutorial read and write
// the one copy; a tile on no board keeps a record of its own.
class CBaseTile : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    CBaseTile() = default;
    ~CBaseTile() override;

    // The board whose record at the tile's index is the tile's state; null takes the tile off it, keeping
    // a copy of its last state. The board must outlive the binding.
    void SetBoard(IBoard* board);
    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }
    const STileRecord& GetRecord() const;

    // Plain operation; the widget's own virtual Init stays empty (and stays callable by the Create idiom).
    using ZEL::fulcrum::ui::CBaseWidget::Init;
    void Init(int tileSet);

    // A suit above 49 or below 0 prints "WRONG SUIT !" and changes nothing; 0 hides the face.
    void SetSuit(int suit);
    // The face of the record's suit, after the board's suits were dealt anew.
    void ShowFace();
    // The plain look shows a gold tile with the silver bone (relaxed mode).
    void SetType(int type, bool plainLook);
    // Fades the dark overlay in or out over 0.35 s.
    void SetDark(bool on);
    void SetTileSet(int tileSet);

    int GetSuit() const { return GetRecord().suit; }
    int GetType() const { return GetRecord().type; }
    int GetTileSet() const { return m_TileSet; }
    bool IsBlocked() const { return GetRecord().blocked; }
    void SetBlocked(bool on) { Record().blocked = on; }
    bool IsDark() const { return m_Dark; }

protected:
    STileRecord& Record();

    ZEL::Vector m_SuitOffset;
    ZEL::fulcrum::ui::CImageWidget* m_Bone = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_Face = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_DarkOverlay = nullptr;
    int m_TileSet = -1;
    bool m_Dark = false;
    ZEL::fulcrum::helpers::CActionQueue* m_DarkFade = nullptr;

private:
    IBoard* m_Board = nullptr;
    int m_Index = -1;
    STileRecord m_OwnRecord;
};

class CGameTile;

// What a game tile asks of the scene that holds it.
class ITileOwner
{
public:
    virtual ~ITileOwner() = default;
    virtual bool IsShuffling() const = 0;
    virtual void OnTileClick(CGameTile* tile) = 0;
    virtual void OnBlockedTileClick(CGameTile* tile) = 0;
    virtual CGameTile* GetHoveredTile() const = 0;
    virtual void SetHoveredTile(CGameTile* tile) = 0;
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

    // Null: clicks and hovers reach nobody (between scenes).
    void SetOwner(ITileOwner* owner) { m_Owner = owner; }

    void GetGridPosition(int* x, int* y, int* floor) const;
    void SetGridPosition(int x, int y, int floor);
    ZEL::Vector GetWorldPosition() const { return GetRecord().world; }
    void SetWorldPosition(const ZEL::Vector& position) { Record().world = position; }

    bool IsGone() const { return GetRecord().gone; }
    void SetGone(bool on) { Record().gone = on; }
    bool IsRemoved() const { return GetRecord().removed; }
    void SetRemoved(bool on) { Record().removed = on; }
    bool IsSelected() const { return m_Selected; }
    // Shows or hides the selection light with the flag.
    void SetSelected(bool on);
    bool IsShaking() const { return m_Shaking; }
    void SetShaking(bool on) { m_Shaking = on; }
    ZEL::fulcrum::ui::CImageWidget* GetHoverOverlay() const { return m_HoverOverlay; }

private:
    ZEL::fulcrum::ui::CImageWidget* m_HoverOverlay = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_SelectionLight = nullptr;
    ITileOwner* m_Owner = nullptr;
    bool m_Selected = false;
    bool m_Shaking = false;
};

// The Create idiom; the caller then runs CGameTile::Init with the tile set.
CGameTile* CreateGameTile();
