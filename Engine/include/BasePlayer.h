#pragma once

#include <string>

namespace pugi
{
class xml_node;
}

namespace ZEL
{

// The settings every profile carries, and their "system" block in the profile file.
class CBasePlayer
{
public:
    static constexpr int PROFILE_TAG = 35;

    CBasePlayer() = default;
    virtual ~CBasePlayer() = default;
    CBasePlayer(const CBasePlayer&) = delete;
    CBasePlayer& operator=(const CBasePlayer&) = delete;

    virtual void Reset();
    // Appends the profile's top-level elements to the document node.
    virtual void Save(pugi::xml_node& node) const;
    // Reads from the document node; what the document lacks keeps its value (volumes read as 0). A volume
    // outside 0 to 100 is clamped, with an error line.
    virtual void Load(const pugi::xml_node& node);
    virtual void OnLoaded() {}
    virtual int GetProfileTag() const { return PROFILE_TAG; }

    void SetName(const std::wstring& name) { m_Name = name; }

    bool m_InUse = false;
    // The file failed its checks at start-up; the title scene tells the player.
    bool m_Corrupted = false;
    std::wstring m_Name = L"Player";
    // 0 to 6 for the slots, -1 for the default profile.
    int m_Index = -1;
    bool m_Fullscreen = false;
    // 0 to 100.
    float m_SoundVolume = 50.0f;
    float m_MusicVolume = 50.0f;
    // The game draws its own cursor instead of the system's.
    bool m_CustomCursor = false;
};

// The true/false text of the profile files.
const char* BoolText(bool value);

} // namespace ZEL
