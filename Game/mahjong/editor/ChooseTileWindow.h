#pragma once

#include "Vector.h"
#include "ui/WindowWidget.h"

namespace ZEL::fulcrum::ui
{
class CImageWidget;
}

// What the pickers change: the brush of the board and the toolbar's preview, together.
class IEditorBrush
{
public:
    virtual ~IEditorBrush() = default;
    virtual void SetBrushType(int type) = 0;
    virtual void SetBrushSuit(int suit) = 0;
};

// A picker cell's meaning.
struct SPickerChoice
{
    enum EKind
    {
        NOTHING,
        SUIT,
        TYPE,
    };
    EKind kind = NOTHING;
    int value = 0;

    bool operator==(const SPickerChoice&) const = default;
};

// Cells 1 to 42 give their suit, 43 to 45 the tile types 1 to 3; the empty cells after them give nothing.
SPickerChoice TilePickerChoice(int column, int row);
// Marks 44 to 46 in the first row over their partners 47 to 49.
SPickerChoice MarkPickerChoice(int column, int row);

// The tile picker: a modal full-screen window with one picture of cells; a release on a cell picks it,
// anywhere else picks a tile to be dealt, and every release closes the window. Shown and hidden at once.
class CChooseTileWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    CChooseTileWindow() = default;
    ~CChooseTileWindow() override;

    void Init() override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& point, int button) override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    void SetBrush(IEditorBrush* brush) { m_Brush = brush; }
    ZEL::fulcrum::ui::CImageWidget* GetPicture() const { return m_Picture; }

protected:
    virtual const char* PictureFile() const;
    virtual ZEL::Vector PicturePosition() const;
    virtual float CellWidth() const;
    virtual SPickerChoice ChoiceAt(int column, int row) const { return TilePickerChoice(column, row); }
    // A release beside the picture.
    virtual void PickOutside();

    IEditorBrush* m_Brush = nullptr;

private:
    ZEL::fulcrum::ui::CImageWidget* m_Picture = nullptr;
};

// The Create idiom.
CChooseTileWindow* CreateChooseTileWindow();
