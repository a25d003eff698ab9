// fontbaker: renders chosen characters of a TrueType font at one pixel size into a single power-of-two page
// (white glyphs, coverage in alpha) and writes its BMFont XML descriptor beside it.
//
//   fontbaker --font <file.ttf> --size <pixels> --chars <ranges> --out <path without extension>
//             [--padding <pixels>] [--letter-spacing <pixels>] [--max-page <width>x<height>]
//             [--outline <pixels>] [--kern-within <ranges>:<pixels>]
//
// <ranges> is a comma-separated list of codes and code ranges, decimal or 0x hexadecimal: "32-126,0x401".
// --outline rings every glyph with a dark edge that a tint leaves dark, so a text reads in any colour on any
// ground. --kern-within adds its amount to the kerning of every pair of the listed characters: with the
// opposite letter spacing a number keeps its digits together while a gap follows each whole number.
// The result is <out>.png and <out>.xml; the same arguments and FreeType give the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

// Characters beyond the Basic Multilingual Plane have no place in the engine's 16-bit glyph codes.
constexpr long kMaxCode = 0xFFFF;
constexpr int kMaxPixelSize = 512;

struct SOptions
{
    std::string font;
    int size = 0;
    std::set<long> codes;
    std::string out;
    // Free pixels on every side of a glyph, so that filtering never reaches a neighbour.
    int padding = 1;
    float letterSpacing = 0.0f;
    // Width of the dark ring around each glyph; 0 for none.
    int outline = 0;
    std::set<long> kernWithin;
    int kernWithinAmount = 0;
    int maxWidth = 1024;
    int maxHeight = 1024;
};

struct SBakedGlyph
{
    long code = 0;
    FT_UInt index = 0;
    int width = 0;
    int height = 0;
    int yoffset = 0;
    int xadvance = 0;
    // Where the coverage starts inside the glyph's picture (the left bearing).
    int inkLeft = 0;
    std::vector<uint8_t> coverage; // width x height
    // With an outline: the glyph's own ink, white in the page; the coverage then holds ink and ring.
    std::vector<uint8_t> fill;
    int x = 0;
    int y = 0;
};

bool ParseInt(std::string_view text, long& value)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-')
    {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        base = 16;
        text.remove_prefix(2);
    }
    long parsed = 0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
    {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

bool ParseCodes(std::string_view text, std::set<long>& codes)
{
    while (!text.empty())
    {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t dash = item.find('-', 1);
        long first = 0;
        long last = 0;
        if (!ParseInt(item.substr(0, dash), first) ||
            (dash != std::string_view::npos && !ParseInt(item.substr(dash + 1), last)))
        {
            return false;
        }
        if (dash == std::string_view::npos)
        {
            last = first;
        }
        if (first < 0 || last > kMaxCode || first > last)
        {
            return false;
        }
        for (long code = first; code <= last; ++code)
        {
            codes.insert(code);
        }
    }
    return !codes.empty();
}

bool ParseOptions(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        long number = 0;
        if (name == "--font")
        {
            options.font = value;
        }
        else if (name == "--out")
        {
            options.out = value;
        }
        else if (name == "--chars")
        {
            if (!ParseCodes(value, options.codes))
            {
                std::fprintf(stderr, "fontbaker: bad character list \"%s\"\n", argv[i + 1]);
                return false;
            }
        }
        else if (name == "--size" && ParseInt(value, number) && number > 0 && number <= kMaxPixelSize)
        {
            options.size = static_cast<int>(number);
        }
        else if (name == "--padding" && ParseInt(value, number) && number >= 0 && number <= 16)
        {
            options.padding = static_cast<int>(number);
        }
        else if (name == "--letter-spacing")
        {
            float spacing = 0.0f;
            const std::from_chars_result result =
                std::from_chars(value.data(), value.data() + value.size(), spacing);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() ||
                !std::isfinite(spacing))
            {
                std::fprintf(stderr, "fontbaker: bad letter spacing \"%s\"\n", argv[i + 1]);
                return false;
            }
            options.letterSpacing = spacing;
        }
        else if (name == "--outline" && ParseInt(value, number) && number >= 0 && number <= 8)
        {
            options.outline = static_cast<int>(number);
        }
        else if (name == "--kern-within")
        {
            const size_t colon = value.rfind(':');
            long amount = 0;
            if (colon == std::string_view::npos || !ParseCodes(value.substr(0, colon), options.kernWithin) ||
                !ParseInt(value.substr(colon + 1), amount) || amount < -64 || amount > 64)
            {
                std::fprintf(stderr, "fontbaker: bad kerning set \"%s\"\n", argv[i + 1]);
                return false;
            }
            options.kernWithinAmount = static_cast<int>(amount);
        }
        else if (name == "--max-page")
        {
            const size_t cross = value.find('x');
            long width = 0;
            long height = 0;
            if (cross == std::string_view::npos || !ParseInt(value.substr(0, cross), width) ||
                !ParseInt(value.substr(cross + 1), height) || width < 16 || height < 16 || width > 8192 ||
                height > 8192)
            {
                std::fprintf(stderr, "fontbaker: bad page size \"%s\"\n", argv[i + 1]);
                return false;
            }
            options.maxWidth = static_cast<int>(width);
            options.maxHeight = static_cast<int>(height);
        }
        else
        {
            std::fprintf(stderr, "fontbaker: bad option %s %s\n", argv[i], argv[i + 1]);
            return false;
        }
    }
    if (argc % 2 != 1 || options.font.empty() || options.out.empty() || options.size == 0 ||
        options.codes.empty())
    {
        std::fprintf(stderr,
                     "usage: fontbaker --font <file.ttf> --size <pixels> --chars <ranges> --out <path> "
                     "[--padding <pixels>] [--letter-spacing <pixels>] [--max-page <w>x<h>] "
                     "[--outline <pixels>] [--kern-within <ranges>:<pixels>]\n");
        return false;
    }
    return true;
}

// 26.6 fixed point to whole pixels, halves away from zero.
int Pixels(FT_Pos value)
{
    return static_cast<int>(std::lround(static_cast<double>(value) / 64.0));
}

// The engine's text draws a glyph's picture at the pen and moves on by xoffset + xadvance, where a
// BMFont reader draws at pen + xoffset and moves on by xadvance. With the left bearing drawn into the
// picture and xoffset 0 both read the same layout, the one FreeType gives.
bool RenderGlyph(FT_Face face, long code, int base, SBakedGlyph& glyph)
{
    glyph.code = code;
    glyph.index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (glyph.index == 0)
    {
        std::fprintf(stderr, "fontbaker: the font has no glyph for U+%04lX, left out\n", code);
        return false;
    }
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    {
        std::fprintf(stderr, "fontbaker: U+%04lX could not be rendered, left out\n", code);
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.xadvance = Pixels(slot->advance.x);
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        return true;
    }
    const int inkWidth = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.yoffset = base - slot->bitmap_top;
    if (slot->bitmap_left >= 0)
    {
        glyph.inkLeft = slot->bitmap_left;
    }
    else
    {
        // Ink left of the pen cannot be drawn there; the glyph moves right and keeps its room after it.
        glyph.xadvance -= slot->bitmap_left;
    }
    glyph.width = glyph.inkLeft + inkWidth;
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height), 0);
    for (int row = 0; row < glyph.height; ++row)
    {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(&glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) +
                                    static_cast<size_t>(glyph.inkLeft)],
                    source, static_cast<size_t>(inkWidth));
    }
    return true;
}

// Grows the glyph by the ring on every side: the ring's coverage is the ink's, spread over a disc with a
// soft rim. The pen still stands at the picture's left edge, so the advance takes the ring's width twice.
void AddOutline(SBakedGlyph& glyph, int ring)
{
    if (glyph.width == 0 || glyph.height == 0)
    {
        return;
    }
    const int width = glyph.width + 2 * ring;
    const int height = glyph.height + 2 * ring;
    auto ink = [&glyph](int x, int y) -> float
    {
        if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.height)
        {
            return 0.0f;
        }
        return glyph.coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.width) +
                              static_cast<size_t>(x)] /
               255.0f;
    };
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    std::vector<uint8_t> fill(coverage.size(), 0);
    const float reach = static_cast<float>(ring) + 0.5f;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            float spread = 0.0f;
            for (int dy = -ring; dy <= ring; ++dy)
            {
                for (int dx = -ring; dx <= ring; ++dx)
                {
                    const float weight =
                        std::clamp(reach - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
                    spread = std::max(spread, weight * ink(x - ring + dx, y - ring + dy));
                }
            }
            const float own = ink(x - ring, y - ring);
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            coverage[at] = static_cast<uint8_t>(std::lround(std::max(spread, own) * 255.0f));
            fill[at] = static_cast<uint8_t>(std::lround(own * 255.0f));
        }
    }
    glyph.width = width;
    glyph.height = height;
    glyph.coverage = std::move(coverage);
    glyph.fill = std::move(fill);
    glyph.xadvance += 2 * ring;
}

// Shelves, tallest glyphs first; false when the page is too small.
bool Pack(std::vector<SBakedGlyph*>& order, int width, int height, int padding)
{
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (SBakedGlyph* glyph : order)
    {
        const int cellWidth = glyph->width + 2 * padding;
        const int cellHeight = glyph->height + 2 * padding;
        if (cellWidth > width)
        {
            return false;
        }
        if (x + cellWidth > width)
        {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + cellHeight > height)
        {
            return false;
        }
        glyph->x = x + padding;
        glyph->y = y + padding;
        x += cellWidth;
        shelf = std::max(shelf, cellHeight);
    }
    return true;
}

std::string EscapeXml(const std::string& text)
{
    std::string result;
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

std::string FormatFloat(float value)
{
    char buffer[32] = {};
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    *result.ptr = '\0';
    return buffer;
}

struct SKerning
{
    long first = 0;
    long second = 0;
    int amount = 0;
};

std::string Descriptor(const SOptions& options, FT_Face face, int lineHeight, int base, int pageWidth,
                       int pageHeight, const std::vector<SBakedGlyph>& glyphs,
                       const std::vector<SKerning>& kernings)
{
    const std::string pageFile = std::filesystem::path(options.out + ".png").filename().string();
    const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    const std::string spacing = std::to_string(2 * options.padding);
    std::string xml = "<?xml version=\"1.0\"?>\n<font>\n";
    xml += "  <info face=\"" + EscapeXml(face->family_name != nullptr ? face->family_name : "") +
           "\" size=\"" + std::to_string(options.size) + "\" bold=\"" + (bold ? "1" : "0") + "\" italic=\"" +
           (italic ? "1" : "0") + "\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" " +
           "padding=\"0,0,0,0\" spacing=\"" + spacing + "," + spacing + "\" outline=\"" +
           std::to_string(options.outline) + "\"/>\n";
    xml += "  <common lineHeight=\"" + std::to_string(lineHeight) + "\" base=\"" + std::to_string(base) +
           "\" scaleW=\"" + std::to_string(pageWidth) + "\" scaleH=\"" + std::to_string(pageHeight) +
           "\" pages=\"1\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"";
    if (options.letterSpacing != 0.0f)
    {
        xml += " letter_spacing=\"" + FormatFloat(options.letterSpacing) + "\"";
    }
    xml += "/>\n";
    xml += "  <pages>\n    <page id=\"0\" file=\"" + EscapeXml(pageFile) + "\"/>\n  </pages>\n";
    xml += "  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n";
    for (const SBakedGlyph& glyph : glyphs)
    {
        xml += "    <char id=\"" + std::to_string(glyph.code) + "\" x=\"" + std::to_string(glyph.x) +
               "\" y=\"" + std::to_string(glyph.y) + "\" width=\"" + std::to_string(glyph.width) +
               "\" height=\"" + std::to_string(glyph.height) + "\" xoffset=\"0\" yoffset=\"" +
               std::to_string(glyph.yoffset) + "\" xadvance=\"" + std::to_string(glyph.xadvance) +
               "\" page=\"0\" chnl=\"15\"/>\n";
    }
    xml += "  </chars>\n";
    xml += "  <kernings count=\"" + std::to_string(kernings.size()) + "\">\n";
    for (const SKerning& pair : kernings)
    {
        xml += "    <kerning first=\"" + std::to_string(pair.first) + "\" second=\"" +
               std::to_string(pair.second) + "\" amount=\"" + std::to_string(pair.amount) + "\"/>\n";
    }
    xml += "  </kernings>\n</font>\n";
    return xml;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Owns the library and the face so that every early return frees them.
struct SFreeType
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~SFreeType()
    {
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
        if (library != nullptr)
        {
            FT_Done_FreeType(library);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, options))
    {
        return 2;
    }

    SFreeType freetype;
    if (FT_Init_FreeType(&freetype.library) != 0 ||
        FT_New_Face(freetype.library, options.font.c_str(), 0, &freetype.face) != 0)
    {
        std::fprintf(stderr, "fontbaker: cannot open the font %s\n", options.font.c_str());
        return 1;
    }
    FT_Face face = freetype.face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.size)) != 0)
    {
        std::fprintf(stderr, "fontbaker: the font has no size %d\n", options.size);
        return 1;
    }
    const int ascender = Pixels(face->size->metrics.ascender);
    // The ring adds to the line above and below the ink, so every glyph keeps its place on the line.
    const int base = ascender + options.outline;
    const int lineHeight = Pixels(face->size->metrics.height) + 2 * options.outline;

    std::vector<SBakedGlyph> glyphs;
    for (const long code : options.codes)
    {
        SBakedGlyph glyph;
        if (RenderGlyph(face, code, ascender, glyph))
        {
            if (options.outline > 0)
            {
                AddOutline(glyph, options.outline);
            }
            glyphs.push_back(std::move(glyph));
        }
    }

    std::vector<SBakedGlyph*> order;
    for (SBakedGlyph& glyph : glyphs)
    {
        if (glyph.width > 0)
        {
            order.push_back(&glyph);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const SBakedGlyph* a, const SBakedGlyph* b) { return a->height > b->height; });
    int pageWidth = 16;
    int pageHeight = 16;
    while (!Pack(order, pageWidth, pageHeight, options.padding))
    {
        if (pageWidth <= pageHeight && pageWidth * 2 <= options.maxWidth)
        {
            pageWidth *= 2;
        }
        else if (pageHeight * 2 <= options.maxHeight)
        {
            pageHeight *= 2;
        }
        else if (pageWidth * 2 <= options.maxWidth)
        {
            pageWidth *= 2;
        }
        else
        {
            std::fprintf(stderr, "fontbaker: the glyphs do not fit a %dx%d page\n", options.maxWidth,
                         options.maxHeight);
            return 1;
        }
    }

    // White everywhere, so that filtering at a glyph's edge blends towards white, never towards black; an
    // outlined glyph's edge is its dark ring, so there the ground is black.
    const uint8_t ground = options.outline > 0 ? 0 : 255;
    std::vector<uint8_t> page(static_cast<size_t>(pageWidth) * static_cast<size_t>(pageHeight) * 4, ground);
    for (size_t i = 3; i < page.size(); i += 4)
    {
        page[i] = 0;
    }
    for (const SBakedGlyph* glyph : order)
    {
        for (int row = 0; row < glyph->height; ++row)
        {
            for (int column = 0; column < glyph->width; ++column)
            {
                const size_t texel = (static_cast<size_t>(glyph->y + row) * static_cast<size_t>(pageWidth) +
                                      static_cast<size_t>(glyph->x + column)) *
                                     4;
                const size_t at = static_cast<size_t>(row) * static_cast<size_t>(glyph->width) +
                                  static_cast<size_t>(column);
                const uint8_t alpha = glyph->coverage[at];
                page[texel + 3] = alpha;
                if (!glyph->fill.empty() && alpha > 0)
                {
                    // Not premultiplied: the grey is the share of the ink in what covers the texel.
                    const auto grey = static_cast<uint8_t>((glyph->fill[at] * 255 + alpha / 2) / alpha);
                    page[texel] = grey;
                    page[texel + 1] = grey;
                    page[texel + 2] = grey;
                }
            }
        }
    }

    std::vector<SKerning> kernings;
    if (FT_HAS_KERNING(face) || !options.kernWithin.empty())
    {
        for (const SBakedGlyph& first : glyphs)
        {
            for (const SBakedGlyph& second : glyphs)
            {
                FT_Vector delta = {};
                int amount = 0;
                if (FT_HAS_KERNING(face) &&
                    FT_Get_Kerning(face, first.index, second.index, FT_KERNING_DEFAULT, &delta) == 0)
                {
                    amount = Pixels(delta.x);
                }
                if (options.kernWithin.count(first.code) == 1 && options.kernWithin.count(second.code) == 1)
                {
                    amount += options.kernWithinAmount;
                }
                if (amount != 0)
                {
                    kernings.push_back({first.code, second.code, amount});
                }
            }
        }
    }

    const std::string pngPath = options.out + ".png";
    const std::string xmlPath = options.out + ".xml";
    if (stbi_write_png(pngPath.c_str(), pageWidth, pageHeight, 4, page.data(), pageWidth * 4) == 0)
    {
        std::fprintf(stderr, "fontbaker: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    if (!WriteFile(xmlPath,
                   Descriptor(options, face, lineHeight, base, pageWidth, pageHeight, glyphs, kernings)))
    {
        std::fprintf(stderr, "fontbaker: cannot write %s\n", xmlPath.c_str());
        return 1;
    }
    std::printf("fontbaker: %zu glyphs, %zu kerning pairs, %dx%d page -> %s\n", glyphs.size(),
                kernings.size(), pageWidth, pageHeight, xmlPath.c_str());
    return 0;
}
