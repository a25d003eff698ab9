/*
 * Reads typed settings from an XML "elements" document into four maps, one per type, keyed by each
 * element's id. Load fetches the document through the application's resource manager. When the
 * resource is missing, Load clears the maps and still returns true. Get* report whether the key
 * exists and copy the value only when given a pointer. Read* build on Get* and return the caller's
 * fallback for a missing key.
 */
#include "Config.h"

#include "Application.h"
#include "ResourceManager.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include <pugixml.hpp>

namespace ZEL
{

namespace
{

// Decimal, as atoi reads it, but an out-of-range number is clamped instead of undefined.
int32_t ParseInt(const char* text)
{
    char* end = nullptr;
    // strtoll saturates at the long long range, and the checks below bring that into int32 range.
    // For example "3000000000" gives 2147483647.
    const long long value = std::strtoll(text, &end, 10);
    if (value > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min())
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// A decimal point is a point whatever locale a library has switched the process to.
float ParseFloat(const char* text)
{
    // The static locale is created once on first use. If newlocale fails, parsing falls back to
    // strtod in the current locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value =
        cLocale != static_cast<locale_t>(nullptr) ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
    // Narrowing a double beyond the float range is undefined; give what the hardware would.
    if (value > std::numeric_limits<float>::max())
    {
        // For example "1e39" is finite as a double and becomes positive infinity here.
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max())
    {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

template <typename T> bool Lookup(const std::map<std::string, T>& map, const std::string& key, T* value)
{
    const auto it = map.find(key);
    if (it == map.end())
    {
        return false;
    }
    // A null pointer lets a caller test only whether the key exists.
    if (value != nullptr)
    {
        *value = it->second;
    }
    return true;
}

} // namespace

bool CConfig::Load(const std::string& path)
{
    // The path is kept even when the resource cannot be got.
    m_Path = path;
    CXMLResource* resource = g_Application->GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        // A null node yields no children, so this only clears the maps.
        Parse(pugi::xml_node());
        return true;
    }
    Parse(resource->GetDocument().child("elements"));
    // Parse has copied every value into the maps, so the document can be released here.
    resource->Release();
    return true;
}

void CConfig::Parse(const pugi::xml_node& elements)
{
    // Clearing first means a reload drops keys that are gone from the new file.
    m_Ints.clear();
    m_Floats.clear();
    m_Bools.clear();
    m_Strings.clear();

    for (pugi::xml_node element = elements.child("element"); element;
         element = element.next_sibling("element"))
    {
        // Missing attributes read as "". An element without an id is stored under the empty key,
        // and a later duplicate id overwrites an earlier one of the same type.
        const std::string id = element.attribute("id").value();
        const char* type = element.attribute("type").value();
        const char* value = element.attribute("value").value();
        if (std::strcmp(type, "int") == 0)
        {
            m_Ints[id] = ParseInt(value);
        }
        else if (std::strcmp(type, "float") == 0)
        {
            m_Floats[id] = ParseFloat(value);
        }
        else if (std::strcmp(type, "bool") == 0)
        {
            // Only the exact text "true" is true; "1" or "True" read as false.
            m_Bools[id] = std::strcmp(value, "true") == 0;
        }
        else if (std::strcmp(type, "string") == 0)
        {
            // Elements whose type is none of the four are ignored.
            m_Strings[id] = value;
        }
    }
}

bool CConfig::GetInt(const std::string& key, int32_t* value) const
{
    return Lookup(m_Ints, key, value);
}

bool CConfig::GetFloat(const std::string& key, float* value) const
{
    return Lookup(m_Floats, key, value);
}

bool CConfig::GetBool(const std::string& key, bool* value) const
{
    return Lookup(m_Bools, key, value);
}

bool CConfig::GetString(const std::string& key, std::string* value) const
{
    return Lookup(m_Strings, key, value);
}

int32_t CConfig::ReadInt(const std::string& key, int32_t fallback) const
{
    // GetInt writes into fallback only when the key exists, so a missing key returns the fallback
    // unchanged.
    GetInt(key, &fallback);
    return fallback;
}

float CConfig::ReadFloat(const std::string& key, float fallback) const
{
    GetFloat(key, &fallback);
    return fallback;
}

bool CConfig::ReadBool(const std::string& key, bool fallback) const
{
    GetBool(key, &fallback);
    return fallback;
}

std::string CConfig::ReadString(const std::string& key, const std::string& fallback) const
{
    // The copy is overwritten only when the key exists.
    std::string value = fallback;
    GetString(key, &value);
    return value;
}

} // namespace ZEL
