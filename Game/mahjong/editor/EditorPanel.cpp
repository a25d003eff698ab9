/*
 * Drives the editor's toolbar by loading its screen, finding the counters, number fields, buttons,
 * tile holder and mark opener by tag, and wiring their callbacks to this panel. Clicks and button
 * presses turn into calls on the owner, which runs the dialogs, the board checks and the level
 * file. Every field is read through ParseEditorNumber, so text that is not a whole decimal int
 * falls back to a per-field default. The tag arrays below fix the slot order of the member arrays,
 * and the getters return null for any widget Init did not find.
 */
#include "mahjong/editor/EditorPanel.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "mahjong/editor/EditorGrid.h"
#include "shell/Results.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CInputTextWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr int PREVIEW_TILE_SET = 1;
// GetField matches by position, so the order here decides which m_Fields slot holds which field,
// and the count must stay at the five slots m_Fields has.
constexpr int FIELD_TAGS[] = {CEditorPanel::TAG_PACK, CEditorPanel::TAG_LEVEL, CEditorPanel::TAG_DISTANCE,
                              CEditorPanel::TAG_MIN_STEPS, CEditorPanel::TAG_MAX_STEPS};
// ShowCounters writes its values in this order: current floor, floor count, tiles, gold.
constexpr int COUNTER_TAGS[] = {CEditorPanel::TAG_CURRENT_FLOOR, CEditorPanel::TAG_FLOOR_COUNT,
                                CEditorPanel::TAG_TILE_COUNT, CEditorPanel::TAG_GOLD_COUNT};
constexpr int BUTTON_TAGS[] = {CEditorPanel::TAG_SAVE, CEditorPanel::TAG_LOAD, CEditorPanel::TAG_CLEAR};

void MissingTag(int tag)
{
    ZEL::LogError(std::string(CEditorPanel::SCREEN) + " has no widget of the right kind with tag " +
                  std::to_string(tag));
}

// Logs and returns null both when the tag is absent and when the widget has another type, since
// dynamic_cast gives null for the wrong type.
template <class Widget> Widget* Find(CBaseWidget* root, int tag)
{
    Widget* found = dynamic_cast<Widget*>(root->GetChildByTag(tag, true));
    if (found == nullptr)
    {
        MissingTag(tag);
    }
    return found;
}

// Digits and the minus sign are ASCII, so copying each char into a wchar_t keeps them: -12 becomes
// L"-12".
std::wstring Decimal(int value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

} // namespace

int PlayablePackCount()
{
    const int levelsInPack = GetLevelsInPack();
    const int levels = ZEL::g_Application->GetConfig().ReadInt("levels_count", 0);
    // Rounds the division up so a part pack counts: 25 levels at 10 per pack give 2 + 1 = 3 packs,
    // 20 give 2. A missing or non-positive "levels_count" gives 0, and IsPlayableLevel then
    // rejects every pack.
    return levels > 0 ? levels / levelsInPack + (levels % levelsInPack != 0 ? 1 : 0) : 0;
}

bool IsPlayableLevel(int pack, int level)
{
    return pack >= 1 && pack <= PlayablePackCount() && level >= 1 && level <= GetLevelsInPack();
}

bool ParseEditorNumber(const std::wstring& text, int* value)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text)
    {
        // Only ASCII survives the narrowing, so a wide digit of another script cannot pass as one.
        if (c != L'-' && (c < L'0' || c > L'9'))
        {
            return false;
        }
        narrow.push_back(static_cast<char>(c));
    }
    int parsed = 0;
    const char* end = narrow.data() + narrow.size();
    const std::from_chars_result result = std::from_chars(narrow.data(), end, parsed);
    // from_chars takes one leading minus but no plus, and stops at the first char it cannot use,
    // so the end check rejects "12-3" (it parses 12 and stops at '-') and "--1". A value past the
    // int range yields result_out_of_range. On any failure *value is left as it was.
    if (narrow.empty() || result.ec != std::errc() || result.ptr != end)
    {
        return false;
    }
    *value = parsed;
    return true;
}

CEditorPanel::~CEditorPanel() = default;

void CEditorPanel::Init()
{
    // The screen must be loaded before the tag lookups below, or every one of them logs a missing
    // widget.
    LoadFromFile(SCREEN);
    SetKeyInput(true);
    SetInputHandler(
        [this](CBaseWidget* widget, ui::CBaseWidget_EventType type, const ui::CBaseWidget_EventData& data)
        { return OnPickerClick(widget, type, data); });

    for (size_t i = 0; i < m_Counters.size(); ++i)
    {
        m_Counters[i] = Find<CTextWidget>(this, COUNTER_TAGS[i]);
    }
    m_TileHolder = GetChildByTag(TAG_TILE_HOLDER, true);
    if (m_TileHolder == nullptr)
    {
        MissingTag(TAG_TILE_HOLDER);
    }
    m_MarkOpener = GetChildByTag(TAG_MARK_OPENER, true);
    if (m_MarkOpener == nullptr)
    {
        MissingTag(TAG_MARK_OPENER);
    }
    for (size_t i = 0; i < m_Fields.size(); ++i)
    {
        m_Fields[i] = Find<CInputTextWidget>(this, FIELD_TAGS[i]);
    }
    // Only the distance field is watched, so a distance above MAX_DISTANCE is capped as it is
    // typed while the other fields keep any number.
    if (CInputTextWidget* distance = GetField(TAG_DISTANCE))
    {
        distance->SetListener([this](ui::CInputTextWidget_EventType, CInputTextWidget*)
                              { OnDistanceChanged(); });
    }
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        m_Buttons[i] = Find<CButtonWidget>(this, BUTTON_TAGS[i]);
        if (m_Buttons[i] != nullptr)
        {
            m_Buttons[i]->SetCallback([this](CButtonWidget* button, ui::CButtonWidget_EventType type)
                                      { OnButton(button, type); });
            // The button takes the press and its release, which the fields never see: one would keep the
            // caret and the brush keys, as after a press on the board.
            m_Buttons[i]->AddEventListener(ui::EVENT_MOUSE_DOWN, 0,
                                           [this](const CEvent&) { UnfocusFields(); });
        }
    }

    // The default cell holds -1 for x, y and floor, so the preview names no board cell. Without a
    // tile holder the preview goes on the panel itself.
    m_TilePreview = CreateEditorTile();
    m_TilePreview->CBaseTile::Init(PREVIEW_TILE_SET);
    m_TilePreview->SetGridCell(SEditorCell());
    m_TilePreview->SetPreview(false);
    m_TilePreview->SetRed(false);
    m_TilePreview->SetVisible(true);
    m_TilePreview->SetAnchor(ui::HS_MID);
    m_TilePreview->UpdateTransform();
    (m_TileHolder != nullptr ? m_TileHolder : this)->AddChild(m_TilePreview);
}

CInputTextWidget* CEditorPanel::GetField(int tag) const
{
    for (size_t i = 0; i < m_Fields.size(); ++i)
    {
        if (FIELD_TAGS[i] == tag)
        {
            return m_Fields[i];
        }
    }
    return nullptr;
}

CTextWidget* CEditorPanel::GetCounterText(int tag) const
{
    for (size_t i = 0; i < m_Counters.size(); ++i)
    {
        if (COUNTER_TAGS[i] == tag)
        {
            return m_Counters[i];
        }
    }
    return nullptr;
}

ReturnCodes CEditorPanel::OnPickerClick(CBaseWidget* /*widget*/, ui::CBaseWidget_EventType type,
                                        const ui::CBaseWidget_EventData& data)
{
    // The preview tile is hit-tested before the mark opener, so where the two overlap the tile
    // picker opens. RC_STOP ends the click's handling there.
    if (type != ui::WE_CLICK || m_Owner == nullptr)
    {
        return ui::RC_CONTINUE;
    }
    if (m_TilePreview != nullptr && m_TilePreview->HitTest(data.position))
    {
        m_Owner->ShowTilePicker();
        return ui::RC_STOP;
    }
    if (m_MarkOpener != nullptr && m_MarkOpener->HitTest(data.position))
    {
        m_Owner->ShowMarkPicker();
        return ui::RC_STOP;
    }
    return ui::RC_CONTINUE;
}

void CEditorPanel::OnButton(CButtonWidget* button, ui::CButtonWidget_EventType type)
{
    if (m_Owner == nullptr || button == nullptr || type != ui::BUTTON_CLICK)
    {
        return;
    }
    const int tag = button->GetTag();
    // Clear is the only other button in BUTTON_TAGS.
    if (tag != TAG_SAVE && tag != TAG_LOAD)
    {
        m_Owner->AskClearGrid();
        return;
    }
    // This pass only checks that both fields hold numbers, so an empty field gets the no-input
    // error rather than the level-number error. GetPack and GetLevel read the fields again just
    // below.
    int unused = 0;
    const CInputTextWidget* levelField = GetField(TAG_LEVEL);
    const CInputTextWidget* packField = GetField(TAG_PACK);
    if (levelField == nullptr || packField == nullptr || !ParseEditorNumber(levelField->GetText(), &unused) ||
        !ParseEditorNumber(packField->GetText(), &unused))
    {
        m_Owner->ShowNoInputError();
        return;
    }
    const int pack = GetPack();
    const int level = GetLevel();
    if (!IsPlayableLevel(pack, level))
    {
        m_Owner->ShowLevelNumberError();
        return;
    }
    const int distance = GetDistance();
    // The toolbar writes no -1 step task: an empty field is a task of 0 here.
    const int minSteps = GetMinSteps() == -1 ? 0 : GetMinSteps();
    const int maxSteps = GetMaxSteps() == -1 ? 0 : GetMaxSteps();
    // Only the first failing check is shown, in this order: pairs, odd tile count, odd gold count.
    // A board of 7 tiles that passes the pair check gets the odd-tiles error.
    if (tag == TAG_SAVE)
    {
        std::string failure;
        if (m_Owner->CheckBoardPairs(&failure))
        {
            m_Owner->ShowUnpairedError(failure);
        }
        else if (m_Owner->GetBoardTileCount() % 2 != 0)
        {
            m_Owner->ShowOddTilesError();
        }
        else if (m_Owner->GetBoardGoldCount() % 2 != 0)
        {
            m_Owner->ShowOddGoldError();
        }
        else
        {
            m_Owner->SaveLevelAs(pack, level, distance, minSteps, maxSteps);
        }
        return;
    }
    // Load trusts the tile counter's shown text, not the owner's count. Unreadable text or a
    // missing counter counts as 0, so the level loads at once. Any other count asks first whether
    // to discard the work.
    int tiles = 0;
    const CTextWidget* tileText = GetCounterText(TAG_TILE_COUNT);
    if (tileText != nullptr && !ParseEditorNumber(tileText->GetShownText(), &tiles))
    {
        tiles = 0;
    }
    if (tiles != 0)
    {
        m_Owner->AskDiscardProgress();
        return;
    }
    m_Owner->LoadBoardLevel(pack, level);
}

void CEditorPanel::OnDistanceChanged()
{
    CInputTextWidget* field = GetField(TAG_DISTANCE);
    int distance = 0;
    // Only a number above the cap is rewritten. A negative number stays as typed, and text that is
    // no number stays too, which GetDistance then reads as 0.
    if (field != nullptr && ParseEditorNumber(field->GetText(), &distance) && distance > MAX_DISTANCE)
    {
        field->SetText(Decimal(MAX_DISTANCE));
    }
}

int CEditorPanel::ReadField(int tag, int fallback) const
{
    const CInputTextWidget* field = GetField(tag);
    int value = fallback;
    if (field == nullptr || !ParseEditorNumber(field->GetText(), &value))
    {
        return fallback;
    }
    return value;
}

int CEditorPanel::GetPack() const
{
    return ReadField(TAG_PACK, -1);
}

int CEditorPanel::GetLevel() const
{
    return ReadField(TAG_LEVEL, -1);
}

int CEditorPanel::GetDistance() const
{
    return ReadField(TAG_DISTANCE, 0);
}

int CEditorPanel::GetMinSteps() const
{
    return ReadField(TAG_MIN_STEPS, -1);
}

int CEditorPanel::GetMaxSteps() const
{
    return ReadField(TAG_MAX_STEPS, -1);
}

void CEditorPanel::SetFieldNumber(int tag, int value)
{
    if (CInputTextWidget* field = GetField(tag))
    {
        field->SetText(Decimal(value));
    }
}

void CEditorPanel::SetDistance(int distance)
{
    // Unlike typing, this clamps both ends: -5 shows 0 and 900 shows 500.
    SetFieldNumber(TAG_DISTANCE, std::clamp(distance, 0, MAX_DISTANCE));
}

void CEditorPanel::ShowLevelFields(int pack, int level, int distance, int minSteps, int maxSteps)
{
    SetFieldNumber(TAG_PACK, pack);
    SetFieldNumber(TAG_LEVEL, level);
    ShowLevelValues(distance, minSteps, maxSteps);
}

void CEditorPanel::ShowLevelValues(int distance, int minSteps, int maxSteps)
{
    SetDistance(distance);
    SetFieldNumber(TAG_MIN_STEPS, minSteps);
    SetFieldNumber(TAG_MAX_STEPS, maxSteps);
}

void CEditorPanel::UnfocusFields()
{
    for (CInputTextWidget* field : m_Fields)
    {
        if (field != nullptr)
        {
            field->Unfocus();
        }
    }
}

// The values must keep the COUNTER_TAGS order. A counter Init did not find is skipped.
void CEditorPanel::ShowCounters(int currentFloor, int floorCount, int tiles, int gold)
{
    const int values[] = {currentFloor, floorCount, tiles, gold};
    for (size_t i = 0; i < m_Counters.size(); ++i)
    {
        if (m_Counters[i] != nullptr)
        {
            m_Counters[i]->SetText(Decimal(values[i]));
        }
    }
}

// Any single field with the caret is enough. Empty slots count as unfocused.
bool CEditorPanel::HasFocusedField() const
{
    return std::any_of(m_Fields.begin(), m_Fields.end(),
                       [](const CInputTextWidget* field) { return field != nullptr && field->IsFocused(); });
}

CEditorPanel* CreateEditorPanel()
{
    return ui::CreateWidget<CEditorPanel>();
}
