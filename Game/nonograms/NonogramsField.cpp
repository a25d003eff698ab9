/*
 * The board widget of the nonograms game. LoadLevel reads the palette, balance and level of a
 * pack, builds seven widgets per cell in the holder image and scales the holder into the screen.
 * Pointer events find the cell under the pointer (CellUnder, HoverAt) and open one cell or a
 * dragged run (OpenCell, OpenLine). OpenCell keeps the decision's count at once and plays its look
 * later on a queue of its own, then crosses finished lines and checks for the win. All of this
 * works on the grid m_Cells, indexed [column][row], and on m_Lit, the widgets lit since the last
 * clear. Init must run before LoadLevel, which accepts only one level per board.
 */
#include "nonograms/NonogramsField.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "Random.h"
#include "SoundManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramRules.h"
#include "nonograms/NonogramsNumbers.h"
#include "particles/EmmiterWidget.h"
#include "shell/ClickAction.h"
#include "shell/NonogramsPlayer.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <string>

using ZEL::Color;
using ZEL::Vector;
using ZEL::fulcrum::helpers::CActionQueue;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CImageWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// The pictures of a cell's widgets, the text template of its drag counter and the particle effect
// of the hint's flight.
constexpr const char* FILL_IMAGE = "images/nonograms/game/tiles/right.png";
constexpr const char* LINE_MARKER_IMAGE = "images/nonograms/game/tiles/line_marker.png";
constexpr const char* CURSOR_IMAGE = "images/nonograms/game/tiles/cursor.png";
constexpr const char* WRONG_IMAGE = "images/nonograms/game/tiles/wrong.png";
constexpr const char* CROSS_IMAGE = "images/nonograms/game/tiles/empty.png";
constexpr const char* TUTORIAL_IMAGE = "images/nonograms/game/tiles/tutorial_cell.png";
constexpr const char* COUNTER_TEMPLATE = "xml/templates/nonogram_label.xml";
constexpr const char* FLY_EFFECT = "xml/effects/nonograms_fly_emmiter.xml";

// The two clue strips are found by tag among the holder's children; every other tag goes through
// the owner's scene lookup. Slot i, palette button i and life icon k have the consecutive tags 310
// + i, 110 + i and 400 + k.
constexpr int TAG_SIDE_STRIP = 0;
constexpr int TAG_TOP_STRIP = 1;
constexpr int TAG_WIN_DECORATION = 1234;
constexpr int TAG_WIN_DECORATION_SECOND = 1235;
constexpr int TAG_TITLE = 406;
constexpr int TAG_FIRST_SLOT = 310;
constexpr int TAG_FIRST_PALETTE_BUTTON = 110;
constexpr int TAG_FIRST_LIFE_ICON = 400;
constexpr int LIFE_ICON_COUNT = 6;
constexpr int TAG_METER_BACK = 204;
constexpr int TAG_METER_FILL = 205;
constexpr int TAG_HINT_BUTTON = 101;

// The fill and the wrong mark lie on layer 0, the cursor, cross and tutorial mark on 10, the line
// marker on 11 and the drag counter on 12, above all of them. Every cell widget but the counter is
// drawn at CELL_SCALE.
constexpr int LAYER_LINE_MARKER = 11;
constexpr int LAYER_CURSOR = 10;
constexpr int LAYER_COUNTER = 12;
constexpr int LAYER_CROSS = 10;
constexpr int LAYER_TUTORIAL_MARK = 10;
constexpr float CELL_SCALE = 1.05f;

// The board and its clues fit this box of the design screen, and are never drawn larger than this.
constexpr float BOARD_ROOM_WIDTH = 850.0f;
// ScaleHolder takes the smallest of 0.75 and these room sizes over the board's extent; SetUpTitle
// then scales the title by 1.75 minus that scale.
constexpr float BOARD_ROOM_HEIGHT = 758.0f;
constexpr float BOARD_MAX_SCALE = 0.75f;
constexpr float LARGE_BOARD_TEXT_SCALE = 1.75f;
// The third tutorial level is tall and leaves room for the tutorial's panel below it.
constexpr int RAISED_PACK = 1;
// Pack 1, level 3 is moved up by 60 units after the clue offset is applied.
constexpr int RAISED_LEVEL = 3;
constexpr float RAISED_BY = 60.0f;

// The hint meter starts full, at the threshold, so a hint is available at the start of a level.
// The default number of levels per pack is used when the configuration has no "levels_in_pack"
// key.
constexpr int HINT_THRESHOLD = 10;
constexpr int DEFAULT_LEVELS_IN_PACK = 20;

// The settle queue of the win starts 0.7 - 0.45 = 0.25 s, one pulse length, after the reveal's
// pulses, and both queues step 0.25 + 0.05 = 0.3 s per column.
constexpr float LOOK_SECONDS = 0.3f;
constexpr float LIFE_PULSE_SECONDS = 0.25f;
constexpr float LIFE_PULSE = 0.1f;
constexpr float FLY_SECONDS = 0.5f;
constexpr float FLY_CONTROL_BASE = 100.0f;
constexpr float FLY_CONTROL_SPREAD = 150.0f;
constexpr float SLOT_SECONDS = 0.25f;
constexpr float SLOT_SHIFT = 100.0f;
constexpr float SLOT_SECOND_START = 0.05f;
constexpr float SLOT_RETURN_START = 0.1f;
constexpr float WIN_FADE_SECONDS = 0.35f;
constexpr float WIN_PULSE_START = 0.45f;
constexpr float WIN_PULSE_SECONDS = 0.25f;
constexpr float WIN_COLUMN_PAUSE = 0.05f;
constexpr float WIN_SETTLE_START = 0.7f;
constexpr float WIN_PULSE_BASE = 0.2f;

// SetOpacity takes 0 to 255, and Show compares a widget's own alpha against that same value.
constexpr float OPAQUE = 255.0f;
// The queues that bring a cell's look in and play the win over the cells, so that the win can end them.
constexpr const char* CELL_ANIMATION = "cell_animation";
// The tint AddMistake puts on the icon of a lost life.
const Color LOST_LIFE(255, 255, 0, 0);

// The setters leave unchanged state alone: a pointer move clears and lights dozens of widgets.
void Show(CBaseWidget* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    if (!widget->IsVisible())
    {
        widget->SetVisible(true);
    }
    // A widget faded to 0 by CreateCellWidgets or Hide gets its full opacity back here, not just
    // its visibility.
    if (widget->GetOwnColor().a != 255)
    {
        widget->SetOpacity(OPAQUE);
    }
}

void Hide(CBaseWidget* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    // Transparency goes with invisibility, so a later Tint keeps the widget transparent and a show
    // action starts from nothing.
    if (widget->GetOwnColor().a != 0)
    {
        widget->SetOpacity(0.0f);
    }
    if (widget->IsVisible())
    {
        widget->SetVisible(false);
    }
}

// A tint keeps the widget's opacity, so a hidden picture stays transparent until it is shown.
void Tint(CBaseWidget* widget, const Color& color)
{
    if (widget == nullptr)
    {
        return;
    }
    // Only the red, green and blue parts are taken from the given colour.
    Color tinted = color;
    tinted.a = widget->GetOwnColor().a;
    widget->SetColor(tinted, true);
}

Vector CentreOf(CBaseWidget* widget)
{
    // The bounds are refreshed first, so the corners are current even for a widget that has just
    // moved. The result is the mean of the four world corners, with z set to 0.
    widget->UpdateBounds();
    Vector sum;
    for (const Vector& corner : widget->GetWorldQuad())
    {
        sum = sum + corner;
    }
    return Vector(sum.x / 4.0f, sum.y / 4.0f, 0.0f);
}

CNonogramsPlayer* CurrentPlayer()
{
    // Null without an application, or when the current player is no nonograms player; trophies and
    // stars are then skipped.
    if (ZEL::g_Application == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<CNonogramsPlayer*>(ZEL::g_Application->GetPlayersManager().GetCurrentPlayer());
}

bool IsBoardButton(int button)
{
    // Every other button passes through the board's handlers untouched.
    return button == NONOGRAM_BUTTON_LEFT || button == NONOGRAM_BUTTON_RIGHT;
}

CImageWidget* MakeCellImage(const char* path, int layer)
{
    // The image is not attached; CreateCellWidgets adds it to the holder.
    CImageWidget* image = ui::CreateImageWidget();
    image->SetTexture(path);
    image->SetLayer(layer);
    return image;
}

// A finished queue would otherwise stay under the board for the rest of the level.
helpers::CCallbackAction* DestroyWhenDone(CActionQueue* queue)
{
    // It must be the queue's last action, since the queue destroys itself when it runs.
    return helpers::CreateCallbackAction([queue]() { queue->Destroy(); });
}

} // namespace

CNonogramsField::~CNonogramsField() = default;

// It resets the finish and drag state, then copies the configured geometry into the members that
// GetGeometry reads back and fills m_Palette, whose size LoadLevel passes to the readers. Without
// an application it returns after the flags, with no emitter and an empty palette.
void CNonogramsField::Init()
{
    CBaseWidget::Init();
    SetCatchTouch(true);
    m_Finished = false;
    m_Dragging = false;
    m_DragStart = nullptr;
    if (ZEL::g_Application == nullptr)
    {
        return;
    }
    const SNonogramGeometry geometry = SNonogramGeometry::FromConfig(ZEL::g_Application->GetConfig());
    m_CellWidth = geometry.cellWidth;
    m_CellHeight = geometry.cellHeight;
    m_FieldOffsetX = geometry.fieldOffsetX;
    m_FieldOffsetY = geometry.fieldOffsetY;
    m_OneSectionCount = geometry.sectionCount;
    m_OneSectionOffsetX = geometry.sectionOffsetX;
    m_OneSectionOffsetY = geometry.sectionOffsetY;
    m_SectionWidth = geometry.sectionWidth;
    m_SectionHeight = geometry.sectionHeight;

    // A child from the start, so that it goes with the board even if no level is ever loaded.
    m_Emitter = ZEL::fulcrum::particles::CreateEmmiterWidget();
    // The effect is loaded now, so UseHint only has to place and play it.
    m_Emitter->LoadFromFile(FLY_EFFECT);
    AddChild(m_Emitter);

    // Colour values in the level and balance files index this palette.
    ReadNonogramPalette(&m_Palette);
}

SNonogramGeometry CNonogramsField::GetGeometry() const
{
    // The struct is rebuilt from the getters on every call, and CellUnder calls it on every
    // pointer move.
    SNonogramGeometry geometry;
    geometry.cellWidth = GetCellWidth();
    geometry.cellHeight = GetCellHeight();
    geometry.fieldOffsetX = GetFieldOffsetX();
    geometry.fieldOffsetY = GetFieldOffsetY();
    geometry.sectionCount = GetOneSectionCount();
    geometry.sectionOffsetX = GetOneSectionOffsetX();
    geometry.sectionOffsetY = GetOneSectionOffsetY();
    geometry.sectionWidth = GetSectionWidth();
    geometry.sectionHeight = GetSectionHeight();
    return geometry;
}

SNonogramCell* CNonogramsField::GetCell(int column, int row)
{
    // Null for any cell off the board, so callers can walk runs and lines without their own bounds
    // checks.
    if (column < 0 || column >= m_Width || row < 0 || row >= m_Height)
    {
        return nullptr;
    }
    return &m_Cells[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

CBaseWidget* CNonogramsField::SceneWidget(int tag) const
{
    // Null without an owner; each setup step skips widgets it cannot find.
    return m_Owner != nullptr ? m_Owner->FindSceneWidget(tag) : nullptr;
}

CActionQueue* CNonogramsField::StartQueue()
{
    // The queue becomes a child of the board, so EndWinAnimation can find the named ones among the
    // children. Every queue ends itself, with DestroyWhenDone or an explicit Destroy, or it stays
    // a child.
    CActionQueue* queue = helpers::CreateActionQueue();
    AddChild(queue);
    return queue;
}

// Loading ------------------------------------------------------------------------------------------------

bool CNonogramsField::LoadLevel(int pack, int level, CImageWidget* holder)
{
    // Without a holder nothing is set and the board stays unloaded.
    if (holder == nullptr)
    {
        ZEL::LogError("Nonograms board without a holder, level not loaded - " +
                      NonogramLevelPath(pack, level));
        return false;
    }
    if (m_Loaded)
    {
        // The holder would grow again and the cells of the first level would be lost under running queues.
        ZEL::LogError("Nonograms board loaded twice, kept the first level - " +
                      NonogramLevelPath(pack, level));
        return false;
    }
    // The flag is set before the level is read, so a level refused below still blocks a second
    // load.
    m_Loaded = true;
    m_Pack = pack;
    m_Level = level;

    m_Holder = holder;
    m_TutorialMode = false;
    // The holder's texture repeats, which the resize below relies on.
    holder->m_Tiled = true;
    holder->m_Wrap = true;
    holder->SetDirty(true);

    // The readers are given the palette size so they can check the colour values of the files
    // against it.
    const int paletteSize = static_cast<int>(m_Palette.size());
    SNonogramBalance balance;
    ReadNonogramBalance(pack, level, &balance, paletteSize);
    // A background colour outside the palette, such as a negative one, leaves the empty cells
    // untinted.
    m_Lives = balance.startLife;
    m_BackColor = balance.backColor;

    SNonogramLevel data;
    ReadNonogramLevel(pack, level, &data, paletteSize);
    if (data.ColoredCount() == 0)
    {
        // A damaged file (cut short, or with colours the palette lacks) would be a board with nothing to
        // find, that never ends.
        ZEL::LogError("Nonogram level refused, it has no cell to find - " + NonogramLevelPath(pack, level));
        // A refused board is hidden and takes no input, but it stays marked as loaded.
        holder->SetVisible(false);
        SetCatchTouch(false);
        return false;
    }
    m_Width = data.width;
    m_Height = data.height;
    // Either strip may be missing; ScaleHolder then counts its size as 0.
    m_SideStrip = dynamic_cast<CImageWidget*>(holder->GetChildByTag(TAG_SIDE_STRIP, false));
    m_TopStrip = dynamic_cast<CImageWidget*>(holder->GetChildByTag(TAG_TOP_STRIP, false));
    // The cell widgets are made before the solutions are copied, because CreateCellWidgets resets
    // every solution to NONOGRAM_NO_COLOR.
    m_Cells.assign(static_cast<size_t>(m_Width), std::vector<SNonogramCell>(static_cast<size_t>(m_Height)));
    CreateCellWidgets(GetGeometry());

    m_LevelColors = data.colors;
    for (int c = 0; c < m_Width; ++c)
    {
        for (int r = 0; r < m_Height; ++r)
        {
            SNonogramCell& cell = m_Cells[static_cast<size_t>(c)][static_cast<size_t>(r)];
            cell.solution = data.solution[static_cast<size_t>(c)][static_cast<size_t>(r)];
            // A negative solution is an empty cell; a colour outside the palette leaves the fill
            // untinted.
            if (cell.solution >= 0 && cell.solution < paletteSize)
            {
                Tint(cell.fill, m_Palette[static_cast<size_t>(cell.solution)]);
            }
        }
    }
    // Per-cell tints from the level file go on the fill pictures of the named cells.
    for (const SNonogramBackTint& tint : data.backTints)
    {
        Tint(m_Cells[static_cast<size_t>(tint.column)][static_cast<size_t>(tint.row)].fill,
             m_Palette[static_cast<size_t>(tint.color)]);
    }

    // The holder in the screen is one block of 5 x 5 cells; its texture repeats over the others.
    const Vector blockSize = holder->GetSize();
    // The integer division grows the holder by whole blocks only: 15 columns in blocks of 5 make
    // it 3 blocks wide, and a remainder is dropped.
    holder->SetSize(Vector(blockSize.x * static_cast<float>(m_Width / NONOGRAM_BLOCK),
                           blockSize.y * static_cast<float>(m_Height / NONOGRAM_BLOCK), blockSize.z));

    // The clue numbers are a child of the holder, so they scale and move with it.
    m_Numbers = CreateNonogramsNumbers(this);
    holder->AddChild(m_Numbers);
    m_Hovered = nullptr;

    // ScaleHolder must come after the resize, since it reads the holder's new size; the scale it
    // returns decides whether the title grows.
    SetUpTitle(pack, level, ScaleHolder(pack, level));
    SetUpPalette();
    SetUpLives();
    SetUpHintMeter();
    // Only moves the emitter back under the board when it has been put under some other parent.
    if (m_Emitter != nullptr && m_Emitter->GetParent() != this)
    {
        AddChild(m_Emitter);
    }

    // This runs after the per-cell tints, so on an empty cell the background colour is the one
    // that stays.
    if (m_BackColor >= 0 && m_BackColor < paletteSize)
    {
        for (std::vector<SNonogramCell>& column : m_Cells)
        {
            for (SNonogramCell& cell : column)
            {
                if (cell.solution < 0)
                {
                    Tint(cell.fill, m_Palette[static_cast<size_t>(m_BackColor)]);
                }
            }
        }
    }
    // Nothing is open yet, so only lines with no coloured cell at all are crossed from the start.
    AutoCrossLines();
    return true;
}

void CNonogramsField::CreateCellWidgets(const SNonogramGeometry& geometry)
{
    // Sorting by layer once at the end gives the order that sorting after every one of the seven widgets of
    // every cell would give, without sorting thousands of children thousands of times.
    const ui::EChildOrder order = m_Holder->GetChildOrder();
    m_Holder->SetChildOrder(ui::CO_INSERTION);
    CBaseWidget* topLayer = nullptr;
    for (int c = 0; c < m_Width; ++c)
    {
        for (int r = 0; r < m_Height; ++r)
        {
            SNonogramCell& cell = m_Cells[static_cast<size_t>(c)][static_cast<size_t>(r)];
            // Every cell starts closed and empty; LoadLevel sets the real solutions afterwards.
            cell.solution = NONOGRAM_NO_COLOR;
            cell.column = c;
            cell.row = r;
            cell.opened = false;
            cell.fill = MakeCellImage(FILL_IMAGE, 0);
            cell.lineMarker = MakeCellImage(LINE_MARKER_IMAGE, LAYER_LINE_MARKER);
            cell.lineMarker->SetBlendMode(ZEL::BLEND_ADD);
            cell.cursor = MakeCellImage(CURSOR_IMAGE, LAYER_CURSOR);
            cell.wrongMark = MakeCellImage(WRONG_IMAGE, 0);
            cell.counter = ui::CreateTextWidget();
            cell.counter->LoadFromFile(COUNTER_TEMPLATE);
            cell.counter->SetLayer(LAYER_COUNTER);
            cell.cross = MakeCellImage(CROSS_IMAGE, LAYER_CROSS);
            cell.tutorialMark = MakeCellImage(TUTORIAL_IMAGE, LAYER_TUTORIAL_MARK);
            // The last counter made is handed to SortChildren once the old child order is back.
            topLayer = cell.counter;

            const Vector position = geometry.CellPosition(c, r);
            for (CBaseWidget* widget :
                 {static_cast<CBaseWidget*>(cell.fill), static_cast<CBaseWidget*>(cell.lineMarker),
                  static_cast<CBaseWidget*>(cell.cursor), static_cast<CBaseWidget*>(cell.wrongMark),
                  static_cast<CBaseWidget*>(cell.counter), static_cast<CBaseWidget*>(cell.cross),
                  static_cast<CBaseWidget*>(cell.tutorialMark)})
            {
                // Attaching takes the holder's colour and opacity into the widget's.
                m_Holder->AddChild(widget);
                // Measured from the holder box's upper-left corner, whatever the holder's hot spot and size.
                widget->SetAnchor(ui::HS_UL);
                widget->SetHotSpot(ui::HS_UL);
                widget->SetPosition(position);
                // The counter keeps the scale its template gives it.
                if (widget != cell.counter)
                {
                    widget->SetScaleOne(CELL_SCALE);
                }
                // Every widget starts hidden and fully transparent; Show, Hide and Tint rely on
                // that alpha.
                widget->SetOpacity(0.0f);
                widget->SetVisible(false);
            }
        }
    }
    // The scale every fill returns to after a look or a win pulse: that of the first fill after
    // SetScaleOne, or CELL_SCALE on an empty grid.
    m_FillScale = m_Cells.empty() || m_Cells.front().empty() ? Vector(CELL_SCALE, CELL_SCALE, CELL_SCALE)
                                                             : m_Cells.front().front().fill->GetScale();
    m_Holder->SetChildOrder(order);
    // Only a holder that orders its children by layer needs the one sort.
    if (order == ui::CO_BY_LAYER)
    {
        m_Holder->SortChildren(topLayer);
    }
    m_Holder->UpdateTransform();
}

// The scale fits the holder with its side strip into the width and with its top strip into the
// height. For example, a 1000 x 1000 holder with 300-unit strips gets min(0.75, 850/1300,
// 758/1300), which is about 0.583, and the board is placed at y = 300 * 0.5 * 0.583, about 87.5.
float CNonogramsField::ScaleHolder(int pack, int level)
{
    const Vector holderSize = m_Holder->GetSize();
    const float sideWidth = m_SideStrip != nullptr ? m_SideStrip->GetSize().x : 0.0f;
    const float topHeight = m_TopStrip != nullptr ? m_TopStrip->GetSize().y : 0.0f;
    float scale = BOARD_MAX_SCALE;
    // A zero extent leaves that side out instead of dividing by 0.
    if (holderSize.x + sideWidth > 0.0f)
    {
        scale = std::min(scale, BOARD_ROOM_WIDTH / (holderSize.x + sideWidth));
    }
    if (topHeight + holderSize.y > 0.0f)
    {
        scale = std::min(scale, BOARD_ROOM_HEIGHT / (topHeight + holderSize.y));
    }
    m_Holder->SetScaleF(scale, scale, scale);
    // The clues above the grid take room too: the whole board sits lower by half of them.
    float y = topHeight * 0.5f * scale;
    if (pack == RAISED_PACK && level == RAISED_LEVEL)
    {
        y -= RAISED_BY;
    }
    const Vector position = m_Holder->GetPosition();
    // Only y is set, and it is set outright rather than added to the old value; x and z stay.
    m_Holder->SetPosition(Vector(position.x, y, position.z));
    return scale;
}

void CNonogramsField::SetUpTitle(int pack, int level, float scale)
{
    m_WinDecoration = SceneWidget(TAG_WIN_DECORATION);
    m_WinDecorationSecond = SceneWidget(TAG_WIN_DECORATION_SECOND);
    m_Title = dynamic_cast<CTextWidget*>(SceneWidget(TAG_TITLE));
    if (m_Title != nullptr && ZEL::g_Application != nullptr)
    {
        // The title text comes from the key "level_name_<pack>_<level>".
        m_Title->SetText(ZEL::g_Application->GetLocalization().GetText("level_name_" + std::to_string(pack) +
                                                                       "_" + std::to_string(level)));
    }
    // The exact comparison holds only when the room forced the board below 0.75. At 0.583, for
    // example, the title and the first win decoration are scaled to 1.75 - 0.583, about 1.167; the
    // second decoration keeps its scale.
    if (scale != BOARD_MAX_SCALE)
    {
        // A board drawn smaller leaves more room: the title and the picture's frame grow into it.
        for (CBaseWidget* widget : {m_WinDecoration, static_cast<CBaseWidget*>(m_Title)})
        {
            if (widget != nullptr)
            {
                widget->SetScaleOne(LARGE_BOARD_TEXT_SCALE - scale);
            }
        }
    }
}

void CNonogramsField::SetUpPalette()
{
    m_CurrentColor = 0;
    // The four lists always get three entries, possibly null, so SelectColor can index them by any
    // button number below three.
    m_Slots.clear();
    m_PaletteButtons.clear();
    m_SlotPositions.clear();
    m_SlotScales.clear();
    for (int i = 0; i < NONOGRAM_MAX_COLORS; ++i)
    {
        CBaseWidget* slot = SceneWidget(TAG_FIRST_SLOT + i);
        auto* button = dynamic_cast<CButtonWidget*>(SceneWidget(TAG_FIRST_PALETTE_BUTTON + i));
        // Buttons of the level's colours are tinted and wired; a slot with no colour of the level
        // is hidden.
        if (i < static_cast<int>(m_LevelColors.size()))
        {
            if (button != nullptr)
            {
                button->SetCascadeColorChange(true);
                Tint(button, m_Palette[static_cast<size_t>(m_LevelColors[static_cast<size_t>(i)])]);
                // The lambda keeps the button number i, so it selects by button and not by palette
                // colour.
                SetClickAction(button, [this, i]() { SelectColor(i, false); });
            }
        }
        else if (slot != nullptr)
        {
            slot->SetVisible(false);
        }
        if (button != nullptr)
        {
            // The slot's own animation is the feedback of a colour change.
            button->SetSound("");
            if (i == 0)
            {
                // Colour 0 is the current colour at the start, so its button takes no touch until
                // SelectColor hands the choice to another.
                button->SetCatchTouch(false);
            }
        }
        m_PaletteButtons.push_back(button);
        m_Slots.push_back(slot);
        // The first positions and scales are recorded here; SelectColor swaps them so that each
        // entry follows the colour that now sits in that place.
        m_SlotPositions.push_back(slot != nullptr ? slot->GetPosition() : Vector());
        m_SlotScales.push_back(slot != nullptr ? slot->GetScale() : Vector(1.0f, 1.0f, 1.0f));
    }
}

void CNonogramsField::SetUpLives()
{
    m_Mistakes = 0;
    m_LifeIcons.clear();
    for (int k = 0; k < LIFE_ICON_COUNT; ++k)
    {
        CBaseWidget* icon = SceneWidget(TAG_FIRST_LIFE_ICON + k);
        // An icon per life up to six: with 3 lives, icons 3 to 5 are hidden.
        if (icon != nullptr && k >= m_Lives)
        {
            icon->SetVisible(false);
        }
        m_LifeIcons.push_back(icon);
    }
}

void CNonogramsField::SetUpHintMeter()
{
    m_MeterBack = dynamic_cast<CImageWidget*>(SceneWidget(TAG_METER_BACK));
    m_MeterFill = dynamic_cast<CImageWidget*>(SceneWidget(TAG_METER_FILL));
    m_HintButton = dynamic_cast<CButtonWidget*>(SceneWidget(TAG_HINT_BUTTON));
    for (CImageWidget* meter : {m_MeterBack, m_MeterFill})
    {
        if (meter != nullptr)
        {
            // The meter is hidden because progress starts at the threshold, where the hint button
            // shows in its place.
            meter->SetVisible(false);
        }
    }
    if (m_HintButton != nullptr)
    {
        m_HintButton->SetVisible(true);
        SetClickAction(m_HintButton,
                       [this]()
                       {
                           // After the hint the meter starts again from nothing.
                           m_HintProgress = -1;
                           UseHint();
                       });
    }
    m_HintThreshold = HINT_THRESHOLD;
    m_HintProgress = HINT_THRESHOLD;
}

// Pointer ------------------------------------------------------------------------------------------------

// A lost or finished-and-shown board has stopped taking pointer input, however the event reaches it.
bool CNonogramsField::TakesPointer() const
{
    return IsCatchTouch() && IsVisible();
}

SNonogramCell* CNonogramsField::CellUnder(const Vector& position)
{
    // No cell while there is no holder or the board is empty.
    if (m_Holder == nullptr || m_Width <= 0 || m_Height <= 0)
    {
        return nullptr;
    }
    // Holder units from the holder box's upper-left corner, where the cells were placed.
    const Vector local =
        m_Holder->WorldToLocal(position) + m_Holder->GetHotSpotOffset(m_Holder->GetHotSpot());
    // PointToCell leaves these alone when it returns false, and the board then returns null.
    int column = 0;
    int row = 0;
    if (!GetGeometry().PointToCell(local, m_Width, m_Height, &column, &row))
    {
        return nullptr;
    }
    return GetCell(column, row);
}

void CNonogramsField::HoverAt(const Vector& position)
{
    // Off the board, the lights go out only when some cell was lit.
    SNonogramCell* cell = CellUnder(position);
    if (cell == nullptr)
    {
        if (m_Hovered != nullptr)
        {
            ClearHighlights();
        }
        m_Hovered = nullptr;
        return;
    }
    // On the same cell everything lit stays as it is.
    if (cell == m_Hovered && !m_HighlightStale)
    {
        return;
    }
    // The stale flag from a release is used up by this redraw.
    m_HighlightStale = false;
    if (m_Hovered != nullptr)
    {
        ClearHighlights();
    }
    // During a drag the run from its start cell to this cell gets its counters and cursors.
    if (m_Dragging && m_DragStart != nullptr)
    {
        const SNonogramRun run =
            MakeNonogramRun(m_DragStart->column, m_DragStart->row, cell->column, cell->row);
        ShowDragCounters(run.fromColumn, run.fromRow, run.toColumn, run.toRow, run.backwards);
    }
    // The hovered cell shows its line marker here and also the cursor lit by HighlightLines.
    Light(cell->lineMarker);
    m_Hovered = cell;
    HighlightLines();
}

ReturnCodes CNonogramsField::OnMouseMove(const Vector& position)
{
    // The base goes first; RC_STOP means a child took the move, and the board leaves its lights as
    // they are.
    const ReturnCodes answer = CBaseWidget::OnMouseMove(position);
    if (answer == ui::RC_STOP || !TakesPointer() || m_Finished)
    {
        return answer;
    }
    HoverAt(position);
    return ui::RC_CONTINUE;
}

ReturnCodes CNonogramsField::OnMouseDown(const Vector& position, int button)
{
    // Only the two board buttons are handled; all else returns what the base gave.
    const ReturnCodes answer = CBaseWidget::OnMouseDown(position, button);
    if (answer == ui::RC_STOP || !TakesPointer() || !IsBoardButton(button))
    {
        return answer;
    }
    // A press on a finished board does nothing by itself; the release that follows ends the win.
    if (!m_Finished)
    {
        // The moves may not have reached the board (a window over it took them): only the cell under the
        // press counts.
        HoverAt(position);
        // A press off the cells starts no drag.
        if (m_Hovered != nullptr)
        {
            m_DragStart = m_Hovered;
            m_Dragging = true;
        }
    }
    return ui::RC_CONTINUE;
}

ReturnCodes CNonogramsField::OnMouseUp(const Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseUp(position, button);
    if (answer == ui::RC_STOP || !TakesPointer() || !IsBoardButton(button))
    {
        return answer;
    }
    // After the win, any board button release skips the rest of the win animation and opens the
    // result window.
    if (m_Finished)
    {
        SetCatchTouch(false);
        // The result window holds the board's updates back from now on.
        EndWinAnimation();
        if (m_Owner != nullptr)
        {
            m_Owner->ShowWinWindow();
        }
        return ui::RC_CONTINUE;
    }
    // The button is kept before opening, since OpenCell decides with it and the tutorial checks
    // it.
    m_LastButton = button;
    HoverAt(position);
    ReturnCodes result = ui::RC_CONTINUE;
    if (m_Hovered != nullptr)
    {
        // A release on a cell other than the start opens the run, whose lives check waits until
        // its last look has had time. A single cell, or a release with no press on the board, is
        // checked at once.
        if (m_DragStart != nullptr && m_DragStart != m_Hovered)
        {
            const SNonogramRun run =
                MakeNonogramRun(m_DragStart->column, m_DragStart->row, m_Hovered->column, m_Hovered->row);
            OpenLine(run.fromColumn, run.fromRow, run.toColumn, run.toRow, run.backwards);
        }
        else
        {
            OpenCell(*m_Hovered, false, 0.0f);
            CheckLives();
        }
        // Only a release over a cell stops the event.
        result = ui::RC_STOP;
    }
    // The drag ends whether or not the release was over a cell.
    if (m_Dragging)
    {
        m_Dragging = false;
        HideDragCounters();
        m_DragStart = nullptr;
        // The run's cursors go at the next move, even one within the same cell.
        m_HighlightStale = true;
    }
    return result;
}

// Highlights ---------------------------------------------------------------------------------------------

void CNonogramsField::Light(CBaseWidget* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    Show(widget);
    // The list may hold a widget more than once; hiding it twice leaves it hidden.
    m_Lit.push_back(widget);
}

void CNonogramsField::ClearHighlights()
{
    for (CBaseWidget* widget : m_Lit)
    {
        Hide(widget);
    }
    m_Lit.clear();
    // The clue numbers drop their own highlights together with the cells'.
    if (m_Numbers != nullptr)
    {
        m_Numbers->ResetHighlights();
    }
}

void CNonogramsField::HighlightLines()
{
    if (m_Hovered == nullptr)
    {
        return;
    }
    const int column = m_Hovered->column;
    const int row = m_Hovered->row;
    Color current;
    // A current colour beyond the level's colours leaves the cursor with the colour it had.
    const bool tinted = m_CurrentColor >= 0 && m_CurrentColor < static_cast<int>(m_LevelColors.size());
    if (tinted)
    {
        current = m_Palette[static_cast<size_t>(m_LevelColors[static_cast<size_t>(m_CurrentColor)])];
        // Full alpha makes the tinted cursor opaque as soon as SetColor runs, so Show only has to
        // make it visible.
        current.a = 255;
    }
    const auto light = [&](SNonogramCell* cell)
    {
        if (cell == m_Hovered)
        {
            if (tinted)
            {
                cell->cursor->SetColor(current, true);
            }
            Light(cell->cursor);
            return;
        }
        Light(cell->lineMarker);
    };
    // The column is lit over all rows, then the row over every other column, so the crossing cell
    // is lit once; there it gets the cursor and not a second marker.
    for (int r = 0; r < m_Height; ++r)
    {
        light(GetCell(column, r));
    }
    for (int c = 0; c < m_Width; ++c)
    {
        if (c != column)
        {
            light(GetCell(c, row));
        }
    }
    if (m_Numbers != nullptr)
    {
        m_Numbers->HighlightLines(column, row);
    }
}

void CNonogramsField::ShowDragCounters(int fromColumn, int fromRow, int toColumn, int toRow, bool backwards)
{
    SNonogramRun run;
    run.fromColumn = fromColumn;
    run.fromRow = fromRow;
    run.toColumn = toColumn;
    run.toRow = toRow;
    run.backwards = backwards;
    // A run of one cell shows no counter.
    if (run.Length() <= 1)
    {
        return;
    }
    // Counters count from the start cell: a drag from (2, 4) up to (2, 1) is vertical, walks rows
    // 1 to 4 backwards, and shows 4, 3, 2, 1 on rows 1 to 4, with 1 on the start cell.
    for (const SNonogramRunCell& step : NonogramRunCells(run))
    {
        SNonogramCell* cell = GetCell(step.column, step.row);
        if (cell == nullptr)
        {
            continue;
        }
        cell->counter->SetText(std::to_wstring(step.counter));
        Light(cell->counter);
        Light(cell->cursor);
    }
}

void CNonogramsField::HideDragCounters()
{
    // All cells are walked, not only the lit ones, so no counter is left showing.
    for (std::vector<SNonogramCell>& column : m_Cells)
    {
        for (SNonogramCell& cell : column)
        {
            Hide(cell.counter);
        }
    }
}

void CNonogramsField::ClearTutorialMarks()
{
    for (std::vector<SNonogramCell>& column : m_Cells)
    {
        for (SNonogramCell& cell : column)
        {
            Hide(cell.tutorialMark);
        }
    }
    // Leaving the tutorial also drops every light, so the next move draws the cells again.
    m_TutorialMode = false;
    ClearHighlights();
}

// Deciding cells -----------------------------------------------------------------------------------------

void CNonogramsField::OpenCell(SNonogramCell& cell, bool forced, float delay)
{
    // An open cell, crossed by a line or opened before, ignores any further click, run step or
    // hint.
    if (cell.opened)
    {
        return;
    }
    const bool coloured = cell.solution >= 0;
    const bool currentColor = coloured && m_CurrentColor >= 0 &&
                              m_CurrentColor < static_cast<int>(m_LevelColors.size()) &&
                              m_LevelColors[static_cast<size_t>(m_CurrentColor)] == cell.solution;
    // In the lesson only a marked cell answering the expected action opens: a coloured cell needs
    // the current colour with the left button while a fill is expected, and an empty cell needs
    // the right button while a cross is expected. Anything else leaves the cell closed and costs
    // nothing, forced openings included.
    if (m_TutorialMode)
    {
        const bool marked = cell.tutorialMark != nullptr && cell.tutorialMark->IsVisible();
        const bool expected =
            coloured ? currentColor && m_TutorialExpectFill && m_LastButton == NONOGRAM_BUTTON_LEFT
                     : !m_TutorialExpectFill && m_LastButton == NONOGRAM_BUTTON_RIGHT;
        if (!marked || !expected)
        {
            return;
        }
        ++m_TutorialActionCount;
        if (m_Owner != nullptr)
        {
            m_Owner->OnTutorialAction();
        }
    }
    // The cell is open at once, before its look plays, so later steps of a run, the crossing of
    // lines and the win check all see it.
    cell.opened = true;
    if (m_Numbers != nullptr)
    {
        m_Numbers->OnCellOpened(cell.column, cell.row);
    }

    // The count is kept at once, so the lives check of this very release sees it; the look follows the run.
    const SNonogramDecision decision = DecideNonogramCell(coloured, m_LastButton, currentColor, forced);
    CActionQueue* queue = StartQueue();
    queue->SetName(CELL_ANIMATION);
    if (delay > 0.0f)
    {
        queue->AddAction(helpers::CreateSleepAction(delay));
        // The decision is captured by value; the cell pointer stays valid because the grid is
        // sized only once, in LoadLevel.
        SNonogramCell* decided = &cell;
        queue->AddAction(helpers::CreateCallbackAction([this, decided, decision, queue]()
                                                       { PlayLook(*decided, decision, queue); }));
    }
    else
    {
        PlayLook(cell, decision, queue);
    }
    // The mistake is counted here, and lost lives are checked by the caller: at the release, or
    // after a run has settled.
    if (decision.mistake)
    {
        AddMistake();
    }
    if (decision.progress)
    {
        AddHintProgress();
        AddFillTrophies(false);
    }
    // Lines are crossed before the win is checked, and both run on every opening, so the opening
    // that completes the picture ends the level.
    AutoCrossLines();
    CheckWin();
}

void CNonogramsField::PlayLook(SNonogramCell& cell, const SNonogramDecision& decision, CActionQueue* queue)
{
    // A fill grows to m_FillScale; the cross and the wrong mark grow to CELL_SCALE.
    CImageWidget* target = cell.fill;
    Vector scale = m_FillScale;
    if (decision.look == NONOGRAM_LOOK_WRONG)
    {
        target = cell.wrongMark;
        scale = Vector(CELL_SCALE, CELL_SCALE, CELL_SCALE);
    }
    else if (decision.look == NONOGRAM_LOOK_CROSS)
    {
        target = cell.cross;
        scale = Vector(CELL_SCALE, CELL_SCALE, CELL_SCALE);
    }
    // A line that completed while this cell waited for its turn in a run has crossed it already.
    const bool crossedMeanwhile =
        decision.look != NONOGRAM_LOOK_FILL && cell.cross != nullptr && cell.cross->IsVisible();
    // The sound plays even when a line's cross has already taken the cell.
    queue->AddAction(helpers::CreatePlaySoundAction(decision.sound));
    if (target != nullptr && !crossedMeanwhile)
    {
        if (decision.look == NONOGRAM_LOOK_FILL && cell.solution >= 0 &&
            cell.solution < static_cast<int>(m_Palette.size()))
        {
            // A background tint is only for the picture's empty cells.
            Tint(cell.fill, m_Palette[static_cast<size_t>(cell.solution)]);
        }
        // The look grows from nothing and fades in over 0.3 s.
        target->SetScale(Vector());
        target->SetOpacity(0.0f);
        queue->AddAction(
            new helpers::CScaleToAction(LOOK_SECONDS, target, scale, helpers::EASING_LINEAR, 0.0f));
        queue->AddAction(helpers::CreateShowAction(target, helpers::EASING_LINEAR, LOOK_SECONDS, -1.0f));
        if (target == cell.wrongMark)
        {
            // The queue is recorded so that AutoCrossLines can end a wrong mark that is still
            // fading in when its line completes.
            cell.markLook = queue;
        }
    }
    SNonogramCell* decided = &cell;
    queue->AddAction(helpers::CreateCallbackAction(
        [decided, queue]()
        {
            // The record is cleared only if it still names this queue, then the queue ends itself.
            if (decided->markLook == queue)
            {
                decided->markLook = nullptr;
            }
            queue->Destroy();
        }));
}

void CNonogramsField::OpenLine(int fromColumn, int fromRow, int toColumn, int toRow, bool backwards)
{
    SNonogramRun run;
    run.fromColumn = fromColumn;
    run.fromRow = fromRow;
    run.toColumn = toColumn;
    run.toRow = toRow;
    run.backwards = backwards;
    // The lesson state at the start of the run is kept for the check below.
    const bool underLesson = m_TutorialMode;
    for (const SNonogramRunCell& step : NonogramRunCells(run))
    {
        // A run begun under the lesson ends with it: past the step's last accepted cell the rest of the run
        // would be played by the normal rules, mistakes and all.
        if (underLesson && !m_TutorialMode)
        {
            break;
        }
        if (SNonogramCell* cell = GetCell(step.column, step.row))
        {
            // Every cell of the run uses the button of the release and opens at its own delay.
            OpenCell(*cell, false, step.delay);
        }
    }
    CActionQueue* queue = StartQueue();
    // Lives are checked once the last cell of the run has opened and 0.25 s more have passed, so
    // the run's mistakes are judged together.
    queue->AddAction(helpers::CreateSleepAction(NonogramRunLastDelay(run) + NONOGRAM_RUN_SETTLE_SECONDS));
    queue->AddAction(helpers::CreateCallbackAction(
        [this, queue]()
        {
            CheckLives();
            queue->Destroy();
        }));
}

void CNonogramsField::AddMistake()
{
    // Six icons at most: a seventh life has none to mark.
    if (m_Mistakes < m_Lives && m_Mistakes < static_cast<int>(m_LifeIcons.size()))
    {
        // The n-th mistake marks icon n - 1: with 3 lives the first three mistakes mark icons 0 to
        // 2, and the fourth one, counted below, is the one CheckLives reports.
        CBaseWidget* icon = m_LifeIcons[static_cast<size_t>(m_Mistakes)];
        if (icon != nullptr)
        {
            icon->SetColor(LOST_LIFE, true);
            CActionQueue* queue = StartQueue();
            // The icon grows by 0.1 and shrinks back by the same amount, then the queue ends
            // itself.
            queue->AddAction(new helpers::CScaleByAction(LIFE_PULSE_SECONDS, icon,
                                                         Vector(LIFE_PULSE, LIFE_PULSE, 0.0f),
                                                         helpers::EASING_SINE_OUT, -1.0f));
            queue->AddAction(new helpers::CScaleByAction(LIFE_PULSE_SECONDS, icon,
                                                         Vector(-LIFE_PULSE, -LIFE_PULSE, 0.0f),
                                                         helpers::EASING_SINE_IN, -1.0f));
            queue->AddAction(DestroyWhenDone(queue));
        }
    }
    // Mistakes are counted even past the lives and the icons.
    ++m_Mistakes;
}

void CNonogramsField::CheckLives()
{
    // A fatal mistake that completed the picture has already been scored as a win.
    if (m_Finished)
    {
        return;
    }
    // Lost only when mistakes exceed the lives. Turning touch off keeps the dialog from showing
    // twice and stops the board's pointer input.
    if (m_Mistakes > m_Lives && IsCatchTouch())
    {
        SetCatchTouch(false);
        if (m_Owner != nullptr)
        {
            m_Owner->ShowDeadlockDialog();
        }
    }
}

void CNonogramsField::AddFillTrophies(bool hint)
{
    static const char* const FILL_TROPHIES[] = {"trophy_10", "trophy_11", "trophy_12"};
    static const char* const HINT_TROPHIES[] = {"trophy_13", "trophy_14", "trophy_15"};
    CNonogramsPlayer* player = CurrentPlayer();
    if (player == nullptr)
    {
        return;
    }
    // Each opening adds 1 to all three trophies of its kind.
    for (const char* id : hint ? HINT_TROPHIES : FILL_TROPHIES)
    {
        player->AddTrophyProgress(id, 1);
    }
}

// Hint ---------------------------------------------------------------------------------------------------

void CNonogramsField::AddHintProgress()
{
    ++m_HintProgress;
    // The sound plays only on the step that reaches the threshold; progress beyond it keeps
    // counting in silence.
    if (m_HintProgress == m_HintThreshold)
    {
        ZEL::PlayKnownSound("shuffle_ready");
    }
    RefreshHintMeter();
}

void CNonogramsField::RefreshHintMeter()
{
    // While charging, the meter shows and the hint button is hidden and takes no touch; at or past
    // the threshold it is the other way round.
    const bool charging = m_HintProgress < m_HintThreshold;
    if (m_MeterFill != nullptr)
    {
        m_MeterFill->SetVisiblePart(NonogramHintFraction(m_HintProgress, m_HintThreshold), 1.0f, false);
        m_MeterFill->SetVisible(charging);
    }
    if (m_MeterBack != nullptr)
    {
        m_MeterBack->SetVisible(charging);
    }
    if (m_HintButton != nullptr)
    {
        m_HintButton->SetVisible(!charging);
        m_HintButton->SetCatchTouch(!charging);
    }
}

void CNonogramsField::UseHint()
{
    if (m_Finished)
    {
        return;
    }
    // Only closed coloured cells can be given; empty cells are never hinted.
    std::vector<SNonogramCell*> closed;
    for (std::vector<SNonogramCell>& column : m_Cells)
    {
        for (SNonogramCell& cell : column)
        {
            if (!cell.opened && cell.solution >= 0)
            {
                closed.push_back(&cell);
            }
        }
    }
    // With nothing left to give, the hint only moves the meter.
    if (closed.empty())
    {
        AddHintProgress();
        return;
    }
    ZEL::PlayKnownSound("hint_use");
    // The cell is drawn with Random() modulo the number of closed coloured cells.
    SNonogramCell* cell = closed[static_cast<size_t>(ZEL::Random()) % closed.size()];
    // The middle of the cell, where the burst shows best.
    const Vector target = CentreOf(cell->fill);
    // The curve's control point is 100 to 250 units right of and below the target, before the coin
    // tosses.
    Vector control(
        target.x + FLY_CONTROL_BASE +
            static_cast<float>(ZEL::Random()) / static_cast<float>(ZEL::ZEL_RAND_MAX) * FLY_CONTROL_SPREAD,
        target.y + FLY_CONTROL_BASE +
            static_cast<float>(ZEL::Random()) / static_cast<float>(ZEL::ZEL_RAND_MAX) * FLY_CONTROL_SPREAD,
        0.0f);
    // A coin toss per axis flips the sign of that coordinate of the control point.
    if (ZEL::Random() % 2 == 1)
    {
        control.x = -control.x;
    }
    if (ZEL::Random() % 2 == 1)
    {
        control.y = -control.y;
    }

    CActionQueue* queue = StartQueue();
    if (m_Emitter != nullptr)
    {
        // Screen points into the emitter's own space, wherever the board sits.
        const Vector start = m_HintButton != nullptr ? CentreOf(m_HintButton) : target;
        // Particles left from an earlier hint are cleared before this flight starts.
        m_Emitter->KillAll();
        m_Emitter->SetEmissionPoint(m_Emitter->WorldToLocal(start));
        m_Emitter->Play(0.0f);
        queue->AddAction(helpers::CreateMoveToBezierParticleAction(
            m_Emitter->WorldToLocal(control), m_Emitter->WorldToLocal(target), -1.0f, m_Emitter,
            helpers::EASING_LINEAR, FLY_SECONDS));
    }
    else
    {
        // Without an emitter the cell still opens after the same 0.5 s.
        queue->AddAction(helpers::CreateSleepAction(FLY_SECONDS));
    }
    queue->AddAction(helpers::CreateCallbackAction(
        [this, cell, queue]()
        {
            if (m_Emitter != nullptr)
            {
                // The flight ends with half the emitter's particles shot out at the cell.
                m_Emitter->Stop();
                m_Emitter->Shoot(m_Emitter->GetParticlesCount() / 2);
            }
            // The cell opens as forced; a cell the player opened during the flight ignores the
            // call.
            OpenCell(*cell, true, 0.0f);
            queue->Destroy();
        }));
    // The meter and the hint trophies move when the hint is used, not when its cell opens.
    AddHintProgress();
    AddFillTrophies(true);
}

void CNonogramsField::OpenAllCells()
{
    for (std::vector<SNonogramCell>& column : m_Cells)
    {
        for (SNonogramCell& cell : column)
        {
            if (!cell.opened && cell.solution >= 0)
            {
                // Each opening checks for the win itself, so the win fires at the last cell; the
                // final check below then finds the board finished.
                OpenCell(cell, true, 0.0f);
            }
        }
    }
    CheckWin();
}

// Lines and the win --------------------------------------------------------------------------------------

void CNonogramsField::AutoCrossLines()
{
    const auto crossEmpty = [](SNonogramCell& cell)
    {
        // Only empty cells of a finished line get the cross.
        if (cell.solution >= 0)
        {
            return;
        }
        // A wrong mark in a finished line gives way to the cross, also one that is still fading in.
        if (cell.markLook != nullptr)
        {
            cell.markLook->Destroy();
            cell.markLook = nullptr;
        }
        Hide(cell.wrongMark);
        Show(cell.cross);
        // Crossing opens the cell without going through OpenCell: no mistake, no sound, no
        // progress and no call to the clue numbers.
        cell.opened = true;
    };
    const auto closedColoured = [](const SNonogramCell& cell) { return !cell.opened && cell.solution >= 0; };
    for (int c = 0; c < m_Width; ++c)
    {
        std::vector<SNonogramCell>& column = m_Cells[static_cast<size_t>(c)];
        // A column is finished once it has no closed coloured cell; a line with no coloured cells
        // at all always counts as finished.
        if (std::none_of(column.begin(), column.end(), closedColoured))
        {
            std::for_each(column.begin(), column.end(), crossEmpty);
        }
    }
    for (int r = 0; r < m_Height; ++r)
    {
        bool complete = true;
        // The row scan stops at its first closed coloured cell.
        for (int c = 0; c < m_Width && complete; ++c)
        {
            complete = !closedColoured(m_Cells[static_cast<size_t>(c)][static_cast<size_t>(r)]);
        }
        if (complete)
        {
            for (int c = 0; c < m_Width; ++c)
            {
                crossEmpty(m_Cells[static_cast<size_t>(c)][static_cast<size_t>(r)]);
            }
        }
    }
}

void CNonogramsField::CheckWin()
{
    // An empty or finished board is never won again.
    if (m_Finished || m_Width <= 0 || m_Height <= 0)
    {
        return;
    }
    for (const std::vector<SNonogramCell>& column : m_Cells)
    {
        for (const SNonogramCell& cell : column)
        {
            // Only coloured cells have to be open; empty cells may stay closed.
            if (!cell.opened && cell.solution >= 0)
            {
                return;
            }
        }
    }
    m_Finished = true;
    PlayWin();
    // The win starts before the lights go out, so PlayWin can still see which markers are visible
    // and fade them.
    ClearHighlights();

    const int stars = NonogramStars(m_Mistakes, m_Lives);
    if (m_Owner != nullptr)
    {
        m_Owner->SetStars(stars);
    }
    if (CNonogramsPlayer* player = CurrentPlayer())
    {
        // A non-null player means the application exists, so it can be used directly. The stars go
        // to the level's number over all packs: pack 2, level 3 with 20 levels per pack is 23.
        const int levelsInPack =
            ZEL::g_Application->GetConfig().ReadInt("levels_in_pack", DEFAULT_LEVELS_IN_PACK);
        const int pack = m_Owner != nullptr ? m_Owner->GetPack() : m_Pack;
        const int level = m_Owner != nullptr ? m_Owner->GetLevel() : m_Level;
        player->SetLevelStars((pack - 1) * levelsInPack + level, stars);
    }
}

void CNonogramsField::PlayWin()
{
    // The reveal queue carries the name EndWinAnimation looks for, so the win can be cut short.
    CActionQueue* reveal = StartQueue();
    reveal->SetName(CELL_ANIMATION);
    for (CImageWidget* strip : {m_SideStrip, m_TopStrip})
    {
        if (strip != nullptr)
        {
            reveal->AddAction(
                new helpers::CHideAction(WIN_FADE_SECONDS, strip, helpers::EASING_SINE_IN, 0.0f));
        }
    }
    for (std::vector<SNonogramCell>& column : m_Cells)
    {
        for (SNonogramCell& cell : column)
        {
            // Coloured cells are already filled; only the empty cells change here.
            if (cell.solution >= 0)
            {
                continue;
            }
            // The empty cells show their background tint: the picture is whole.
            reveal->AddAction(
                helpers::CreateShowAction(cell.fill, helpers::EASING_SINE_IN, WIN_FADE_SECONDS, 0.0f));
            for (CBaseWidget* mark :
                 {static_cast<CBaseWidget*>(cell.cross), static_cast<CBaseWidget*>(cell.wrongMark),
                  static_cast<CBaseWidget*>(cell.lineMarker), static_cast<CBaseWidget*>(cell.cursor)})
            {
                if (mark != nullptr && mark->IsVisible())
                {
                    reveal->AddAction(
                        new helpers::CHideAction(WIN_FADE_SECONDS, mark, helpers::EASING_LINEAR, 0.0f));
                }
            }
        }
    }
    for (CBaseWidget* decoration : {m_WinDecoration, m_WinDecorationSecond})
    {
        if (decoration != nullptr)
        {
            // The decorations are made visible but transparent, so they fade in.
            decoration->SetVisible(true);
            decoration->SetOpacity(0.0f);
            reveal->AddAction(
                helpers::CreateShowAction(decoration, helpers::EASING_SINE_IN, WIN_FADE_SECONDS, 0.0f));
        }
    }
    if (m_Holder != nullptr)
    {
        // The holder goes back to the origin, which undoes the y that ScaleHolder gave it.
        reveal->AddAction(
            new helpers::CMoveToAction(WIN_FADE_SECONDS, m_Holder, Vector(), helpers::EASING_SINE_IN, 0.0f));
    }

    // A wave over the columns: each rises while the one before it settles back (the second queue).
    CActionQueue* settle = StartQueue();
    settle->SetName(CELL_ANIMATION);
    reveal->AddAction(helpers::CreateSleepAction(WIN_PULSE_START));
    settle->AddAction(helpers::CreateSleepAction(WIN_SETTLE_START));
    for (int c = 0; c < m_Width; ++c)
    {
        // Every column rises by at least 0.2 over its resting scale, plus its own pulse, which is
        // largest in the middle columns.
        const float extra = WIN_PULSE_BASE + NonogramWinPulse(c, m_Width);
        const Vector raised(m_FillScale.x + extra, m_FillScale.y + extra, m_FillScale.z);
        for (SNonogramCell& cell : m_Cells[static_cast<size_t>(c)])
        {
            reveal->AddAction(new helpers::CScaleToAction(WIN_PULSE_SECONDS, cell.fill, raised,
                                                          helpers::EASING_SINE_IN, 0.0f));
            // The settle queue brings the same column back to m_FillScale.
            settle->AddAction(new helpers::CScaleToAction(WIN_PULSE_SECONDS, cell.fill, m_FillScale,
                                                          helpers::EASING_SINE_IN, 0.0f));
        }
        reveal->AddAction(helpers::CreateSleepAction(WIN_PULSE_SECONDS + WIN_COLUMN_PAUSE));
        settle->AddAction(helpers::CreateSleepAction(WIN_PULSE_SECONDS + WIN_COLUMN_PAUSE));
    }
    reveal->AddAction(DestroyWhenDone(reveal));
    settle->AddAction(DestroyWhenDone(settle));
}

void CNonogramsField::EndWinAnimation()
{
    // Before the win nothing is ended here.
    if (!m_Finished)
    {
        return;
    }
    bool running = false;
    // The walk goes over a copy of the children, so it does not depend on the list while queues
    // are destroyed.
    for (CBaseWidget* child : std::vector<CBaseWidget*>(GetChildren()))
    {
        // Every named queue is ended: the win's two queues and any cell look still playing.
        if (child->GetName() == CELL_ANIMATION && !child->IsDestroyed())
        {
            child->Destroy();
            running = true;
        }
    }
    // When nothing was still running, the animation has already reached its end.
    if (!running)
    {
        return;
    }
    // Where the cells' looks and the win leave the board: the whole picture at rest, without marks.
    for (std::vector<SNonogramCell>& column : m_Cells)
    {
        for (SNonogramCell& cell : column)
        {
            // The queues these records named are gone.
            cell.markLook = nullptr;
            // A look that waited for its turn in a run had yet to give the cell its own colour.
            if (cell.solution >= 0 && cell.solution < static_cast<int>(m_Palette.size()))
            {
                Tint(cell.fill, m_Palette[static_cast<size_t>(cell.solution)]);
            }
            Show(cell.fill);
            // The fill is set straight to its resting scale, cutting off any pulse.
            if (cell.fill != nullptr)
            {
                cell.fill->SetScale(m_FillScale);
            }
            for (CBaseWidget* mark :
                 {static_cast<CBaseWidget*>(cell.cross), static_cast<CBaseWidget*>(cell.wrongMark),
                  static_cast<CBaseWidget*>(cell.lineMarker), static_cast<CBaseWidget*>(cell.cursor)})
            {
                Hide(mark);
            }
        }
    }
    for (CImageWidget* strip : {m_SideStrip, m_TopStrip})
    {
        if (strip != nullptr)
        {
            strip->SetOpacity(0.0f);
        }
    }
    for (CBaseWidget* decoration : {m_WinDecoration, m_WinDecorationSecond})
    {
        Show(decoration);
    }
    if (m_Holder != nullptr)
    {
        m_Holder->SetPosition(Vector());
    }
}

ReturnCodes CNonogramsField::Update(float seconds)
{
    m_Updated = true;
    return CBaseWidget::Update(seconds);
}

// Colours ------------------------------------------------------------------------------------------------

void CNonogramsField::SelectColor(int index, bool fromClue)
{
    // There are at most three buttons, and none beyond the level's colours.
    const int buttons = std::min(static_cast<int>(m_LevelColors.size()), static_cast<int>(m_Slots.size()));
    if (fromClue)
    {
        // A clue names a palette colour; this turns it into a button number, or -1 when no button
        // has it.
        index = NonogramClueButton(m_LevelColors, index, buttons);
    }
    // A colour without a palette button cannot be chosen.
    if (index < 0 || index >= buttons || index == m_CurrentColor)
    {
        return;
    }
    ZEL::PlayKnownSound("tile_fly");
    const int old = m_CurrentColor;
    const size_t was = static_cast<size_t>(old);
    const size_t now = static_cast<size_t>(index);
    // After the swap, each stored position and scale belongs to the place its slot moves to:
    // choosing button 2 while 0 is current sends slot 2 to where slot 0 stood and slot 0 to slot
    // 2's place.
    std::swap(m_SlotPositions[was], m_SlotPositions[now]);
    std::swap(m_SlotScales[was], m_SlotScales[now]);

    CBaseWidget* oldSlot = m_Slots[was];
    CBaseWidget* newSlot = m_Slots[now];
    CActionQueue* queue = StartQueue();
    // Each slot first steps 100 units to the right.
    const Vector shift(SLOT_SHIFT, 0.0f, 0.0f);
    // Both slots step aside and shrink, then each grows back in the other's place; a missing slot's actions
    // only take their time.
    queue->AddAction(
        new helpers::CMoveByAction(SLOT_SECONDS, oldSlot, shift, helpers::EASING_SINE_OUT, 0.0f));
    queue->AddAction(new helpers::CScaleToAction(SLOT_SECONDS, oldSlot, Vector(),
                                                 helpers::EASING_ELASTIC_IN_OUT, SLOT_SECOND_START));
    queue->AddAction(
        new helpers::CMoveByAction(SLOT_SECONDS, newSlot, shift, helpers::EASING_SINE_OUT, 0.0f));
    queue->AddAction(new helpers::CScaleToAction(SLOT_SECONDS, newSlot, Vector(),
                                                 helpers::EASING_ELASTIC_IN_OUT, SLOT_RETURN_START));
    queue->AddAction(new helpers::CMoveToAction(SLOT_SECONDS, newSlot, m_SlotPositions[now],
                                                helpers::EASING_SINE_OUT, 0.0f));
    queue->AddAction(new helpers::CScaleToAction(SLOT_SECONDS, newSlot, m_SlotScales[now],
                                                 helpers::EASING_ELASTIC_IN_OUT, 0.0f));
    queue->AddAction(new helpers::CMoveToAction(SLOT_SECONDS, oldSlot, m_SlotPositions[was],
                                                helpers::EASING_SINE_OUT, 0.0f));
    queue->AddAction(new helpers::CScaleToAction(SLOT_SECONDS, oldSlot, m_SlotScales[was],
                                                 helpers::EASING_ELASTIC_IN_OUT, 0.0f));
    queue->AddAction(helpers::CreateSleepAction(SLOT_SECONDS));
    queue->AddAction(DestroyWhenDone(queue));

    // The chosen button stops taking touch, since it is already current, and the one it replaces
    // takes touch again.
    if (CButtonWidget* chosen = m_PaletteButtons[now])
    {
        chosen->SetCatchTouch(false);
        chosen->SetDisabled(false);
    }
    if (CButtonWidget* previous = m_PaletteButtons[was])
    {
        previous->SetCatchTouch(true);
    }
    // The colour changes at once, so highlights and openings use it while the slots are still
    // moving.
    m_CurrentColor = index;
}

CNonogramsField* CreateNonogramsField()
{
    // The board is made through the widget factory, like the board's other widgets.
    return ui::CreateWidget<CNonogramsField>();
}
