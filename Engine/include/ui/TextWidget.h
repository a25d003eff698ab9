#pragma once

#include "BaseWidget.h"

#include <string>

namespace ZEL
{
class CBitmapFont;
}

namespace ZEL::fulcrum::ui
{

// One wide text in a bitmap font. Seam: glyph layout, colour markup, wrapping and drawing come with the
// bitmap fonts; until then the widget keeps its text and its font and draws nothing.
class CTextWidget : public CBaseWidget
{
public:
    void SetFontAndText(const CBitmapFont& font, const std::wstring& text);
    void SetFont(const CBitmapFont& font);
    void SetText(const std::wstring& text);

    // The text of the last SetFontAndText.
    std::wstring GetText() const { return m_GivenText; }
    // The current text. Seam: markup is not removed yet.
    std::wstring GetShownText() const { return m_Text; }

    const CBitmapFont* GetFont() const { return m_Font; }
    // The font's name in the application's font table; empty when it is not one of them.
    std::string GetFontName() const;

private:
    std::wstring m_Text;
    std::wstring m_GivenText;
    const CBitmapFont* m_Font = nullptr;
};

CTextWidget* CreateTextWidget();

} // namespace ZEL::fulcrum::ui
