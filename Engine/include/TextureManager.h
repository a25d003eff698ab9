#pragma once

namespace ZEL
{

class CTextureResource;

// A texture's size in pixels and its device handle.
struct STexture
{
    float width = 0.0f;
    float height = 0.0f;
    unsigned int handle = 0;
};

// Seam: decoding and uploading come with the renderer. Until then no image becomes a texture, and the
// placeholder is a 32 x 32 record without a device texture.
class CTextureManager
{
public:
    void CreatePlaceholderTexture();
    STexture* GetPlaceholder() { return &m_Placeholder; }
    // Makes a texture from the resource's bytes and sets its size; false when none was made.
    bool LoadTexture(CTextureResource* resource);
    // Frees a texture made by LoadTexture (never the placeholder).
    void FreeTexture(STexture* texture);

private:
    STexture m_Placeholder{32.0f, 32.0f, 0};
};

} // namespace ZEL
