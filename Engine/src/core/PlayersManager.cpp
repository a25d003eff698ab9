/*
 * Keeps a fixed number of player profile slots, plus a detached default profile, and moves them
 * between memory and per-slot files in a user data folder. LoadPlayers reads the list file for the
 * current index, then each slot's file. A slot's file is accepted only if its length matches a
 * 4-byte side record and it parses as XML with a "system" child; otherwise its bytes are kept in a
 * ".bad" file and the slot is reset. Saving writes each profile and its length record to
 * temporaries and then renames both, so a stop between the renames can be repaired at the next
 * load. CreatePlayer, DeletePlayer and AdoptDefaultPlayer keep each slot object's m_Index equal to
 * its position and m_CurrentIndex on the same object, then save.
 */
#include "PlayersManager.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "SafeFile.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "platform/PlatformWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

namespace ZEL
{

namespace
{
// A file name plus this suffix holds a write in progress until it is renamed over the file.
constexpr const char* TEMP_SUFFIX = ".tmp";
// A file name plus this suffix holds the length of that file's bytes, checked at loading.
constexpr const char* SIZE_SUFFIX = ".size";
// A file name plus this suffix keeps the bytes of a profile that was rejected.
constexpr const char* BAD_SUFFIX = ".bad";
constexpr size_t SIZE_RECORD_BYTES = 4;
// A file this short, or one that begins with the declaration, is plain XML.
constexpr size_t PLAIN_MAX_BYTES = 10;
constexpr const char* PLAIN_START = "<?xml";

// Reads errno, so it is called before close or any other call that could change it.
std::string SystemError()
{
    return std::strerror(errno);
}

// True whenever stat succeeds, so a folder or an unreadable file at the path also counts as
// present.
bool Exists(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0;
}

enum class EReadResult
{
    MISSING,
    // There, but not a regular file or not readable.
    UNREADABLE,
    TOO_LARGE,
    READ,
};

// why says what made a file that is there unreadable.
EReadResult ReadWhole(const std::string& path, std::string& bytes, size_t limit, std::string* why = nullptr)
{
    // Cleared first so a reused buffer never shows old contents; it stays empty on MISSING,
    // UNREADABLE and the early TOO_LARGE.
    bytes.clear();
    auto unreadable = [why](const std::string& reason)
    {
        if (why != nullptr)
        {
            *why = reason;
        }
        return EReadResult::UNREADABLE;
    };
    // Not blocking: a named pipe in the file's place must not hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        // A missing file, or a missing save folder (ENOENT), or a path through a plain file
        // (ENOTDIR) all count as absent, not as damage.
        return errno == ENOENT || errno == ENOTDIR ? EReadResult::MISSING : unreadable(SystemError());
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        // If fstat failed, info stays zeroed, so the reason reads "not a regular file".
        const std::string reason = S_ISDIR(info.st_mode) ? "a folder" : "not a regular file";
        ::close(fd);
        return unreadable(reason);
    }
    // Checked before reading so a huge file is never pulled in; the loop below still bounds the
    // read, because the file can grow after fstat.
    if (static_cast<uint64_t>(info.st_size) > limit)
    {
        ::close(fd);
        return EReadResult::TOO_LARGE;
    }
    char buffer[16384] = {};
    // Reading stops at end of file or once one chunk has pushed the size past the limit, which is
    // enough to report TOO_LARGE.
    while (bytes.size() <= limit)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // A read cut short by a signal is retried rather than taken as an error.
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            // Half a file would be taken for a damaged one and written over.
            const std::string reason = SystemError();
            ::close(fd);
            bytes.clear();
            return unreadable(reason);
        }
        if (got == 0)
        {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes.size() > limit ? EReadResult::TOO_LARGE : EReadResult::READ;
}

// The 4-byte little-endian length; a missing or short record reads as 0.
int32_t ReadSizeRecord(const std::string& path, bool* found = nullptr)
{
    std::string bytes;
    // Extra bytes past the first four are ignored; fewer than four, or any result but READ, counts
    // as no record.
    const bool read = ReadWhole(path, bytes, 64) == EReadResult::READ && bytes.size() >= SIZE_RECORD_BYTES;
    if (found != nullptr)
    {
        *found = read;
    }
    if (!read)
    {
        return 0;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < SIZE_RECORD_BYTES; ++i)
    {
        // Example: the bytes 10 27 00 00 give 0x2710, which is 10000.
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

std::string SizeRecord(size_t length)
{
    // Only the low 32 bits are kept; a length of 10000 becomes the bytes 10 27 00 00.
    const uint32_t value = static_cast<uint32_t>(length);
    std::string record(SIZE_RECORD_BYTES, '\0');
    for (size_t i = 0; i < SIZE_RECORD_BYTES; ++i)
    {
        record[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
    return record;
}

// XOR with one byte is its own inverse, so the same call scrambles on saving and unscrambles on
// loading.
void Scramble(std::string& bytes)
{
    for (char& c : bytes)
    {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ CPlayersManager::SCRAMBLE_BYTE);
    }
}

// Files of 10 bytes or fewer, or starting with the declaration, are parsed as they are, without
// unscrambling.
bool IsPlainXml(const std::string& bytes)
{
    return bytes.size() <= PLAIN_MAX_BYTES || bytes.compare(0, std::strlen(PLAIN_START), PLAIN_START) == 0;
}

// "<path>.tmp" with the bytes, flushed to the disk; the old file is untouched.
void RemoveFile(const std::string& path)
{
    // A file that is not there is not an error, since RemoveProfileFiles removes four names that
    // mostly do not exist.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    {
        LogError("Cannot delete the file - " + path + " - " + SystemError());
    }
}

// Collects pugixml's output in memory so it can be scrambled and measured before it is written.
struct SStringWriter : pugi::xml_writer
{
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

std::string Serialize(const pugi::xml_document& document)
{
    SStringWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

// Only ASCII A to Z is lowered; every other character is left as it is.
void LowerLatin(std::wstring& text)
{
    for (wchar_t& c : text)
    {
        if (c >= L'A' && c <= L'Z')
        {
            c = static_cast<wchar_t>(c + 32);
        }
    }
}

// Percent to a 0 to 1 gain: 50 gives 0.5, 150 gives 1, and -10 gives 0.
float VolumeFactor(float percent)
{
    return std::clamp(percent / 100.0f, 0.0f, 1.0f);
}
} // namespace

// Each code point from 0x0410 to 0x042F is raised by 32, so 0x0410 becomes 0x0430; other
// characters are left.
void LowerCyrillic(std::wstring& text)
{
    for (wchar_t& c : text)
    {
        if (c >= 0x0410 && c <= 0x042F)
        {
            c = static_cast<wchar_t>(c + 32);
        }
    }
}

CPlayersManager::CPlayersManager()
{
    InitPlayers([]() { return std::make_unique<CBasePlayer>(); });
}

CPlayersManager::~CPlayersManager() = default;

// m_Create is kept for CreatePlayer and AdoptDefaultPlayer; calling this again replaces every slot
// object and the default one.
void CPlayersManager::InitPlayers(const std::function<std::unique_ptr<CBasePlayer>()>& create)
{
    m_Create = create;
    m_Slots.clear();
    for (int i = 0; i < m_SlotCount; ++i)
    {
        m_Slots.push_back(m_Create());
        m_Slots.back()->m_Index = i;
    }
    m_Default = m_Create();
    m_Default->Reset();
    // The default object counts as in use and has index -1 and no name; AdoptDefaultPlayer relies
    // on the empty name to give it one.
    m_Default->m_InUse = true;
    m_Default->m_Index = -1;
    m_Default->m_Name.clear();
}

void CPlayersManager::SetSaveDirectory(const std::string& company, const std::string& product,
                                       const std::string& publisher)
{
    // File names are appended to the folder string with no separator added here.
    m_SaveDirectory = BuildUserDataPath(company, product, publisher);
    m_ListPath = m_SaveDirectory + L"players.dat";
}

std::wstring CPlayersManager::GetProfilePath(int index) const
{
    // Index 2 gives "<folder>player_2.dat".
    return m_SaveDirectory + L"player_" + std::to_wstring(index) + L".dat";
}

CBasePlayer* CPlayersManager::GetCurrentPlayer()
{
    CBasePlayer* slot = GetPlayer(m_CurrentIndex);
    // Index -1, or any index without a slot, yields the default profile, so the result is never
    // null.
    return slot != nullptr ? slot : m_Default.get();
}

CBasePlayer* CPlayersManager::GetPlayer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Slots.size()))
    {
        return nullptr;
    }
    return m_Slots[static_cast<size_t>(index)].get();
}

bool CPlayersManager::SetCurrentIndex(int index)
{
    // -1 is allowed and makes the default profile current.
    if (index < -1 || index >= m_SlotCount)
    {
        LogError("Profile index out of range - " + std::to_string(index));
        return false;
    }
    m_CurrentIndex = index;
    return true;
}

int CPlayersManager::GetInUseCount() const
{
    int count = 0;
    for (const auto& slot : m_Slots)
    {
        count += slot->m_InUse ? 1 : 0;
    }
    return count;
}

void CPlayersManager::LoadPlayers()
{
    bool anyFile = false;
    // With no save folder, no file is looked for, so the first-start branch runs.
    for (int i = 0; i < m_SlotCount && !m_SaveDirectory.empty(); ++i)
    {
        // Any profile counts, not only the first: a lost "player_0.dat" must not get the others deleted.
        anyFile = anyFile || Exists(WideToUtf8(GetProfilePath(i)));
    }
    if (anyFile)
    {
        // The list is read first so m_CurrentIndex is known before the check for a current slot
        // that has no file.
        LoadPlayersList();
        for (int i = 0; i < m_SlotCount; ++i)
        {
            LoadSlot(i);
        }
        for (const auto& slot : m_Slots)
        {
            // Called on every slot, including slots whose file was missing and that were left as
            // constructed.
            slot->OnLoaded();
        }
        CBasePlayer* current = GetPlayer(m_CurrentIndex);
        // A current slot whose file was missing moves to the first slot in use; if none is in use,
        // the index stays.
        if (current != nullptr && !current->m_InUse)
        {
            for (int i = 0; i < m_SlotCount; ++i)
            {
                if (m_Slots[static_cast<size_t>(i)]->m_InUse)
                {
                    LogError("The current profile has no file, the first one is used - " +
                             std::to_string(m_CurrentIndex));
                    m_CurrentIndex = i;
                    break;
                }
            }
        }
    }
    else
    {
        // Not set by the configuration: a first start gets a profile of its own.
        m_UseDefaultPlayer = true;
        g_Application->GetConfig().GetBool("use_default_player", &m_UseDefaultPlayer);
        if (m_UseDefaultPlayer)
        {
            m_Slots[0]->Reset();
            m_CurrentIndex = 0;
        }
        else
        {
            // -1 keeps the default object current until SaveCurrentPlayer adopts it into a slot.
            m_CurrentIndex = -1;
        }
    }
    // Runs in both branches, so cursor, fullscreen and volumes always follow the chosen profile.
    ApplyCurrentPlayer();
}

void CPlayersManager::LoadSlot(int index)
{
    const std::string path = WideToUtf8(GetProfilePath(index));
    std::string bytes;
    std::string why;
    const EReadResult read = ReadWhole(path, bytes, MAX_PROFILE_BYTES, &why);
    if (read == EReadResult::MISSING)
    {
        // A missing file leaves the slot object as it was built.
        return;
    }
    CBasePlayer& slot = *m_Slots[static_cast<size_t>(index)];
    if (read == EReadResult::TOO_LARGE || read == EReadResult::UNREADABLE)
    {
        if (read == EReadResult::UNREADABLE)
        {
            LogError("Cannot read the profile - " + path + " - " + why);
        }
        else
        {
            ConsolePrint(CONSOLE_WHITE, "File is corrupted! " + path);
        }
        // Not copied; moved aside instead, so the reset profile does not write over it.
        if (::rename(path.c_str(), (path + BAD_SUFFIX).c_str()) != 0)
        {
            LogError("Cannot keep the corrupted profile - " + path + " - " + SystemError());
        }
        slot.Reset();
        slot.m_Corrupted = true;
        slot.m_Index = index;
        return;
    }

    const std::string sizePath = path + SIZE_SUFFIX;
    // A missing or short record reads as 0, which matches no file of one byte or more.
    int64_t stored = ReadSizeRecord(sizePath);
    if (stored != static_cast<int64_t>(bytes.size()))
    {
        // A save stopped between its two renames: the new file's record is still the temporary.
        bool found = false;
        // Example: a save wrote a 500-byte "player_1.dat" and a record of 500 in
        // "player_1.dat.size.tmp", then stopped; the old record says 480, the temporary says 500,
        // so the temporary is committed.
        const int32_t pending = ReadSizeRecord(sizePath + TEMP_SUFFIX, &found);
        if (found && pending == static_cast<int64_t>(bytes.size()))
        {
            stored = pending;
            if (CommitTemporaryFile(sizePath))
            {
                SyncFolderOf(sizePath);
            }
        }
    }

    // A copy, because the raw bytes are still needed for the ".bad" file.
    std::string text = bytes;
    if (!IsPlainXml(text))
    {
        Scramble(text);
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // All three must hold: matching length, a clean parse, and a "system" child.
    const bool sound = stored == static_cast<int64_t>(bytes.size()) && parsed && document.child("system");
    if (sound)
    {
        slot.Load(document);
        slot.m_Index = index;
        return;
    }

    ConsolePrint(CONSOLE_WHITE, "File is corrupted! " + path);
    // The reset profile is written over the file later; the player's bytes are kept beside it.
    WriteFileReplacing(path + BAD_SUFFIX, bytes.data(), bytes.size());
    // A document cut short still holds what came before the cut.
    pugi::xml_attribute name = document.child("system").child("name").attribute("value");
    slot.Reset();
    slot.m_Corrupted = true;
    slot.m_Index = index;
    if (name)
    {
        // The player's name survives a damaged file when the part holding it parsed.
        slot.SetName(Utf8ToWide(name.as_string()));
    }
}

void CPlayersManager::ApplyCurrentPlayer()
{
    CBasePlayer& player = *GetCurrentPlayer();
    if (player.m_CustomCursor)
    {
        g_Application->GetOS().GetPlatformWindow().ShowCursor(false);
    }
    else
    {
        SetArrowCursor();
    }
    g_Application->SetFullscreen(player.m_Fullscreen);
    CSoundManager& sounds = g_Application->GetSoundManager();
    // Ambience and sounds share the one sound volume.
    sounds.SetGroupVolume(VolumeFactor(player.m_SoundVolume), "ambience");
    sounds.SetGroupVolume(VolumeFactor(player.m_SoundVolume), "sounds");
    sounds.SetGroupVolume(VolumeFactor(player.m_MusicVolume), "music");
}

void CPlayersManager::LoadPlayersList()
{
    const std::string path = WideToUtf8(m_ListPath);
    std::string bytes;
    std::string why;
    // No list path counts as no list, leaving m_CurrentIndex as it was.
    const EReadResult read =
        m_ListPath.empty() ? EReadResult::MISSING : ReadWhole(path, bytes, MAX_PROFILE_BYTES, &why);
    if (read == EReadResult::UNREADABLE)
    {
        LogError("Cannot read the list of profiles - " + path + " - " + why);
    }
    if (read != EReadResult::READ)
    {
        return;
    }
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
    {
        LogError("Cannot read the list of profiles - " + path);
    }
    // A missing root or attribute reads as 0, the first slot.
    const int index = document.first_child().attribute("current_player").as_int(0);
    if (index < -1 || index >= m_SlotCount)
    {
        // Any value outside -1 to m_SlotCount - 1 falls back to slot 0.
        LogError("Current profile out of range, the first one is used - " + std::to_string(index));
        m_CurrentIndex = 0;
        return;
    }
    m_CurrentIndex = index;
}

bool CPlayersManager::SavePlayersList()
{
    if (m_ListPath.empty())
    {
        LogError("No save folder, the profiles are not saved");
        return false;
    }
    pugi::xml_document document;
    // The list holds only the current index, on a "config" root.
    document.append_child("config").append_attribute("current_player") = m_CurrentIndex;
    const std::string text = Serialize(document);
    return WriteFileReplacing(WideToUtf8(m_ListPath), text.data(), text.size());
}

std::string CPlayersManager::ProfileFileBytes(const CBasePlayer& player)
{
    pugi::xml_document document;
    pugi::xml_node root = document;
    // The player writes its nodes straight under the document root, then the text is serialized
    // and scrambled.
    player.Save(root);
    std::string bytes = Serialize(document);
    Scramble(bytes);
    return bytes;
}

bool CPlayersManager::WriteProfile(int index)
{
    if (m_SaveDirectory.empty())
    {
        return false;
    }
    const std::string path = WideToUtf8(GetProfilePath(index));
    const std::string sizePath = path + SIZE_SUFFIX;
    const std::string bytes = ProfileFileBytes(*m_Slots[static_cast<size_t>(index)]);
    const std::string record = SizeRecord(bytes.size());
    // Both are on the disk before either is renamed; a stop between the renames is mended at loading
    // from the record's temporary.
    if (!WriteTemporaryFile(path, bytes.data(), bytes.size()) ||
        !WriteTemporaryFile(sizePath, record.data(), record.size()))
    {
        ::unlink((path + TEMP_SUFFIX).c_str());
        return false;
    }
    if (!CommitTemporaryFile(path))
    {
        ::unlink((sizePath + TEMP_SUFFIX).c_str());
        return false;
    }
    // The record is renamed only after the profile; if it fails, loading mends it from the
    // temporary.
    const bool committed = CommitTemporaryFile(sizePath);
    SyncFolderOf(path);
    return committed;
}

void CPlayersManager::RemoveProfileFiles(int index)
{
    if (m_SaveDirectory.empty())
    {
        return;
    }
    const std::string path = WideToUtf8(GetProfilePath(index));
    for (const std::string& file :
         {path, path + SIZE_SUFFIX, path + TEMP_SUFFIX, path + SIZE_SUFFIX + TEMP_SUFFIX})
    {
        RemoveFile(file);
    }
}

void CPlayersManager::SavePlayers()
{
    // Counts every call, including ones that stop at the list.
    ++m_SaveCount;
    if (!SavePlayersList())
    {
        return;
    }
    bool written = true;
    for (int i = 0; i < m_SlotCount; ++i)
    {
        if (m_Slots[static_cast<size_t>(i)]->m_InUse)
        {
            // WriteProfile comes first, so every slot in use is attempted even after an earlier
            // failure.
            written = WriteProfile(i) && written;
        }
    }
    // A free slot's file may be the only copy of a profile that has just moved to a slot whose write failed.
    if (!written)
    {
        LogError("A profile was not written, the files of the free slots are kept");
        return;
    }
    for (int i = 0; i < m_SlotCount; ++i)
    {
        if (!m_Slots[static_cast<size_t>(i)]->m_InUse)
        {
            // Runs only when every write succeeded, as the comment above explains.
            RemoveProfileFiles(i);
        }
    }
}

// The default profile moves into the first free slot and that slot's index is returned; with no
// free slot nothing moves and 0 is returned.
int CPlayersManager::AdoptDefaultPlayer()
{
    for (int i = 0; i < m_SlotCount; ++i)
    {
        if (m_Slots[static_cast<size_t>(i)]->m_InUse)
        {
            continue;
        }
        // The default profile's object itself takes the slot, so whatever still holds it (a chain of trophy
        // steps, its trophy queue) goes on with the current profile.
        std::unique_ptr<CBasePlayer> adopted = std::move(m_Default);
        if (adopted->m_Name.empty())
        {
            // A freshly reset object supplies the name a new profile would get.
            std::unique_ptr<CBasePlayer> fresh = m_Create();
            fresh->Reset();
            adopted->SetName(fresh->m_Name);
        }
        adopted->m_InUse = true;
        adopted->m_Corrupted = false;
        adopted->m_Index = i;
        // A new default object is built the same way as in InitPlayers, so index -1 still has a
        // profile behind it.
        m_Default = m_Create();
        m_Default->Reset();
        m_Default->m_InUse = true;
        m_Default->m_Index = -1;
        m_Default->m_Name.clear();
        m_Slots[static_cast<size_t>(i)] = std::move(adopted);
        return i;
    }
    LogError("Every profile slot is in use, the first profile becomes current");
    return 0;
}

void CPlayersManager::SaveCurrentPlayer()
{
    if (m_SaveDirectory.empty())
    {
        LogError("No save folder, the profiles are not saved");
        return;
    }
    if (m_CurrentIndex == -1)
    {
        // Written before the list, so that the next start finds the profile current.
        m_CurrentIndex = AdoptDefaultPlayer();
    }
    SavePlayersList();
    // A slot not in use has its leftover files and temporaries removed before the profile is
    // written.
    if (!m_Slots[static_cast<size_t>(m_CurrentIndex)]->m_InUse)
    {
        RemoveProfileFiles(m_CurrentIndex);
    }
    WriteProfile(m_CurrentIndex);
}

bool CPlayersManager::CreatePlayer(const std::wstring& name)
{
    int free = -1;
    for (int i = 0; i < m_SlotCount && free < 0; ++i)
    {
        // The loop ends at the first free slot, because free is no longer negative.
        free = m_Slots[static_cast<size_t>(i)]->m_InUse ? -1 : i;
    }
    if (free < 0)
    {
        LogError("Every profile slot is in use, no profile is created");
        return false;
    }
    // A fresh object: a freed slot still holds the progress of the profile deleted from it.
    std::unique_ptr<CBasePlayer> created = m_Create();
    created->Reset();
    created->SetName(name);
    created->m_Corrupted = false;
    created->m_Index = free;
    // With the default profile current, the new profile keeps the settings Reset gives it.
    if (m_CurrentIndex != -1)
    {
        const CBasePlayer& current = *GetCurrentPlayer();
        created->m_MusicVolume = current.m_MusicVolume;
        created->m_SoundVolume = current.m_SoundVolume;
        created->m_Fullscreen = current.m_Fullscreen;
        created->m_CustomCursor = current.m_CustomCursor;
    }
    m_Slots[static_cast<size_t>(free)] = std::move(created);
    m_CurrentIndex = free;
    // Saves the list with the new current index and removes the files of free slots.
    SavePlayers();
    return true;
}

void CPlayersManager::DeletePlayer(int index)
{
    if (index < 0 || index >= m_SlotCount)
    {
        LogError("No profile to delete at - " + std::to_string(index));
        return;
    }
    // Followed by its object: slots may have gaps (a lost file), so counting profiles in use cannot tell
    // where it moves.
    const CBasePlayer* current = m_CurrentIndex == index ? nullptr : GetPlayer(m_CurrentIndex);
    m_Slots[static_cast<size_t>(index)]->m_InUse = false;
    RemoveProfileFiles(index);
    // The freed object moves to the end and later slots shift down by one. Example with four
    // slots, deleting 1 while 3 is current: the objects at 2 and 3 move to 1 and 2, and the
    // current one is found at 2.
    for (int i = index; i + 1 < m_SlotCount; ++i)
    {
        std::swap(m_Slots[static_cast<size_t>(i)], m_Slots[static_cast<size_t>(i + 1)]);
        m_Slots[static_cast<size_t>(i)]->m_Index = i;
        m_Slots[static_cast<size_t>(i + 1)]->m_Index = i + 1;
    }
    const auto kept =
        std::find_if(m_Slots.begin(), m_Slots.end(),
                     [current](const auto& slot) { return slot.get() == current && slot->m_InUse; });
    // A deleted current profile passes to the nearest slot in use from its own index; a current
    // object that cannot be found leads to a search from 0.
    m_CurrentIndex = kept != m_Slots.end() ? static_cast<int>(kept - m_Slots.begin())
                                           : NearestInUse(m_CurrentIndex == index ? index : 0);
    SavePlayers();
}

// Searches forward from the start slot, then backward below it, and returns 0 when no slot is in
// use. With slots 0 and 2 in use, a start of 3 finds 2.
int CPlayersManager::NearestInUse(int from) const
{
    for (int i = from; i < m_SlotCount; ++i)
    {
        if (m_Slots[static_cast<size_t>(i)]->m_InUse)
        {
            return i;
        }
    }
    // std::min lets a start past the last slot search back from the last slot.
    for (int i = std::min(from, m_SlotCount) - 1; i >= 0; --i)
    {
        if (m_Slots[static_cast<size_t>(i)]->m_InUse)
        {
            return i;
        }
    }
    return 0;
}

// Comparison ignores case only for ASCII and the Cyrillic capitals above; skipCurrent lets the
// current profile keep its own name when renamed.
bool CPlayersManager::NameExists(bool skipCurrent, const std::wstring& name) const
{
    std::wstring wanted = name;
    LowerLatin(wanted);
    LowerCyrillic(wanted);
    for (int i = 0; i < m_SlotCount; ++i)
    {
        const CBasePlayer& slot = *m_Slots[static_cast<size_t>(i)];
        if (!slot.m_InUse || (skipCurrent && i == m_CurrentIndex))
        {
            continue;
        }
        std::wstring stored = slot.m_Name;
        LowerLatin(stored);
        LowerCyrillic(stored);
        if (stored == wanted)
        {
            return true;
        }
    }
    return false;
}

} // namespace ZEL
