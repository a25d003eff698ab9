// libFuzzer target: any bytes as "game.pack" beside the resource directory, opened as the game opens it at
// start. Every directory record the bytes hold is looked up and each entry the pack took is read, through the
// pack and through the file system, and every folder the names and the listing give is listed. An entry read
// from the pack must be exactly the bytes one of its records points at.
#include "Application.h"
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "PackFile.h"
#include "ResourceManager.h"
#include "ResourcesMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr size_t HEADER_SIZE = 16;
constexpr size_t NAME_SIZE = 256;
constexpr size_t RECORD_SIZE = 264;
// Enough records for any seed; a longer input is only slower, not more searching.
constexpr size_t MAX_RECORDS = 1024;
constexpr size_t MAX_FOLDERS = 256;

std::filesystem::path g_PackFile;

uint32_t U32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Every record the bytes could hold, by the name the reader gives it: (offset, size) of each.
std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>> Records(const uint8_t* data, size_t size)
{
    std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>> records;
    for (size_t at = HEADER_SIZE, n = 0; at + RECORD_SIZE <= size && n < MAX_RECORDS; at += RECORD_SIZE, ++n)
    {
        const char* stored = reinterpret_cast<const char*>(data + at);
        std::string name(stored, strnlen(stored, NAME_SIZE));
        if (!name.empty())
        {
            name.pop_back();
        }
        std::replace(name.begin(), name.end(), '\\', '/');
        records[name].emplace_back(U32(data + at + NAME_SIZE + 4), U32(data + at + NAME_SIZE));
    }
    return records;
}

bool SameAsSomeRecord(const std::vector<std::pair<uint32_t, uint32_t>>& records, const uint8_t* data,
                      size_t size, const ZEL::SFileData& read)
{
    for (const auto& [offset, length] : records)
    {
        if (length == read.size && static_cast<uint64_t>(offset) + length <= size &&
            (length == 0 || std::memcmp(data + offset, read.data, length) == 0))
        {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    // The pack lies in the folder that holds the resource directory.
    const std::filesystem::path root = ZEL::fuzz::ProcessFolder("pack-fuzz");
    std::filesystem::create_directories(root / "Resources");
    ZEL::fuzz::LinkShippedResources(root / "Resources");
    g_PackFile = root / "game.pack";
    ZEL::CGameApplication& app = ZEL::fuzz::StartApplication(root / "Resources");
    app.GetResourcesMap().Load(app.m_EditionPath, app.m_EditionsFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    ZEL::CFileSystem& files = app.GetFileSystem();
    ZEL::CPackFile& pack = files.GetPack();
    ZEL::fuzz::WriteBytes(g_PackFile, data, size);
    files.OpenPack();

    std::set<std::string> folders = {""};
    for (const auto& [name, records] : Records(data, size))
    {
        for (size_t slash = name.find('/'); slash != std::string::npos && folders.size() < MAX_FOLDERS;
             slash = name.find('/', slash + 1))
        {
            folders.insert(name.substr(0, slash));
        }
        if (!pack.HasEntry(name))
        {
            continue;
        }
        // The reader kept the entry, so it lies inside the pack: reading it cannot fail.
        ZEL::SFileData read = pack.Read(name);
        if (read.failed || !SameAsSomeRecord(records, data, size, read))
        {
            std::abort();
        }
        // The file system reads the edition's name for it; a name the edition maps elsewhere is another file.
        if (app.GetResourcesMap().Resolve(name) == name)
        {
            ZEL::SFileData loaded = files.LoadFile(name, "rb");
            if (!files.FileExists(name) || loaded.failed || loaded.size != read.size ||
                (read.size > 0 && std::memcmp(loaded.data, read.data, read.size) != 0))
            {
                std::abort();
            }
            delete[] loaded.data;
        }
        delete[] read.data;
        if (ZEL::CResourceManager::GetResourceType(name) == ZEL::RESOURCE_XML)
        {
            if (ZEL::CXMLResource* xml = app.GetResourceManager().GetXML(name))
            {
                xml->Release();
            }
            app.GetResourceManager().Forget(name);
        }
    }

    for (const std::string& folder : folders)
    {
        files.DirectoryExists(folder);
        files.ListDirectory(folder);
        for (const std::string& file : pack.ListDirectory(folder))
        {
            const std::string name = folder.empty() ? file : folder + "/" + file;
            // Only what the pack holds: a listed name that it lacks is looked for on the disk.
            if (pack.HasEntry(name))
            {
                ZEL::SFileData loaded = files.LoadFile(name, "rb");
                delete[] loaded.data;
            }
        }
    }
    return 0;
}
