/*
 * Checks CConfig, which reads the <element> children of an <elements> node into one map per type
 * (int, float, bool, string), keyed by id. GetInt, GetFloat, GetBool and GetString write through
 * the pointer and return true only when the key exists in that type's map; ReadInt and its
 * siblings return a fallback instead. Load fetches the file through the resource manager, replaces
 * all earlier entries and records the path, and in every case shown here it returns true, even for
 * a missing file, broken XML or another root.
 */
#include "Config.h"

#include "ResourceManager.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <pugixml.hpp>

namespace ZEL::test
{
namespace
{

CConfig ParseText(const std::string& xml)
{
    // This uses EXPECT rather than ASSERT, so broken text still yields an empty config.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    CConfig config;
    // Only the "elements" child is handed to Parse.
    config.Parse(document.child("elements"));
    return config;
}

struct SConversion
{
    std::string type;
    std::string value;
    // What the getter of that type reads back, written as text.
    std::string expected;
};

TEST(Config, Conversions)
{
    // Ints are read as decimal text with an optional leading sign, stop at the first non-digit
    // ("0x10" gives 0), and are clamped to the int32 range. Bools are true only for the exact text
    // "true", and strings are kept verbatim.
    const SConversion cases[] = {
        {"int", "42", "42"},
        {"int", "  -7", "-7"},
        {"int", "+5", "5"},
        {"int", "12abc", "12"},
        {"int", "abc", "0"},
        {"int", "0x10", "0"},
        {"int", "", "0"},
        {"int", "2147483647", "2147483647"},
        {"int", "2147483648", "2147483647"},
        {"int", "99999999999999999999999", "2147483647"},
        {"int", "-2147483649", "-2147483648"},
        {"float", "1.5", "1.5"},
        {"float", "-0.25xyz", "-0.25"},
        {"float", "2.5e1", "25"},
        {"float", "abc", "0"},
        {"float", "", "0"},
        {"bool", "true", "true"},
        {"bool", "True", "false"},
        {"bool", "1", "false"},
        {"bool", "true ", "false"},
        {"string", " a b <c> ", " a b <c> "},
        {"string", "", ""},
    };
    for (const SConversion& c : cases)
    {
        SCOPED_TRACE(c.type + " '" + c.value + "'");
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("elements").append_child("element");
        element.append_attribute("id") = "k";
        element.append_attribute("type") = c.type.c_str();
        element.append_attribute("value") = c.value.c_str();
        CConfig config;
        config.Parse(document.child("elements"));

        if (c.type == "int")
        {
            // -1 never appears as an expected int, so a getter that did not write would fail.
            int32_t value = -1;
            EXPECT_TRUE(config.GetInt("k", &value));
            EXPECT_EQ(std::to_string(value), c.expected);
        }
        else if (c.type == "float")
        {
            float value = -1.0f;
            EXPECT_TRUE(config.GetFloat("k", &value));
            // The expected text goes through strtof, so "0" and "25" compare as floats.
            EXPECT_FLOAT_EQ(value, std::strtof(c.expected.c_str(), nullptr));
        }
        else if (c.type == "bool")
        {
            // The value starts opposite to the expected result, so only a real write passes.
            bool value = c.expected != "true";
            EXPECT_TRUE(config.GetBool("k", &value));
            EXPECT_EQ(value ? "true" : "false", c.expected);
        }
        else
        {
            std::string value = "untouched";
            EXPECT_TRUE(config.GetString("k", &value));
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST(Config, FloatBeyondFloatRange_IsInfinity)
{
    // 1e300 overflows a float and reads back as infinity.
    const CConfig config = ParseText(R"(<elements><element id="f" type="float" value="1e300"/></elements>)");
    float value = 0.0f;
    config.GetFloat("f", &value);
    EXPECT_TRUE(std::isinf(value));
}

TEST(Config, FloatIgnoresProcessLocale)
{
    // The previous locale name is copied into a string, since setlocale may overwrite the buffer
    // it returns on its next call.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    {
        GTEST_SKIP() << "no German locale installed";
    }
    // Parsing happens while the comma-decimal locale is active, and the locale is restored before
    // the checks.
    const CConfig config = ParseText(R"(<elements><element id="f" type="float" value="1.5"/></elements>)");
    std::setlocale(LC_NUMERIC, saved.c_str());
    float value = 0.0f;
    config.GetFloat("f", &value);
    EXPECT_FLOAT_EQ(value, 1.5f);
}

TEST(Config, Entries_LaterWinsTypesApartOthersSkipped)
{
    // The second int n replaces the first, while the string n lives in its own map. Elements with
    // the unknown type "Int", with no type, or with another tag are skipped.
    const CConfig config = ParseText(R"(<elements>
        <element id="n" type="int" value="1"/>
        <element id="n" type="int" value="2"/>
        <element id="n" type="string" value="text"/>
        <element id="odd" type="Int" value="3"/>
        <element id="none" value="4"/>
        <other id="other" type="int" value="5"/>
        <element type="int" value="6"/>
        <element id="noval" type="int"/>
    </elements>)");

    int32_t n = 0;
    EXPECT_TRUE(config.GetInt("n", &n));
    EXPECT_EQ(n, 2);
    std::string text;
    EXPECT_TRUE(config.GetString("n", &text));
    EXPECT_EQ(text, "text");

    // An int is not found as a float: the caller's default stays.
    float asFloat = 9.5f;
    EXPECT_FALSE(config.GetFloat("n", &asFloat));
    EXPECT_FLOAT_EQ(asFloat, 9.5f);

    int32_t untouched = 77;
    EXPECT_FALSE(config.GetInt("odd", &untouched));
    EXPECT_FALSE(config.GetInt("none", &untouched));
    EXPECT_FALSE(config.GetInt("other", &untouched));
    // Keys are case-sensitive.
    EXPECT_FALSE(config.GetInt("N", &untouched));
    EXPECT_EQ(untouched, 77);

    int32_t emptyKey = 0;
    // The element without an id is still stored, under the empty key.
    EXPECT_TRUE(config.GetInt("", &emptyKey));
    EXPECT_EQ(emptyKey, 6);
    int32_t noValue = 5;
    EXPECT_TRUE(config.GetInt("noval", &noValue));
    // A missing value converts like empty text to 0, and the getter still reports the key as
    // found.
    EXPECT_EQ(noValue, 0);
}

TEST(Config, MissingKeyAfterEarlierRead_LeavesVariable)
{
    const CConfig config = ParseText(R"(<elements><element id="a" type="int" value="3"/></elements>)");
    int32_t value = 0;
    config.GetInt("a", &value);
    // A failed lookup leaves the variable as the earlier read set it.
    config.GetInt("b", &value);
    EXPECT_EQ(value, 3);
}

TEST(Config, ReadWithFallback_PresentKeyOrFallbackPerType)
{
    const CConfig config = ParseText(R"(<elements>
  <element id="n" type="int" value="3"/>
  <element id="f" type="float" value="2.5"/>
  <element id="b" type="bool" value="true"/>
  <element id="s" type="string" value="title"/>
</elements>)");
    EXPECT_EQ(config.ReadInt("n", 9), 3);
    EXPECT_FLOAT_EQ(config.ReadFloat("f", 9.0f), 2.5f);
    EXPECT_TRUE(config.ReadBool("b", false));
    EXPECT_EQ(config.ReadString("s", "x"), "title");
    // Each type is its own map: a key of another type is missing here.
    EXPECT_EQ(config.ReadInt("f", 9), 9);
    EXPECT_FLOAT_EQ(config.ReadFloat("n", -1.0f), -1.0f);
    EXPECT_TRUE(config.ReadBool("s", true));
    EXPECT_EQ(config.ReadString("missing", "x"), "x");
}

TEST(Config, Load_SecondFileEmptiesFirst)
{
    CTestApp app;
    app.WriteResource("xml/a.xml", R"(<elements><element id="a" type="int" value="1"/></elements>)");
    app.WriteResource("xml/b.xml", R"(<elements><element id="b" type="bool" value="true"/></elements>)");
    CConfig config;
    EXPECT_TRUE(config.Load("xml/a.xml"));
    EXPECT_EQ(config.GetPath(), "xml/a.xml");
    // The second Load drops the entries from a.xml and updates the path.
    EXPECT_TRUE(config.Load("xml/b.xml"));
    EXPECT_EQ(config.GetPath(), "xml/b.xml");

    int32_t a = -1;
    EXPECT_FALSE(config.GetInt("a", &a));
    EXPECT_EQ(a, -1);
    bool b = false;
    config.GetBool("b", &b);
    EXPECT_TRUE(b);
}

TEST(Config, Load_GivesItsReferenceBack)
{
    CTestApp app;
    app.WriteResource("xml/config.xml", R"(<elements><element id="a" type="int" value="1"/></elements>)");
    CConfig config;
    config.Load("xml/config.xml");
    CResourceManager& resources = app.App().GetResourceManager();
    // After Load the file stays cached only until ReleaseUnused, so Load keeps no reference of its
    // own.
    ASSERT_TRUE(resources.IsCached("xml/config.xml"));
    resources.ReleaseUnused();
    EXPECT_FALSE(resources.IsCached("xml/config.xml"));
}

TEST(Config, Load_MissingFileOrElementsGivesEmpty)
{
    CTestApp app;
    app.WriteResource("xml/wrong_root.xml", R"(<settings><element id="a" type="int" value="1"/></settings>)");
    app.WriteResource("xml/full.xml", R"(<elements><element id="a" type="int" value="1"/></elements>)");
    CConfig config;
    // Each case starts from a loaded full.xml, so the later misses show that Load emptied it.
    config.Load("xml/full.xml");

    {
        CConsoleCapture capture;
        // A wrong root is silent and still returns true.
        EXPECT_TRUE(config.Load("xml/wrong_root.xml"));
        EXPECT_TRUE(capture.lines.empty());
    }
    int32_t a = -1;
    EXPECT_FALSE(config.GetInt("a", &a));

    config.Load("xml/full.xml");
    {
        CConsoleCapture capture;
        // A missing file prints one "No such file" line yet still returns true.
        EXPECT_TRUE(config.Load("xml/missing.xml"));
        EXPECT_TRUE(capture.Contains("No such file - xml/missing.xml"));
    }
    EXPECT_FALSE(config.GetInt("a", &a));
    EXPECT_EQ(a, -1);
}

TEST(Config, Load_BrokenXmlGivesEmpty)
{
    CTestApp app;
    // The root element is never closed, so the file cannot be parsed.
    app.WriteResource("xml/broken.xml", R"(<elements><element id="a" type="int" value="1"/>)");
    CConfig config;
    // The capture collects the parse error, but its lines are not checked.
    CConsoleCapture capture;
    EXPECT_TRUE(config.Load("xml/broken.xml"));
    int32_t a = -1;
    config.GetInt("a", &a);
    EXPECT_EQ(a, -1);
}

} // namespace
} // namespace ZEL::test
