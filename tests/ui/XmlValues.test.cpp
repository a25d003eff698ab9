/*
 * Checks the XML text readers against tables of inputs and expected results, quoting the input in
 * each failure message. Booleans go by the first character alone. Floats and integers take the
 * longest readable prefix and clamp at their type's limits. Hot spots and blend modes need an
 * exact name. The integer test also compares each result with pugixml's own attribute reading of
 * the same text.
 */
#include "ui/XmlValues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cfloat>
#include <climits>
#include <utility>

namespace ZEL::fulcrum::ui
{
namespace
{

// Only a leading 1, t, T, y or Y counts as true, so "10" is true, while " 1", "on" and "-1" are
// false.
TEST(XmlValues, Bool_FirstCharacterDecides)
{
    const std::pair<const char*, bool> cases[] = {
        {"1", true},      {"t", true},  {"T", true},   {"y", true},   {"Y", true},   {"true", true},
        {"yes", true},    {"10", true}, {"", false},   {"0", false},  {"f", false},  {"n", false},
        {"false", false}, {"2", false}, {" 1", false}, {"on", false}, {"-1", false}, {"x", false},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(ReadXmlBool(text), expected) << '"' << text << '"';
    }
}

TEST(XmlValues, Float_LongestDecimalPrefix)
{
    // Overflow clamps to ±FLT_MAX rather than infinity and underflow gives 0. The words inf and
    // nan and hex text all read as 0. A dangling exponent such as "1e+" is dropped and its
    // mantissa kept.
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f},
        {"-2", -2.0f},
        {"+3", 3.0f},
        {" \t4", 4.0f},
        {"1e3", 1000.0f},
        {"2.5E-1", 0.25f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"2e-x", 2.0f},
        {".5", 0.5f},
        {"-.5", -0.5f},
        {"5.", 5.0f},
        {"12px", 12.0f},
        {"1,5", 1.0f},
        {"1.2.3", 1.2f},
        {"", 0.0f},
        {".", 0.0f},
        {"-", 0.0f},
        {"+", 0.0f},
        {"abc", 0.0f},
        {"e5", 0.0f},
        {"0x10", 0.0f},
        {"inf", 0.0f},
        {"-inf", 0.0f},
        {"nan", 0.0f},
        {"1e999", FLT_MAX},
        {"-1e999", -FLT_MAX},
        {"1e-999", 0.0f},
        {"0.0000001e-80", 0.0f},
        {"100000000000000000000000000000000000000000000", FLT_MAX},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_FLOAT_EQ(ReadXmlFloat(text), expected) << '"' << text << '"';
    }
}

TEST(XmlValues, Int_ReadsAsPugixmlDoes)
{
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+5", 5},
        {" \n3", 3},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"0x", 0},
        {"0xFFFFFFFF", INT_MAX},
        {"-0x80000000", INT_MIN},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"000000000000000000042", 42},
        {"12abc", 12},
        {"1.9", 1},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
    };
    // One attribute serves every case: set_value replaces its text, so as_int reads the current
    // case each time.
    pugi::xml_document document;
    pugi::xml_attribute attribute = document.append_child("e").append_attribute("v");
    for (const auto& [text, expected] : cases)
    {
        // The fixed expectation pins the value, and the next check ties it to pugixml's reading,
        // for example "0xFFFFFFFF" clamping to INT_MAX in both.
        EXPECT_EQ(ReadXmlInt(text), expected) << '"' << text << '"';
        attribute.set_value(text);
        EXPECT_EQ(ReadXmlInt(text), attribute.as_int()) << '"' << text << '"';
    }
}

TEST(XmlValues, HotSpot_NamesExactElseMiddle)
{
    // Matching is case- and whitespace-sensitive, so "hs_ul" and "HS_UL " fall back to HS_MID, as
    // do empty and numeric text.
    const std::pair<const char*, EHotSpot> cases[] = {
        {"HS_UL", HS_UL},  {"HS_MU", HS_MU},   {"HS_UR", HS_UR},      {"HS_ML", HS_ML}, {"HS_MID", HS_MID},
        {"HS_MR", HS_MR},  {"HS_DL", HS_DL},   {"HS_MD", HS_MD},      {"HS_DR", HS_DR}, {"", HS_MID},
        {"hs_ul", HS_MID}, {"HS_UL ", HS_MID}, {"HS_CUSTOM", HS_MID}, {"0", HS_MID},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(ReadXmlHotSpot(text), expected) << '"' << text << '"';
    }
}

TEST(XmlValues, Blend_ThreeNamesElseUnchanged)
{
    const std::pair<const char*, EBlendMode> cases[] = {
        {"add", BLEND_ADD}, {"mod", BLEND_MOD}, {"screen", BLEND_SCREEN}, {"normal", BLEND_MOD},
        {"Add", BLEND_MOD}, {"", BLEND_MOD},    {"3", BLEND_MOD},         {"add ", BLEND_MOD},
    };
    for (const auto& [text, expected] : cases)
    {
        // The second argument is what any unrecognised name returns.
        EXPECT_EQ(ReadXmlBlend(text, BLEND_MOD), expected) << '"' << text << '"';
    }
    // "normal" is not one of the three names, so this shows the fallback argument comes back
    // unchanged.
    EXPECT_EQ(ReadXmlBlend("normal", BLEND_NORMAL), BLEND_NORMAL);
}

} // namespace
} // namespace ZEL::fulcrum::ui
