/*
 * Reads, writes and resets the mahjong block of a profile for any player type that holds the
 * expected m_ fields, which these templates use directly. Construct sizes the per-mode star tables
 * from the configuration; Reset sets defaults and seeds trophies from the trophies file; Save
 * writes the block; Load applies a saved block over the current values, seeding trophies first so
 * saved progress overlays fresh definitions. Integers from the profile go through ParseProfileInt,
 * so a malformed entry is logged and skipped instead of being misread.
 */
#pragma once

// The game block of a profile, shared by the two game profile classes (they have the same fields).
#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "Localization.h"
#include "Log.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "shell/GameMode.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace game_profile
{

constexpr const char* TROPHIES_PATH = "xml/config/trophies.xml";
constexpr const char* BLOCK = "mahjong";
// The stars a level can hold; Load clamps saved counts to 0 to this.
constexpr int MAX_STARS = 3;
// A hand-edited level count cannot make every profile huge.
constexpr int MAX_LEVELS = 100000;

inline void LogProfileError(const std::string& text)
{
    ZEL::g_Application->GetLog().Error(text);
}

// A whole integer as profiles hold it: decimal, or hexadecimal after "0x", with blanks around and a
// sign. Anything else ("1e9", "3 stars") and values beyond an int are refused rather than cut short.
inline bool ParseProfileInt(std::string_view text, int& value)
{
    // Trims both ends first, so " 42\n" parses as 42.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back()))
    {
        text.remove_suffix(1);
    }
    bool negative = false;
    // One sign is taken; e.g. "-0x1F" becomes a negative base-16 "1F", so -31.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Needs more than two characters, so a bare "0x" stays decimal and fails below when the "x" is
    // left over.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a second sign.
    if (text.empty() || text.front() == '-' || text.front() == '+')
    {
        return false;
    }
    // Read as long long so a value past int range is seen and refused; one past long long makes
    // from_chars fail.
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be used: "3 stars" stops at the blank and "1e9" at the "e".
    if (error != std::errc() || end != text.data() + text.size())
    {
        return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    // "-2147483648" passes, since its magnitude fits a long long before the sign is applied.
    if (signedValue < INT_MIN || signedValue > INT_MAX)
    {
        return false;
    }
    // value is written only on success, so a caller's fallback survives a refused text.
    value = static_cast<int>(signedValue);
    return true;
}

// The attribute's integer into value; a missing attribute gives missing. False, with an error line
// naming the entry, for a text that is not a whole number.
inline bool ReadProfileInt(pugi::xml_attribute attribute, int missing, const std::string& entry, int& value)
{
    if (!attribute)
    {
        // A missing attribute is a success with the caller's default.
        value = missing;
        return true;
    }
    if (!ParseProfileInt(attribute.value(), value))
    {
        LogProfileError("Profile value is not a whole number, skipped - " + entry + " " + attribute.name() +
                        "=" + attribute.value());
        return false;
    }
    return true;
}

inline std::string ModeElementName(int mode)
{
    // e.g. mode 1 gives "relaxed_mode", the element name for that mode in Save and Load.
    return GameModeToName(mode) + "_mode";
}

// "levels_count" + 1; the configuration must name the levels.
inline int StarsCountFromConfig()
{
    // Starts at -1 so a level count the configuration leaves unset lands in the error branch.
    int levels = -1;
    ZEL::g_Application->GetConfig().GetInt("levels_count", &levels);
    if (levels < 0 || levels > MAX_LEVELS)
    {
        ZEL::g_Application->GetLog().Error("levels_count is missing or out of range, no levels - " +
                                           std::to_string(levels));
        levels = 0;
    }
    // One entry more than the count: e.g. levels_count 120 gives 121 entries, ids 0 to 120.
    return levels + 1;
}

template <class TPlayer> void Construct(TPlayer& player)
{
    player.m_StarsCount = StarsCountFromConfig();
    for (std::vector<int>& stars : player.m_Stars)
    {
        // Each mode's table is refilled with zeros at that size, dropping earlier stars.
        stars.assign(static_cast<size_t>(player.m_StarsCount), 0);
    }
    player.m_CurrentMode = GAME_MODE_RELAXED;
}

// Every defined trophy of both modes starts over; trophies the file does not name stay.
template <class TPlayer> void SeedTrophies(TPlayer& player)
{
    // Counted again from the file; stays 0 when the file cannot be had.
    player.m_MaxTrophies = 0;
    ZEL::CXMLResource* file = ZEL::g_Application->GetResourceManager().GetXML(TROPHIES_PATH);
    if (file == nullptr)
    {
        return;
    }
    for (pugi::xml_node trophy : file->GetDocument().first_child().children("trophy"))
    {
        // A trophy repeated in the file is counted each time but keeps only its last definition.
        ++player.m_MaxTrophies;
        STrophy defined;
        defined.id = trophy.attribute("id").as_string();
        // A missing id gives the empty id and a missing need gives 0.
        defined.need = trophy.attribute("need").as_int(0);
        for (auto& trophies : player.m_Trophies)
        {
            // Replacing the entry resets its count and done in both modes.
            trophies[defined.id] = defined;
        }
    }
    file->Release();
}

template <class TPlayer> void Reset(TPlayer& player)
{
    player.m_InUse = true;
    player.m_Corrupted = false;
    player.m_SoundVolume = 50.0f;
    player.m_MusicVolume = 50.0f;
    player.m_Fullscreen = true;
    player.m_CustomCursor = true;
    player.m_CurrentSet = 1;
    player.SetName(ZEL::g_Application->GetLocalization().GetText("common_default_player_name"));
    SeedTrophies(player);
    player.m_FirstComicsShowed = false;
    player.m_FirstStart = true;
}

template <class TPlayer> void Save(const TPlayer& player, pugi::xml_node& node)
{
    // Appends a new block on each call; Load reads only the first block of that name.
    pugi::xml_node block = node.append_child(BLOCK);
    block.append_attribute("first_comics_showed") = ZEL::BoolText(player.m_FirstComicsShowed);
    block.append_child("current_mode").append_attribute("value") =
        GameModeToName(player.m_CurrentMode).c_str();
    pugi::xml_node config = block.append_child("config");
    config.append_attribute("max_trophies") = std::to_string(player.m_MaxTrophies).c_str();
    config.append_attribute("first_start") = ZEL::BoolText(player.m_FirstStart);
    config.append_attribute("current_set") = std::to_string(player.m_CurrentSet).c_str();

    pugi::xml_node trophies = block.append_child("trophies");
    // Trophies nest per mode, e.g. trophies/relaxed_mode/trophy, while stars sit in
    // relaxed_mode/level directly under the block.
    for (int mode = 0; mode < GAME_MODE_COUNT; ++mode)
    {
        pugi::xml_node list = trophies.append_child(ModeElementName(mode).c_str());
        for (const auto& [id, trophy] : player.m_Trophies[mode])
        {
            pugi::xml_node item = list.append_child("trophy");
            item.append_attribute("id") = id.c_str();
            item.append_attribute("count") = std::to_string(trophy.count).c_str();
            item.append_attribute("need") = std::to_string(trophy.need).c_str();
            item.append_attribute("done") = ZEL::BoolText(trophy.done);
        }
    }
    for (int mode = 0; mode < GAME_MODE_COUNT; ++mode)
    {
        pugi::xml_node list = block.append_child(ModeElementName(mode).c_str());
        // Every level is written, zeros included, with its index as id.
        for (size_t level = 0; level < player.m_Stars[mode].size(); ++level)
        {
            pugi::xml_node item = list.append_child("level");
            item.append_attribute("id") = std::to_string(level).c_str();
            item.append_attribute("stars") = std::to_string(player.m_Stars[mode][level]).c_str();
        }
    }
}

// Applies the file on top of what the profile holds (what it lacks keeps its value, but for the mode and
// the tile set); readMode is false for a game with one mode.
template <class TPlayer> void Load(TPlayer& player, const pugi::xml_node& node, bool readMode)
{
    // With no block this is an empty node, so every read below falls back; with readMode a missing
    // current_mode gives the empty name and so normal mode.
    pugi::xml_node block = node.child(BLOCK);
    if (readMode)
    {
        player.m_CurrentMode = static_cast<EGameMode>(
            GameModeFromName(block.child("current_mode").attribute("value").as_string()));
    }
    else
    {
        player.m_CurrentMode = GAME_MODE_RELAXED;
    }
    player.m_FirstComicsShowed = block.attribute("first_comics_showed").as_bool(player.m_FirstComicsShowed);

    // A profile saved before a trophy was defined still gets its need, not a need of 0 that the first
    // progress would complete.
    SeedTrophies(player);
    pugi::xml_node config = block.child("config");
    int maxTrophies = player.m_MaxTrophies;
    // The seeded count is the fallback, so a missing or bad attribute leaves it; a valid saved
    // count replaces what the file counted.
    if (ReadProfileInt(config.attribute("max_trophies"), player.m_MaxTrophies, "config", maxTrophies))
    {
        if (maxTrophies < 0)
        {
            LogProfileError("Profile trophy count below 0, skipped - max_trophies=" +
                            std::to_string(maxTrophies));
        }
        else
        {
            player.m_MaxTrophies = maxTrophies;
        }
    }
    player.m_FirstStart = config.attribute("first_start").as_bool(player.m_FirstStart);
    int currentSet = 0;
    // A missing or unreadable set stays 0 and a negative one is logged, and both become set 1
    // below; e.g. "-3" gives 1.
    if (ReadProfileInt(config.attribute("current_set"), 0, "config", currentSet) && currentSet < 0)
    {
        LogProfileError("Profile tile set below 1, 1 taken - current_set=" + std::to_string(currentSet));
    }
    // A missing or 0 set is the first one.
    player.m_CurrentSet = currentSet > 0 ? currentSet : 1;

    for (int mode = 0; mode < GAME_MODE_COUNT; ++mode)
    {
        const std::string name = ModeElementName(mode);
        std::vector<int>& stars = player.m_Stars[mode];
        for (pugi::xml_node level : block.child(name.c_str()).children("level"))
        {
            // A level without an id is read as level 0.
            int id = 0;
            int count = 0;
            // Short-circuit order reads the id first, so the stars' error line can name it.
            if (!ReadProfileInt(level.attribute("id"), 0, name + " level", id) ||
                !ReadProfileInt(level.attribute("stars"), 0, name + " level " + std::to_string(id), count))
            {
                continue;
            }
            // With 121 entries, ids 0 to 120 are kept and 121 is skipped.
            if (id < 0 || static_cast<size_t>(id) >= stars.size())
            {
                LogProfileError("Level out of range in the profile, skipped - " + std::to_string(id));
                continue;
            }
            if (count < 0 || count > MAX_STARS)
            {
                LogProfileError("Stars out of range in the profile, clamped to 0 to " +
                                std::to_string(MAX_STARS) + " - " + name + " level " + std::to_string(id) +
                                " stars=" + std::to_string(count));
                // e.g. 5 stars become 3 and -2 become 0.
                count = std::clamp(count, 0, MAX_STARS);
            }
            stars[static_cast<size_t>(id)] = count;
        }
        // A saved trophy replaces the seeded one whole, need included; a saved id the trophies
        // file does not define is kept as well.
        for (pugi::xml_node item : block.child("trophies").child(name.c_str()).children("trophy"))
        {
            STrophy trophy;
            trophy.id = item.attribute("id").as_string();
            const std::string entry = name + " trophy " + trophy.id;
            if (!ReadProfileInt(item.attribute("need"), 0, entry, trophy.need) ||
                !ReadProfileInt(item.attribute("count"), 0, entry, trophy.count))
            {
                continue;
            }
            if (trophy.need < 0 || trophy.count < 0)
            {
                LogProfileError("Trophy progress below 0 in the profile, skipped - " + entry + " need=" +
                                std::to_string(trophy.need) + " count=" + std::to_string(trophy.count));
                continue;
            }
            // A missing done attribute reads as not done.
            trophy.done = item.attribute("done").as_bool(false);
            player.m_Trophies[mode][trophy.id] = trophy;
        }
    }
}

} // namespace game_profile
