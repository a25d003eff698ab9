/*
 * A single-line text field: a label child shows the stored text, and a "|" text child of the label
 * serves as the caret. Clicks and key-downs arrive through the input handler set in Init, which
 * passes them to OnInput and then to OnKey. Each edit builds a new string and passes it to
 * SetText, so the label and the listener see it, then moves the caret and calls UpdateCaret, which
 * places the caret by measuring the label's glyphs. Update blinks the caret while the field is
 * focused. Until SetFont runs there is no label or caret, and typing changes only the stored text.
 */
#include "ui/InputTextWidget.h"

#include "Application.h"
#include "BitmapFont.h"
#include "InputState.h"
#include "Localization.h"
#include "StringUtils.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace ZEL::fulcrum::ui
{
namespace
{

// Builds the default mask in this order: the ten digits, each Latin letter in upper then lower
// case, the 64 code points of the Cyrillic block, and six more code points. That makes 132
// characters in all.
std::wstring DefaultAllowedChars()
{
    std::wstring chars;
    for (wchar_t c = L'0'; c <= L'9'; ++c)
    {
        chars += c;
    }
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
    {
        chars += c;
        chars += static_cast<wchar_t>(c + (L'a' - L'A'));
    }
    // А to я is one block in Unicode; Ё and ё lie outside it.
    for (wchar_t c = L'\u0410'; c <= L'\u044F'; ++c)
    {
        chars += c;
    }
    chars += L"\u0406\u0456\u0407\u0457\u0404\u0454";
    return chars;
}

} // namespace

CInputTextWidget* CreateInputTextWidget()
{
    return CreateWidget<CInputTextWidget>();
}

void CInputTextWidget::Init()
{
    m_AllowedChars = DefaultAllowedChars();
    m_Listener = nullptr;
    SetCatchTouch(true);
    SetKeyInput(true);
    SetUpdatable(true);
    m_Text.clear();
    m_CaretIndex = 0;
    m_CaretShown = false;
    m_MaxSymbols = DEFAULT_MAX_SYMBOLS;
    m_Focused = false;
    SetCascadeColorChange(true);
    SetInputHandler([this](CBaseWidget* /*sender*/, CBaseWidget_EventType type, CBaseWidget_EventData data)
                    { return OnInput(type, data); });
}

// Calling it again rebuilds both children from the stored text, so the caret starts hidden and is
// shown again only if the field is focused.
void CInputTextWidget::SetFont(const CBitmapFont& font)
{
    if (m_Label != nullptr)
    {
        // The caret goes with its label.
        m_Label->Destroy();
        m_Label = nullptr;
        m_Caret = nullptr;
    }
    m_Label = CreateTextWidget();
    m_Label->SetFontAndText(font, m_Text);
    m_Caret = CreateTextWidget();
    m_Caret->SetFontAndText(font, L"|");
    // The caret hangs off the label's middle-left point, so its x counts from the label's left
    // edge.
    m_Caret->SetAnchor(HS_ML);
    m_Caret->SetVisible(false);
    m_CaretShown = false;
    AddChild(m_Label);
    m_Label->AddChild(m_Caret);
    // The label is placed before the first UpdateCaret, so its transform is current when the caret
    // is measured against it.
    PlaceLabel();
    OnColorChanged();
    if (m_Focused)
    {
        UpdateCaret();
    }
}

void CInputTextWidget::SetText(const std::wstring& text)
{
    if (m_Label != nullptr)
    {
        m_Label->SetText(text);
    }
    m_Text = text;
    // A shorter text pulls the caret back to its end: caret 5 in a new 3-character text becomes 3.
    if (m_CaretIndex > static_cast<int>(m_Text.size()))
    {
        m_CaretIndex = static_cast<int>(m_Text.size());
    }
    // The listener is called through a copy, so it can reassign m_Listener while it runs. It fires
    // on every call, even when the text is unchanged.
    const Listener listener = m_Listener;
    if (listener)
    {
        listener(INPUT_TEXT_CHANGED, this);
    }
}

void CInputTextWidget::UpdateCaret()
{
    if (!m_Focused || m_Label == nullptr || m_Caret == nullptr)
    {
        return;
    }
    if (m_Label->GetShownText().empty())
    {
        // Something to measure and align against; the stored text stays empty.
        m_Label->SetText(L" ");
    }
    // The caret goes after the first m_CaretIndex glyphs, measured at the label's scale, plus half
    // the caret's own scaled width. For example, 60 units of glyphs at scale 0.5 and an 8-unit
    // caret at scale 1 give 30 + 4 = 34.
    const float before = m_Label->MeasureLine(0, m_CaretIndex) * m_Label->GetScale().x;
    const int caretLength = static_cast<int>(m_Caret->GetCodes().size());
    const float half = m_Caret->MeasureLine(0, caretLength) * m_Caret->GetScale().x * 0.5f;
    m_Caret->SetPosition(Vector(before + half, m_Label->GetPosition().y, 0.0f));
    m_Caret->SetVisible(true);
    m_CaretShown = true;
}

// Returns the character boundary, from 0 to the text length, whose prefix width lies nearest the
// point's x. Without a label the caret index is returned unchanged.
int CInputTextWidget::CaretIndexAt(const Vector& point)
{
    if (m_Label == nullptr)
    {
        return m_CaretIndex;
    }
    // In the label's frame the glyphs start at its box's left edge, whatever the alignment; the frame
    // carries every scale and offset down from the root.
    const float x = m_Label->WorldToLocal(point).x + m_Label->GetTransform().pivot.x;
    // Taking the smaller count means a label holding fewer codes than the text is never measured
    // past its end, as with the placeholder space shown for an empty text, where the count is 0.
    const int count = static_cast<int>(std::min(m_Text.size(), m_Label->GetCodes().size()));
    int nearest = 0;
    float nearestDistance = std::fabs(x - m_Label->MeasureLine(0, 0));
    // The strict comparison keeps the leftmost of two equally near boundaries. For example, prefix
    // widths 0, 10, 22, 30 with x = 17 give distances 17, 7, 5, 13, so index 2 wins.
    for (int index = 1; index <= count; ++index)
    {
        const float distance = std::fabs(x - m_Label->MeasureLine(0, index));
        if (distance < nearestDistance)
        {
            nearest = index;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CInputTextWidget::Focus()
{
    m_Focused = true;
    // Focusing from code puts the caret after the last character, whereas a click places it under
    // the pointer.
    m_CaretIndex = static_cast<int>(m_Text.size());
    RestartBlink();
    UpdateCaret();
}

// Only the caret is hidden; the text and the caret index stay for the next focus.
void CInputTextWidget::Unfocus()
{
    m_Focused = false;
    m_CaretShown = false;
    if (m_Caret != nullptr)
    {
        m_Caret->SetVisible(false);
    }
}

// A shown state plus a full timer keep the caret lit for one whole CARET_BLINK period after any
// move or edit.
void CInputTextWidget::RestartBlink()
{
    m_CaretShown = true;
    m_BlinkTimer = CARET_BLINK;
}

void CInputTextWidget::OnColorChanged()
{
    if (m_Caret == nullptr)
    {
        return;
    }
    // The label carries the alpha down to the caret; its own colour brings the rest.
    Color color = GetColor();
    color.a = 255;
    m_Caret->SetColor(color, true);
}

// The label takes the widget's hot spot as both anchor and hot spot, so the text aligns inside the
// field the same way the field is aligned. The transform is refreshed at once so later
// measurements use it.
void CInputTextWidget::PlaceLabel()
{
    if (m_Label == nullptr)
    {
        return;
    }
    m_Label->SetAnchor(GetHotSpot());
    m_Label->SetHotSpot(GetHotSpot());
    m_Label->UpdateTransform();
}

void CInputTextWidget::OnHotSpotChanged()
{
    PlaceLabel();
}

// A font name that is not among the application's fonts leaves the current font, which may be
// none.
void CInputTextWidget::ReadXmlAttributes(pugi::xml_node node)
{
    if (const pugi::xml_attribute font = node.attribute("font"))
    {
        const std::map<std::string, CBitmapFont>& fonts = g_Application->GetFonts();
        const auto it = fonts.find(font.value());
        if (it != fonts.end())
        {
            SetFont(it->second);
        }
    }
    if (const pugi::xml_attribute count = node.attribute("max_symbols"))
    {
        SetMaxSymbols(ReadXmlInt(count.value()));
    }
    if (const pugi::xml_attribute mask = node.attribute("mask"))
    {
        const std::string value = mask.value();
        // A mask starting with '#' names a localization key (the part after the '#'). Any other
        // value is the allowed characters themselves, read as UTF-8.
        if (!value.empty() && value.front() == '#')
        {
            SetAllowedChars(g_Application->GetLocalization().GetText(value.substr(1)));
        }
        else
        {
            SetAllowedChars(Utf8ToWide(value));
        }
    }
    SetHotSpot(GetHotSpot(), Vector());
}

ReturnCodes CInputTextWidget::Update(float seconds)
{
    const ReturnCodes answer = CBaseWidget::Update(seconds);
    if (answer == RC_STOP || answer == RC_SKIPPED)
    {
        return answer;
    }
    if (m_Focused && m_Caret != nullptr)
    {
        m_BlinkTimer -= seconds;
        if (m_BlinkTimer <= 0.0f)
        {
            // Resetting to the full period drops any overshoot, so a long frame toggles the caret
            // only once.
            m_BlinkTimer = CARET_BLINK;
            m_CaretShown = !m_CaretShown;
            m_Caret->SetVisible(m_CaretShown);
        }
    }
    return RC_CONTINUE;
}

ReturnCodes CInputTextWidget::OnInput(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    switch (type)
    {
    case WE_CLICK:
    {
        // Focus is read before it is set, so the click that gives focus returns RC_CONTINUE and
        // passes on. Clicks on an already focused field stop there.
        const bool wasFocused = m_Focused;
        m_Focused = true;
        m_CaretIndex = CaretIndexAt(data.position);
        UpdateCaret();
        if (m_Caret != nullptr)
        {
            m_Caret->SetVisible(true);
        }
        return wasFocused ? RC_STOP : RC_CONTINUE;
    }
    case WE_UP_OUTSIDE:
        Unfocus();
        return RC_CONTINUE;
    case WE_KEY_DOWN:
        // Unfocused fields let every key pass.
        return m_Focused ? OnKey(data.key) : RC_CONTINUE;
    default:
        return RC_CONTINUE;
    }
}

ReturnCodes CInputTextWidget::OnKey(int key)
{
    CInputState& input = g_Application->GetInputState();
    const int length = static_cast<int>(m_Text.size());
    switch (key)
    {
    // Backspace with the caret at 0 changes nothing but still consumes the key.
    case VK_BACK:
        if (m_CaretIndex > 0)
        {
            std::wstring text = m_Text;
            text.erase(static_cast<std::size_t>(m_CaretIndex - 1), 1);
            // Moved first: SetText keeps the caret inside the shorter text, which would move it twice.
            --m_CaretIndex;
            SetText(text);
            RestartBlink();
            UpdateCaret();
        }
        break;
    case VK_LEFT:
        // The arrows clamp to 0 and to the text length, so presses at either end only restart the
        // blink.
        m_CaretIndex = m_CaretIndex > 0 ? m_CaretIndex - 1 : 0;
        RestartBlink();
        UpdateCaret();
        break;
    case VK_RIGHT:
        m_CaretIndex = m_CaretIndex < length ? m_CaretIndex + 1 : length;
        RestartBlink();
        UpdateCaret();
        break;
    case VK_DELETE:
        // Delete removes the character after the caret; the caret index stays and still fits the
        // shorter text.
        if (m_CaretIndex < length)
        {
            std::wstring text = m_Text;
            text.erase(static_cast<std::size_t>(m_CaretIndex), 1);
            RestartBlink();
            SetText(text);
            UpdateCaret();
        }
        break;
    // Space is consumed without being inserted, even when the mask contains it.
    case VK_SPACE:
        break;
    default:
    {
        const std::wstring& typed = input.GetTypedText();
        // The character 0 stands for none.
        const wchar_t c = typed.empty() ? L'\0' : typed.front();
        // A rejected character is left in the input state, and the key passes on with RC_CONTINUE.
        if (length >= m_MaxSymbols || c == L'\0' || m_AllowedChars.find(c) == std::wstring::npos)
        {
            return RC_CONTINUE;
        }
        std::wstring text = m_Text;
        text.insert(static_cast<std::size_t>(m_CaretIndex), 1, c);
        // SetText runs before the caret moves, so the listener sees the caret still before the new
        // character. For example, typing 'x' at caret 2 of "abcd" gives "abxcd", then caret 3.
        SetText(text);
        ++m_CaretIndex;
        RestartBlink();
        UpdateCaret();
        input.SetTypedChar(L'\0');
        return RC_STOP;
    }
    }
    input.SetTypedChar(L'\0');
    return RC_STOP;
}

} // namespace ZEL::fulcrum::ui
