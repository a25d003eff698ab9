#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ZEL
{

namespace platform
{
class IGraphicsDevice;
}

class CTextureResource;

// Which texels of a texture's level 0 are not fully transparent, one bit each, rows top to bottom: all
// that a pixel-exact hit test asks of the alpha, at an eighth of the size of an alpha plane.
class CTexelCoverage
{
public:
    // texels bits, all set or all clear.
    void Reset(size_t texels, bool covered = false);
    void Set(size_t texel, bool covered);
    // False past the last texel.
    bool IsCovered(size_t texel) const;
    size_t GetTexelCount() const { return m_Texels; }
    bool IsEmpty() const { return m_Texels == 0; }
    // Gives the bits' memory back.
    void Clear();
    size_t GetHeldBytes() const { return m_Bits.capacity(); }

private:
    friend bool CoverBgra(const std::vector<uint8_t>& bgra, CTexelCoverage& coverage);

    std::vector<uint8_t> m_Bits;
    size_t m_Texels = 0;
};

// A texture's size in pixels, its device texture and what stands behind it until the upload.
// A texture decoded on another thread gets its device texture on the main thread, before it is first drawn.
struct STexture
{
    float width = 0.0f;
    float height = 0.0f;
    // The device texture; 0 until uploaded.
    unsigned int handle = 0;
    // Decoded levels waiting for their upload (BGRA rows, level 0 first); emptied by the upload.
    std::vector<std::vector<uint8_t>> pending;
    // Instead of pending, the image file of a texture decoded on another thread, when it is the smaller:
    // a picture of a window that is not shown yet (or never) waits at the size of its file. The upload
    // decodes it again.
    std::vector<uint8_t> encoded;
    // encoded goes through the PNG path (its resource path ends in "png").
    bool encodedPng = false;
    // Kept for pixel-exact hit tests; a loaded opaque texture keeps none.
    CTexelCoverage coverage;
    // Every texel of every level is fully opaque.
    bool opaque = false;

    // Bytes this texture keeps in memory beside its device texture.
    size_t GetHeldBytes() const;
};

// The coverage of level 0 of BGRA texels; true when every texel is fully opaque.
bool CoverBgra(const std::vector<uint8_t>& bgra, CTexelCoverage& coverage);

class ITextureManager
{
public:
    virtual ~ITextureManager() = default;
    virtual bool LoadTexture(CTextureResource* resource) = 0;
    virtual void CreatePlaceholderTexture() = 0;
    virtual void ReleaseTexture(STexture* texture) = 0;
    virtual std::vector<std::vector<uint8_t>> CreateAlphaMask(const STexture* texture, float x0, float y0,
                                                              float x1, float y1) const = 0;
    virtual void PreloadTexture(STexture* texture) = 0;
};

// Turns image files into textures and owns the 32 x 32 placeholder.
class CTextureManager : public ITextureManager
{
public:
    CTextureManager();
    ~CTextureManager() override;
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Makes a texture from the resource's bytes and sets its size; false when none was made. Any thread: off
    // the main thread (or before the device is ready) the texels wait for EnsureUploaded.
    bool LoadTexture(CTextureResource* resource) override;
    // Red middle columns, yellow upper and blue lower half.
    void CreatePlaceholderTexture() override;
    STexture* GetPlaceholder() { return &m_Placeholder; }
    // Releases the device texture only (never the placeholder's).
    void ReleaseTexture(STexture* texture) override;
    // Columns x0 to x1 and rows y0 to y1 (inclusive, whole numbers by truncation); 1 where a texel inside
    // [x0, x1) x [y0, y1) and inside the texture is not fully transparent. Empty when x1 < x0 or y1 < y0.
    std::vector<std::vector<uint8_t>> CreateAlphaMask(const STexture* texture, float x0, float y0, float x1,
                                                      float y1) const override;
    // A hook called after a texture was loaded; nothing to do.
    void PreloadTexture(STexture* /*texture*/) override {}

    // Frees a texture made by LoadTexture or the renderer (never the placeholder). From another thread the
    // device texture is deleted at the main thread's next frame.
    void FreeTexture(STexture* texture);

    // Main thread: uploads a texture that waits for its device texture, once the device is ready.
    void EnsureUploaded(STexture* texture);
    // Main thread, once a frame: deletes the device textures freed on other threads, and once a megabyte
    // or more of texels has been freed since the last time, gives the heap's free pages back.
    void ProcessDeferred();
    // How often ProcessDeferred gave memory back.
    int GetMemoryReturnCount() const { return m_MemoryReturns; }

    bool IsMainThread() const { return std::this_thread::get_id() == m_MainThread; }

private:
    platform::IGraphicsDevice* ReadyDevice() const;
    // Deletes now on the main thread, else queues for ProcessDeferred; bytes is its size, counted freed.
    void DeleteDeviceTexture(unsigned int handle, size_t bytes);
    // The texels to upload: pending, or what encoded decodes to. False, with a message, when it does not.
    static bool TakeTexels(STexture* texture, std::vector<std::vector<uint8_t>>& levels);

    // Its size holds from the start; its texels come with CreatePlaceholderTexture.
    STexture m_Placeholder;
    std::thread::id m_MainThread;
    // Guards the handle and pending texels of every texture against a free on another thread.
    std::mutex m_TextureMutex;
    std::mutex m_DeferredMutex;
    std::vector<unsigned int> m_DeferredDeletes;
    // Texels and device textures freed since memory was last given back, on any thread.
    std::atomic<size_t> m_FreedBytes{0};
    int m_MemoryReturns = 0;
};

} // namespace ZEL
