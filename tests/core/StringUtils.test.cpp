/*
 * Runs tables of inputs through the free string helpers and checks each output: splitting on a
 * separator, hot-spot names to numbers, file extensions, numbers to narrow and wide text,
 * placeholder replacement, and UTF-8 to and from wide strings. Each row holds its input and the
 * output it expects, and a failure prints the input so the row can be found.
 */
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <climits>

namespace ZEL
{
namespace
{

// One row for Split: the text, the separator and the pieces expected.
struct SplitCase
{
    std::string text;
    char separator;
    std::vector<std::string> pieces;
};

TEST(StringUtils, Split)
{
    // Empty pieces are dropped, not kept: ",a,,b," gives only "a" and "b", and text made only of
    // separators gives no pieces at all.
    const SplitCase cases[] = {
        {",a,,b,", ',', {"a", "b"}},
        {"", ',', {}},
        {",,,", ',', {}},
        {"single", ',', {"single"}},
        {"255 128 0 0", ' ', {"255", "128", "0", "0"}},
        {"a,b", ' ', {"a,b"}},
    };
    for (const SplitCase& c : cases)
    {
        EXPECT_EQ(Split(c.text, c.separator), c.pieces) << '"' << c.text << '"';
    }
}

TEST(StringUtils, HotSpotFromName)
{
    // Only the nine exact upper-case names map to 0 to 8. Lower case, a trailing space, a shorter
    // prefix or any other name all get 4, the same value as "HS_MID".
    const std::pair<std::string, int> cases[] = {
        {"HS_UL", 0}, {"HS_MU", 1}, {"HS_UR", 2}, {"HS_ML", 3}, {"HS_MID", 4},    {"HS_MR", 5},  {"HS_DL", 6},
        {"HS_MD", 7}, {"HS_DR", 8}, {"hs_ul", 4}, {"", 4},      {"HS_CUSTOM", 4}, {"HS_UL ", 4}, {"HS_U", 4},
    };
    for (const auto& [name, value] : cases)
    {
        EXPECT_EQ(HotSpotFromName(name), value) << '"' << name << '"';
    }
}

struct ExtensionCase
{
    std::string text;
    std::string withoutExtension;
    std::string extension;
};

TEST(StringUtils, RemoveAndGetExtension)
{
    // The split is at the last dot anywhere in the text, even one inside a folder name, so
    // "fonts.v2/readme" loses "v2/readme". Text with no dot keeps itself as the base and also
    // comes back whole as the extension.
    const ExtensionCase cases[] = {
        {"images/a.png", "images/a", "png"},
        {"noextension", "noextension", "noextension"},
        {"", "", ""},
        {"fonts.v2/readme", "fonts", "v2/readme"},
        {"a.tar.gz", "a.tar", "gz"},
        {"trailing.", "trailing", ""},
    };
    for (const ExtensionCase& c : cases)
    {
        EXPECT_EQ(RemoveExtension(c.text), c.withoutExtension) << '"' << c.text << '"';
        EXPECT_EQ(GetExtension(c.text), c.extension) << '"' << c.text << '"';
    }
}

TEST(StringUtils, NumbersToText)
{
    // Zero, INT_MIN and the largest unsigned value test the edges, where a wrong sign or width
    // would show.
    EXPECT_EQ(ToWString(0u), L"0");
    EXPECT_EQ(ToWString(4294967295u), L"4294967295");
    EXPECT_EQ(ToWString(1000), L"1000");
    EXPECT_EQ(ToWString(-42), L"-42");
    EXPECT_EQ(ToWString(INT_MIN), L"-2147483648");
    EXPECT_EQ(ToString(1000000), "1000000");
    EXPECT_EQ(ToString(-7), "-7");
}

TEST(StringUtils, ToWString_WidensEachByteUnsigned)
{
    // Each byte becomes one wchar_t with its unsigned value, so 0xC3 stays 0xC3 and does not turn
    // negative. The two bytes are not joined into one character.
    const std::wstring wide = ToWString("a\xC3\xA9");
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xC3));
    EXPECT_EQ(wide[2], static_cast<wchar_t>(0xA9));
    EXPECT_EQ(ToWString(static_cast<const char*>(nullptr)), L"");
}

struct ReplaceCase
{
    std::wstring text;
    std::wstring pattern;
    std::wstring replacement;
    bool replaceAll;
    std::wstring result;
};

TEST(StringUtils, ReplaceString)
{
    // Replacement runs left to right without overlap, so "aaaa" with "aa" gives "bb". With
    // replaceAll false, only the first match changes.
    const ReplaceCase cases[] = {
        {L"%v of %v", L"%v", L"3", false, L"3 of %v"},
        {L"%v of %v", L"%v", L"3", true, L"3 of 3"},
        {L"no placeholder", L"%s", L"x", true, L"no placeholder"},
        // The inserted text is never searched again, so this ends.
        {L"%v-%v", L"%v", L"%v%v", true, L"%v%v-%v%v"},
        {L"aaa", L"a", L"", true, L""},
        {L"aaaa", L"aa", L"b", true, L"bb"},
        // An empty pattern leaves the text alone instead of matching everywhere.
        {L"text", L"", L"", true, L"text"},
        {L"text", L"", L"x", true, L"text"},
        {L"", L"%s", L"x", true, L""},
    };
    for (const ReplaceCase& c : cases)
    {
        EXPECT_EQ(ReplaceString(c.text, c.pattern, c.replacement, c.replaceAll), c.result)
            << WideToUtf8(c.text) << " / " << WideToUtf8(c.pattern);
    }
}

TEST(StringUtils, ReplaceString_NarrowFormMatchesWide)
{
    EXPECT_EQ(ReplaceString(std::string("%s and %s"), "%s", "x", false), "x and %s");
    EXPECT_EQ(ReplaceString(std::string("%s and %s"), "%s", "%s%s", true), "%s%s and %s%s");
    EXPECT_EQ(ReplaceString(std::string("abc"), "", "", true), "abc");
}

struct Utf8Case
{
    std::string utf8;
    std::wstring wide;
};

TEST(StringUtils, Utf8ToWide)
{
    // A sequence cut short gives one U+FFFD for all its bytes, and the byte that broke it is
    // decoded afresh, as the "\xE2\x82" then "a" row shows. The overlong, surrogate and
    // above-U+10FFFF rows give one U+FFFD for each byte.
    const Utf8Case cases[] = {
        {"plain", L"plain"},
        {"", L""},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xF0\x9F\x80\x84", L"\U0001F004"},
        // Broken input becomes U+FFFD and decoding goes on.
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
        {"\xC3", L"\uFFFD"},
        {"\xE2\x82", L"\uFFFD"},
        {"\xE2\x82"
         "a",
         L"\uFFFDa"},
        {"\x80", L"\uFFFD"},
        {"\xC0\xAF", L"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Utf8Case& c : cases)
    {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    }
}

TEST(StringUtils, WideToUtf8)
{
    EXPECT_EQ(WideToUtf8(L"caf\u00E9 \u20AC \U0001F004"), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x80\x84");
    // A lone surrogate, a value above U+10FFFF and -1 each encode as the three bytes of U+FFFD.
    std::wstring invalid;
    invalid += static_cast<wchar_t>(0xD800);
    invalid += static_cast<wchar_t>(0x110000);
    invalid += static_cast<wchar_t>(-1);
    EXPECT_EQ(WideToUtf8(invalid), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(StringUtils, Utf8RoundTrip)
{
    // Mixes plain ASCII with multi-byte sequences of several lengths, so a decoder or encoder that
    // drops or splits bytes breaks the round trip.
    const std::string text = "Mahjong \xE9\xBA\xBB\xE5\xB0\x86 \xC3\xBC \xF0\x9F\x80\x80";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
}

} // namespace
} // namespace ZEL
