#pragma once

#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <functional>
#include <string>
#include <utility>

#include <pugixml.hpp>

namespace ZEL
{
class CBitmapFont;
}

namespace ZEL::fulcrum::ui
{

class CTextWidget;

enum CInputTextWidget_EventType
{
    INPUT_TEXT_CHANGED = 0,
};

// A one-line text entry (XML type "input_text"): a click focuses it and puts the caret at the character
// boundary nearest the pointer, typed characters from the allowed set go in at a blinking caret up to a
// length limit, Backspace, Delete, Left and Right edit. Owners read GetText: the label may show a lone
// space to measure the caret against.
class CInputTextWidget : public CBaseWidget
{
public:
    using Listener = std::function<void(CInputTextWidget_EventType, CInputTextWidget*)>;

    // Seconds the caret stays shown or hidden.
    static constexpr float CARET_BLINK = 0.7f;
    static constexpr int DEFAULT_MAX_SYMBOLS = 10;

    void Init() override;
    // The caret takes the widget's effective colour.
    void OnColorChanged() override;
    // The label takes the hot-spot kind as its hot spot and its anchor.
    void OnHotSpotChanged() override;
    // "font", "max_symbols" and "mask" (a "#" string key or the characters themselves).
    void ReadXmlAttributes(pugi::xml_node node) override;
    ReturnCodes Update(float seconds) override;

    // Digits, Latin, Russian (without Ё) and the Ukrainian І, Ї and Є, both cases, unless a mask replaced
    // them.
    virtual const std::wstring& GetAllowedChars() const { return m_AllowedChars; }
    virtual void SetAllowedChars(const std::wstring& chars) { m_AllowedChars = chars; }
    virtual int GetMaxSymbols() const { return m_MaxSymbols; }
    virtual void SetMaxSymbols(int count) { m_MaxSymbols = count; }

    // Makes the label and its caret in this font; a second call replaces them and keeps the text.
    void SetFont(const CBitmapFont& font);
    // Shows and stores the text, keeps the caret inside it and tells the listener.
    void SetText(const std::wstring& text);
    // The typed text.
    const std::wstring& GetText() const { return m_Text; }
    // Places the caret after the characters before the caret index (only while focused).
    void UpdateCaret();
    void SetListener(Listener listener) { m_Listener = std::move(listener); }
    // Takes the keyboard focus with a shown caret after the last character, as owners that open a form do.
    void Focus();
    // Lets the keyboard focus go and hides the caret, as a release outside the field does.
    void Unfocus();

    CTextWidget* GetLabel() const { return m_Label; }
    CTextWidget* GetCaret() const { return m_Caret; }
    int GetCaretIndex() const { return m_CaretIndex; }
    bool IsFocused() const { return m_Focused; }

private:
    ReturnCodes OnInput(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    ReturnCodes OnKey(int key);
    // The character boundary nearest a design-screen point, as the label draws its glyphs; the current
    // index without a label.
    int CaretIndexAt(const Vector& point);
    // The caret shows at once after an edit and blinks from there.
    void RestartBlink();
    void PlaceLabel();

    int m_CaretIndex = 0;
    float m_BlinkTimer = 0.0f;
    bool m_CaretShown = false;
    CTextWidget* m_Label = nullptr;
    CTextWidget* m_Caret = nullptr;
    std::wstring m_Text;
    std::wstring m_AllowedChars;
    Listener m_Listener;
    bool m_Focused = false;
    int m_MaxSymbols = DEFAULT_MAX_SYMBOLS;
};

CInputTextWidget* CreateInputTextWidget();

} // namespace ZEL::fulcrum::ui
