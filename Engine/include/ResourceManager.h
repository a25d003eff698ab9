#pragma once

#include "Resource.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZEL
{

// Loads each file once, keyed by the path as requested (before the edition map), and counts its users.
// The cache has its own lock: the loading thread asks for resources while the main thread runs.
class CResourceManager
{
public:
    CResourceManager() = default;
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    static EResourceType GetResourceType(const std::string& path);

    // Null for an unregistered extension; a missing file is still cached and returned.
    IResource* GetResource(const std::string& path);
    CXMLResource* GetXML(const std::string& path);

    void ReleaseUnused();
    void DumpStatistics();
    // Developer command: forgets every entry without deleting it, so holders keep valid objects.
    void ForgetAll();
    // Drops one path from the cache, so the next request reads the file again (after the program wrote it).
    // An unused entry is deleted; one still held lives on for its holders.
    void Forget(const std::string& path);

    size_t GetCachedCount() const;
    bool IsCached(const std::string& path) const;

private:
    std::map<std::string, IResource*> m_Resources;
    // Dropped by ForgetAll while holders may still use them; deleted with the manager.
    std::vector<IResource*> m_Forgotten;
    mutable std::mutex m_Mutex;
};

} // namespace ZEL
