#include "ui/TextWidget.h"

#include "Application.h"
#include "BitmapFont.h"
#include "ui/WidgetRegistry.h"

#include <map>

namespace ZEL::fulcrum::ui
{

void CTextWidget::SetFontAndText(const CBitmapFont& font, const std::wstring& text)
{
    m_Font = &font;
    m_GivenText = text;
    SetText(text);
}

void CTextWidget::SetFont(const CBitmapFont& font)
{
    m_Font = &font;
}

void CTextWidget::SetText(const std::wstring& text)
{
    // Seam: the layout of the glyph sprites is still missing.
    m_Text = text;
}

std::string CTextWidget::GetFontName() const
{
    if (m_Font == nullptr || g_Application == nullptr)
    {
        return {};
    }
    for (const auto& entry : g_Application->GetFonts())
    {
        if (&entry.second == m_Font)
        {
            return entry.first;
        }
    }
    return {};
}

CTextWidget* CreateTextWidget()
{
    return CreateWidget<CTextWidget>();
}

} // namespace ZEL::fulcrum::ui
