#include "TextureManager.h"

namespace ZEL
{

void CTextureManager::CreatePlaceholderTexture()
{
    // Still missing: the device texture of the placeholder; its size is already the real one.
    m_Placeholder = STexture{32.0f, 32.0f, 0};
}

bool CTextureManager::LoadTexture(CTextureResource* /*resource*/)
{
    // Still missing: image decoding and upload.
    return false;
}

void CTextureManager::FreeTexture(STexture* texture)
{
    if (texture != nullptr && texture != &m_Placeholder)
    {
        delete texture;
    }
}

} // namespace ZEL
