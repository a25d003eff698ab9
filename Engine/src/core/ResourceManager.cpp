/*
 * Caches resources by path so each path loads once, hands out counted references, and frees
 * objects no one holds. GetResource looks up under m_Mutex, loads outside it, then inserts its
 * object or adopts whichever got there first. ReleaseUnused and Forget delete objects at zero
 * references; ForgetAll and Forget move held objects to m_Forgotten, which only the destructor
 * empties.
 */
#include "ResourceManager.h"

#include "Application.h"
#include "Log.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZEL
{

namespace
{

// Returns null for any other type; GetResource checks the type before calling.
IResource* CreateResource(EResourceType type)
{
    switch (type)
    {
    case RESOURCE_TEXTURE:
        return new CTextureResource();
    case RESOURCE_OGG:
        return new COGGResource();
    case RESOURCE_XML:
        return new CXMLResource();
    default:
        return nullptr;
    }
}

} // namespace

CResourceManager::~CResourceManager()
{
    for (auto& entry : m_Resources)
    {
        delete entry.second;
    }
    // Forgotten objects are freed only here, whatever their reference counts.
    for (IResource* resource : m_Forgotten)
    {
        delete resource;
    }
}

EResourceType CResourceManager::GetResourceType(const std::string& path)
{
    // The extension is what follows the last dot, compared case-sensitively: icon.PNG and a path
    // with no dot are both unregistered.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
    {
        return RESOURCE_UNREGISTERED;
    }
    const std::string extension = path.substr(dot + 1);
    if (extension == "png" || extension == "jpg" || extension == "bmp" || extension == "dds")
    {
        return RESOURCE_TEXTURE;
    }
    if (extension == "xml")
    {
        return RESOURCE_XML;
    }
    if (extension == "ogg")
    {
        return RESOURCE_OGG;
    }
    return RESOURCE_UNREGISTERED;
}

IResource* CResourceManager::GetResource(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Resources.find(path);
        if (it != m_Resources.end())
        {
            // Every pointer returned carries one reference, which the caller gives back with
            // Release.
            it->second->AddRef();
            return it->second;
        }
    }

    const EResourceType type = GetResourceType(path);
    if (type == RESOURCE_UNREGISTERED)
    {
        g_Application->GetLog().Error("Resouce type don't registered - " + path);
        return nullptr;
    }

    // Reading and decoding take long; the cache stays open to other threads meanwhile.
    IResource* loaded = CreateResource(type);
    const bool ok = loaded->Load(path);

    IResource* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Resources.find(path);
        if (it == m_Resources.end())
        {
            // A failed load is cached too, so later requests get the same failed object without
            // reading the file again.
            m_Resources.emplace(path, loaded);
            result = loaded;
            loaded = nullptr;
        }
        else
        {
            result = it->second;
        }
        result->AddRef();
    }

    if (loaded != nullptr)
    {
        // Another thread cached the same path first; its object is the one every holder shares.
        delete loaded;
    }
    else if (!ok)
    {
        // Only the thread whose object was cached logs the failure; later hits on the failed entry
        // log nothing.
        const std::string& error = result->GetLoadError();
        g_Application->GetLog().Error(error.empty() ? "Cannot load the file - " + path : error);
    }
    return result;
}

CXMLResource* CResourceManager::GetXML(const std::string& path)
{
    const EResourceType type = GetResourceType(path);
    if (type == RESOURCE_UNREGISTERED)
    {
        GetResource(path); // logs the unregistered type
        return nullptr;
    }
    // A registered non-XML path returns null without logging.
    if (type != RESOURCE_XML)
    {
        return nullptr;
    }
    return static_cast<CXMLResource*>(GetResource(path));
}

void CResourceManager::ReleaseUnused()
{
    std::vector<IResource*> unused;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Resources.begin(); it != m_Resources.end();)
        {
            if (it->second->GetRefCount() == 0)
            {
                unused.push_back(it->second);
                it = m_Resources.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Out of the map, nobody can find them any more; destructors may reach the texture manager.
    for (IResource* resource : unused)
    {
        delete resource;
    }
}

void CResourceManager::DumpStatistics()
{
    struct SRow
    {
        int64_t kilobytes = 0;
        std::string name;
        int refs = 0;
    };
    std::vector<SRow> rows;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        rows.reserve(m_Resources.size());
        for (const auto& entry : m_Resources)
        {
            const IResource* resource = entry.second;
            SRow row;
            row.name = resource->GetName();
            row.refs = resource->GetRefCount();
            const auto* texture = dynamic_cast<const CTextureResource*>(resource);
            // Textures count their decoded size at four bytes per pixel, so 256 by 256 gives 256
            // KB; other resources count their file bytes.
            if (GetResourceType(entry.first) == RESOURCE_TEXTURE && texture != nullptr)
            {
                row.kilobytes = static_cast<int64_t>(texture->GetWidth()) * texture->GetHeight() * 4 / 1024;
            }
            else
            {
                row.kilobytes = resource->GetSize() / 1024;
            }
            rows.push_back(std::move(row));
        }
    }

    // Ascending by size; the stable sort keeps map order among equal sizes.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SRow& a, const SRow& b) { return a.kilobytes < b.kilobytes; });
    int64_t total = 0;
    CLog& log = g_Application->GetLog();
    for (const SRow& row : rows)
    {
        total += row.kilobytes;
        log.Message("Resource: " + row.name);
        log.Message("Size: " + std::to_string(row.kilobytes) + "kb. Refs: " + std::to_string(row.refs));
    }
    log.Info(std::string(43, '-'));
    // Integer division truncates: a total of 1500 KB prints as 1mb.
    log.Info("Total size: " + std::to_string(total / 1024) + "mb");
}

void CResourceManager::ForgetAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Holders keep using what they have; the objects live on until the manager goes.
    for (auto& entry : m_Resources)
    {
        m_Forgotten.push_back(entry.second);
    }
    // A later GetResource on a forgotten path loads a new object rather than the parked one.
    m_Resources.clear();
}

void CResourceManager::Forget(const std::string& path)
{
    IResource* unused = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Resources.find(path);
        if (it == m_Resources.end())
        {
            return;
        }
        // An unheld resource is deleted at once, after the lock is released; a held one is parked
        // until the manager is destroyed.
        if (it->second->GetRefCount() == 0)
        {
            unused = it->second;
        }
        else
        {
            m_Forgotten.push_back(it->second);
        }
        m_Resources.erase(it);
    }
    delete unused;
}

size_t CResourceManager::GetCachedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Resources.size();
}

bool CResourceManager::IsCached(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Resources.find(path) != m_Resources.end();
}

} // namespace ZEL
