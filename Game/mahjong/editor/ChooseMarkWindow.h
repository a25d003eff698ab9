#pragma once

#include "mahjong/editor/ChooseTileWindow.h"

// The mark picker: the tile picker's window over the six marks; a release beside them changes nothing.
class CChooseMarkWindow : public CChooseTileWindow
{
public:
    CChooseMarkWindow() = default;
    ~CChooseMarkWindow() override;

protected:
    const char* PictureFile() const override;
    ZEL::Vector PicturePosition() const override;
    float CellWidth() const override;
    SPickerChoice ChoiceAt(int column, int row) const override { return MarkPickerChoice(column, row); }
    void PickOutside() override {}
};

// The Create idiom.
CChooseMarkWindow* CreateChooseMarkWindow();
