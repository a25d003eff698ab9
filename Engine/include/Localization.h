#pragma once

#include <map>
#include <string>
#include <vector>

namespace pugi
{
class xml_document;
}

namespace ZEL
{

// Every text the player sees, in every language of the strings file; GetText answers with the current
// language's text for a key. Aliases ("#other_key") are resolved while the table loads, so GetText only
// reads and may be called from the loading thread while the main thread draws.
class CLocalization
{
public:
    // Chooses the locale, then reads the strings file (spreadsheet or "KVR" form) through the resource
    // manager. A missing or broken file leaves an empty table: every text is "default_text".
    void Load(const std::string& path);
    void Clear();
    // Each replaces the table with the document's strings.
    void LoadSpreadsheet(const pugi::xml_document& document);
    void LoadKvr(const pugi::xml_document& document);

    // The current language's text, or "default_text". The reference stays valid until the next load.
    const std::wstring& GetText(const std::string& key) const;
    // Exactly "jp" or "zh": text then breaks between any two characters.
    bool IsCjkLocale() const;
    // The locale Load settled on ("en" when the configured one has no folder).
    const std::string& GetLocale() const { return m_Locale; }

private:
    void ResolveAliases();

    std::string m_Locale;
    std::wstring m_DefaultText = L"default_text";
    std::map<std::string, std::vector<std::wstring>> m_Texts;
    std::map<std::string, int> m_KeyIndex;
    std::map<int, std::string> m_Languages;
};

} // namespace ZEL
