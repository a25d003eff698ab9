#pragma once

#include "../BitmapFont.h"
#include "../Color.h"
#include "BaseWidget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace ZEL
{
class CTextureResource;
}

namespace ZEL::fulcrum::ui
{

class CImageWidget;

// One wide text in a bitmap font: every visible glyph is an image sprite in a glyph container the widget
// owns, and the sprites are reused from layout to layout. Knows colour tags ("<color:AARRGGBB>...</color>"),
// hidden runs between carets, word wrapping at a maximum width (between any two characters in Chinese and
// Japanese) and aligns its rows by its hot-spot kind.
class CTextWidget : public CBaseWidget
{
public:
    // Layout codes besides glyph indexes.
    static constexpr int CODE_SPACE = 10000001;
    static constexpr int CODE_LINE_BREAK = 10000002;
    static constexpr int CODE_HIDDEN = 10000003;
    static constexpr int CODE_MISSING = -1;
    // A glyph sprite's tag is its character code minus this.
    static constexpr int GLYPH_TAG_OFFSET = 10000;

    CTextWidget();
    ~CTextWidget() override;

    void Init() override;
    void OnColorChanged() override;
    void OnHotSpotChanged() override;
    // "font", "text" ("#" and a string key, or the text itself), "letter_spacing", "space_size",
    // "line_height" and "max_width".
    void ReadXmlAttributes(pugi::xml_node node) override;

    void SetFontAndText(const CBitmapFont& font, const std::wstring& text);
    // Drops the glyph sprites of the previous font and lays the current text out again.
    void SetFont(const CBitmapFont& font);
    void SetText(const std::wstring& text);

    // The text of the last SetFontAndText, markup included.
    std::wstring GetText() const { return m_GivenText; }
    // The current text without its colour tags.
    std::wstring GetShownText() const { return m_Text; }

    const CBitmapFont* GetFont() const { return m_Font; }
    // The font's name in the application's font table; empty when it is not one of them.
    std::string GetFontName() const;

    // The width of codes [start, end): spaces and hidden characters count as a space each, glyphs with
    // letter spacing and kerning. 0 when either end lies beyond the codes.
    float MeasureLine(int start, int end) const;
    // One layout code per character of the shown text.
    const std::vector<int>& GetCodes() const { return m_Codes; }
    CBaseWidget* GetGlyphContainer() const { return m_GlyphContainer; }
    int GetUsedSprites() const { return m_UsedSprites; }
    float GetLetterSpacing() const { return m_LetterSpacing; }
    int GetHalfSize() const { return m_HalfSize; }
    int GetSpaceSize() const { return m_SpaceSize; }
    int GetLineHeight() const { return m_LineHeight; }
    float GetMaxWidth() const { return m_MaxWidth; }
    // The glyph table in use, sorted by code and indexed; widgets of one font share it.
    const std::vector<SGlyph>& GetGlyphs() const { return m_Prepared->glyphs; }

    // A font's glyph table sorted by code with each glyph's index set, and its kerning.
    struct SPreparedFont
    {
        std::vector<SGlyph> glyphs;
        std::map<int, std::vector<std::pair<int, int>>> kerning;
    };

private:
    void CopyFont(const CBitmapFont& font);
    void TakeFontTexture(const std::string& path);
    void EnsureContainer();
    void AttachContainer();
    void ParseColorTags();
    void FillCodes();
    int FindGlyph(wchar_t character) const;
    int Kerning(int first, int second) const;
    void Layout();
    // Places one row by the hot-spot kind; answers its measured width.
    int64_t PlaceRow(std::size_t start, std::size_t end, int64_t y);
    void PlaceGlyphs(std::size_t start, std::size_t end, int64_t x, int64_t y);
    CImageWidget* NextSprite();
    void PlaceContainer(int64_t widest, int64_t blockHeight);
    bool HasCharColor(std::size_t index) const;

    int m_UsedSprites = 0;
    std::wstring m_Text;
    std::wstring m_GivenText;
    CBaseWidget* m_GlyphContainer = nullptr;
    // Never null; shared with every other text widget whose font has the same tables.
    std::shared_ptr<const SPreparedFont> m_Prepared;
    float m_MaxWidth = 0.0f;
    std::vector<int> m_Codes;
    std::string m_FontTexturePath;
    CTextureResource* m_FontTexture = nullptr;
    float m_LetterSpacing = 0.0f;
    int m_HalfSize = 10;
    int m_SpaceSize = 8;
    int m_LineHeight = 22;
    int m_LastHotSpot = HS_MID;
    // Per character of the shown text; a flag says whether the markup coloured it.
    std::vector<Color> m_CharColors;
    std::vector<uint8_t> m_HasCharColor;

    // The record last given, only compared by address (it may be a caller's temporary).
    const CBitmapFont* m_Font = nullptr;
    // Set once a font was given: a container made again after a destroy is attached again.
    bool m_ContainerAttached = false;
};

CTextWidget* CreateTextWidget();

} // namespace ZEL::fulcrum::ui
