/*
 * Turns attribute text from widget XML into values. The Read functions are lenient: they skip
 * leading blanks, take the longest valid prefix, never fail, and return a neutral value (false, 0,
 * or the current blend) for text they cannot use. ParseWholeInt and ParseWholeFloat are strict:
 * the whole trimmed text must be the number, and the output is written only on success.
 */
#include "ui/XmlValues.h"

#include "StringUtils.h"

#include <cfloat>
#include <cmath>
#include <charconv>
#include <climits>
#include <cstddef>
#include <string>
#include <system_error>

namespace ZEL::fulcrum::ui
{

namespace
{

// The blanks pugixml skips before a number.
bool IsXmlSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

size_t SkipSpaces(std::string_view text, size_t i)
{
    while (i < text.size() && IsXmlSpace(text[i]))
    {
        ++i;
    }
    return i;
}

// Whether a decimal literal that does not fit a float is too large (true) or too small (false): the power
// of ten of its first significant digit decides.
bool IsOverflow(std::string_view digits, std::string_view exponent)
{
    long long power = 0;
    bool found = false;
    bool afterPoint = false;
    long long intDigits = 0;
    long long fracIndex = 0;
    for (const char ch : digits)
    {
        if (ch == '.')
        {
            afterPoint = true;
            continue;
        }
        if (!afterPoint)
        {
            if (found || ch != '0')
            {
                found = true;
                ++intDigits;
            }
            continue;
        }
        ++fracIndex;
        if (!found && ch != '0')
        {
            found = true;
            power = -fracIndex;
        }
    }
    // Integer digits set the power: 123.4 has three, so the power is 2. Only without them does the
    // first nonzero fraction digit decide, so 0.0045 gives -3.
    if (intDigits > 0)
    {
        power = intDigits - 1;
    }
    long long exp = 0;
    bool negativeExp = false;
    for (const char ch : exponent)
    {
        if (ch == '-')
        {
            negativeExp = true;
        }
        else if (IsDigit(ch) && exp < 1000000)
        {
            exp = exp * 10 + (ch - '0');
        }
    }
    power += negativeExp ? -exp : exp;
    // For 123.4e38 the power is 2 + 38 = 40, which means overflow and FLT_MAX; for 0.0045e-45 it
    // is -3 - 45 = -48, which means underflow and 0.
    return power >= 0;
}

} // namespace

bool ReadXmlBool(std::string_view text)
{
    // Only the first character counts: "1", "true" and "Yes" are true, while "0", "false", "on",
    // empty text and text with a leading blank are false.
    if (text.empty())
    {
        return false;
    }
    const char first = text.front();
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

float ReadXmlFloat(std::string_view text)
{
    // Leading XML blanks and one sign are skipped, and reading stops at the first character that
    // cannot continue the number, so "12px" gives 12 and "0x10" gives 0.
    size_t i = SkipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    size_t mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i]))
    {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
        {
            ++i;
            ++mantissaDigits;
        }
    }
    // A mantissa without a digit, as in ".", "-", "e5" or "inf", gives 0 without calling
    // from_chars.
    if (mantissaDigits == 0)
    {
        return 0.0f;
    }
    const size_t mantissaEnd = i;
    // An exponent counts only with at least one digit: "2e" and "2e+" are 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j]))
        {
            while (j < text.size() && IsDigit(text[j]))
            {
                ++j;
            }
            i = j;
        }
    }

    // The sign was taken off above: from_chars would refuse a '+'.
    std::string literal(text.substr(start, i - start));
    // from_chars needs a digit before the point, so "-.5" becomes "0.5" and then -0.5 once the
    // sign is applied.
    if (literal[0] == '.')
    {
        literal.insert(literal.begin(), '0');
    }
    float value = 0.0f;
    const char* first = literal.data();
    const char* last = literal.data() + literal.size();
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports out of range both for values too large and for values too small, so
    // IsOverflow chooses FLT_MAX or 0 from the literal's magnitude. The sign is still applied, so
    // "-1e50" gives -FLT_MAX.
    if (result.ec == std::errc::result_out_of_range)
    {
        const std::string_view digits = text.substr(start, mantissaEnd - start);
        const std::string_view exponent = text.substr(mantissaEnd, i - mantissaEnd);
        value = IsOverflow(digits, exponent) ? FLT_MAX : 0.0f;
    }
    else if (result.ec != std::errc())
    {
        value = 0.0f;
    }
    return negative ? -value : value;
}

int ReadXmlInt(std::string_view text)
{
    size_t i = SkipSpaces(text, 0);
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        ++i;
    }
    // Accumulated in 64 bits and stopped once past any int: the clamp below gives the bound.
    constexpr unsigned long long limit = 1ull << 32;
    unsigned long long value = 0;
    // Hex needs the 0x prefix right after the sign: "-0x10" gives -16, and "0x" with no digits
    // gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    {
        i += 2;
        for (; i < text.size(); ++i)
        {
            const char ch = text[i];
            int digit = -1;
            if (IsDigit(ch))
            {
                digit = ch - '0';
            }
            else if (ch >= 'a' && ch <= 'f')
            {
                digit = ch - 'a' + 10;
            }
            else if (ch >= 'A' && ch <= 'F')
            {
                digit = ch - 'A' + 10;
            }
            if (digit < 0)
            {
                break;
            }
            // Once the value reaches 2^32 it stops growing, so it stays below 2^36 and cannot wrap
            // 64 bits, in either base.
            if (value < limit)
            {
                value = value * 16 + static_cast<unsigned long long>(digit);
            }
        }
    }
    else
    {
        for (; i < text.size() && IsDigit(text[i]); ++i)
        {
            if (value < limit)
            {
                value = value * 10 + static_cast<unsigned long long>(text[i] - '0');
            }
        }
    }
    // "-2147483648" maps to INT_MIN, and anything more negative does too; "3000000000" is clamped
    // to INT_MAX.
    if (negative)
    {
        const unsigned long long magnitude = static_cast<unsigned long long>(INT_MAX) + 1;
        return value >= magnitude ? INT_MIN : -static_cast<int>(value);
    }
    return value > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

EHotSpot ReadXmlHotSpot(std::string_view text)
{
    return static_cast<EHotSpot>(HotSpotFromName(std::string(text)));
}

EBlendMode ReadXmlBlend(std::string_view text, EBlendMode current)
{
    // Names are matched exactly and case-sensitively, so any other text, such as "Add", keeps the
    // current mode.
    if (text == "add")
    {
        return BLEND_ADD;
    }
    if (text == "mod")
    {
        return BLEND_MOD;
    }
    if (text == "screen")
    {
        return BLEND_SCREEN;
    }
    return current;
}

std::string_view TrimBlanks(std::string_view text)
{
    // Only spaces and tabs are trimmed, not line breaks, so a whole parse of " 5\n" fails.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    {
        text.remove_suffix(1);
    }
    return text;
}

namespace
{

// The whole text, less one leading "+", must be the number.
template <class T> bool ParseWhole(std::string_view text, T& value)
{
    text = TrimBlanks(text);
    // One '+' is dropped because from_chars takes none: " +12 " parses as 12, while "12a" and
    // empty text fail.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
    }
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
    {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

bool ParseWholeInt(std::string_view text, int& value)
{
    return ParseWhole(text, value);
}

bool ParseWholeFloat(std::string_view text, float& value)
{
    float parsed = 0.0f;
    // Text that from_chars reads as infinity or NaN is refused, as is a literal outside float
    // range such as "1e50", and in those cases value keeps its old contents.
    if (!ParseWhole(text, parsed) || !std::isfinite(parsed))
    {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace ZEL::fulcrum::ui
