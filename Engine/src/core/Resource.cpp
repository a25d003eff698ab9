/*
 * Loads resources as raw file bytes shared by reference count, with XML and texture kinds that
 * parse or decode those bytes after the base load. IResource::Load resets name, data and error
 * before reading, so a reused object carries nothing from a previous file. A texture whose file
 * cannot be read takes the process-wide placeholder texture instead, created on first use.
 */
#include "Resource.h"

#include "Application.h"
#include "FileSystem.h"
#include "Log.h"
#include "TextureManager.h"

#include <mutex>

namespace ZEL
{

CTextureResource* g_PlaceholderTextureResource = nullptr;

IResource::~IResource()
{
    delete[] m_Data;
}

bool IResource::Load(const std::string& path)
{
    m_Name = path;
    m_Path = path;
    delete[] m_Data;
    m_Data = nullptr;
    m_Size = 0;
    m_LoadError.clear();
    SFileData file = g_Application->GetFileSystem().LoadFile(path, "rb");
    // On failure any returned buffer is freed; an empty error text is taken to mean the file was
    // not found.
    if (file.failed)
    {
        delete[] file.data;
        m_LoadError = file.error.empty() ? "No such file - " + path
                                         : "Cannot read the file - " + path + " - " + file.error;
        return false;
    }
    m_Data = file.data;
    m_Size = file.size;
    return true;
}

void IResource::Release()
{
    int count = m_RefCount.load();
    // The count never goes below zero: a release at zero is logged and the count stays 0.
    do
    {
        if (count <= 0)
        {
            m_RefCount.store(0);
            g_Application->GetLog().Error(m_Name + " - something try to unsubscribe unused resource!");
            return;
        }
    } while (!m_RefCount.compare_exchange_weak(count, count - 1));
}

void IResource::DropData()
{
    // Frees only the bytes; the object, its name and any decoded texture stay.
    delete[] m_Data;
    m_Data = nullptr;
    m_Size = 0;
}

void IResource::AddRef()
{
    m_RefCount.fetch_add(1);
}

int IResource::GetRefCount() const
{
    return m_RefCount.load();
}

bool CXMLResource::Load(const std::string& path)
{
    m_Document.reset();
    if (!IResource::Load(path))
    {
        return false;
    }
    // Files carry no terminating zero: the parser gets the size, never a C string.
    const pugi::xml_parse_result result = m_Document.load_buffer(m_Data, m_Size);
    if (!result)
    {
        // A broken file gives no half-read tree: its readers keep their defaults.
        m_Document.reset();
        m_LoadError = "Cannot parse the XML file - " + path + " - " + result.description() + " at byte " +
                      std::to_string(result.offset);
        return false;
    }
    return true;
}

CTextureResource::~CTextureResource()
{
    // The texture manager tells its shared placeholder apart and never frees it.
    if (m_Texture != nullptr && g_Application != nullptr)
    {
        g_Application->GetTextureManager().FreeTexture(m_Texture);
    }
}

bool CTextureResource::Load(const std::string& path)
{
    if (IResource::Load(path))
    {
        if (!g_Application->GetTextureManager().LoadTexture(this))
        {
            m_LoadError = "Cannot decode the image - " + path;
            return false;
        }
        return true;
    }
    // Only a failed read reaches here; a decode failure above returns without the placeholder.
    delete[] m_Data;
    m_Data = nullptr;
    m_Size = 0;
    const CTextureResource* placeholder = GetPlaceholder();
    // The load still reports failure, yet the record draws the placeholder, sized from its
    // texture.
    m_Texture = placeholder->GetTexture();
    m_Width = m_Texture != nullptr ? static_cast<int>(m_Texture->width) : 0;
    m_Height = m_Texture != nullptr ? static_cast<int>(m_Texture->height) : 0;
    return false;
}

void CTextureResource::SetTexture(STexture* texture, int width, int height)
{
    m_Texture = texture;
    m_Width = width;
    m_Height = height;
}

CTextureResource* CTextureResource::GetPlaceholder()
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // Created once and never deleted in this file; the mutex keeps two threads from creating it
    // twice.
    if (g_PlaceholderTextureResource == nullptr)
    {
        g_PlaceholderTextureResource = new CTextureResource();
    }
    // Follows the texture manager of the current application: a test replaces the application, and with it
    // the placeholder texture the record would otherwise still point at.
    STexture* texture =
        g_Application != nullptr ? g_Application->GetTextureManager().GetPlaceholder() : nullptr;
    if (g_PlaceholderTextureResource->m_Texture != texture)
    {
        // The placeholder record always reports 32 by 32 from here.
        g_PlaceholderTextureResource->SetTexture(texture, 32, 32);
    }
    return g_PlaceholderTextureResource;
}

} // namespace ZEL
