/*
 * Tests for CLocalization, which loads a string table from one of two XML layouts and answers
 * GetText, GetLocale and IsCjkLocale. The layouts are a KVR document, with one attribute per
 * language, and a spreadsheet workbook, with one column per language. CStringsApp writes a scratch
 * resource directory holding a config with the locale, the locale folders and the strings file,
 * and loads the config before any test calls Load, so the locale is already set when the table is
 * read. Kvr, Cell and Workbook build the documents, and ExpectTexts compares looked-up texts. The
 * last test loads the strings file shipped in the source tree and checks every key in it.
 */
#include "Localization.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "ResourceManager.h"
#include "StringUtils.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ZEL::test
{
namespace
{

// A resource directory with a configured locale, the given locale folders and a strings file.
class CStringsApp
{
public:
    // Each folder gets a README so that localization/<folder> exists on disk; whether that folder
    // exists decides if the configured locale is kept, as Locale_FolderDecides shows.
    CStringsApp(const std::string& locale, const std::vector<std::string>& folders,
                const std::string& strings)
    {
        m_App.WriteResource("xml/config.xml", "<elements><element id=\"locale\" type=\"string\" value=\"" +
                                                  locale + "\"/></elements>");
        for (const std::string& folder : folders)
        {
            m_App.WriteResource("localization/" + folder + "/README.txt", "images");
        }
        m_App.WriteResource("xml/strings.xml", strings);
        // The config is loaded last, after every resource is written, so the locale value is in
        // place before any Load of the strings.
        m_App.App().GetConfig().Load("xml/config.xml");
    }

    // Returns the member itself, so a test can call Load on it again later, as the reload test
    // does.
    CLocalization& Load()
    {
        m_Strings.Load("xml/strings.xml");
        return m_Strings;
    }
    CTestApp& App() { return m_App; }

private:
    CTestApp m_App;
    CLocalization m_Strings;
};

// Language elements declare the columns; each s element carries a key plus one attribute per
// language name, e.g. en="Yes" de="Ja".
std::string Kvr(const std::string& languages, const std::string& strings)
{
    return "<strings version=\"KVR\"><languages>" + languages + "</languages><strings>" + strings +
           "</strings></strings>";
}

const std::string EN_DE = "<language name=\"en\"/><language name=\"de\"/>";

// attributes is pasted straight after the tag name, so it must begin with a space, as in "
// ss:Index=\"4\"".
std::string Cell(const std::string& text, const std::string& attributes = "")
{
    return "<Cell" + attributes + "><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

// An Excel 2003 workbook: a title row, the language row (key, comment, en, de), then the given rows.
std::string Workbook(const std::string& rows)
{
    // With the title row and the language row, data rows start at row three; columns are 1 key, 2
    // comment, 3 en, 4 de.
    return "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"Strings\"><Table>"
           "<Row>" +
           Cell("Game texts") + "</Row><Row>" + Cell("key") + Cell("comment") + Cell("en") + Cell("de") +
           "</Row>" + rows + "</Table></Worksheet></Workbook>";
}

struct SExpected
{
    const char* key;
    std::wstring text;
};

void ExpectTexts(const CLocalization& strings, const std::vector<SExpected>& expected)
{
    for (const SExpected& e : expected)
    {
        // Streaming the key makes a failing entry name itself in the output.
        EXPECT_EQ(strings.GetText(e.key), e.text) << e.key;
    }
}

TEST(Localization, Kvr_TextsOfTheLocaleColumn)
{
    // The de column is read. A missing or empty de attribute gives "!!!TRANSLATE ME - <key>!!!",
    // an unknown key gives "default_text", and "Yes" misses "yes" because keys match case exactly.
    // The character reference &#10; becomes a line feed, and the escaped bytes must come back as
    // the wide text listed.
    CStringsApp app("de", {"de"},
                    Kvr(EN_DE, "<s key=\"yes\" en=\"Yes\" de=\"Ja\"/>"
                               "<s key=\"size\" en=\"Size\" de=\"Gr\xC3\xB6\xC3\x9F\x65\"/>"
                               "<s key=\"two_lines\" en=\"a\" de=\"eins&#10;zwei\"/>"
                               "<s key=\"english_only\" en=\"Only\"/>"
                               "<s key=\"empty\" en=\"E\" de=\"\"/>"));
    const CLocalization& strings = app.Load();
    EXPECT_EQ(strings.GetLocale(), "de");
    ExpectTexts(strings, {
                             {"yes", L"Ja"},
                             {"size", L"Gr\u00F6\u00DFe"},
                             {"two_lines", L"eins\nzwei"},
                             {"english_only", L"!!!TRANSLATE ME - english_only!!!"},
                             {"empty", L"!!!TRANSLATE ME - empty!!!"},
                             {"not_there", L"default_text"},
                             {"Yes", L"default_text"},
                         });
}

TEST(Localization, Kvr_RepeatedLanguageKeepsTextsOnTheirKeys)
{
    // Both language entries name en; each s element must still give its own key its en text, and
    // the repeat is reported.
    CStringsApp app("en", {},
                    Kvr("<language name=\"en\"/><language name=\"en\"/>",
                        "<s key=\"a\" en=\"A\"/><s key=\"b\" en=\"B\"/>"));
    // The capture has to exist before Load, because the warning is written while the table loads.
    CConsoleCapture console;
    ExpectTexts(app.Load(), {{"a", L"A"}, {"b", L"B"}});
    EXPECT_TRUE(console.Contains("Language repeated in the strings - en"));
}

TEST(Localization, Spreadsheet_RowsAndCells)
{
    CStringsApp app("de", {"de"},
                    Workbook("<Row>" + Cell("Dialogs", " ss:MergeAcross=\"3\"") + "</Row>" + //
                             "<Row>" + Cell("yes") + Cell("button") + Cell("Yes") + Cell("Ja") + "</Row>" +
                             "<Row>" + Cell("") + Cell("no key") + Cell("Lost") + Cell("Weg") + "</Row>" +
                             "<Row>" + Cell("no") + Cell("") + Cell("No") + Cell("") + "</Row>" + "<Row>" +
                             Cell("yes") + Cell("again") + Cell("Yes!") + Cell("Jawohl") + "</Row>" +
                             "<Row>" + Cell("rich") + Cell("") + Cell("x") +
                             "<Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                             "<B>Fett</B> und normal</ss:Data></Cell></Row>"));
    // The one-cell section header row yields no key, and the row with an empty key is dropped. An
    // empty de cell gives "!no_text!", unlike the KVR marker. The second yes row replaces the
    // first, and the tags inside the rich cell are stripped with its text pieces joined.
    ExpectTexts(app.Load(), {
                                {"Dialogs", L"default_text"},
                                {"yes", L"Jawohl"},
                                {"", L"default_text"},
                                {"no", L"!no_text!"},
                                {"rich", L"Fett und normal"},
                            });
}

TEST(Localization, Spreadsheet_SkippedCellsKeepTheirColumn)
{
    // Excel leaves out an empty cell and numbers the next one; every later key keeps its own texts.
    CStringsApp app(
        "de", {"de"},
        Workbook("<Row>" + Cell("only_de") + Cell("untranslated en") +
                 Cell("Nur deutsch", " ss:Index=\"4\"") + "</Row>" + //
                 "<Row>" + Cell("only_en") + Cell("Only English", " ss:Index=\"3\"") + "</Row>" + "<Row>" +
                 Cell("far") + Cell("", " ss:Index=\"40\"") + "</Row>" + "<Row>" + Cell("huge") +
                 Cell("x", " ss:Index=\"99999999999999999999999\"") + "</Row>" + //
                 "<Row>" + Cell("not_a_number") + Cell("c") + Cell("en", " ss:Index=\"abc\"") +
                 Cell("de", " ss:Index=\"-4\"") + "</Row>" +                                               //
                 "<Row>" + Cell("merged") + Cell("c", " ss:MergeAcross=\"1\"") + Cell("Drei") + "</Row>" + //
                 "<Row>" + Cell("after") + Cell("c") + Cell("After") + Cell("Danach") + "</Row>"));
    // ss:Index gives the 1-based column of its cell. only_de jumps to column 4, so de is "Nur
    // deutsch". only_en puts its text in column 3 (en), leaving de with "!no_text!". far lands at
    // column 40 and huge overflows, so neither has a de text.
    const CLocalization& strings = app.Load();
    // In not_a_number, "abc" and "-4" are not taken as indexes, so the cells stay at columns 3 and
    // 4 and de reads "de". The merged cell spans columns 2 and 3, since MergeAcross="1" adds one,
    // so "Drei" lands in column 4.
    ExpectTexts(strings, {
                             {"only_de", L"Nur deutsch"},
                             {"only_en", L"!no_text!"},
                             {"far", L"!no_text!"},
                             {"huge", L"!no_text!"},
                             {"not_a_number", L"de"},
                             {"merged", L"Drei"},
                             {"after", L"Danach"},
                         });
}

TEST(Localization, Spreadsheet_SkippedRowsKeepTheirNumber)
{
    // The title row is empty, so Excel starts with the language row numbered 2.
    CStringsApp app("en", {},
                    "<Workbook><Worksheet><Table><Row ss:Index=\"2\">" + Cell("key") + Cell("comment") +
                        Cell("en") + "</Row><Row ss:Index=\"5\">" + Cell("a") + Cell("") + Cell("A") +
                        "</Row><Row>" + Cell("b") + Cell("") + Cell("B") +
                        "</Row></Table></Worksheet></Workbook>");
    // "key" belongs to the language row, which is a header and not an entry.
    ExpectTexts(app.Load(), {{"a", L"A"}, {"b", L"B"}, {"key", L"default_text"}});
}

TEST(Localization, Aliases_ResolvedWhenTheTableLoads)
{
    // A text starting with # names another key whose text it takes; entries may point at keys
    // listed later.
    CStringsApp app("en", {},
                    Kvr("<language name=\"en\"/>", "<s key=\"ok\" en=\"#common_ok\"/>"
                                                   "<s key=\"chain\" en=\"#ok\"/>"
                                                   "<s key=\"common_ok\" en=\"OK\"/>"
                                                   "<s key=\"lost\" en=\"#nowhere\"/>"
                                                   "<s key=\"ping\" en=\"#pong\"/>"
                                                   "<s key=\"pong\" en=\"#ping\"/>"
                                                   "<s key=\"self\" en=\"#self\"/>"
                                                   "<s key=\"to_loop\" en=\"#ping\"/>"));
    // Captured before Load, because cycle messages are logged while the table loads.
    CConsoleCapture console;
    const CLocalization& strings = app.Load();
    // Traced: ok to common_ok gives "OK", and chain to ok to common_ok also gives "OK". lost
    // points at a key that does not exist, self and the ping/pong pair loop, and to_loop runs into
    // that loop, so all of these give "default_text".
    ExpectTexts(strings, {
                             {"ok", L"OK"},
                             {"chain", L"OK"},
                             {"lost", L"default_text"},
                             {"ping", L"default_text"},
                             {"pong", L"default_text"},
                             {"self", L"default_text"},
                             {"to_loop", L"default_text"},
                         });
    EXPECT_TRUE(console.Contains("Alias cycle in the strings - self (en)"));
    EXPECT_TRUE(console.Contains("Alias cycle in the strings - ping (en)"));
    // The stored text is the final one: a second request gives the very same string.
    EXPECT_EQ(&strings.GetText("chain"), &strings.GetText("chain"));
}

TEST(Localization, Aliases_ResolvedInTheSpreadsheetToo)
{
    // Both language columns hold aliases; in the de column a resolves through b to "Biene".
    CStringsApp app("de", {"de"},
                    Workbook("<Row>" + Cell("a") + Cell("") + Cell("#b") + Cell("#b") + "</Row>" + //
                             "<Row>" + Cell("b") + Cell("") + Cell("Bee") + Cell("Biene") + "</Row>"));
    ExpectTexts(app.Load(), {{"a", L"Biene"}, {"b", L"Biene"}});
}

struct SLocaleCase
{
    // Locale written to the config.
    const char* configured;
    // Folders created under localization.
    std::vector<std::string> folders;
    // Locale GetLocale must report.
    const char* chosen;
    // Expected IsCjkLocale answer.
    bool cjk;
};

TEST(Localization, Locale_FolderDecides)
{
    // A locale is kept only when its folder exists; empty and path-like values such as ".." or
    // "../xml" fall back to en. Only "jp" and "zh" count as CJK, while "ja", "zh_CN" and "jpn" do
    // not.
    const SLocaleCase cases[] = {
        {"de", {"de"}, "de", false},    {"fr", {"de"}, "en", false},     {"", {"de"}, "en", false},
        {"..", {"de"}, "en", false},    {"../xml", {"de"}, "en", false}, {"jp", {"jp"}, "jp", true},
        {"zh", {"zh"}, "zh", true},     {"ja", {"ja"}, "ja", false},     {"zh_CN", {"zh_CN"}, "zh_CN", false},
        {"jpn", {"jpn"}, "jpn", false}, {"jp", {}, "en", false},
    };
    for (const SLocaleCase& c : cases)
    {
        // Names the configured locale in the failure output of each case.
        SCOPED_TRACE(std::string("locale '") + c.configured + "'");
        const std::string chosen = c.chosen;
        // The chosen column is listed besides en. k has only an en text, so only the en cases
        // check it.
        const std::string languages =
            "<language name=\"en\"/>" + (chosen == "en" ? "" : "<language name=\"" + chosen + "\"/>");
        CStringsApp app(c.configured, c.folders, Kvr(languages, "<s key=\"k\" en=\"English\"/>"));
        const CLocalization& strings = app.Load();
        EXPECT_EQ(strings.GetLocale(), c.chosen);
        EXPECT_EQ(strings.IsCjkLocale(), c.cjk);
        if (chosen == "en")
        {
            EXPECT_EQ(strings.GetText("k"), L"English");
        }
    }
}

TEST(Localization, Locale_WithoutItsColumnGivesDefaultText)
{
    // de is chosen but the table has no de column, so lookups give "default_text" rather than the
    // translate marker.
    CStringsApp app("de", {"de"}, Kvr("<language name=\"en\"/>", "<s key=\"k\" en=\"English\"/>"));
    EXPECT_EQ(app.Load().GetText("k"), L"default_text");
}

TEST(Localization, Reload_MissingOrBrokenFileEmptiesTheTable)
{
    // nullptr means the file is removed and not replaced; the other two are truncated XML and text
    // that is not XML.
    const char* replacements[] = {nullptr, "<strings version=\"KVR\"><languages><language name=\"en\"",
                                  "not xml at all"};
    for (const char* replacement : replacements)
    {
        SCOPED_TRACE(replacement == nullptr ? "missing" : replacement);
        CStringsApp app("en", {}, Kvr("<language name=\"en\"/>", "<s key=\"k\" en=\"Kept?\"/>"));
        CLocalization& strings = app.Load();
        ASSERT_EQ(strings.GetText("k"), L"Kept?");

        // Unused resources are released before the file on disk is removed and rewritten.
        app.App().App().GetResourceManager().ReleaseUnused();
        const std::filesystem::path file = app.App().ResourceDir() / "xml/strings.xml";
        std::filesystem::remove(file);
        if (replacement != nullptr)
        {
            app.App().WriteResource("xml/strings.xml", replacement);
        }
        CConsoleCapture console;
        // The same object loads again; after the failed load "k" gives "default_text", so nothing
        // of the earlier table answers, and the log names the file and the reason.
        strings.Load("xml/strings.xml");
        EXPECT_EQ(strings.GetText("k"), L"default_text");
        EXPECT_TRUE(console.Contains(
            std::string(replacement == nullptr ? "No such file" : "Cannot parse the XML file") +
            " - xml/strings.xml"));
    }
}

// The keys the code reads by name, and the placeholders the code fills in.
const std::vector<std::string> FIXED_KEYS = {
    "common_window_title",
    "common_window_title_se",
    "common_default_player_name",
    "dialog_profile_corrupted_title",
    "dialog_profile_corrupted_text",
    "dialog_exit_title",
    "dialog_exit_text",
    "add_player_title",
    "edit_player_title",
    "dialog_delete_player_title",
    "dialog_delete_player_text",
    "dialog_empty_name_title",
    "dialog_empty_name_text",
    "dialog_duplicate_name_title",
    "dialog_duplicate_name_text",
    "dialog_tutorial_title",
    "dialog_tutorial_text",
    "dialog_deadlock_title",
    "dialog_deadlock_text",
    "dialog_shuffle_title",
    "dialog_shuffle_text",
    "dialog_shuffle_no_title",
    "dialog_shuffle_no_text",
    "dialog_leave_level_title",
    "dialog_leave_level_text",
    "dialog_leave_menu_title",
    "dialog_leave_menu_text",
    "dialog_restart_level_title",
    "dialog_restart_level_text",
    "normal_win_goals_2",
    "normal_win_goals_2_failed",
    "normal_win_goals_3",
    "normal_win_goals_3_failed",
    "tutorial_pair",
    "tutorial_key",
    "tutorial_darker",
    "tutorial_flowers",
    "tutorial_seasons",
    "tutorial_shuffle",
    "tutorial_shuffle_relaxed",
    "tutorial_gold",
    "tutorial_continue",
    "tutorial_end",
    "tut_1_1",
    "tut_1_2",
    "tut_1_3",
    "tut_1_4",
    "tut_1_5",
    "tut_1_6",
    "tut_1_7",
    "tut_1_8",
    "tut_1_9",
    "tut_1_10",
    "tut_1_11",
    "tut_1_12",
    "tut_2_1",
    "tut_2_2",
    "tut_2_3",
    "tut_2_4",
    "tut_2_5",
    "tut_2_6",
    "tut_3_1",
    "tut_3_2",
    "tut_3_3",
    "tut_3_4",
    "tut_3_5",
    "tut_3_6",
    "tutorial_click_to_continue",
};

struct SPlaceholders
{
    const char* key;
    // Whether the text must contain "%s"; false means it must not.
    bool s;
    // Same rule for "%v".
    bool v;
};

const SPlaceholders PLACEHOLDERS[] = {
    {"dialog_profile_corrupted_text", true, false},
    {"normal_win_goals_2", true, false},
    {"normal_win_goals_2_failed", true, false},
    {"normal_win_goals_3", true, false},
    {"normal_win_goals_3_failed", true, false},
    {"goals_title", true, true},
    {"normal_goals_gold", true, false},
    {"normal_goals_two_stars", true, false},
    {"normal_goals_three_stars", true, false},
    {"win_title", true, true},
    {"normal_win_gold", true, false},
    {"trophies_header", true, true},
};

TEST(Localization, Shipped_AnswersEveryKey)
{
    // The count check makes any change to FIXED_KEYS show up here.
    ASSERT_EQ(FIXED_KEYS.size(), 68u);
    CTestApp app;
    // Points the resources at the source tree, so the shipped config and strings are read.
    app.App().GetEnvironment().SetResourceDir(Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/Resources/"));
    app.App().GetConfig().Load("xml/config.xml");
    CConsoleCapture console;
    CLocalization strings;
    strings.Load(app.App().m_StringsPath);
    EXPECT_EQ(strings.GetLocale(), "en");
    // Loading the shipped strings must log nothing at all; on failure the first logged line is
    // shown.
    EXPECT_TRUE(console.lines.empty()) << console.lines.front().second;

    pugi::xml_document document;
    // The file is parsed again with pugixml to list its keys independently of CLocalization.
    ASSERT_TRUE(document.load_file((std::string(ZEL_SOURCE_DIR) + "/Resources/xml/strings.xml").c_str()));
    std::set<std::string> keys;
    for (pugi::xml_node s : document.document_element().child("strings").children("s"))
    {
        // insert returns false in second when the key is already in the set, which marks a
        // repeated key.
        EXPECT_TRUE(keys.insert(s.attribute("key").value()).second)
            << "repeated " << s.attribute("key").value();
    }
    for (const std::string& key : FIXED_KEYS)
    {
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
    // Every listed key must resolve to real text: not the default, not the translate marker and
    // not empty.
    for (const std::string& key : keys)
    {
        const std::wstring& text = strings.GetText(key);
        EXPECT_NE(text, L"default_text") << key;
        EXPECT_EQ(text.find(L"!!!TRANSLATE ME"), std::wstring::npos) << key;
        EXPECT_FALSE(text.empty()) << key;
    }
    for (const SPlaceholders& p : PLACEHOLDERS)
    {
        const std::wstring& text = strings.GetText(p.key);
        // Presence of each placeholder must match the table exactly, in both directions.
        EXPECT_EQ(text.find(L"%s") != std::wstring::npos, p.s) << p.key;
        EXPECT_EQ(text.find(L"%v") != std::wstring::npos, p.v) << p.key;
    }
}

} // namespace
} // namespace ZEL::test
