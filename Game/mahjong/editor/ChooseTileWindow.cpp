/*
 * Provides a modal picker window that shows one picture of cells and turns a mouse release into a
 * choice for the editor's brush. Init sizes the window and adds the picture, using the virtual
 * PictureFile and PicturePosition. OnMouseUp turns the release point into a column and row, using
 * CellWidth and a fixed cell height. It asks ChoiceAt what that cell means and passes the answer
 * to the brush set by SetBrush. A release beside the picture goes to PickOutside, and every
 * release hides the window. Subclasses such as the mark picker swap the picture, the cell width
 * and the cell mapping by overriding these virtuals.
 */
#include "mahjong/editor/ChooseTileWindow.h"

#include "mahjong/TileSuits.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <cmath>

using ZEL::Vector;
using ZEL::fulcrum::ui::ReturnCodes;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr float WINDOW_WIDTH = 1024.0f;
constexpr float WINDOW_HEIGHT = 768.0f;
constexpr float CELL_HEIGHT = 70.0f;
constexpr int TILE_COLUMNS = 9;
constexpr int TILE_ROWS = 5;
constexpr int LAST_FACE_CELL = 42;
constexpr int LAST_TYPE_CELL = 45;
constexpr float OPAQUE = 255.0f;

} // namespace

SPickerChoice TilePickerChoice(int column, int row)
{
    if (column < 0 || column >= TILE_COLUMNS || row < 0 || row >= TILE_ROWS)
    {
        return {};
    }
    // Counts cells row by row from 1. For example, column 2, row 4 gives 1 + 2 + 36 = 39, a suit,
    // and column 6, row 4 gives 43, which is tile type 43 - 42 = 1.
    const int cell = 1 + column + TILE_COLUMNS * row;
    if (cell <= LAST_FACE_CELL)
    {
        return {SPickerChoice::SUIT, cell};
    }
    if (cell <= LAST_TYPE_CELL)
    {
        return {SPickerChoice::TYPE, cell - LAST_FACE_CELL};
    }
    return {};
}

CChooseTileWindow::~CChooseTileWindow() = default;

const char* CChooseTileWindow::PictureFile() const
{
    return "images/mahjong/editor/tile_choose_window.png";
}

Vector CChooseTileWindow::PicturePosition() const
{
    return {330.0f, 559.0f, 0.0f};
}

float CChooseTileWindow::CellWidth() const
{
    return 51.0f;
}

void CChooseTileWindow::Init()
{
    CWindowWidget::Init();
    // A modal 1024 by 768 window is what lets releases anywhere on the screen reach OnMouseUp,
    // including those that fall beside the picture.
    SetSizeF(WINDOW_WIDTH, WINDOW_HEIGHT, 0.0f);
    SetModal(true);
    m_Picture = ui::CreateImageWidget();
    m_Picture->SetTexture(PictureFile());
    m_Picture->SetAnchor(ui::HS_UL);
    m_Picture->UpdateTransform();
    m_Picture->SetPosition(PicturePosition());
    AddChild(m_Picture);
}

ReturnCodes CChooseTileWindow::OnMouseUp(const Vector& point, int button)
{
    const ReturnCodes walk = CBaseWidget::OnMouseUp(point, button);
    // A modal window handles every release itself, even one a child has already stopped. A
    // non-modal window steps aside unless a child stopped the release.
    if (!IsModal() && walk == ui::RC_CONTINUE)
    {
        return walk;
    }
    if (m_Picture != nullptr && m_Picture->HitTest(point))
    {
        // The corner from the drawn quad, so the hot spot of the picture does not matter.
        const auto& quad = m_Picture->GetWorldQuad();
        // Starts the corner search from the first quad corner and keeps the smallest x and y among
        // the corners.
        float left = quad[0].x;
        float top = quad[0].y;
        for (const Vector& corner : quad)
        {
            left = std::min(left, corner.x);
            top = std::min(top, corner.y);
        }
        // Truncation puts each point in the cell that contains it. For a point 160 right of the
        // corner and 150 below it, the column is trunc(160 / 51) = 3 and the row is trunc(150 /
        // 70) = 2. That gives tile cell 1 + 3 + 18 = 22.
        const int column = static_cast<int>(std::trunc((point.x - left) / CellWidth()));
        const int row = static_cast<int>(std::trunc((point.y - top) / CELL_HEIGHT));
        const SPickerChoice choice = ChoiceAt(column, row);
        // A NOTHING choice, from a part of the picture without a cell, changes nothing, but the
        // window still closes below.
        if (m_Brush != nullptr && choice.kind == SPickerChoice::SUIT)
        {
            m_Brush->SetBrushSuit(choice.value);
        }
        else if (m_Brush != nullptr && choice.kind == SPickerChoice::TYPE)
        {
            m_Brush->SetBrushType(choice.value);
        }
    }
    else
    {
        PickOutside();
    }
    // Hides the window after every release, whatever was chosen.
    Hide();
    return ui::RC_STOP;
}

void CChooseTileWindow::PickOutside()
{
    // Without a brush, a release beside the picture only closes the window.
    if (m_Brush != nullptr)
    {
        m_Brush->SetBrushSuit(SUIT_NONE);
    }
}

void CChooseTileWindow::PlayShowAnimation()
{
    // Stops any running animation first, so it cannot overwrite the full opacity and unit scale
    // set at once here.
    StopAnimation();
    SetOpacity(OPAQUE);
    SetScaleOne(1.0f);
}

void CChooseTileWindow::PlayHideAnimation()
{
    // Hides at once: zero opacity and zero scale, with no animation.
    StopAnimation();
    SetOpacity(0.0f);
    SetScaleOne(0.0f);
}

CChooseTileWindow* CreateChooseTileWindow()
{
    return ui::CreateWidget<CChooseTileWindow>();
}
