/*
 * Turns image files into device textures and keeps the CPU-side state that goes with them.
 * LoadTexture decodes a file into texel levels and an alpha coverage bitmap, stores them in a new
 * STexture attached to the resource, and asks EnsureUploaded to upload them. Off the main thread
 * the texels wait in the STexture, or as the still-encoded file, until EnsureUploaded runs on the
 * main thread. m_TextureMutex guards a texture's handle and held texels. Device deletions asked
 * for from other threads wait in m_DeferredDeletes until ProcessDeferred runs on the main thread.
 * Freed byte counts gather in m_FreedBytes, and ProcessDeferred returns memory to the system once
 * they reach 1 MiB.
 */
#include "TextureManager.h"

#include "Application.h"
#include "ImageDecoder.h"
#include "Log.h"
#include "Render.h"
#include "Resource.h"
#include "StringUtils.h"
#include "platform/GraphicsDevice.h"
#include "platform/Platform.h"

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

// Freed texels beyond this go back to the system at the next frame; smaller frees are left to the
// allocator, which reuses them.
constexpr size_t kReturnFreedBytes = size_t{1} << 20;

size_t LevelBytes(const std::vector<std::vector<uint8_t>>& levels)
{
    size_t bytes = 0;
    for (const std::vector<uint8_t>& level : levels)
    {
        // Capacity rather than size, so the count matches the memory the vectors actually hold.
        bytes += level.capacity();
    }
    return bytes;
}

// An image file to texel levels: PNG with alpha through libpng, everything else through the decoder of
// its kind.
bool DecodeTextureFile(const uint8_t* data, size_t size, bool png, SDecodedImage& decoded)
{
    if (!png)
    {
        return DecodeImageFromMemory(data, size, decoded);
    }
    SPngImage image;
    if (!DecodePngFromMemory(data, size, image))
    {
        return false;
    }
    // Other PNG colour types are decoded again by the general decoder. The first result is dropped
    // beforehand, so both images are never held at once.
    if (image.colorType != kPngColorRgba)
    {
        image = SPngImage{};
        return DecodeImageFromMemory(data, size, decoded);
    }
    decoded.width = image.width;
    decoded.height = image.height;
    // This branch always yields a single level.
    decoded.levels.push_back(std::move(image.pixels));
    return true;
}

// Whole numbers by truncation; false for what no int holds.
bool Truncate(float value, int* whole)
{
    // Written so that NaN fails too, since every comparison with NaN is false. The cast truncates
    // toward zero, so -2.7 becomes -2.
    if (!(value > -1.0e9f && value < 1.0e9f))
    {
        return false;
    }
    *whole = static_cast<int>(value);
    return true;
}

} // namespace

void CTexelCoverage::Reset(size_t texels, bool covered)
{
    // One bit per texel, rounded up to whole bytes, so 10 texels take 2 bytes. A covered reset
    // sets the padding bits too, but IsCovered never reads past m_Texels.
    m_Bits.assign((texels + 7) / 8, covered ? 0xFF : 0);
    m_Texels = texels;
}

void CTexelCoverage::Set(size_t texel, bool covered)
{
    if (texel >= m_Texels)
    {
        return;
    }
    // Texel n is bit n % 8 of byte n / 8, lowest bit first; texel 10 is bit 2 of byte 1.
    const uint8_t bit = static_cast<uint8_t>(1u << (texel % 8));
    if (covered)
    {
        m_Bits[texel / 8] |= bit;
    }
    else
    {
        m_Bits[texel / 8] &= static_cast<uint8_t>(~bit);
    }
}

bool CTexelCoverage::IsCovered(size_t texel) const
{
    return texel < m_Texels && ((m_Bits[texel / 8] >> (texel % 8)) & 1u) != 0;
}

void CTexelCoverage::Clear()
{
    m_Bits.clear();
    // shrink_to_fit gives the memory back, not only the size.
    m_Bits.shrink_to_fit();
    m_Texels = 0;
}

size_t STexture::GetHeldBytes() const
{
    // Counts only CPU-side bytes: pending levels, the kept file and the coverage bitmap, not the
    // device's copy.
    return LevelBytes(pending) + encoded.capacity() + coverage.GetHeldBytes();
}

bool CoverBgra(const std::vector<uint8_t>& bgra, CTexelCoverage& coverage)
{
    // Four bytes per texel with alpha last; a trailing partial texel is ignored.
    const size_t texels = bgra.size() / 4;
    coverage.Reset(texels);
    if (texels == 0)
    {
        return true;
    }
    // A byte of bits for eight texels at a time, not a bit at a time: a video frame with alpha comes through
    // here 30 times a second.
    unsigned all = 0xFF;
    const auto pack = [&all](const uint8_t* alpha, size_t count)
    {
        unsigned packed = 0;
        for (size_t k = 0; k < count; ++k)
        {
            packed |= static_cast<unsigned>(alpha[k * 4] != 0) << k;
            // ANDing every alpha leaves 0xFF only when each alpha is 255. A single alpha of 254
            // clears bit 0, and the image no longer counts as opaque.
            all &= alpha[k * 4];
        }
        return static_cast<uint8_t>(packed);
    };
    const uint8_t* alpha = bgra.data() + 3;
    // Every byte is written below, whole bytes first and then the partial last one, so the fill
    // that Reset chose does not matter.
    uint8_t* bits = coverage.m_Bits.data();
    const size_t whole = texels / 8;
    for (size_t byte = 0; byte < whole; ++byte, alpha += 32)
    {
        // Bit k is set when the k-th of the eight texels has a nonzero alpha; alpha then moves 32
        // bytes ahead, eight texels of four bytes.
        bits[byte] = pack(alpha, 8);
    }
    if (texels % 8 != 0)
    {
        bits[whole] = pack(alpha, texels % 8);
    }
    // An empty image already returned true above, so it counts as opaque.
    return all == 0xFF;
}

CTextureManager::CTextureManager() : m_MainThread(std::this_thread::get_id())
{
    // The placeholder has its size before it has any texels, so it can be measured before
    // CreatePlaceholderTexture runs.
    m_Placeholder.width = static_cast<float>(kPlaceholderSize);
    m_Placeholder.height = static_cast<float>(kPlaceholderSize);
}

// The device is gone by now (the renderer goes first), and with its context every texture it held.
CTextureManager::~CTextureManager() = default;

platform::IGraphicsDevice* CTextureManager::ReadyDevice() const
{
    // Gives no device unless the application exists and this is its own manager, so another
    // instance never reaches the renderer.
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
            // BGRA bytes: columns 12 to 20 form a red stripe. Outside the stripe, rows above 16
            // are yellow (red plus green) and rows below are blue. Every alpha is 255, so
            // CoverBgra reports the placeholder as opaque.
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
        // The old handle is zeroed under the lock because EnsureUploaded skips any texture that
        // still has a handle. The old handle itself is deleted after the lock is let go.
        previous = std::exchange(m_Placeholder.handle, 0u);
        m_Placeholder.width = static_cast<float>(kPlaceholderSize);
        m_Placeholder.height = static_cast<float>(kPlaceholderSize);
        m_Placeholder.opaque = CoverBgra(texels, m_Placeholder.coverage);
        m_Placeholder.pending.clear();
        m_Placeholder.pending.push_back(std::move(texels));
    }
    DeleteDeviceTexture(previous, 0);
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
    // Only an extension equal to png takes the PNG branch; every other file goes to the general
    // decoder.
    const bool png = GetExtension(resource->GetPath()) == "png";
    SDecodedImage decoded;
    if (!DecodeTextureFile(data, size, png, decoded))
    {
        ConsolePrint(CONSOLE_WHITE, "Failed to load texture from memory!");
        return false;
    }

    STexture* texture = new STexture();
    texture->width = static_cast<float>(decoded.width);
    texture->height = static_cast<float>(decoded.height);
    // Levels a file brings along may hold an alpha of their own.
    texture->opaque = CoverBgra(decoded.levels.front(), texture->coverage) && decoded.levels.size() == 1;
    if (texture->opaque)
    {
        // Every hit test finds a texel.
        texture->coverage.Clear();
    }
    // The file is kept only off the main thread, and only when it is smaller than its decoded
    // levels. A 100 KB file that decodes to 4 MB of texels waits as 100 KB.
    if (!IsMainThread() && size < LevelBytes(decoded.levels))
    {
        // Its upload may be far off: a window built ahead of its showing.
        texture->encoded.assign(data, data + size);
        texture->encodedPng = png;
    }
    else
    {
        texture->pending = std::move(decoded.levels);
    }
    // This drops the decoded levels when the encoded file was kept instead of them.
    decoded = SDecodedImage{};
    STexture* previous = resource->GetTexture();
    // The old texture is freed only after the resource points to the new one.
    resource->SetTexture(texture, static_cast<int>(texture->width), static_cast<int>(texture->height));
    FreeTexture(previous);
    // The resource's file bytes are no longer needed, because the texture now holds its texels or
    // its own copy of the file.
    resource->DropData();
    // Off the main thread this does nothing, and the upload waits for a call on the main thread.
    EnsureUploaded(texture);
    return true;
}

void CTextureManager::ReleaseTexture(STexture* texture)
{
    // The placeholder is shared, so it is never released or deleted here.
    if (texture == nullptr || texture == &m_Placeholder)
    {
        return;
    }
    unsigned int handle = 0;
    size_t deviceBytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_TextureMutex);
        handle = std::exchange(texture->handle, 0u);
        if (handle != 0)
        {
            // Estimated as one level at four bytes per texel, whatever levels were actually
            // uploaded.
            deviceBytes = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4;
        }
        // The coverage bitmap is kept, so alpha masks still work after the texels are gone.
        m_FreedBytes += LevelBytes(texture->pending) + texture->encoded.capacity();
        texture->pending.clear();
        texture->pending.shrink_to_fit();
        texture->encoded.clear();
        texture->encoded.shrink_to_fit();
    }
    // Deleted outside the lock. Off the main thread, DeleteDeviceTexture puts the handle in the
    // deferred queue.
    DeleteDeviceTexture(handle, deviceBytes);
}

void CTextureManager::FreeTexture(STexture* texture)
{
    if (texture == nullptr || texture == &m_Placeholder)
    {
        return;
    }
    // Releasing first gives back the device handle and the counted bytes before the object itself
    // goes.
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
    // Bounds are inclusive and truncated. NaN, huge values or a reversed rectangle all give an
    // empty mask.
    if (!Truncate(x0, &left) || !Truncate(y0, &top) || !Truncate(x1, &right) || !Truncate(y1, &bottom) ||
        right < left || bottom < top)
    {
        return {};
    }
    // Widened to 64 bits before subtracting, so a span near the int range cannot overflow. x0 = 0
    // and x1 = 9 give 10 columns.
    const int64_t columns = int64_t{right} - left + 1;
    const int64_t rows = int64_t{bottom} - top + 1;
    if (columns * rows > kMaxMaskEntries)
    {
        g_Application->GetLog().Error("Alpha mask of " + std::to_string(columns) + " x " +
                                      std::to_string(rows) + " is too large");
        return {};
    }
    // Indexed as [column][row] and filled with zeros. Entries outside the texture, and entries for
    // uncovered texels, stay 0.
    std::vector<std::vector<uint8_t>> mask(static_cast<size_t>(columns),
                                           std::vector<uint8_t>(static_cast<size_t>(rows), 0));
    if (texture == nullptr)
    {
        return mask;
    }
    int width = 0;
    int height = 0;
    // Solid means LoadTexture found the texture opaque and cleared its coverage, so every texel
    // counts as covered.
    const bool solid = texture->opaque && texture->coverage.IsEmpty();
    // A coverage bitmap smaller than the image cannot be indexed for it, so the mask stays all
    // zero.
    if (!Truncate(texture->width, &width) || !Truncate(texture->height, &height) || width <= 0 ||
        height <= 0 ||
        (!solid &&
         texture->coverage.GetTexelCount() < static_cast<size_t>(width) * static_cast<size_t>(height)))
    {
        return mask;
    }
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
        {
            // Row-major index, the same order in which CoverBgra wrote the bits.
            const size_t texel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            mask[static_cast<size_t>(x - left)][static_cast<size_t>(y - top)] =
                solid || texture->coverage.IsCovered(texel) ? 1 : 0;
        }
    }
    return mask;
}

bool CTextureManager::TakeTexels(STexture* texture, std::vector<std::vector<uint8_t>>& levels)
{
    if (!texture->pending.empty())
    {
        // The pending levels are moved out, and the vector is then reset to a known empty state.
        levels = std::move(texture->pending);
        texture->pending = {};
        return true;
    }
    SDecodedImage decoded;
    const bool read =
        DecodeTextureFile(texture->encoded.data(), texture->encoded.size(), texture->encodedPng, decoded);
    // The encoded copy goes whether or not decoding succeeded, so a failed decode is not retried.
    texture->encoded.clear();
    texture->encoded.shrink_to_fit();
    // The file read the same way once already; memory may have run out since.
    if (!read || decoded.width != static_cast<uint32_t>(texture->width) ||
        decoded.height != static_cast<uint32_t>(texture->height))
    {
        return false;
    }
    levels = std::move(decoded.levels);
    return true;
}

void CTextureManager::EnsureUploaded(STexture* texture)
{
    if (texture == nullptr || !IsMainThread())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(m_TextureMutex);
    // Nothing happens for a texture that is already uploaded or has no texels left to upload.
    if (texture->handle != 0 || (texture->pending.empty() && texture->encoded.empty()))
    {
        return;
    }
    platform::IGraphicsDevice* device = ReadyDevice();
    if (device == nullptr)
    {
        // With no ready device the texels stay in place, so a later call can still upload them.
        return;
    }
    const uint32_t width = static_cast<uint32_t>(texture->width);
    const uint32_t height = static_cast<uint32_t>(texture->height);
    std::vector<std::vector<uint8_t>> levels;
    // TakeTexels runs first and empties the texture's pending or encoded texels, so any failure
    // after this point leaves nothing to retry.
    bool wellFormed = TakeTexels(texture, levels) && IsImageSizeAllowed(width, height);
    const int levelCount = static_cast<int>(levels.size());
    for (int level = 0; wellFormed && level < levelCount; ++level)
    {
        // Each level must hold exactly four bytes per texel of its mip extent. A mismatch in any
        // one level fails the whole upload.
        wellFormed = levels[level].size() ==
                     static_cast<size_t>(MipExtent(width, level)) * MipExtent(height, level) * 4;
    }
    const unsigned int handle =
        wellFormed ? device->CreateTexture(static_cast<int>(width), static_cast<int>(height), levelCount) : 0;
    if (handle != 0)
    {
        for (int level = 0; level < levelCount; ++level)
        {
            device->UploadTexture(handle, level, static_cast<int>(MipExtent(width, level)),
                                  static_cast<int>(MipExtent(height, level)), levels[level].data());
        }
    }
    else
    {
        // Drawn untextured from now on, like an image that could not be read.
        ConsolePrint(CONSOLE_WHITE, "Failed to load texture from memory!");
    }
    // A zero handle marks the texture as not uploaded. With no texels left, it is never tried
    // again.
    texture->handle = handle;
    // The device holds the texels now.
    m_FreedBytes += LevelBytes(levels);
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
        // The queue is swapped out under its lock, so the device calls run without the lock and
        // other threads can keep queuing.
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
    // A total of 1 MiB of freed bytes triggers one ReturnFreedMemory call, counted in
    // m_MemoryReturns.
    if (m_FreedBytes.load() >= kReturnFreedBytes)
    {
        // Freed texels lie amid live blocks (the driver's among them), where the allocator keeps them.
        m_FreedBytes.store(0);
        platform::ReturnFreedMemory();
        ++m_MemoryReturns;
    }
}

void CTextureManager::DeleteDeviceTexture(unsigned int handle, size_t bytes)
{
    if (handle == 0)
    {
        return;
    }
    // The bytes are counted at once, even when the deletion itself is deferred.
    m_FreedBytes += bytes;
    if (!IsMainThread())
    {
        // Device calls happen only on the main thread; ProcessDeferred deletes the queued handles
        // there.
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
