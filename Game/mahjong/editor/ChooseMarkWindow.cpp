/*
 * Sets up the mark picker with its own picture, position and 50-wide cells, and maps its
 * three-by-two grid to the suits 44 to 49. Everything else, including the release handling, comes
 * from CChooseTileWindow.
 */
#include "mahjong/editor/ChooseMarkWindow.h"

#include "ui/WidgetRegistry.h"

namespace
{

constexpr int MARK_COLUMNS = 3;
constexpr int MARK_ROWS = 2;
constexpr int FIRST_MARK = 44;

} // namespace

SPickerChoice MarkPickerChoice(int column, int row)
{
    // Any cell outside the three-by-two grid gives a NOTHING choice, which leaves the brush as it
    // is.
    if (column < 0 || column >= MARK_COLUMNS || row < 0 || row >= MARK_ROWS)
    {
        return {};
    }
    // Counts row by row from 44: column 1, row 1 gives 44 + 1 + 3 * 1 = 48.
    return {SPickerChoice::SUIT, FIRST_MARK + column + MARK_COLUMNS * row};
}

CChooseMarkWindow::~CChooseMarkWindow() = default;

const char* CChooseMarkWindow::PictureFile() const
{
    return "images/mahjong/editor/mark_choose_window.png";
}

ZEL::Vector CChooseMarkWindow::PicturePosition() const
{
    return {177.0f, 650.0f, 0.0f};
}

float CChooseMarkWindow::CellWidth() const
{
    return 50.0f;
}

CChooseMarkWindow* CreateChooseMarkWindow()
{
    return ZEL::fulcrum::ui::CreateWidget<CChooseMarkWindow>();
}
