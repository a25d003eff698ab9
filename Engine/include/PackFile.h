#pragma once

#include "FileSystem.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZEL
{

struct SPackEntry
{
    uint32_t size = 0;
    uint32_t offset = 0;
};

// Reader of "game.pack": magic "ZELPACK", version 1, 264-byte directory records and an XML listing.
// Every record is checked against the file's length; reads use pread, so threads share no file position.
class CPackFile
{
public:
    CPackFile() = default;
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // Looks for the pack beside the resource directory, then in the working directory.
    void Open();
    // Opens a pack at a plain path (the search above ends here).
    bool OpenPath(const std::string& path);

    SFileData Read(const std::string& name) const;
    bool HasEntry(const std::string& name) const;
    std::vector<std::string> ListDirectory(const std::string& directory) const;

    bool IsLoaded() const { return m_Loaded; }
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    bool m_Loaded = false;
    std::map<std::string, SPackEntry> m_Entries;
    std::map<std::string, std::vector<std::string>> m_Listing;
    int m_Fd = -1;
};

} // namespace ZEL
