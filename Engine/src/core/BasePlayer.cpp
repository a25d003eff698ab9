/*
 * Writes a player profile's settings into a pugixml "system" element and reads them back. Each
 * setting is a child element that holds its text in a "value" attribute. Save writes booleans as
 * "true" or "false" and floats through FloatText. Load reads them back from the first "system"
 * child: a missing element or attribute gives false or an empty name, and both volumes are clamped
 * to 0 to 100. Reset sets the defaults that a new profile starts from.
 */
#include "BasePlayer.h"

#include "AppLog.h"
#include "StringUtils.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <pugixml.hpp>

namespace ZEL
{

namespace
{
// Nine significant digits are enough for any float to read back as the same value.
constexpr int FLOAT_DIGITS = 9;

// "%.9g" in the C locale, whatever the process locale is.
std::string FloatText(float value)
{
    // Thirty-one characters hold any float in general format at nine digits. For example
    // "-1.17549435e-38" is 15, so every value fits.
    char text[32] = {};
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::general, FLOAT_DIGITS);
    // The string is built from the range that to_chars wrote, so no terminator is needed.
    return std::string(text, result.ptr);
}

void AppendValue(pugi::xml_node& parent, const char* name, const std::string& value)
{
    parent.append_child(name).append_attribute("value") = value.c_str();
}

const char* ValueOf(const pugi::xml_node& system, const char* name)
{
    // A missing element or attribute gives "" rather than a null pointer, so callers can pass the
    // result straight to the parsers.
    return system.child(name).attribute("value").as_string("");
}

constexpr float MIN_VOLUME = 0.0f;
constexpr float MAX_VOLUME = 100.0f;

// A hand-edited volume outside 0 to 100 would reach the sound groups as a gain beyond their range; it is
// clamped here, so the profile is saved clamped too.
float ReadVolume(const pugi::xml_node& system, const char* name)
{
    const char* text = ValueOf(system, name);
    const float volume = ParseFloatC(text);
    // Values in range return without a log. For example 150 becomes 100 and -5 becomes 0, and each
    // logs an error.
    if (volume >= MIN_VOLUME && volume <= MAX_VOLUME)
    {
        return volume;
    }
    const float clamped = std::clamp(volume, MIN_VOLUME, MAX_VOLUME);
    // The log line carries the clamped value, the element name and the raw text as it stood in the
    // file.
    LogError(std::string("Profile volume out of range, clamped to ") + FloatText(clamped) + " - " + name +
             "=" + text);
    return clamped;
}
} // namespace

// The text written here is what as_bool in Load reads back as the same value.
const char* BoolText(bool value)
{
    return value ? "true" : "false";
}

void CBasePlayer::Reset()
{
    m_InUse = true;
    m_Fullscreen = false;
    // Both volumes start in the middle of the 0 to 100 range that ReadVolume keeps.
    m_SoundVolume = 50.0f;
    m_MusicVolume = 50.0f;
    m_CustomCursor = false;
}

void CBasePlayer::Save(pugi::xml_node& node) const
{
    // This appends a new "system" element rather than replacing one; Load reads only the first.
    pugi::xml_node system = node.append_child("system");
    AppendValue(system, "name", WideToUtf8(m_Name));
    AppendValue(system, "created", BoolText(m_InUse));
    AppendValue(system, "fullscreen", BoolText(m_Fullscreen));
    AppendValue(system, "sound_volume", FloatText(m_SoundVolume));
    AppendValue(system, "music_volume", FloatText(m_MusicVolume));
    AppendValue(system, "custom_cursor", BoolText(m_CustomCursor));
}

void CBasePlayer::Load(const pugi::xml_node& node)
{
    // Without a "system" child this is a null node, and every lookup below also yields empty
    // results, so each field takes its fallback.
    pugi::xml_node system = node.child("system");
    m_Name = Utf8ToWide(ValueOf(system, "name"));
    m_InUse = system.child("created").attribute("value").as_bool(false);
    m_Fullscreen = system.child("fullscreen").attribute("value").as_bool(false);
    m_SoundVolume = ReadVolume(system, "sound_volume");
    m_MusicVolume = ReadVolume(system, "music_volume");
    m_CustomCursor = system.child("custom_cursor").attribute("value").as_bool(false);
}

} // namespace ZEL
