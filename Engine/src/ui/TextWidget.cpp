#include "ui/TextWidget.h"

#include "Application.h"
#include "BitmapFont.h"
#include "Localization.h"
#include "Log.h"
#include "RenderMesh.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "StringUtils.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <string_view>

namespace ZEL::fulcrum::ui
{

namespace
{

constexpr std::wstring_view OPEN_TAG = L"<color:";
constexpr std::wstring_view CLOSE_TAG = L"</color>";
// "<color:", eight hex digits and ">".
constexpr std::size_t OPEN_TAG_LENGTH = 16;
// A sprite that shows no glyph yet; no character code gives this tag.
constexpr int UNDRESSED_TAG = INT_MIN;
// Metrics beyond this are hostile input; they are held here so that pen sums cannot overflow.
constexpr double METRIC_LIMIT = 1.0e6;

const CBitmapFont& EmptyFont()
{
    static const CBitmapFont empty;
    return empty;
}

bool IsCounted(const CTextureResource* resource)
{
    return resource != nullptr && resource != g_PlaceholderTextureResource;
}

// Truncated toward zero and held inside the metric range; not a number gives 0.
int WholeMetric(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    return static_cast<int>(std::trunc(std::clamp(value, -METRIC_LIMIT, METRIC_LIMIT)));
}

float FiniteMetric(float value)
{
    if (!std::isfinite(value))
    {
        return 0.0f;
    }
    return std::clamp(value, static_cast<float>(-METRIC_LIMIT), static_cast<float>(METRIC_LIMIT));
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
    {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f')
    {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F')
    {
        return c - L'A' + 10;
    }
    return -1;
}

// The eight digits (alpha, red, green, blue) and the ">" after an opening tag at `open`; false when the tag
// is cut short or holds anything else.
bool ReadTagColor(const std::wstring& text, std::size_t open, Color& color)
{
    if (text.size() - open < OPEN_TAG_LENGTH)
    {
        return false;
    }
    const std::size_t digits = open + OPEN_TAG.size();
    uint32_t argb = 0;
    for (std::size_t i = 0; i < 8; ++i)
    {
        const int digit = HexDigit(text[digits + i]);
        if (digit < 0)
        {
            return false;
        }
        argb = (argb << 4) | static_cast<uint32_t>(digit);
    }
    if (text[digits + 8] != L'>')
    {
        return false;
    }
    color = Color::FromPacked(argb);
    return true;
}

using SPreparedFont = CTextWidget::SPreparedFont;

bool SameGlyph(const SGlyph& a, const SGlyph& b)
{
    return a.xoffset == b.xoffset && a.yoffset == b.yoffset && a.xadvance == b.xadvance && a.u1 == b.u1 &&
           a.v1 == b.v1 && a.u2 == b.u2 && a.v2 == b.v2 && a.code == b.code && a.index == b.index &&
           a.size == b.size;
}

bool SameTables(const SPreparedFont& prepared, const std::vector<SGlyph>& glyphs,
                const std::map<int, std::vector<std::pair<int, int>>>& kerning)
{
    return std::equal(prepared.glyphs.begin(), prepared.glyphs.end(), glyphs.begin(), glyphs.end(),
                      SameGlyph) &&
           prepared.kerning == kerning;
}

bool IsPrepared(const std::vector<SGlyph>& glyphs)
{
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        if (glyphs[i].index != static_cast<int>(i) || (i > 0 && glyphs[i - 1].code > glyphs[i].code))
        {
            return false;
        }
    }
    return true;
}

// The tables of a widget that was given no font yet.
const std::shared_ptr<const SPreparedFont>& NoTables()
{
    static const std::shared_ptr<const SPreparedFont> none = std::make_shared<const SPreparedFont>();
    return none;
}

// Every prepared table some widget still holds. Only weak references: the last widget of a font frees it.
// Locked: the preloader's loading thread builds text widgets while the main thread gives others fonts.
struct SPreparedFonts
{
    std::mutex mutex;
    std::vector<std::weak_ptr<const SPreparedFont>> fonts;
};

SPreparedFonts& PreparedFonts()
{
    static SPreparedFonts prepared;
    return prepared;
}

// The font's tables as the lookups want them, shared by content: the record itself may be a caller's
// temporary, and a record of the font table may be given new tables at the same address.
std::shared_ptr<const SPreparedFont> PrepareFont(const CBitmapFont& font,
                                                 const std::shared_ptr<const SPreparedFont>& current)
{
    std::vector<SGlyph> sorted;
    const bool ready = IsPrepared(font.glyphs);
    if (!ready)
    {
        sorted = font.glyphs;
        // The lookup is a binary search; a table made by hand may come unsorted.
        const auto byCode = [](const SGlyph& a, const SGlyph& b) { return a.code < b.code; };
        std::stable_sort(sorted.begin(), sorted.end(), byCode);
        for (std::size_t i = 0; i < sorted.size(); ++i)
        {
            sorted[i].index = static_cast<int>(i);
        }
    }
    const std::vector<SGlyph>& glyphs = ready ? font.glyphs : sorted;
    if (current != nullptr && SameTables(*current, glyphs, font.kerning))
    {
        return current;
    }
    SPreparedFonts& prepared = PreparedFonts();
    std::lock_guard<std::mutex> lock(prepared.mutex);
    std::vector<std::weak_ptr<const SPreparedFont>>& known = prepared.fonts;
    std::erase_if(known, [](const std::weak_ptr<const SPreparedFont>& entry) { return entry.expired(); });
    for (const std::weak_ptr<const SPreparedFont>& entry : known)
    {
        std::shared_ptr<const SPreparedFont> shared = entry.lock();
        if (shared != nullptr && SameTables(*shared, glyphs, font.kerning))
        {
            return shared;
        }
    }
    // Not make_shared: a weak reference left in the list must not keep the tables' memory.
    std::shared_ptr<const SPreparedFont> made(
        new SPreparedFont{ready ? font.glyphs : std::move(sorted), font.kerning});
    known.push_back(made);
    return made;
}

int64_t WholePart(double value)
{
    return static_cast<int64_t>(std::trunc(value));
}

} // namespace

CTextWidget::CTextWidget() : m_Prepared(NoTables()) {}

CTextWidget::~CTextWidget()
{
    if (m_GlyphContainer != nullptr)
    {
        // The container may be deleted after this widget; its callback must not reach back.
        CBaseWidget* container = m_GlyphContainer;
        m_GlyphContainer = nullptr;
        container->SetDestroyCallback({});
        if (!container->IsDestroyed())
        {
            // Never attached (no font was given): nothing else would hand it to the registry.
            container->Destroy();
        }
    }
    if (IsCounted(m_FontTexture))
    {
        m_FontTexture->Release();
    }
    m_FontTexture = nullptr;
}

void CTextWidget::Init()
{
    m_LetterSpacing = 0.0f;
    m_HalfSize = 10;
    m_SpaceSize = 8;
    m_LineHeight = 22;
    m_MaxWidth = 0.0f;
    m_LastHotSpot = GetHotSpot();
    EnsureContainer();
}

void CTextWidget::EnsureContainer()
{
    if (m_GlyphContainer != nullptr && m_GlyphContainer->IsDestroyed())
    {
        // Destroyed from outside and not deleted yet: let it go with its sprites.
        m_GlyphContainer->SetDestroyCallback({});
        m_GlyphContainer = nullptr;
        m_UsedSprites = 0;
    }
    if (m_GlyphContainer != nullptr)
    {
        return;
    }
    CBaseWidget* container = CreateBaseWidget();
    container->SetCascadeColorChange(true);
    // Glyphs share one layer; sorting them on every new sprite would make a long first layout quadratic.
    container->SetChildOrder(CO_INSERTION);
    container->SetDestroyCallback(
        [this, container]()
        {
            if (m_GlyphContainer == container)
            {
                m_GlyphContainer = nullptr;
            }
        });
    m_GlyphContainer = container;
    OnColorChanged();
    if (m_ContainerAttached)
    {
        AddChild(container);
    }
}

void CTextWidget::AttachContainer()
{
    EnsureContainer();
    m_ContainerAttached = true;
    // Attached once: a second SetFontAndText must not list it twice.
    if (m_GlyphContainer->GetParent() != this)
    {
        AddChild(m_GlyphContainer);
    }
}

void CTextWidget::OnColorChanged()
{
    if (m_GlyphContainer == nullptr)
    {
        return;
    }
    // The container's own colour carries what the cascade from this widget does not, so the glyphs show
    // the effective colour once and not, say, the alpha squared.
    Color color = GetColor();
    if (IsCascadeColorChange())
    {
        color.r = 255;
        color.g = 255;
        color.b = 255;
    }
    if (IsCascadeOpacity())
    {
        color.a = 255;
    }
    m_GlyphContainer->SetColor(color, true);
}

void CTextWidget::OnHotSpotChanged()
{
    const int kind = GetHotSpot();
    if (kind != m_LastHotSpot)
    {
        m_LastHotSpot = kind;
        SetText(std::wstring(m_Text));
        return;
    }
    if (kind == HS_CUSTOM && m_GlyphContainer != nullptr)
    {
        // A new explicit offset moves the box under the pivot.
        m_GlyphContainer->UpdateTransform();
    }
}

// Font ----------------------------------------------------------------------------------------------------

void CTextWidget::CopyFont(const CBitmapFont& font)
{
    m_Font = &font;
    m_Prepared = PrepareFont(font, m_Prepared);
    m_LetterSpacing = FiniteMetric(font.letterSpacing);
    m_HalfSize = WholeMetric(font.halfSize);
    m_SpaceSize = WholeMetric(font.spaceSize);
    m_LineHeight = WholeMetric(font.lineHeight);
    m_FontTexturePath = font.texturePath;
}

void CTextWidget::TakeFontTexture(const std::string& path)
{
    CTextureResource* next = nullptr;
    if (!path.empty() && g_Application != nullptr)
    {
        const EResourceType type = CResourceManager::GetResourceType(path);
        if (type == RESOURCE_TEXTURE || type == RESOURCE_UNREGISTERED)
        {
            // An unregistered type logs its line there and gives null.
            next = static_cast<CTextureResource*>(g_Application->GetResourceManager().GetResource(path));
        }
        else
        {
            g_Application->GetLog().Error("Not a texture - " + path);
        }
    }
    // The new reference is taken before the old one goes, so a shared texture never stands at zero.
    if (IsCounted(m_FontTexture))
    {
        m_FontTexture->Release();
    }
    m_FontTexture = next;
}

void CTextWidget::SetFontAndText(const CBitmapFont& font, const std::wstring& text)
{
    const bool otherFont = m_Font != &font;
    AttachContainer();
    CopyFont(font);
    if (otherFont)
    {
        // Reused sprites are matched by character: those of another font must be dressed again.
        for (CBaseWidget* sprite : m_GlyphContainer->GetChildren())
        {
            sprite->SetTag(UNDRESSED_TAG);
        }
    }
    m_GivenText = text;
    TakeFontTexture(m_FontTexturePath);
    SetText(text);
}

void CTextWidget::SetFont(const CBitmapFont& font)
{
    AttachContainer();
    CopyFont(font);
    TakeFontTexture(m_FontTexturePath);
    m_GlyphContainer->RemoveAllChildren();
    m_UsedSprites = 0;
    SetText(std::wstring(m_Text));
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

void CTextWidget::ReadXmlAttributes(pugi::xml_node node)
{
    // An attribute left out keeps what a template gave; without a template that is no font and no text.
    const CBitmapFont* font = nullptr;
    const pugi::xml_attribute fontName = node.attribute("font");
    if (fontName || m_Font == nullptr)
    {
        const std::map<std::string, CBitmapFont>& fonts = g_Application->GetFonts();
        const auto it = fonts.find(fontName.value());
        font = it != fonts.end() ? &it->second : &EmptyFont();
    }

    std::wstring text = m_GivenText;
    const pugi::xml_attribute textValue = node.attribute("text");
    if (textValue)
    {
        const std::string value = textValue.value();
        if (!value.empty() && value.front() == '#')
        {
            text = g_Application->GetLocalization().GetText(value.substr(1));
        }
        else
        {
            text = Utf8ToWide(value);
        }
    }

    if (font != nullptr)
    {
        SetFontAndText(*font, text);
    }
    else
    {
        AttachContainer();
        m_GivenText = text;
        SetText(text);
    }

    bool changed = false;
    if (const pugi::xml_attribute value = node.attribute("letter_spacing"))
    {
        m_LetterSpacing = FiniteMetric(ReadXmlFloat(value.value()));
        changed = true;
    }
    if (const pugi::xml_attribute value = node.attribute("space_size"))
    {
        m_SpaceSize = WholeMetric(ReadXmlFloat(value.value()));
        changed = true;
    }
    if (const pugi::xml_attribute value = node.attribute("line_height"))
    {
        m_LineHeight = WholeMetric(ReadXmlFloat(value.value()));
        changed = true;
    }
    if (const pugi::xml_attribute value = node.attribute("max_width"))
    {
        m_MaxWidth = FiniteMetric(ReadXmlFloat(value.value()));
        changed = true;
    }
    if (changed)
    {
        SetText(text);
    }
}

// Text ----------------------------------------------------------------------------------------------------

void CTextWidget::ParseColorTags()
{
    m_CharColors.assign(m_Text.size(), Color());
    m_HasCharColor.assign(m_Text.size(), 0);
    std::size_t search = 0;
    while (search < m_Text.size())
    {
        const std::size_t open = m_Text.find(OPEN_TAG, search);
        if (open == std::wstring::npos)
        {
            break;
        }
        Color color;
        if (!ReadTagColor(m_Text, open, color))
        {
            // Cut short or not hexadecimal: the tag stays as text.
            search = open + 1;
            continue;
        }
        m_Text.erase(open, OPEN_TAG_LENGTH);
        // Searched from the opening tag, so a stray closing tag before it cannot invert the range; without
        // a closing tag the colour runs to the end of the text.
        std::size_t close = m_Text.find(CLOSE_TAG, open);
        if (close == std::wstring::npos)
        {
            close = m_Text.size();
        }
        else
        {
            m_Text.erase(close, CLOSE_TAG.size());
        }
        for (std::size_t i = open; i < close && i < m_CharColors.size(); ++i)
        {
            m_CharColors[i] = color;
            m_HasCharColor[i] = 1;
        }
        search = open;
    }
}

int CTextWidget::FindGlyph(wchar_t character) const
{
    const auto value = static_cast<int64_t>(character);
    const auto it = std::lower_bound(m_Prepared->glyphs.begin(), m_Prepared->glyphs.end(), value,
                                     [](const SGlyph& glyph, int64_t code) { return glyph.code < code; });
    if (it == m_Prepared->glyphs.end() || static_cast<int64_t>(it->code) != value)
    {
        return CODE_MISSING;
    }
    const auto index = it - m_Prepared->glyphs.begin();
    // Indexes must stay below the markers.
    return index < CODE_SPACE ? static_cast<int>(index) : CODE_MISSING;
}

int CTextWidget::Kerning(int first, int second) const
{
    const auto it = m_Prepared->kerning.find(first);
    if (it == m_Prepared->kerning.end())
    {
        return 0;
    }
    for (const std::pair<int, int>& pair : it->second)
    {
        if (pair.first == second)
        {
            return pair.second;
        }
    }
    return 0;
}

void CTextWidget::FillCodes()
{
    m_Codes.resize(m_Text.size());
    bool hidden = false;
    for (std::size_t i = 0; i < m_Text.size(); ++i)
    {
        const wchar_t c = m_Text[i];
        int code = CODE_MISSING;
        if (c == L'^')
        {
            // Both carets and everything between them.
            hidden = !hidden;
            code = CODE_HIDDEN;
        }
        else if (hidden)
        {
            code = CODE_HIDDEN;
        }
        else if (c == L' ')
        {
            code = CODE_SPACE;
        }
        else if (c == L'\n')
        {
            code = CODE_LINE_BREAK;
        }
        else
        {
            code = FindGlyph(c);
        }
        m_Codes[i] = code;
    }
}

bool CTextWidget::HasCharColor(std::size_t index) const
{
    return index < m_HasCharColor.size() && m_HasCharColor[index] != 0;
}

float CTextWidget::MeasureLine(int start, int end) const
{
    const auto count = static_cast<int64_t>(m_Codes.size());
    if (start < 0 || end < 0 || start > count || end > count)
    {
        return 0.0f;
    }
    double width = 0.0;
    double best = 0.0;
    const SGlyph* previous = nullptr;
    for (int i = start; i < end; ++i)
    {
        const int code = m_Codes[static_cast<std::size_t>(i)];
        if (code == CODE_SPACE || code == CODE_HIDDEN)
        {
            width += m_SpaceSize;
        }
        else if (code == CODE_LINE_BREAK)
        {
            best = std::max(best, width);
            width = 0.0;
        }
        else if (code >= 0 && static_cast<std::size_t>(code) < m_Prepared->glyphs.size())
        {
            const SGlyph& glyph = m_Prepared->glyphs[static_cast<std::size_t>(code)];
            width += static_cast<double>(glyph.xadvance) + glyph.xoffset + m_LetterSpacing;
            if (previous != nullptr)
            {
                width += Kerning(previous->code, glyph.code);
            }
            previous = &glyph;
        }
    }
    return static_cast<float>(std::max(best, width));
}

void CTextWidget::SetText(const std::wstring& text)
{
    // Stored and cleaned even without glyphs, so that a font given later shows it.
    m_Text = text;
    ParseColorTags();
    FillCodes();
    if (m_Prepared->glyphs.empty())
    {
        if (m_GlyphContainer != nullptr)
        {
            for (CBaseWidget* sprite : m_GlyphContainer->GetChildren())
            {
                sprite->SetVisible(false);
            }
        }
        m_UsedSprites = 0;
        return;
    }
    Layout();
}

// Layout --------------------------------------------------------------------------------------------------

CImageWidget* CTextWidget::NextSprite()
{
    const std::vector<CBaseWidget*>& children = m_GlyphContainer->GetChildren();
    const auto used = static_cast<std::size_t>(m_UsedSprites);
    if (used < children.size())
    {
        if (auto* sprite = dynamic_cast<CImageWidget*>(children[used]))
        {
            ++m_UsedSprites;
            sprite->SetVisible(true);
            return sprite;
        }
    }
    CImageWidget* sprite = CreateImageWidget();
    sprite->SetTag(UNDRESSED_TAG);
    ++m_UsedSprites;
    return sprite;
}

void CTextWidget::PlaceGlyphs(std::size_t start, std::size_t end, int64_t x, int64_t y)
{
    const SGlyph* previous = nullptr;
    const int64_t spaceStep = WholePart(m_LetterSpacing) + m_SpaceSize;
    for (std::size_t i = start; i < end && i < m_Codes.size(); ++i)
    {
        const int code = m_Codes[i];
        if (code == CODE_SPACE)
        {
            x += spaceStep;
            continue;
        }
        if (code < 0 || static_cast<std::size_t>(code) >= m_Prepared->glyphs.size())
        {
            continue;
        }
        const SGlyph& glyph = m_Prepared->glyphs[static_cast<std::size_t>(code)];
        CImageWidget* sprite = NextSprite();
        const bool added = sprite->GetParent() == m_GlyphContainer;

        if (HasCharColor(i))
        {
            sprite->SetIgnoreParentColor(true);
            sprite->SetColor(m_CharColors[i], true);
        }
        else
        {
            sprite->SetIgnoreParentColor(false);
            sprite->SetColor(Color(), true);
        }

        const int tag = static_cast<int>(glyph.code) - GLYPH_TAG_OFFSET;
        if (sprite->GetTag() != tag)
        {
            sprite->SetTextureResource(m_FontTexture);
            sprite->SetUVRect(SUVRect{glyph.u1, glyph.v1, glyph.u2, glyph.v2});
            sprite->SetDirty(true);
            sprite->SetSize(glyph.size);
            sprite->SetHotSpot(HS_UL, Vector());
            sprite->SetTag(tag);
        }

        const int kerning = previous != nullptr ? Kerning(previous->code, glyph.code) : 0;
        sprite->SetPosition(
            Vector(static_cast<float>(x + kerning), static_cast<float>(glyph.yoffset + y), 0.0f));
        if (!added)
        {
            m_GlyphContainer->AddChild(sprite);
        }
        x = WholePart(static_cast<double>(glyph.xadvance) + glyph.xoffset + m_LetterSpacing +
                      static_cast<double>(x) + kerning);
        previous = &glyph;
    }
}

int64_t CTextWidget::PlaceRow(std::size_t start, std::size_t end, int64_t y)
{
    const int64_t width = WholePart(MeasureLine(static_cast<int>(std::min<std::size_t>(start, INT_MAX)),
                                                static_cast<int>(std::min<std::size_t>(end, INT_MAX))));
    const int kind = GetHotSpot();
    // A custom hot spot lays out like the upper-left kind.
    const bool grid = kind >= HS_UL && kind <= HS_DR;
    const int column = grid ? kind % 3 : 0;
    int64_t x = 0;
    if (column == 1)
    {
        x = -(width / 2);
    }
    else if (column == 2)
    {
        x = -width;
    }
    const int64_t rowY = grid && kind >= HS_ML ? y - m_HalfSize : y;
    PlaceGlyphs(start, end, x, rowY);
    return width;
}

void CTextWidget::PlaceContainer(int64_t widest, int64_t blockHeight)
{
    const int kind = GetHotSpot();
    const float half = -static_cast<float>(blockHeight) / 2.0f;
    const float halfWidth = static_cast<float>(widest) / 2.0f;
    EHotSpot anchor = HS_UL;
    Vector position;
    switch (kind)
    {
    case HS_UL:
    case HS_MU:
    case HS_UR:
        anchor = static_cast<EHotSpot>(kind);
        break;
    case HS_ML:
    case HS_MID:
    case HS_MR:
        anchor = static_cast<EHotSpot>(kind);
        position = Vector(0.0f, half, 0.0f);
        break;
    case HS_DL:
        anchor = HS_MID;
        position = Vector(-halfWidth, half, 0.0f);
        break;
    case HS_MD:
        anchor = HS_MID;
        position = Vector(0.0f, half, 0.0f);
        break;
    case HS_DR:
        anchor = HS_MID;
        position = Vector(halfWidth, half, 0.0f);
        break;
    default:
        // Custom: the box's upper-left corner, wherever the explicit pivot lies in it.
        anchor = HS_UL;
        break;
    }
    m_GlyphContainer->SetAnchor(anchor);
    m_GlyphContainer->SetPosition(position);
}

void CTextWidget::Layout()
{
    EnsureContainer();
    m_UsedSprites = 0;
    m_LastHotSpot = GetHotSpot();

    const bool perCharacter = g_Application != nullptr && g_Application->GetLocalization().IsCjkLocale();
    const std::size_t count = m_Codes.size();
    const bool wrap = m_MaxWidth > 0.0f;
    const double maxWidth = m_MaxWidth;

    int64_t x = 0;
    std::size_t lineStart = 0;
    int64_t lastSpace = -1;
    int64_t lastOverflow = -1;
    int64_t y = 0;
    float tallest = 0.0f;
    int64_t widest = 0;
    int64_t stacked = 0;

    std::size_t i = 0;
    while (i < count)
    {
        const int code = m_Codes[i];
        const auto index = static_cast<int64_t>(i);
        bool check = false;
        if (wrap)
        {
            if (code == CODE_SPACE)
            {
                x += m_SpaceSize;
                check = true;
            }
            else if (code == CODE_LINE_BREAK)
            {
                check = true;
            }
            else
            {
                if (code >= 0 && static_cast<std::size_t>(code) < m_Prepared->glyphs.size())
                {
                    const SGlyph& glyph = m_Prepared->glyphs[static_cast<std::size_t>(code)];
                    x = WholePart(static_cast<double>(glyph.xadvance) + glyph.xoffset + m_LetterSpacing +
                                  static_cast<double>(x));
                    tallest = std::max(tallest, glyph.size.y);
                }
                check = i + 1 == count || perCharacter;
            }
        }

        bool rowEnds = false;
        std::size_t rowEnd = 0;
        std::size_t next = 0;
        if (check && !(static_cast<double>(x) < maxWidth))
        {
            if (perCharacter)
            {
                if (i != lineStart)
                {
                    // The overflowing character is scanned again as the first of the next row.
                    rowEnds = true;
                    rowEnd = i;
                    next = i;
                }
            }
            else if (lastOverflow == index)
            {
                // A word wider than the row stays on it.
                lastOverflow = index + 1;
            }
            else
            {
                lastOverflow = index;
                // A space before the row start belongs to a row already ended; breaking there would run
                // the scan back over placed rows, and never end.
                if (lastSpace < static_cast<int64_t>(lineStart))
                {
                    if (i + 1 != count)
                    {
                        if (code == CODE_SPACE)
                        {
                            lastSpace = index;
                        }
                        rowEnds = true;
                        rowEnd = i;
                        next = i + 1;
                    }
                }
                else
                {
                    rowEnds = true;
                    rowEnd = static_cast<std::size_t>(lastSpace);
                    next = rowEnd + 1;
                }
            }
        }

        if (!rowEnds)
        {
            if (code == CODE_SPACE)
            {
                lastSpace = index;
            }
            else if (code == CODE_LINE_BREAK)
            {
                rowEnds = true;
                rowEnd = i;
                next = i + 1;
            }
            if (!rowEnds)
            {
                ++i;
                continue;
            }
        }

        widest = std::max(widest, PlaceRow(lineStart, rowEnd, y));
        lineStart = next;
        x = 0;
        y += m_LineHeight;
        stacked += m_LineHeight;
        i = next;
    }
    widest = std::max(widest, PlaceRow(lineStart, count, y));

    PlaceContainer(widest, m_HalfSize + stacked);
    const float height =
        stacked == 0 ? tallest : static_cast<float>(static_cast<int64_t>(m_HalfSize) * 2 + stacked);
    SetSize(Vector(static_cast<float>(widest), height, 0.0f));

    const std::vector<CBaseWidget*>& children = m_GlyphContainer->GetChildren();
    for (std::size_t s = static_cast<std::size_t>(m_UsedSprites); s < children.size(); ++s)
    {
        children[s]->SetVisible(false);
    }
}

CTextWidget* CreateTextWidget()
{
    return CreateWidget<CTextWidget>();
}

} // namespace ZEL::fulcrum::ui
