#pragma once

// Writes "game.pack" in the format CPackFile reads: magic "ZELPACK", version 1, 264-byte records,
// an XML listing of every directory, then the entries' bytes as they are.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ZEL::tools
{

class CPackWriter
{
public:
    // An entry held in memory; name is resource-relative with "/" between folders.
    bool AddFile(const std::string& name, const std::string& bytes, std::string& error);
    // Every regular file below folder, named by its path relative to the folder.
    bool AddFolder(const std::string& folder, std::string& error);

    // The whole pack, entries sorted by name so the same input gives the same bytes.
    bool Build(std::vector<uint8_t>& pack, std::string& error) const;
    // Builds and writes the pack through a temporary file beside path.
    bool WriteTo(const std::string& path, std::string& error) const;

    size_t GetFileCount() const { return m_Files.size(); }

    // Longest name a record holds: 256 bytes less the extra character and the terminating zero.
    static constexpr size_t kMaxNameLength = 254;

private:
    struct SSource
    {
        std::string name;
        std::string bytes;
        std::string diskPath;
        uint64_t size = 0;
    };
    bool Add(SSource source, std::string& error);

    std::vector<SSource> m_Files;
    // Folders met on disk, so that empty ones are listed too.
    std::set<std::string> m_Folders;
};

} // namespace ZEL::tools
