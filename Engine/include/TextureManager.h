#pragma once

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

// A texture's size in pixels, its device texture and the decoded texels that stand behind it.
// A texture decoded on another thread gets its device texture on the main thread, before it is first drawn.
struct STexture
{
    float width = 0.0f;
    float height = 0.0f;
    // The device texture; 0 until uploaded.
    unsigned int handle = 0;
    // Decoded levels waiting for their upload (BGRA rows, level 0 first); emptied by the upload.
    std::vector<std::vector<uint8_t>> pending;
    // One alpha byte per texel of level 0, kept for pixel-exact hit tests; a loaded opaque texture keeps
    // none.
    std::vector<uint8_t> alpha;
    // Every texel of every level is fully opaque.
    bool opaque = false;
};

// Whether every byte of an alpha plane is 255.
bool IsOpaqueAlpha(const std::vector<uint8_t>& alpha);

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
    // Main thread, once a frame: deletes the device textures freed on other threads.
    void ProcessDeferred();

    bool IsMainThread() const { return std::this_thread::get_id() == m_MainThread; }

private:
    platform::IGraphicsDevice* ReadyDevice() const;
    // Deletes now on the main thread, else queues for ProcessDeferred.
    void DeleteDeviceTexture(unsigned int handle);

    // Its size holds from the start; its texels come with CreatePlaceholderTexture.
    STexture m_Placeholder;
    std::thread::id m_MainThread;
    // Guards the handle and pending texels of every texture against a free on another thread.
    std::mutex m_TextureMutex;
    std::mutex m_DeferredMutex;
    std::vector<unsigned int> m_DeferredDeletes;
};

} // namespace ZEL
