#pragma once

#include "BasePlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEL
{

// The seven profile slots and the default profile, which one is current, and their files in the user's
// data folder: "players.dat" (plain), "player_N.dat" (scrambled) and its ".size" record. Every file is
// replaced through a synced temporary beside it, so an interrupted save leaves the previous one.
class CPlayersManager
{
public:
    static constexpr int SLOT_COUNT = 7;
    // Every byte of a profile file is XORed with it; obfuscation only.
    static constexpr uint8_t SCRAMBLE_BYTE = 0xA7;
    // Far beyond any real profile; a larger file is not read into memory.
    static constexpr uint32_t MAX_PROFILE_BYTES = 16u * 1024u * 1024u;

    // Base profiles until the game picks its class.
    CPlayersManager();
    ~CPlayersManager();
    CPlayersManager(const CPlayersManager&) = delete;
    CPlayersManager& operator=(const CPlayersManager&) = delete;

    // The game profile classes (Game/shell).
    void InitMahjongPlayers();
    void InitNonogramsPlayers();
    // Replaces the slots and the default profile with profiles made by create.
    void InitPlayers(const std::function<std::unique_ptr<CBasePlayer>()>& create);

    // The save folder: the user's data folder, [publisher/] company/ product/ (created).
    void SetSaveDirectory(const std::string& company, const std::string& product,
                          const std::string& publisher);
    void LoadPlayers();
    void SavePlayers();
    void SaveCurrentPlayer();
    bool SavePlayersList();
    void LoadPlayersList();

    CBasePlayer* GetCurrentPlayer();
    CBasePlayer* GetPlayer(int index);
    CBasePlayer* GetDefaultPlayer() { return m_Default.get(); }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    // -1 (the default profile) to 6; anything else is refused with an error line.
    bool SetCurrentIndex(int index);
    int GetInUseCount() const;

    // Takes the first free slot; false (nothing changed) when all seven are in use.
    bool CreatePlayer(const std::wstring& name);
    void DeletePlayer(int index);
    bool NameExists(bool skipCurrent, const std::wstring& name) const;

    const std::wstring& GetSaveDirectory() const { return m_SaveDirectory; }
    std::wstring GetProfilePath(int index) const;
    // How often SavePlayers ran.
    int GetSaveCount() const { return m_SaveCount; }

    // The bytes of a profile file: the document, scrambled.
    static std::string ProfileFileBytes(const CBasePlayer& player);

private:
    void LoadSlot(int index);
    void ApplyCurrentPlayer();
    bool WriteProfile(int index);
    void RemoveProfileFiles(int index);
    // The first slot in use from from on, else the last one before it; 0 when none is in use.
    int NearestInUse(int from) const;
    // Where the default profile's state goes when it is first saved; -1 when every slot is in use.
    int AdoptDefaultPlayer();

    int m_SlotCount = SLOT_COUNT;
    int m_CurrentIndex = -1;
    std::wstring m_SaveDirectory;
    std::wstring m_ListPath;
    std::vector<std::unique_ptr<CBasePlayer>> m_Slots;
    bool m_UseDefaultPlayer = true;
    std::unique_ptr<CBasePlayer> m_Default;
    // Makes a profile of the game's class.
    std::function<std::unique_ptr<CBasePlayer>()> m_Create;
    int m_SaveCount = 0;
};

// Raises the Cyrillic capitals U+0410 to U+042F to their small letters; everything else stays.
void LowerCyrillic(std::wstring& text);

// Writes the whole file through "<path>.tmp": written, flushed, fsynced, renamed over the old file, and the
// folder synced. On failure an error line is logged, the temporary is removed and the old file stays.

} // namespace ZEL
