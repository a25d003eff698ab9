/*
 * Builds a CBitmapFont from an XML font descriptor with "info", "common", "chars" and "kernings"
 * elements. CGameApplication uses it to fill its font map by name. ReadFontDescriptor takes the
 * texture size and line metrics from "common" and scales each glyph's pixel rectangle into texture
 * coordinates. It then sorts the glyphs by character code, renumbers their indices, and gathers
 * kerning pairs under their first code. LoadFonts walks a list document and LoadFont reads each
 * descriptor, storing a font with only its texture path when the descriptor is not found. Bad
 * counts, codes and sizes are logged and worked around instead of failing the font.
 */
#include "BitmapFont.h"

#include "Application.h"
#include "Log.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ZEL
{
namespace
{

// Decimal or "0x" hexadecimal after an optional "-"; pugixml saturates what does not fit an int.
int ReadInt(const pugi::xml_node& node, const char* name)
{
    return node.attribute(name).as_int(0);
}

float ReadFloat(const pugi::xml_node& node, const char* name)
{
    // A missing attribute reads as "", which then goes to ParseFloatC.
    return ParseFloatC(node.attribute(name).as_string());
}

void LogError(const std::string& text)
{
    // This falls back to the console when no application exists yet to own a log.
    if (g_Application != nullptr)
    {
        g_Application->GetLog().Error(text);
    }
    else
    {
        ConsolePrint(CONSOLE_RED, text);
    }
}

// The layout puts "common" second, but a descriptor written by hand may not: a missing "common" would
// leave every texture coordinate a division by zero.
pugi::xml_node FindCommon(const pugi::xml_node& root)
{
    // Only element nodes are counted, so comments or declarations before "common" do not shift its
    // position.
    int position = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        if (++position == 2)
        {
            if (std::strcmp(child.name(), "common") == 0)
            {
                return child;
            }
            // When the second element is something else, the search falls back to looking up
            // "common" by name anywhere among the children.
            break;
        }
    }
    // This gives a null node when there is no "common", and every attribute read from it then
    // yields empty text.
    return root.child("common");
}

size_t CountElements(const pugi::xml_node& parent, const char* name)
{
    size_t count = 0;
    for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name))
    {
        ++count;
    }
    return count;
}

// "count" as the table size, unless a hostile or broken file asks for more than there can be glyphs.
size_t GlyphTableSize(const pugi::xml_node& chars, const std::string& name)
{
    const int count = ReadInt(chars, "count");
    if (count < 0)
    {
        LogError("Font with a negative glyph count " + std::to_string(count) + ", no glyphs read - " + name);
        return 0;
    }
    if (count > kMaxFontGlyphs)
    {
        const size_t elements = CountElements(chars, "char");
        LogError("Font with an absurd glyph count " + std::to_string(count) + ", reading its " +
                 std::to_string(elements) + " glyphs - " + name);
        // For example, a count of 1000000 with 200 "char" elements gives a table of 200.
        return std::min(static_cast<size_t>(count), elements);
    }
    // A count within the limit is taken as given. If there are fewer "char" elements than that,
    // the tail of the table keeps default-constructed records.
    return static_cast<size_t>(count);
}

} // namespace

CBitmapFont ReadFontDescriptor(const pugi::xml_document& descriptor, const std::string& name)
{
    CBitmapFont font;
    const pugi::xml_node root = descriptor.document_element();
    // With no root element the default font is returned and nothing is logged.
    if (!root)
    {
        return font;
    }

    const pugi::xml_node common = FindCommon(root);
    const float scaleW = ReadFloat(common, "scaleW");
    const float scaleH = ReadFloat(common, "scaleH");
    font.lineHeight = ReadFloat(common, "lineHeight");
    font.letterSpacing = ReadFloat(common, "letter_spacing");
    // A missing "info" element or "size" attribute gives a halfSize of 0.
    font.halfSize = static_cast<float>(ReadInt(root.child("info"), "size")) / 2.0f;
    // The metrics above are already read as empty values from a null node, so the log only reports
    // the problem.
    if (!common)
    {
        LogError("Font without a \"common\" element, its glyphs have no texture coordinates - " + name);
    }
    else if (scaleW <= 0.0f || scaleH <= 0.0f)
    {
        LogError("Font with a texture size of 0, its glyphs have no texture coordinates - " + name);
    }

    const pugi::xml_node chars = root.child("chars");
    font.glyphs.resize(GlyphTableSize(chars, name));
    // glyphCount is the table size, including any slots that stay unfilled or skipped.
    font.glyphCount = static_cast<int>(font.glyphs.size());
    size_t n = 0;
    // The loop ends when the table is full or the "char" elements run out. Because n advances in
    // the increment even on continue, a skipped glyph leaves its slot default.
    for (pugi::xml_node element = chars.child("char"); element && n < font.glyphs.size();
         element = element.next_sibling("char"), ++n)
    {
        const int code = ReadInt(element, "id");
        if (code < 0 || code > 0xFFFF)
        {
            // Cut to 16 bits it would stand in for another character.
            LogError("Font glyph with the code " + std::to_string(code) + " outside 16 bits skipped - " +
                     name);
            continue;
        }
        SGlyph& glyph = font.glyphs[n];
        glyph.code = static_cast<uint16_t>(code);
        glyph.index = static_cast<int>(n);
        glyph.xoffset = ReadInt(element, "xoffset");
        glyph.yoffset = ReadInt(element, "yoffset");
        glyph.xadvance = ReadInt(element, "xadvance");
        const float x = ReadFloat(element, "x");
        const float y = ReadFloat(element, "y");
        const float width = ReadFloat(element, "width");
        const float height = ReadFloat(element, "height");
        // This guard keeps a zero or negative texture size from dividing. Example: x 64, width 16
        // and scaleW 256 give u1 0.25 and u2 0.3125.
        if (scaleW > 0.0f)
        {
            glyph.u1 = x / scaleW;
            glyph.u2 = (x + width) / scaleW;
        }
        if (scaleH > 0.0f)
        {
            glyph.v1 = y / scaleH;
            glyph.v2 = (y + height) / scaleH;
        }
        glyph.size = Vector(width, height, 0.0f);
        // Code 32 is the space character; its advance becomes the font's space width.
        if (code == 32)
        {
            font.spaceSize = glyph.xadvance;
        }
    }

    // Stable, so that the zero records of a short list keep one order from run to run.
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const SGlyph& a, const SGlyph& b) { return a.code < b.code; });
    // After the sort, index is renumbered to mean the glyph's position in the sorted table.
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        font.glyphs[i].index = static_cast<int>(i);
    }

    const pugi::xml_node kernings = root.child("kernings");
    // kerningCount is the attribute as written, not the number of pairs actually read below.
    font.kerningCount = ReadInt(kernings, "count");
    for (pugi::xml_node pair = kernings.child("kerning"); pair; pair = pair.next_sibling("kerning"))
    {
        // Each pair is appended under its first code, so duplicate pairs are kept side by side.
        font.kerning[ReadInt(pair, "first")].emplace_back(ReadInt(pair, "second"), ReadInt(pair, "amount"));
    }
    return font;
}

// The application's font readers live with the descriptor reader.
void CGameApplication::LoadFonts(const std::string& path)
{
    CXMLResource* list = m_ResourceManager->GetXML(path);
    if (list == nullptr)
    {
        // Without the list resource no fonts are loaded and nothing is logged here.
        return;
    }
    const pugi::xml_node root = list->GetDocument().document_element();
    for (pugi::xml_node element = root.child("font"); element; element = element.next_sibling("font"))
    {
        LoadFont(element);
    }
    list->Release();
}

void CGameApplication::LoadFont(const pugi::xml_node& element)
{
    const std::string descPath = element.attribute("descPath").as_string();
    CXMLResource* descriptor = m_ResourceManager->GetXML(descPath);
    CBitmapFont font;
    if (descriptor != nullptr)
    {
        // The descriptor path serves as the font name in ReadFontDescriptor's log messages.
        font = ReadFontDescriptor(descriptor->GetDocument(), descPath);
    }
    font.texturePath = element.attribute("texturePath").as_string();
    (*m_Fonts)[element.attribute("name").as_string()] = std::move(font);
    if (descriptor != nullptr)
    {
        descriptor->Release();
    }
}

} // namespace ZEL
