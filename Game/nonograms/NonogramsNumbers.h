#pragma once

#include "ui/BaseWidget.h"

#include <vector>

namespace ZEL::fulcrum::ui
{
class CImageWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

class CNonogramsField;
struct SNonogramCell;

// One clue: the number of a run of one colour and the mark that strikes it once the run is open.
struct SNonogramClue
{
    // Tagged with the run's palette index and tinted with its colour.
    ZEL::fulcrum::ui::CTextWidget* label = nullptr;
    ZEL::fulcrum::ui::CTextWidget* closer = nullptr;
    // The board's cells of the run.
    std::vector<SNonogramCell*> cells;
    bool finished = false;
};

// The clues of the board: for every column a stack of numbers above the grid (in the top strip) and for
// every row a line of numbers to its left (in the side strip), made from the solution when the level loads.
// They strike themselves out as their runs open, follow the hovered row and column, and a click on one
// selects its colour.
class CNonogramsNumbers : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    explicit CNonogramsNumbers(CNonogramsField* field) : m_Field(field) {}
    ~CNonogramsNumbers() override;

    // Sizes the strips and builds every clue from the board's solution.
    void Init() override;

    // The clues of that column and row are checked for completion.
    void OnCellOpened(int column, int row);
    // Clues of the line whose cells are all open are struck out; they stay so.
    void DimFinishedClues(std::vector<SNonogramClue>& clues);
    // The input handler of every label.
    ZEL::fulcrum::ui::ReturnCodes OnLabelEvent(ZEL::fulcrum::ui::CBaseWidget* label,
                                               ZEL::fulcrum::ui::CBaseWidget_EventType type);
    // The finished clues of the hovered lines stand out; the reset brings every finished clue back.
    void HighlightLines(int column, int row);
    void ResetHighlights();

    // Per column from the bottom run up; per row from the rightmost run leftward.
    const std::vector<std::vector<SNonogramClue>>& GetColumnClues() const { return m_ColumnClues; }
    const std::vector<std::vector<SNonogramClue>>& GetRowClues() const { return m_RowClues; }

private:
    SNonogramClue* FindClue(const ZEL::fulcrum::ui::CBaseWidget* label);
    ZEL::fulcrum::ui::CTextWidget* MakeLabel(int length, int color);
    // Placed against its label, not attached yet.
    ZEL::fulcrum::ui::CTextWidget* MakeCloser(const char* templatePath,
                                              const ZEL::fulcrum::ui::CTextWidget& label);
    // Labels go into their strip; without one (a broken screen) into this widget.
    ZEL::fulcrum::ui::CBaseWidget* StripOrSelf(ZEL::fulcrum::ui::CImageWidget* strip);
    void BuildColumnClues();
    void BuildRowClues();

    CNonogramsField* m_Field = nullptr;
    std::vector<std::vector<SNonogramClue>> m_ColumnClues;
    std::vector<std::vector<SNonogramClue>> m_RowClues;
};

// The Create idiom with the board the clues belong to.
CNonogramsNumbers* CreateNonogramsNumbers(CNonogramsField* field);
