#include "TextureManager.h"

#include "Application.h"
#include "ImageDecoder.h"
#include "Log.h"
#include "Render.h"
#include "Resource.h"
#include "StringUtils.h"
#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace ZEL
{
namespace
{

constexpr int kPlaceholderSize = 32;

// Larger masks are refused, like the renderer's.
constexpr int64_t kMaxMaskEntries = int64_t{1} << 26;

std::vector<uint8_t> AlphaPlane(const std::vector<uint8_t>& bgra)
{
    std::vector<uint8_t> alpha(bgra.size() / 4);
    for (size_t i = 0; i < alpha.size(); ++i)
    {
        alpha[i] = bgra[i * 4 + 3];
    }
    return alpha;
}

// Whole numbers by truncation; false for what no int holds.
bool Truncate(float value, int* whole)
{
    if (!(value > -1.0e9f && value < 1.0e9f))
    {
        return false;
    }
    *whole = static_cast<int>(value);
    return true;
}

} // namespace

bool IsOpaqueAlpha(const std::vector<uint8_t>& alpha)
{
    return std::all_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; });
}

CTextureManager::CTextureManager() : m_MainThread(std::this_thread::get_id())
{
    m_Placeholder.width = static_cast<float>(kPlaceholderSize);
    m_Placeholder.height = static_cast<float>(kPlaceholderSize);
}

// The device is gone by now (the renderer goes first), and with its context every texture it held.
CTextureManager::~CTextureManager() = default;

platform::IGraphicsDevice* CTextureManager::ReadyDevice() const
{
    if (g_Application == nullptr || &g_Application->GetTextureManager() != this)
    {
        return nullptr;
    }
    platform::IGraphicsDevice* device = g_Application->GetRender().GetDevice();
    return device != nullptr && device->IsReady() ? device : nullptr;
}

void CTextureManager::CreatePlaceholderTexture()
{
    std::vector<uint8_t> texels(static_cast<size_t>(kPlaceholderSize) * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y)
    {
        for (int x = 0; x < kPlaceholderSize; ++x)
        {
            uint8_t* texel = texels.data() + (static_cast<size_t>(y) * kPlaceholderSize + x) * 4;
            const bool red = std::abs(x - 16) <= 4;
            const bool upper = y < 16;
            texel[0] = !red && !upper ? 255 : 0;
            texel[1] = !red && upper ? 255 : 0;
            texel[2] = red || upper ? 255 : 0;
            texel[3] = 255;
        }
    }
    unsigned int previous = 0;
    {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        previous = std::exchange(m_Placeholder.handle, 0u);
        m_Placeholder.width = static_cast<float>(kPlaceholderSize);
        m_Placeholder.height = static_cast<float>(kPlaceholderSize);
        m_Placeholder.alpha = AlphaPlane(texels);
        m_Placeholder.opaque = IsOpaqueAlpha(m_Placeholder.alpha);
        m_Placeholder.pending.clear();
        m_Placeholder.pending.push_back(std::move(texels));
    }
    DeleteDeviceTexture(previous);
    EnsureUploaded(&m_Placeholder);
}

bool CTextureManager::LoadTexture(CTextureResource* resource)
{
    if (resource == nullptr)
    {
        return false;
    }
    const uint8_t* data = resource->GetData();
    const size_t size = resource->GetSize();
    SDecodedImage decoded;
    bool loaded = false;
    if (GetExtension(resource->GetPath()) == "png")
    {
        SPngImage png;
        if (DecodePngFromMemory(data, size, png))
        {
            if (png.colorType == kPngColorRgba)
            {
                decoded.width = png.width;
                decoded.height = png.height;
                decoded.levels.push_back(std::move(png.pixels));
                loaded = true;
            }
            else
            {
                png = SPngImage{};
                loaded = DecodeImageFromMemory(data, size, decoded);
            }
        }
    }
    else
    {
        loaded = DecodeImageFromMemory(data, size, decoded);
    }
    if (!loaded)
    {
        ConsolePrint(CONSOLE_WHITE, "Failed to load texture from memory!");
        return false;
    }

    STexture* texture = new STexture();
    texture->width = static_cast<float>(decoded.width);
    texture->height = static_cast<float>(decoded.height);
    texture->alpha = AlphaPlane(decoded.levels.front());
    // Levels a file brings along may hold an alpha of their own.
    texture->opaque = decoded.levels.size() == 1 && IsOpaqueAlpha(texture->alpha);
    if (texture->opaque)
    {
        // Every hit test would find a full alpha: a picture's worth of 255s is not worth keeping.
        texture->alpha.clear();
        texture->alpha.shrink_to_fit();
    }
    texture->pending = std::move(decoded.levels);
    STexture* previous = resource->GetTexture();
    resource->SetTexture(texture, static_cast<int>(decoded.width), static_cast<int>(decoded.height));
    FreeTexture(previous);
    resource->DropData();
    EnsureUploaded(texture);
    return true;
}

void CTextureManager::ReleaseTexture(STexture* texture)
{
    if (texture == nullptr || texture == &m_Placeholder)
    {
        return;
    }
    unsigned int handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        handle = std::exchange(texture->handle, 0u);
        texture->pending.clear();
    }
    DeleteDeviceTexture(handle);
}

void CTextureManager::FreeTexture(STexture* texture)
{
    if (texture == nullptr || texture == &m_Placeholder)
    {
        return;
    }
    ReleaseTexture(texture);
    delete texture;
}

std::vector<std::vector<uint8_t>> CTextureManager::CreateAlphaMask(const STexture* texture, float x0,
                                                                   float y0, float x1, float y1) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (!Truncate(x0, &left) || !Truncate(y0, &top) || !Truncate(x1, &right) || !Truncate(y1, &bottom) ||
        right < left || bottom < top)
    {
        return {};
    }
    const int64_t columns = int64_t{right} - left + 1;
    const int64_t rows = int64_t{bottom} - top + 1;
    if (columns * rows > kMaxMaskEntries)
    {
        g_Application->GetLog().Error("Alpha mask of " + std::to_string(columns) + " x " +
                                      std::to_string(rows) + " is too large");
        return {};
    }
    std::vector<std::vector<uint8_t>> mask(static_cast<size_t>(columns),
                                           std::vector<uint8_t>(static_cast<size_t>(rows), 0));
    if (texture == nullptr)
    {
        return mask;
    }
    int width = 0;
    int height = 0;
    const bool solid = texture->opaque && texture->alpha.empty();
    if (!Truncate(texture->width, &width) || !Truncate(texture->height, &height) || width <= 0 ||
        height <= 0 ||
        (!solid && texture->alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)))
    {
        return mask;
    }
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
        {
            const size_t texel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            mask[static_cast<size_t>(x - left)][static_cast<size_t>(y - top)] =
                solid || texture->alpha[texel] != 0 ? 1 : 0;
        }
    }
    return mask;
}

void CTextureManager::EnsureUploaded(STexture* texture)
{
    if (texture == nullptr || !IsMainThread())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    if (texture->handle != 0 || texture->pending.empty())
    {
        return;
    }
    platform::IGraphicsDevice* device = ReadyDevice();
    if (device == nullptr)
    {
        return;
    }
    const uint32_t width = static_cast<uint32_t>(texture->width);
    const uint32_t height = static_cast<uint32_t>(texture->height);
    const int levels = static_cast<int>(texture->pending.size());
    bool wellFormed = IsImageSizeAllowed(width, height);
    for (int level = 0; wellFormed && level < levels; ++level)
    {
        wellFormed = texture->pending[level].size() ==
                     static_cast<size_t>(MipExtent(width, level)) * MipExtent(height, level) * 4;
    }
    const unsigned int handle =
        wellFormed ? device->CreateTexture(static_cast<int>(width), static_cast<int>(height), levels) : 0;
    if (handle != 0)
    {
        for (int level = 0; level < levels; ++level)
        {
            device->UploadTexture(handle, level, static_cast<int>(MipExtent(width, level)),
                                  static_cast<int>(MipExtent(height, level)), texture->pending[level].data());
        }
    }
    else
    {
        // Drawn untextured from now on, like an image that could not be read.
        ConsolePrint(CONSOLE_WHITE, "Failed to load texture from memory!");
    }
    texture->handle = handle;
    texture->pending.clear();
    texture->pending.shrink_to_fit();
}

void CTextureManager::ProcessDeferred()
{
    if (!IsMainThread())
    {
        return;
    }
    std::vector<unsigned int> handles;
    {
        std::lock_guard<std::mutex> lock(m_DeferredMutex);
        handles.swap(m_DeferredDeletes);
    }
    platform::IGraphicsDevice* device = ReadyDevice();
    for (const unsigned int handle : handles)
    {
        if (device != nullptr)
        {
            device->DeleteTexture(handle);
        }
    }
}

void CTextureManager::DeleteDeviceTexture(unsigned int handle)
{
    if (handle == 0)
    {
        return;
    }
    if (!IsMainThread())
    {
        std::lock_guard<std::mutex> lock(m_DeferredMutex);
        m_DeferredDeletes.push_back(handle);
        return;
    }
    if (platform::IGraphicsDevice* device = ReadyDevice())
    {
        device->DeleteTexture(handle);
    }
}

} // namespace ZEL
