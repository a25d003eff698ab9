/*
 * Reads the game's texts from an XML resource, either a flat KVR list or an Excel XML spreadsheet,
 * and serves them in the active locale. Load settles the locale, clears the tables and hands the
 * document to one loader, chosen by the root's version attribute. Both loaders fill three tables
 * in step: language names, one list of wide texts per language, and each key's position, which is
 * the same in every list. ResolveAliases then replaces texts of the form "#key" with that key's
 * text, and GetText reads the active locale's list, falling back to the default text.
 */
#include "Localization.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "FileSystem.h"
#include "Log.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include <pugixml.hpp>

namespace ZEL
{

namespace
{

// Taken when the chosen locale is unusable as a path part or has no folder under localization.
constexpr const char* FALLBACK_LOCALE = "en";
// Stored for an empty spreadsheet cell, so a missing translation still shows on screen.
constexpr const wchar_t* NO_TEXT = L"!no_text!";

// Far beyond any sheet Excel can write; keeps column arithmetic from overflowing on hostile indices.
constexpr int64_t MAX_COLUMN = int64_t{1} << 24;

// The locale becomes part of a resource path.
bool IsSafeLocale(const std::string& locale)
{
    // The three-character string puts the NUL itself in the search set: "de" passes, while
    // "../de", "a\b" and names holding a NUL fail.
    return !locale.empty() && locale != "." && locale != ".." &&
           locale.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A positive decimal attribute, clamped to MAX_COLUMN; 0 when missing or not a number.
int64_t ReadIndex(const pugi::xml_node& node, const char* name)
{
    // A missing attribute yields an empty string, which from_chars rejects, so the result is 0.
    const char* text = node.attribute(name).value();
    const char* end = text + std::strlen(text);
    int64_t value = 0;
    const std::from_chars_result result = std::from_chars(text, end, value);
    // An overflow without a leading minus is a huge positive number and is clamped; a huge
    // negative one falls through to 0 below.
    if (result.ec == std::errc::result_out_of_range && text != end && *text != '-')
    {
        return MAX_COLUMN;
    }
    // Trailing characters, as in "5x", as well as negatives and zero, all count as missing.
    if (result.ec != std::errc() || result.ptr != end || value <= 0)
    {
        return 0;
    }
    return std::min(value, MAX_COLUMN);
}

// Excel leaves out empty rows and cells and gives the next one an explicit 1-based "ss:Index". An index
// that does not move forward is ignored, so every row and cell keeps a place of its own.
int64_t NextPosition(const pugi::xml_node& node, int64_t implicit)
{
    const int64_t index = ReadIndex(node, "ss:Index");
    // With implicit 3, ss:Index 7 gives 6, while ss:Index 2 or no index gives 3.
    return index - 1 >= implicit ? index - 1 : implicit;
}

// All text below the cell's first child element (its data element): rich-text data holds its runs in
// child elements. Walked without recursion, as the nesting comes from the file.
std::string CellText(const pugi::xml_node& cell)
{
    // Whitespace and comments before the data element are skipped; a cell with no element child
    // gives an empty text.
    pugi::xml_node data = cell.first_child();
    while (data && data.type() != pugi::node_element)
    {
        data = data.next_sibling();
    }
    std::string text;
    pugi::xml_node node = data.first_child();
    while (node)
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        {
            text += node.value();
        }
        if (node.first_child())
        {
            node = node.first_child();
            continue;
        }
        // Climbs until some node has a next sibling, stopping at data so the walk never leaves the
        // cell.
        while (node != data && !node.next_sibling())
        {
            node = node.parent();
        }
        if (node == data)
        {
            break;
        }
        node = node.next_sibling();
    }
    return text;
}

// The cells of a row by their 0-based column.
std::map<int64_t, pugi::xml_node> CellsByColumn(const pugi::xml_node& row)
{
    std::map<int64_t, pugi::xml_node> cells;
    int64_t implicit = 0;
    for (pugi::xml_node cell = row.child("Cell"); cell; cell = cell.next_sibling("Cell"))
    {
        const int64_t column = NextPosition(cell, implicit);
        cells.emplace(column, cell);
        const int64_t merged = ReadIndex(cell, "ss:MergeAcross");
        // A cell merged across extra columns pushes the next implicit column past them: a cell at
        // column 2 with MergeAcross 3 leaves the next one at 6. Columns only grow, so emplace
        // never meets a taken column.
        implicit = std::min(column + 1 + merged, 2 * MAX_COLUMN);
    }
    return cells;
}

} // namespace

void CLocalization::Load(const std::string& path)
{
    CGameApplication& app = *g_Application;
    std::string locale = app.GetEnvironment().GetLocale();
    if (locale.empty())
    {
        // The environment's locale wins; the config's "locale" entry is read only when that is
        // empty.
        app.GetConfig().GetString("locale", &locale);
    }
    if (!IsSafeLocale(locale))
    {
        // Without a locale "localization/" itself would pass the folder test and every text would be
        // "default_text".
        if (!locale.empty())
        {
            app.GetLog().Error("Bad locale name - " + locale);
        }
        locale = FALLBACK_LOCALE;
    }
    else if (!app.GetFileSystem().DirectoryExists("localization/" + locale))
    {
        locale = FALLBACK_LOCALE;
    }
    m_Locale = locale;

    // Cleared before the resource is fetched, so a missing file leaves no keys and every lookup
    // returns the default text.
    Clear();
    CXMLResource* resource = app.GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        return;
    }
    const pugi::xml_document& document = resource->GetDocument();
    // Only a root "version" of exactly "KVR" selects the flat format; any other value, or none, is
    // read as a spreadsheet.
    if (std::strcmp(document.document_element().attribute("version").value(), "KVR") == 0)
    {
        LoadKvr(document);
    }
    else
    {
        LoadSpreadsheet(document);
    }
    // Released only after the loaders have built their own strings from the document.
    resource->Release();
}

void CLocalization::Clear()
{
    m_Texts.clear();
    m_KeyIndex.clear();
    m_Languages.clear();
}

void CLocalization::LoadSpreadsheet(const pugi::xml_document& document)
{
    Clear();
    const pugi::xml_node table = document.document_element().child("Worksheet").child("Table");
    int position = 0;
    int64_t implicitRow = 0;
    for (pugi::xml_node row = table.child("Row"); row; row = row.next_sibling("Row"))
    {
        const int64_t rowIndex = NextPosition(row, implicitRow);
        implicitRow = rowIndex + 1;
        // The first row is skipped; row 1 names the languages and every later row holds one key.
        if (rowIndex == 0)
        {
            continue;
        }
        const std::map<int64_t, pugi::xml_node> cells = CellsByColumn(row);

        if (rowIndex == 1)
        {
            for (const auto& [column, cell] : cells)
            {
                const std::string name = CellText(cell);
                // Columns 0 and 1 are never languages: column 0 holds the key.
                if (column < 2 || name.empty())
                {
                    continue;
                }
                if (m_Texts.count(name) != 0)
                {
                    // Two columns filling one list would put every later text on the wrong key.
                    LogError("Language column repeated in the strings - " + name);
                    continue;
                }
                m_Languages[static_cast<int>(column)] = name;
                m_Texts[name];
            }
            continue;
        }

        const auto keyCell = cells.find(0);
        // A row with no cell in column 0, or whose first cell is merged across, adds no key.
        if (keyCell == cells.end() || !keyCell->second.attribute("ss:MergeAcross").empty())
        {
            continue;
        }
        const std::string key = CellText(keyCell->second);
        if (key.empty())
        {
            continue;
        }
        // A repeated key points at its last row, while its earlier rows still take a place in
        // every list.
        m_KeyIndex[key] = position++;
        // Every language gets a text for every key, so key p stays at position p in every list.
        for (const auto& [column, language] : m_Languages)
        {
            const auto cell = cells.find(column);
            const std::string text = cell != cells.end() ? CellText(cell->second) : std::string();
            m_Texts[language].push_back(text.empty() ? std::wstring(NO_TEXT) : Utf8ToWide(text));
        }
    }
    ResolveAliases();
}

void CLocalization::LoadKvr(const pugi::xml_document& document)
{
    Clear();
    const pugi::xml_node root = document.document_element();
    // Languages are numbered in document order with repeats skipped, so m_Languages walks them in
    // that order.
    int number = 0;
    for (pugi::xml_node language = root.child("languages").child("language"); language;
         language = language.next_sibling("language"))
    {
        const std::string name = language.attribute("name").value();
        if (m_Texts.count(name) != 0)
        {
            LogError("Language repeated in the strings - " + name);
            continue;
        }
        m_Languages[number++] = name;
        m_Texts[name];
    }

    int position = 0;
    for (pugi::xml_node string = root.child("strings").child("s"); string; string = string.next_sibling("s"))
    {
        // Unlike the spreadsheet, an empty or missing key is kept as the key "".
        const std::string key = string.attribute("key").value();
        m_KeyIndex[key] = position++;
        for (const auto& [column, language] : m_Languages)
        {
            const char* text = string.attribute(language.c_str()).value();
            // A missing translation becomes a visible marker naming the key: key "menu_play" gives
            // "!!!TRANSLATE ME - menu_play!!!".
            m_Texts[language].push_back(*text == '\0' ? L"!!!TRANSLATE ME - " + Utf8ToWide(key) + L"!!!"
                                                      : Utf8ToWide(text));
        }
    }
    ResolveAliases();
}

void CLocalization::ResolveAliases()
{
    for (auto& [language, texts] : m_Texts)
    {
        const int count = static_cast<int>(texts.size());
        for (const auto& [key, position] : m_KeyIndex)
        {
            if (position < 0 || position >= count)
            {
                continue;
            }
            // The alias's own position is already visited, so a text "#a" under key a counts as a
            // cycle on its first step.
            std::set<int> visited = {position};
            int current = position;
            std::wstring resolved;
            while (true)
            {
                const std::wstring& text = texts[static_cast<size_t>(current)];
                if (text.empty() || text[0] != L'#')
                {
                    resolved = text;
                    break;
                }
                // The text after '#' is a key: "#ok" takes the text of key "ok", and an unknown
                // key gives the default text.
                const auto target = m_KeyIndex.find(WideToUtf8(text.substr(1)));
                if (target == m_KeyIndex.end() || target->second < 0 || target->second >= count)
                {
                    resolved = m_DefaultText;
                    break;
                }
                if (!visited.insert(target->second).second)
                {
                    LogError("Alias cycle in the strings - " + key + " (" + language + ")");
                    resolved = m_DefaultText;
                    break;
                }
                current = target->second;
            }
            // The alias is overwritten in place, so later lookups see the resolved text and never
            // a "#" chain.
            texts[static_cast<size_t>(position)] = std::move(resolved);
        }
    }
}

const std::wstring& CLocalization::GetText(const std::string& key) const
{
    const auto index = m_KeyIndex.find(key);
    if (index == m_KeyIndex.end())
    {
        return m_DefaultText;
    }
    // A locale with no language in the file, such as a fallback "en" absent from it, gives the
    // default text for every key.
    const auto texts = m_Texts.find(m_Locale);
    if (texts == m_Texts.end() || index->second < 0 ||
        static_cast<size_t>(index->second) >= texts->second.size())
    {
        return m_DefaultText;
    }
    return texts->second[static_cast<size_t>(index->second)];
}

bool CLocalization::IsCjkLocale() const
{
    // Only the exact codes "jp" and "zh" count; longer forms such as "zh-TW" do not.
    return m_Locale == "jp" || m_Locale == "zh";
}

} // namespace ZEL
