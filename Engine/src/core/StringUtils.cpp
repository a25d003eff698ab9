/*
 * Standalone text helpers with no shared state: a float parser, splitting on one separator, a
 * hot-spot name lookup, extension handling, number and string conversion to narrow and wide text,
 * substring replacement, and conversion between UTF-8 and wide strings. The UTF-8 decoder checks
 * every sequence against the valid byte ranges and puts U+FFFD in place of any malformed one. The
 * encoder does the same for values that are not Unicode scalar values.
 */
#include "StringUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>

namespace ZEL
{

// Parses the same way under any locale. Leading blanks and one '+' are skipped, and trailing text
// is ignored: " +2.5x" gives 2.5. The text must not be null.
float ParseFloatC(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
    {
        ++text;
    }
    // from_chars rejects a leading plus sign on its own.
    if (*text == '+')
    {
        ++text;
    }
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(text, text + std::strlen(text), value);
    // Unparsable or out-of-range text, infinity and NaN all give 0.
    if (result.ec != std::errc() || !std::isfinite(value))
    {
        return 0.0f;
    }
    return value;
}

// Empty pieces are dropped: "a,,b," gives {"a", "b"}, and empty text gives no pieces.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string current;
    for (const char ch : text)
    {
        if (ch != separator)
        {
            current += ch;
        }
        else if (!current.empty())
        {
            pieces.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
    {
        pieces.push_back(current);
    }
    return pieces;
}

// Returns the name's index in this row-by-row 3×3 order; an unknown name gives 4, the index of
// "HS_MID".
int HotSpotFromName(const std::string& name)
{
    static constexpr std::array<std::string_view, 9> names = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                                              "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (name == names[i])
        {
            return static_cast<int>(i);
        }
    }
    return 4;
}

std::string RemoveExtension(const std::string& text)
{
    // The last dot counts: "a.b.c" gives "a.b".
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

std::string GetExtension(const std::string& text)
{
    const size_t dot = text.rfind('.');
    // Without a dot the whole text comes back: "README" gives "README".
    return dot == std::string::npos ? text : text.substr(dot + 1);
}

std::wstring ToWString(unsigned int value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring ToWString(int value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

// Each byte becomes one wide character of the same value, with no multi-byte decoding; null gives
// an empty string.
std::wstring ToWString(const char* text)
{
    std::wstring wide;
    if (text == nullptr)
    {
        return wide;
    }
    for (const char* p = text; *p != '\0'; ++p)
    {
        // char is signed here: without the detour byte 0xE9 would become a negative wchar_t.
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    }
    return wide;
}

std::string ToString(int value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

namespace
{

template <class S> S ReplaceIn(const S& text, const S& pattern, const S& replacement, bool replaceAll)
{
    S result = text;
    // An empty pattern would match everywhere, and with an empty replacement never move on.
    if (pattern.empty())
    {
        return result;
    }
    size_t position = 0;
    while ((position = result.find(pattern, position)) != S::npos)
    {
        result.replace(position, pattern.size(), replacement);
        if (!replaceAll)
        {
            break;
        }
        // Moving past the inserted text keeps it from being searched again: replacing "a" with
        // "aa" in "aa" gives "aaaa" and stops.
        position += replacement.size();
    }
    return result;
}

constexpr wchar_t REPLACEMENT_CHARACTER = 0xFFFD;

} // namespace

std::wstring ReplaceString(const std::wstring& text, const std::wstring& pattern,
                           const std::wstring& replacement, bool replaceAll)
{
    return ReplaceIn(text, pattern, replacement, replaceAll);
}

std::string ReplaceString(const std::string& text, const std::string& pattern, const std::string& replacement,
                          bool replaceAll)
{
    return ReplaceIn(text, pattern, replacement, replaceAll);
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            wide += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }

        int length = 0;
        uint32_t code = 0;
        // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Worked example: the bytes E2 82 AC take the three-byte branch with code 2, which becomes
        // 0x82 and then 0x20AC.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0Fu;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07u;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            // Continuation bytes, C0, C1 and F5 upward cannot start a sequence, so each one
            // becomes its own U+FFFD.
            wide += REPLACEMENT_CHARACTER;
            ++i;
            continue;
        }

        // A broken sequence becomes one U+FFFD; decoding resumes at the byte that broke it.
        size_t next = i + 1;
        bool valid = true;
        for (int k = 1; k < length; ++k, ++next)
        {
            if (next >= size)
            {
                valid = false;
                break;
            }
            const unsigned char byte = static_cast<unsigned char>(text[next]);
            const unsigned char from = k == 1 ? low : 0x80;
            const unsigned char to = k == 1 ? high : 0xBF;
            if (byte < from || byte > to)
            {
                valid = false;
                break;
            }
            code = (code << 6) | (byte & 0x3Fu);
        }
        wide += valid ? static_cast<wchar_t>(code) : REPLACEMENT_CHARACTER;
        // next stops at the offending byte, so the bytes E2 41 yield U+FFFD and then 'A'; a valid
        // sequence leaves next just past its last byte.
        i = next;
    }
    return wide;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t ch : text)
    {
        // Values above U+10FFFF and surrogate values are replaced with U+FFFD before encoding.
        uint32_t code = static_cast<uint32_t>(ch);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            code = REPLACEMENT_CHARACTER;
        }
        if (code < 0x80)
        {
            narrow += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            // Example: U+00E9 gives 0xC3 and then 0xA9.
            narrow += static_cast<char>(0xC0 | (code >> 6));
            narrow += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            narrow += static_cast<char>(0xE0 | (code >> 12));
            narrow += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            narrow += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            narrow += static_cast<char>(0xF0 | (code >> 18));
            narrow += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            narrow += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            narrow += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return narrow;
}

} // namespace ZEL
