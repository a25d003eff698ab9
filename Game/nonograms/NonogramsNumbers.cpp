/*
 * Builds and runs the board's clue numbers. For each column and row it splits the solution line
 * into coloured runs with NonogramLineRuns and puts one clickable, palette-coloured label per run
 * on the top or side strip, or on this widget when a strip is missing. Each label is paired with a
 * hidden closing mark. Init sizes the strips, builds the column clues and then the row clues, and
 * only then parents every mark. The field reports decided cells through OnCellOpened: a clue whose
 * cells are all opened is dimmed and its mark shown, and from then on hovering and line
 * highlighting change its opacity. Clicking a label selects its colour on the field.
 */
#include "nonograms/NonogramsNumbers.h"

#include "Application.h"
#include "PlayersManager.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramRules.h"
#include "nonograms/NonogramsField.h"
#include "shell/NonogramsPlayer.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <cstdint>
#include <string>

using ZEL::Vector;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CImageWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr const char* LABEL_TEMPLATE = "xml/templates/nonogram_label_side.xml";
constexpr const char* COLUMN_CLOSER_TEMPLATE = "xml/templates/nonogram_label_closer_v.xml";
constexpr const char* ROW_CLOSER_TEMPLATE = "xml/templates/nonogram_label_closer_h.xml";

// Column labels stack upward from just above the grid; row labels run leftward from just beside it.
constexpr float COLUMN_FIRST_Y = -20.0f;
constexpr float COLUMN_STEP_Y = 33.0f;
constexpr float ROW_FIRST_X = -15.0f;
constexpr float ROW_MIN_STEP_X = 20.0f;
// Between the digits of neighbouring columns: a two-digit number is drawn narrower to keep it.
constexpr float COLUMN_CLUE_GAP = 10.0f;

// Opacities are on the 0–255 scale that SetAlpha compares with the colour's byte alpha. A clue is
// dimmed to 150 when it finishes and rests at 155 after a hover leaves it or the highlights reset.
// An unfinished clue goes to 200 on hover and back to 255 when the pointer leaves.
constexpr float FINISHED_LABEL_ALPHA = 150.0f;
constexpr float HOVER_LABEL_ALPHA = 200.0f;
constexpr float HOVER_CLOSER_ALPHA = 70.0f;
constexpr float REST_ALPHA = 155.0f;
constexpr float LINE_CLOSER_ALPHA = 60.0f;
constexpr float OPAQUE = 255.0f;

// Only when it changes: a pointer move resets every finished clue.
void SetAlpha(CBaseWidget* widget, float alpha)
{
    // The cast truncates the float to a byte, so a repeated call with the alpha already set does
    // nothing.
    if (widget != nullptr && widget->GetOwnColor().a != static_cast<uint8_t>(alpha))
    {
        widget->SetOpacity(alpha);
    }
}

bool CloserShown(const SNonogramClue& clue)
{
    return clue.closer != nullptr && clue.closer->IsVisible();
}

// A strip is one block long per block of the board along the board's edge, and starts a little way into
// the board so that its numbers stand in the middle of their lines: without that start taken off its far
// end, it would reach past the grid by as much.
void PrepareStrip(CImageWidget* strip, int blocks, bool alongX)
{
    // A board without this strip keeps its clues on the numbers widget itself, so there is nothing
    // to size.
    if (strip == nullptr)
    {
        return;
    }
    // Tiled and wrapped, the strip's image repeats along the longer size instead of stretching.
    strip->m_Tiled = true;
    strip->m_Wrap = true;
    strip->SetDirty(true);
    Vector size = strip->GetSize();
    const Vector start = strip->GetPosition();
    const float factor = static_cast<float>(blocks);
    if (alongX)
    {
        // Example: a top strip 100 wide that starts at x 10, over three blocks, becomes 3*100-10 =
        // 290 wide. A start beyond the whole length clamps the size to zero.
        size.x = std::max(0.0f, size.x * factor - start.x);
    }
    else
    {
        size.y = std::max(0.0f, size.y * factor - start.y);
    }
    strip->SetSize(size);
}

// A one-row text measures no height, so a clue would never be under the pointer: a clue takes the pointer
// over the box of its digits instead.
class CClueLabel : public CTextWidget
{
public:
    bool HitTest(const Vector& point) override
    {
        const CBaseWidget* container = GetGlyphContainer();
        // A hidden label, or one without a glyph container, is never hit.
        if (container == nullptr || !IsVisible())
        {
            return false;
        }
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        bool any = false;
        const std::vector<CBaseWidget*>& glyphs = container->GetChildren();
        // Only the glyphs that the current text uses count, because the container can hold more; a
        // negative count is taken as none.
        const size_t used = std::min(glyphs.size(), static_cast<size_t>(std::max(0, GetUsedSprites())));
        for (size_t i = 0; i < used; ++i)
        {
            CBaseWidget* glyph = glyphs[i];
            if (!glyph->IsVisible())
            {
                continue;
            }
            // Bounds are refreshed first so that the world quad matches the glyph's current place
            // and scale.
            glyph->UpdateBounds();
            for (const Vector& corner : glyph->GetWorldQuad())
            {
                // The first corner seeds all four edges; later corners can only widen them.
                left = any ? std::min(left, corner.x) : corner.x;
                right = any ? std::max(right, corner.x) : corner.x;
                top = any ? std::min(top, corner.y) : corner.y;
                bottom = any ? std::max(bottom, corner.y) : corner.y;
                any = true;
            }
        }
        // False when no glyph is visible, so a label with no shown digits never takes the pointer.
        return any && point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
    }
};

// The width of a text's digits in its own units, from the left edge of the first to the right edge of the
// last (the letter spacing after a number is a gap, not ink).
float InkWidth(const CTextWidget& text)
{
    const CBaseWidget* container = text.GetGlyphContainer();
    if (container == nullptr)
    {
        return 0.0f;
    }
    const std::vector<CBaseWidget*>& glyphs = container->GetChildren();
    const size_t used = std::min(glyphs.size(), static_cast<size_t>(std::max(0, text.GetUsedSprites())));
    float left = 0.0f;
    float right = 0.0f;
    for (size_t i = 0; i < used; ++i)
    {
        // Example: two glyphs at x 0 and x 14, each 12 wide, give 26. A text with no used glyphs
        // gives 0.
        const float x = glyphs[i]->GetPosition().x;
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x + glyphs[i]->GetSize().x : std::max(right, x + glyphs[i]->GetSize().x);
    }
    return right - left;
}

} // namespace

CNonogramsNumbers::~CNonogramsNumbers() = default;

void CNonogramsNumbers::Init()
{
    CBaseWidget::Init();
    SetCatchTouch(true);
    // Without a field there are no clues to build, and the strips and closing marks are left
    // untouched.
    if (m_Field == nullptr)
    {
        return;
    }
    // Integer division by NONOGRAM_BLOCK, so a partial block at the board's edge adds no strip
    // length.
    PrepareStrip(m_Field->GetSideStrip(), m_Field->GetHeight() / NONOGRAM_BLOCK, false);
    PrepareStrip(m_Field->GetTopStrip(), m_Field->GetWidth() / NONOGRAM_BLOCK, true);
    BuildColumnClues();
    BuildRowClues();

    // The marks go in after every number, so that they draw over them.
    const auto addClosers = [this](std::vector<std::vector<SNonogramClue>>& lines, CBaseWidget* strip)
    {
        // This is the same fallback that StripOrSelf gives the labels, so each mark shares its
        // number's parent.
        CBaseWidget* parent = strip != nullptr ? strip : this;
        for (std::vector<SNonogramClue>& clues : lines)
        {
            for (SNonogramClue& clue : clues)
            {
                parent->AddChild(clue.closer);
                // Marks stay hidden until DimFinishedClues finds their clue complete.
                clue.closer->SetVisible(false);
            }
        }
    };
    addClosers(m_RowClues, m_Field->GetSideStrip());
    addClosers(m_ColumnClues, m_Field->GetTopStrip());
}

CTextWidget* CNonogramsNumbers::MakeLabel(int length, int color)
{
    CTextWidget* label = ui::CreateWidget<CClueLabel>();
    label->LoadFromFile(LABEL_TEMPLATE);
    label->SetText(std::to_wstring(length));
    // The tag holds the run's palette index. A colour outside the palette, such as -1, keeps the
    // template's own colour.
    label->SetTag(color);
    const std::vector<ZEL::Color>& palette = m_Field->GetPalette();
    if (color >= 0 && color < static_cast<int>(palette.size()))
    {
        label->SetColor(palette[static_cast<size_t>(color)], true);
    }
    label->SetCatchTouch(true);
    // Every label event goes through OnLabelEvent, which finds the clue by the widget.
    label->SetInputHandler([this](CBaseWidget* widget, ui::CBaseWidget_EventType type,
                                  const ui::CBaseWidget_EventData&) { return OnLabelEvent(widget, type); });
    return label;
}

CTextWidget* CNonogramsNumbers::MakeCloser(const char* templatePath, const CTextWidget& label)
{
    // The mark is not parented here; Init adds every mark after all the labels.
    CTextWidget* closer = ui::CreateTextWidget();
    closer->LoadFromFile(templatePath);
    // The template's own y is how far the mark sits from its number.
    const float offset = closer->GetPosition().y;
    closer->SetAnchor(label.GetAnchor());
    closer->SetHotSpot(label.GetHotSpot());
    const Vector position = label.GetPosition();
    // Anchor, hot spot and x are copied from the label, so the mark sits at the same place
    // relative to its number on either strip.
    closer->SetPosition(Vector(position.x, position.y + offset, 0.0f));
    return closer;
}

CBaseWidget* CNonogramsNumbers::StripOrSelf(CImageWidget* strip)
{
    return strip != nullptr ? static_cast<CBaseWidget*>(strip) : static_cast<CBaseWidget*>(this);
}

void CNonogramsNumbers::BuildColumnClues()
{
    const std::vector<std::vector<SNonogramCell>>& cells = m_Field->GetCells();
    const SNonogramGeometry geometry = m_Field->GetGeometry();
    const int width = m_Field->GetWidth();
    const int height = m_Field->GetHeight();
    CBaseWidget* strip = StripOrSelf(m_Field->GetTopStrip());
    // The list is rebuilt from scratch with one clue list per column.
    m_ColumnClues.assign(static_cast<size_t>(width), {});
    std::vector<int> line;
    for (int c = 0; c < width; ++c)
    {
        line.clear();
        // The column is read from the last row back to the first, so a run's index i means row
        // height-1-i, which is mapped back when its cells are collected.
        for (int r = height - 1; r >= 0; --r)
        {
            line.push_back(cells[static_cast<size_t>(c)][static_cast<size_t>(r)].solution);
        }
        const float x = geometry.ColumnX(c);
        // The first run sits at y -20 and each later one 33 further, so the third run is at -86.
        float y = COLUMN_FIRST_Y;
        for (const SNonogramClueRun& run : NonogramLineRuns(line))
        {
            SNonogramClue clue;
            clue.label = MakeLabel(static_cast<int>(run.cells.size()), run.color);
            clue.label->SetAnchor(ui::HS_DL);
            clue.label->SetHotSpot(ui::HS_MD);
            clue.label->SetPosition(Vector(x, y, 0.0f));
            strip->AddChild(clue.label);
            // The mark is made before the squeeze below, so it narrows together with its label.
            clue.closer = MakeCloser(COLUMN_CLOSER_TEMPLATE, *clue.label);
            const float ink = InkWidth(*clue.label);
            const float room = geometry.cellWidth - COLUMN_CLUE_GAP;
            // Example: ink 26 wide in a 30-wide cell leaves room 20, so both widgets' x scale is
            // multiplied by 20/26, about 0.77. A cell no wider than the gap leaves the label as it
            // is.
            if (ink > room && room > 0.0f)
            {
                // Narrower, not smaller: the digits keep the height of the others, and the stroke that
                // finishes the clue narrows with them.
                const float squeeze = room / ink;
                for (CTextWidget* widget : {clue.label, clue.closer})
                {
                    const Vector scale = widget->GetScale();
                    widget->SetScale(Vector(scale.x * squeeze, scale.y, scale.z));
                }
            }
            for (int index : run.cells)
            {
                // GetCell answers null outside the grid; DimFinishedClues counts null cells as
                // opened.
                clue.cells.push_back(m_Field->GetCell(c, height - 1 - index));
            }
            m_ColumnClues[static_cast<size_t>(c)].push_back(clue);
            y -= COLUMN_STEP_Y;
        }
    }
}

void CNonogramsNumbers::BuildRowClues()
{
    const std::vector<std::vector<SNonogramCell>>& cells = m_Field->GetCells();
    const SNonogramGeometry geometry = m_Field->GetGeometry();
    const int width = m_Field->GetWidth();
    const int height = m_Field->GetHeight();
    CBaseWidget* strip = StripOrSelf(m_Field->GetSideStrip());
    m_RowClues.assign(static_cast<size_t>(height), {});
    std::vector<int> line;
    for (int r = 0; r < height; ++r)
    {
        line.clear();
        // The row is read from the last column back, so a run's index i means column width-1-i.
        for (int c = width - 1; c >= 0; --c)
        {
            line.push_back(cells[static_cast<size_t>(c)][static_cast<size_t>(r)].solution);
        }
        const float y = geometry.RowY(r);
        float x = ROW_FIRST_X;
        for (const SNonogramClueRun& run : NonogramLineRuns(line))
        {
            SNonogramClue clue;
            clue.label = MakeLabel(static_cast<int>(run.cells.size()), run.color);
            clue.label->SetAnchor(ui::HS_UR);
            clue.label->SetHotSpot(ui::HS_MR);
            clue.label->SetPosition(Vector(x, y, 0.0f));
            strip->AddChild(clue.label);
            clue.closer = MakeCloser(ROW_CLOSER_TEMPLATE, *clue.label);
            for (int index : run.cells)
            {
                clue.cells.push_back(m_Field->GetCell(width - 1 - index, r));
            }
            m_RowClues[static_cast<size_t>(r)].push_back(clue);
            // Measured after the text is laid out: wide numbers push the next one further left.
            x -= std::max(clue.label->GetSize().x, ROW_MIN_STEP_X);
        }
    }
}

void CNonogramsNumbers::OnCellOpened(int column, int row)
{
    // An out-of-range column or row is ignored; both lines through the cell are checked.
    if (column >= 0 && column < static_cast<int>(m_ColumnClues.size()))
    {
        DimFinishedClues(m_ColumnClues[static_cast<size_t>(column)]);
    }
    if (row >= 0 && row < static_cast<int>(m_RowClues.size()))
    {
        DimFinishedClues(m_RowClues[static_cast<size_t>(row)]);
    }
}

void CNonogramsNumbers::DimFinishedClues(std::vector<SNonogramClue>& clues)
{
    // The nonograms game keeps its results under the relaxed mode.
    if (ZEL::g_Application != nullptr)
    {
        // Every call sets the current player, when it is a nonograms player, to the relaxed mode
        // before any clue is checked.
        auto* player =
            dynamic_cast<CNonogramsPlayer*>(ZEL::g_Application->GetPlayersManager().GetCurrentPlayer());
        if (player != nullptr)
        {
            player->SetCurrentMode(GAME_MODE_RELAXED);
        }
    }
    for (SNonogramClue& clue : clues)
    {
        // Finishing is one-way: once dimmed, a clue is skipped here for good.
        if (clue.finished)
        {
            continue;
        }
        // Null cells count as opened, and all_of is true for an empty list, so a clue with no
        // cells finishes on its first check.
        const bool open =
            std::all_of(clue.cells.begin(), clue.cells.end(),
                        [](const SNonogramCell* cell) { return cell == nullptr || cell->opened; });
        if (!open)
        {
            continue;
        }
        clue.finished = true;
        SetAlpha(clue.label, FINISHED_LABEL_ALPHA);
        if (clue.closer != nullptr)
        {
            // Once the mark is shown, CloserShown is true, and the hover and highlight code start
            // treating the clue as finished.
            clue.closer->SetVisible(true);
        }
    }
}

SNonogramClue* CNonogramsNumbers::FindClue(const CBaseWidget* label)
{
    // A linear search over every clue, column clues first; null when the widget is not a clue
    // label.
    for (auto* lines : {&m_ColumnClues, &m_RowClues})
    {
        for (std::vector<SNonogramClue>& clues : *lines)
        {
            for (SNonogramClue& clue : clues)
            {
                if (clue.label == label)
                {
                    return &clue;
                }
            }
        }
    }
    return nullptr;
}

ReturnCodes CNonogramsNumbers::OnLabelEvent(CBaseWidget* label, ui::CBaseWidget_EventType type)
{
    SNonogramClue* clue = FindClue(label);
    if (clue == nullptr)
    {
        // Events from a widget that is not a clue pass on to other handlers.
        return ui::RC_CONTINUE;
    }
    switch (type)
    {
    case ui::WE_CLICK:
        if (m_Field != nullptr)
        {
            // The tag is the run's palette index, so the click picks the clue's colour rather than
            // a position among the level's colours.
            m_Field->SelectColor(label->GetTag(), true);
        }
        return ui::RC_STOP;
    case ui::WE_ENTER:
        SetAlpha(clue->label, HOVER_LABEL_ALPHA);
        if (CloserShown(*clue))
        {
            SetAlpha(clue->closer, HOVER_CLOSER_ALPHA);
        }
        return ui::RC_STOP;
    case ui::WE_LEAVE:
        // An unfinished clue returns to full opacity. A finished one is overwritten to the resting
        // 155 just below.
        SetAlpha(clue->label, OPAQUE);
        if (CloserShown(*clue))
        {
            SetAlpha(clue->closer, REST_ALPHA);
            SetAlpha(clue->label, REST_ALPHA);
        }
        return ui::RC_STOP;
    default:
        // Other event types are left to other handlers.
        return ui::RC_CONTINUE;
    }
}

void CNonogramsNumbers::HighlightLines(int column, int row)
{
    const auto highlight = [](std::vector<SNonogramClue>& clues)
    {
        for (SNonogramClue& clue : clues)
        {
            // Only finished clues react to a line highlight; unfinished ones keep their opacity.
            if (CloserShown(clue))
            {
                SetAlpha(clue.closer, LINE_CLOSER_ALPHA);
                SetAlpha(clue.label, HOVER_LABEL_ALPHA);
            }
        }
    };
    if (column >= 0 && column < static_cast<int>(m_ColumnClues.size()))
    {
        highlight(m_ColumnClues[static_cast<size_t>(column)]);
    }
    if (row >= 0 && row < static_cast<int>(m_RowClues.size()))
    {
        highlight(m_RowClues[static_cast<size_t>(row)]);
    }
}

void CNonogramsNumbers::ResetHighlights()
{
    for (auto* lines : {&m_ColumnClues, &m_RowClues})
    {
        for (std::vector<SNonogramClue>& clues : *lines)
        {
            for (SNonogramClue& clue : clues)
            {
                // Returns every finished clue to its resting opacity. Unfinished clues are left as
                // they are, and SetAlpha skips those already at rest.
                if (CloserShown(clue))
                {
                    SetAlpha(clue.closer, REST_ALPHA);
                    SetAlpha(clue.label, REST_ALPHA);
                }
            }
        }
    }
}

CNonogramsNumbers* CreateNonogramsNumbers(CNonogramsField* field)
{
    // Init runs before registration, so the clues and marks already exist when the registry
    // receives the widget.
    auto* numbers = new CNonogramsNumbers(field);
    numbers->Init();
    ui::GetWidgetRegistry()->Register(numbers);
    return numbers;
}
