#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace ZEL
{

struct STexture;

enum EResourceType
{
    RESOURCE_TEXTURE = 0,
    RESOURCE_OGG = 1,
    RESOURCE_XML = 3,
    RESOURCE_UNREGISTERED = 4,
};

// A loaded file, cached by path with a reference count. GetResource adds one; the holder gives it back
// once with Release; ReleaseUnused deletes what stands at 0.
class IResource
{
public:
    IResource() = default;
    virtual ~IResource();
    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;

    virtual bool Load(const std::string& path);

    // Never deletes; a count that would fall below zero stays 0 and is logged.
    void Release();
    void AddRef();

    int GetRefCount() const;
    // Frees the file's bytes once what was made of them no longer needs them.
    void DropData();
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetPath() const { return m_Path; }
    // The error line of the last Load that failed: what failed and the path; empty after a good one.
    const std::string& GetLoadError() const { return m_LoadError; }

protected:
    // Atomic: holders on the loading thread release while the main thread counts.
    std::atomic<int> m_RefCount{0};
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    std::string m_Name;
    std::string m_Path;
    std::string m_LoadError;
};

// The bytes of an Ogg Vorbis file, decoded by the sound manager.
class COGGResource : public IResource
{
};

class CXMLResource : public IResource
{
public:
    // True only when the bytes parsed as XML.
    bool Load(const std::string& path) override;
    pugi::xml_document& GetDocument() { return m_Document; }

private:
    pugi::xml_document m_Document;
};

class CTextureResource : public IResource
{
public:
    ~CTextureResource() override;
    bool Load(const std::string& path) override;

    STexture* GetTexture() const { return m_Texture; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    void SetTexture(STexture* texture, int width, int height);

    // The shared 32 x 32 placeholder, outside the cache: never counted, released or deleted.
    static CTextureResource* GetPlaceholder();

private:
    STexture* m_Texture = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};

extern CTextureResource* g_PlaceholderTextureResource;

} // namespace ZEL
