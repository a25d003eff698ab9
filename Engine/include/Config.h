#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pugi
{
class xml_node;
}

namespace ZEL
{

// Typed key/value dictionary read from "elements"/"element" XML (id, type, value).
// The four maps are independent; getters leave the caller's variable untouched for a missing key,
// so every reader stores its default first.
class CConfig
{
public:
    // Always true: a missing file or element leaves the dictionary empty.
    bool Load(const std::string& path);
    // Empties all four maps, then reads every "element" child of the node.
    void Parse(const pugi::xml_node& elements);

    bool GetInt(const std::string& key, int32_t* value) const;
    bool GetFloat(const std::string& key, float* value) const;
    bool GetBool(const std::string& key, bool* value) const;
    bool GetString(const std::string& key, std::string* value) const;

    // The value, or the fallback for a missing key: for readers that have no variable to keep.
    int32_t ReadInt(const std::string& key, int32_t fallback) const;
    float ReadFloat(const std::string& key, float fallback) const;
    bool ReadBool(const std::string& key, bool fallback) const;
    std::string ReadString(const std::string& key, const std::string& fallback) const;

    const std::string& GetPath() const { return m_Path; }

private:
    std::map<std::string, int32_t> m_Ints;
    std::map<std::string, float> m_Floats;
    std::map<std::string, bool> m_Bools;
    std::map<std::string, std::string> m_Strings;
    std::string m_Path;
};

} // namespace ZEL
