/*
 * Shows a picture as one textured quad, taken either from a whole texture file or from a sub-image
 * of a texture atlas, and keeps a counted reference to its texture resource. SetTexture resolves
 * the path and fills the UVs, size and base size, then marks the quad dirty. Draw builds the world
 * matrix, reusing a cached product when neither the local nor the parent matrix has changed, and
 * rebuilds the mesh only on a miss or when dirty. In nine-slice mode the image draws nothing
 * itself: RebuildScale9 lays out child images inside a separate container. Init allocates the quad
 * mesh, and SetAlphaHitTest builds a per-texel mask that HitTest consults.
 */
#include "ui/ImageWidget.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "FileSystem.h"
#include "Localization.h"
#include "Log.h"
#include "Render.h"
#include "RenderState.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "ResourcesMap.h"
#include "StringUtils.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace ZEL::fulcrum::ui
{

namespace
{

// The placeholder lives outside the resource cache and is never counted.
bool IsCounted(const CTextureResource* resource)
{
    return resource != nullptr && resource != g_PlaceholderTextureResource;
}

// Only texture files: any other registered type would be a resource of another class.
CTextureResource* GetTextureFile(const std::string& path)
{
    const EResourceType type = CResourceManager::GetResourceType(path);
    if (type != RESOURCE_TEXTURE && type != RESOURCE_UNREGISTERED)
    {
        g_Application->GetLog().Error("Not a texture - " + path);
        return nullptr;
    }
    // An unregistered type logs its line there and gives null.
    IResource* resource = g_Application->GetResourceManager().GetResource(path);
    // The caller receives a reference that it must Release or keep, as HasTexture and SetTexture
    // do; the type check above is what lets the cast hold.
    return static_cast<CTextureResource*>(resource);
}

} // namespace

CImageWidget::CImageWidget() = default;

CImageWidget::~CImageWidget()
{
    if (m_NineSliceContainer != nullptr)
    {
        // The container may outlive this widget in the delete queue; its callback must not reach back.
        CBaseWidget* container = m_NineSliceContainer;
        m_NineSliceContainer = nullptr;
        container->SetDestroyCallback({});
        if (!container->IsDestroyed())
        {
            container->Destroy();
        }
    }
    // Null and the placeholder are skipped, matching ReplaceTexture.
    if (IsCounted(m_Texture))
    {
        m_Texture->Release();
    }
    m_Texture = nullptr;
}

void CImageWidget::Init()
{
    m_Dirty = false;
    m_OffscreenCulling = false;
    // Turning alpha hit testing off also drops any mask.
    SetAlphaHitTest(false);
    m_Tiled = false;
    m_Wrap = false;
    m_RebuildGuard = false;
    m_AtlasImage = nullptr;
    m_Effect = nullptr;
    m_MaskWidth = 0;
    m_MaskHeight = 0;
    m_VisibleX = 1.0f;
    m_VisibleY = 1.0f;
    m_UV = SUVRect{0.0f, 0.0f, 1.0f, 1.0f};
    m_Mesh.Allocate(CRenderMesh::QUAD_VERTICES, CRenderMesh::QUAD_INDICES);
    // The nine-slice container is made when a frame or a caller first asks for it: most images are never
    // frames, and a text's glyphs are images too.
}

CImageWidget* CreateImageWidget()
{
    return CreateWidget<CImageWidget>();
}

// Makes the container on demand. The destroy callback clears the pointer when the container goes
// first, and the destructor clears that callback so it never runs on a deleted image.
void CImageWidget::EnsureContainer()
{
    if (m_NineSliceContainer != nullptr && m_NineSliceContainer->IsDestroyed())
    {
        // Destroyed from outside (RemoveAllChildren on this image) and not yet deleted: let it go.
        m_NineSliceContainer->SetDestroyCallback({});
        m_NineSliceContainer = nullptr;
    }
    if (m_NineSliceContainer != nullptr)
    {
        return;
    }
    CBaseWidget* container = CreateBaseWidget();
    container->SetLayer(NINE_SLICE_CONTAINER_LAYER);
    container->SetDestroyCallback(
        [this, container]()
        {
            // Compared first, so an older container destroyed after a newer one replaced it does
            // not clear the newer pointer.
            if (m_NineSliceContainer == container)
            {
                m_NineSliceContainer = nullptr;
            }
        });
    m_NineSliceContainer = container;
}

CBaseWidget* CImageWidget::GetNineSliceContainer()
{
    EnsureContainer();
    return m_NineSliceContainer;
}

void CImageWidget::AttachContainer()
{
    CBaseWidget* container = GetNineSliceContainer();
    // Checked so that repeated calls from SetScale9 and ReadXmlAttributes add the container only
    // once.
    if (container->GetParent() != this)
    {
        AddChild(container);
    }
}

// AddRef before Release keeps a resource passed in again from reaching zero: with a count of 1 it
// goes to 2 and back to 1.
void CImageWidget::ReplaceTexture(CTextureResource* resource)
{
    if (IsCounted(resource))
    {
        resource->AddRef();
    }
    if (IsCounted(m_Texture))
    {
        m_Texture->Release();
    }
    m_Texture = resource;
}

namespace
{
// The path as the picture is looked up: the locale put in, then the edition's path map.
std::string ResolvedTexturePath(const std::string& path)
{
    const std::string localised =
        ReplaceString(path, "%LOCALE%", g_Application->GetLocalization().GetLocale(), false);
    return g_Application->GetResourcesMap().Resolve(localised);
}
} // namespace

bool CImageWidget::HasTexture(const std::string& path)
{
    const std::string resolved = ResolvedTexturePath(path);
    if (g_Application->GetAtlases().Find(resolved) != nullptr)
    {
        return true;
    }
    // Asked for, a missing file would be logged as an error: an absent picture is an answer here.
    if (!g_Application->GetFileSystem().FileExists(resolved))
    {
        return false;
    }
    // Decoded into the resource cache, where SetTexture takes it without decoding it again.
    CTextureResource* resource = GetTextureFile(resolved);
    if (resource == nullptr)
    {
        return false;
    }
    const STexture* texture = resource->GetTexture();
    // The placeholder counts as a failed decode and answers false, like a texture with no width or
    // height.
    const bool decoded = texture != nullptr && texture != CTextureResource::GetPlaceholder()->GetTexture() &&
                         resource->GetWidth() > 0 && resource->GetHeight() > 0;
    resource->Release();
    return decoded;
}

void CImageWidget::SetTexture(const std::string& path)
{
    m_TexturePath = path;
    const std::string resolved = ResolvedTexturePath(path);

    // The new reference is taken before the old one is given back, so a texture shared with the old
    // one never stands at zero in between.
    CTextureResource* previous = m_Texture;
    const SAtlasImage* atlasImage = g_Application->GetAtlases().Find(resolved);
    if (atlasImage != nullptr)
    {
        m_AtlasImage = atlasImage;
        m_DrawOffset = Vector(atlasImage->ox, atlasImage->oy, 0.0f);
        // The atlas page's texture comes in with a reference already taken, so previous is
        // released right after.
        m_Texture = GetTextureFile(g_Application->GetResourcesMap().Resolve(atlasImage->texturePath));
        if (IsCounted(previous))
        {
            previous->Release();
        }
        m_IsAtlas = true;
        m_UV = SUVRect{atlasImage->u1, atlasImage->v1, atlasImage->u2, atlasImage->v2};
        // The widget box uses the atlas entry's bwidth and bheight, while m_BaseSize keeps width
        // and height for the quad, drawn at m_DrawOffset.
        SetSize(Vector(atlasImage->bwidth, atlasImage->bheight, 0.0f));
        m_BaseSize = Vector(atlasImage->width, atlasImage->height, 0.0f);
        m_DrawOffset = Vector(atlasImage->ox, atlasImage->oy, 0.0f);
        m_Dirty = true;
        return;
    }

    m_AtlasImage = nullptr;
    m_DrawOffset = Vector();
    CTextureResource* resource = GetTextureFile(resolved);
    if (resource == nullptr)
    {
        // A missing or wrong-typed file shows the placeholder. SetTextureResource releases the
        // previous texture, and m_TexturePath then holds the placeholder's path.
        SetTextureResource(CTextureResource::GetPlaceholder());
        m_Dirty = true;
        return;
    }
    // Adopts the reference from GetTextureFile without another AddRef.
    m_Texture = resource;
    if (IsCounted(previous))
    {
        previous->Release();
    }
    m_IsAtlas = false;
    m_UV = SUVRect{0.0f, 0.0f, 1.0f, 1.0f};
    SetSize(
        Vector(static_cast<float>(resource->GetWidth()), static_cast<float>(resource->GetHeight()), 0.0f));
    m_BaseSize = m_Size;
    RebuildScale9();
    m_Dirty = true;
}

void CImageWidget::SetTextureResource(CTextureResource* resource)
{
    if (resource == nullptr)
    {
        // Null drops the texture only; the path, UVs, size and atlas fields stay as they were.
        ReplaceTexture(nullptr);
        return;
    }
    ReplaceTexture(resource);
    m_TexturePath = resource->GetPath();
    m_AtlasImage = nullptr;
    m_IsAtlas = false;
    m_DrawOffset = Vector();
    SetSize(
        Vector(static_cast<float>(resource->GetWidth()), static_cast<float>(resource->GetHeight()), 0.0f));
    m_BaseSize = m_Size;
    m_Dirty = true;
    RebuildScale9();
}

void CImageWidget::SetCornerOffset(int corner, const Vector& offset)
{
    // Corners outside the mesh's vertex range are ignored.
    if (corner < 0 || corner >= CRenderMesh::QUAD_VERTICES)
    {
        return;
    }
    m_Mesh.SetCornerOffset(corner, offset);
    m_Dirty = true;
}

void CImageWidget::ReadXmlAttributes(pugi::xml_node node)
{
    // Kept before SetTexture, which resizes the widget to the picture, so that a nine-slice frame
    // gets the XML size back.
    const Vector xmlSize = m_Size;
    const pugi::xml_attribute texture = node.attribute("texture");
    if (texture)
    {
        SetTexture(texture.as_string());
    }
    if (m_Scale9)
    {
        SetSize(xmlSize);
        m_BaseSize = xmlSize;
        AttachContainer();
    }

    // mesh_warp lists up to four corners as x,y pairs split by semicolons, for example
    // "2,0;0,0;-2,0;0,0"; items beyond the fourth are ignored.
    const pugi::xml_attribute warp = node.attribute("mesh_warp");
    if (warp)
    {
        const std::vector<std::string> items = Split(warp.as_string(), ';');
        for (size_t corner = 0; corner < items.size() && corner < 4; ++corner)
        {
            const std::vector<std::string> numbers = Split(items[corner], ',');
            if (numbers.size() != 2)
            {
                continue;
            }
            float x = 0.0f;
            float y = 0.0f;
            // A coordinate that is not a number leaves its corner as it was, like a malformed item.
            if (ParseWholeFloat(numbers[0], x) && ParseWholeFloat(numbers[1], y))
            {
                SetCornerOffset(static_cast<int>(corner), Vector(x, y, 0.0f));
            }
        }
    }
}

// Turning nine-slice off only hides the container; its pieces stay for a later switch back on.
void CImageWidget::SetScale9(bool on)
{
    m_Scale9 = on;
    if (on)
    {
        RebuildScale9();
        GetNineSliceContainer()->SetVisible(true);
        AttachContainer();
    }
    else if (m_NineSliceContainer != nullptr && !m_NineSliceContainer->IsDestroyed())
    {
        m_NineSliceContainer->SetVisible(false);
    }
}

void CImageWidget::OnSizeChanged()
{
    m_Dirty = true;
    m_BaseSize = m_Size;
    RebuildScale9();
}

void CImageWidget::OnColorChanged()
{
    m_Dirty = true;
}

void CImageWidget::OnHotSpotChanged()
{
    if (m_IsAtlas && m_AtlasImage != nullptr)
    {
        m_DrawOffset = Vector(m_AtlasImage->ox, m_AtlasImage->oy, 0.0f);
    }
}

// For an atlas image outside nine-slice mode, the atlas box scaled by the visible fractions is
// reported; otherwise m_Size, which SetVisiblePart has already scaled.
Vector CImageWidget::GetContentSize() const
{
    if (m_IsAtlas && m_AtlasImage != nullptr)
    {
        const Vector box = m_Scale9 ? m_Size : Vector(m_AtlasImage->bwidth, m_AtlasImage->bheight, 0.0f);
        return Vector(box.x * m_VisibleX, box.y * m_VisibleY, 0.0f);
    }
    return m_Size;
}

void CImageWidget::SetVisiblePart(float fx, float fy, bool keepBottom)
{
    m_VisibleX = fx;
    m_VisibleY = fy;
    if (m_IsAtlas && m_AtlasImage != nullptr)
    {
        const SAtlasImage& image = *m_AtlasImage;
        const float span = (image.v2 - image.v1) * fy;
        const float top = keepBottom ? image.v2 - span : image.v1;
        const float bottom = keepBottom ? image.v2 : image.v1 + span;
        m_UV = SUVRect{image.u1, top, image.u1 + (image.u2 - image.u1) * fx, bottom};
        SetSize(Vector(image.bwidth * fx, image.bheight * fy, 0.0f));
        m_BaseSize = Vector(image.width * fx, image.height * fy, 0.0f);
        m_Dirty = true;
        return;
    }
    // Without a sized texture only the fractions are stored; the UVs and size stay as they were.
    if (m_Texture == nullptr || m_Texture->GetWidth() <= 0 || m_Texture->GetHeight() <= 0)
    {
        return;
    }
    const float w = static_cast<float>(m_Texture->GetWidth());
    const float h = static_cast<float>(m_Texture->GetHeight());
    const float a = keepBottom ? 1.0f - fy : 0.0f;
    const float b = keepBottom ? 1.0f : fy;
    // A whole texture is cropped with half-texel insets. For h = 64, fy = 0.25 and keepBottom, v
    // runs from 0.7578125 to 0.9921875.
    m_UV = SUVRect{0.5f / w, a + 0.5f / h, fx - 0.5f / w, b - 0.5f / h};
    SetSize(Vector(w * fx, h * fy, 0.0f));
    m_BaseSize = m_Size;
    m_Dirty = true;
}

std::unique_ptr<AlphaMask> CImageWidget::BuildAlphaMask()
{
    const STexture* texture = m_Texture != nullptr ? m_Texture->GetTexture() : nullptr;
    if (texture == nullptr)
    {
        return nullptr;
    }
    // A whole texture is masked from its corner over the widget's size in texels; an atlas image
    // is masked over its UV rectangle.
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = m_Size.x;
    float y1 = m_Size.y;
    if (m_IsAtlas && m_AtlasImage != nullptr)
    {
        x0 = m_UV.left * texture->width;
        y0 = m_UV.top * texture->height;
        x1 = m_UV.right * texture->width;
        y1 = m_UV.bottom * texture->height;
    }
    // Nothing outside the texture can be opaque; clamping also keeps a huge widget from a huge mask.
    x0 = std::clamp(x0, 0.0f, texture->width);
    y0 = std::clamp(y0, 0.0f, texture->height);
    x1 = std::clamp(x1, x0, texture->width);
    y1 = std::clamp(y1, y0, texture->height);
    // For a 300 × 200 widget on a 256 × 128 texture the mask is 256 × 128, and HitTest treats
    // points beyond it as misses.
    m_MaskWidth = static_cast<int>(x1 - x0);
    m_MaskHeight = static_cast<int>(y1 - y0);
    return std::make_unique<AlphaMask>(g_Application->GetRender().CreateAlphaMask(texture, x0, y0, x1, y1));
}

void CImageWidget::SetAlphaHitTest(bool on)
{
    m_AlphaHitTest = on;
    if (!on)
    {
        m_AlphaMask.reset();
    }
    else if (m_AlphaMask == nullptr)
    {
        m_AlphaMask = BuildAlphaMask();
    }
}

bool CImageWidget::HitTest(const Vector& point)
{
    if (!CBaseWidget::HitTest(point))
    {
        return false;
    }
    if (!m_AlphaHitTest)
    {
        return true;
    }
    // Alpha testing is on but there is no mask, because there was no texture when it was built, so
    // the point counts as a miss.
    if (m_AlphaMask == nullptr)
    {
        return false;
    }
    // WorldToLocal measures from the pivot; the mask starts at the box's upper-left corner.
    Vector local = WorldToLocal(point) + m_Transform.pivot;
    if (m_IsAtlas && m_AtlasImage != nullptr)
    {
        local.x -= m_AtlasImage->ox;
        local.y -= m_AtlasImage->oy;
    }
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < static_cast<float>(m_MaskWidth) &&
          local.y < static_cast<float>(m_MaskHeight)))
    {
        return false;
    }
    const size_t x = static_cast<size_t>(local.x);
    const size_t y = static_cast<size_t>(local.y);
    const AlphaMask& mask = *m_AlphaMask;
    // The mask is indexed column first, as mask[x][y], and only a non-zero entry is a hit.
    return x < mask.size() && y < mask[x].size() && mask[x][y] != 0;
}

// Returns the local matrix times the parent's top. With useCache, a hit needs a valid cache and
// both matrices equal to those of the last cached call, and it then reuses the stored product.
// Without useCache nothing is read or written and cacheHit stays false.
AffineMatrix CImageWidget::BuildWorldMatrix(const CRenderState& state, bool useCache, bool& cacheHit)
{
    AffineMatrix world;
    world.SetFromTransform(m_Transform, true);
    const AffineMatrix& current = state.GetTop();
    cacheHit = useCache && m_DrawCacheValid && world.Equals(m_PreviousLocalMatrix) &&
               current.Equals(m_PreviousParentMatrix);
    if (cacheHit)
    {
        world = m_CachedImageWorld;
    }
    else
    {
        if (useCache)
        {
            m_PreviousLocalMatrix = world;
        }
        world.Multiply(current);
        if (useCache)
        {
            m_CachedImageWorld = world;
        }
    }
    if (useCache)
    {
        m_PreviousParentMatrix = current;
        m_DrawCacheValid = true;
    }
    return world;
}

void CImageWidget::BuildQuad(AffineMatrix& world)
{
    const STexture* texture = m_Texture != nullptr ? m_Texture->GetTexture() : nullptr;
    m_Mesh.SetQuadFromMatrix(m_UV, world, m_BaseSize.x, m_BaseSize.y, m_Color.GetPackedColor(), texture,
                             m_Tiled, m_DrawOffset.x, m_DrawOffset.y);
    // Cleared here so that Draw reuses the mesh until a change or a cache miss.
    m_Dirty = false;
}

// Screen coordinates are centred on the origin, hence the ±screen / 2 bounds. The test box is
// centred at p0 plus the truncated extent, with the larger extent as radius: p0 = (0, 0) and p1 =
// (100, 50) give centre (100, 50) and radius 100, which is not offscreen on an 800 × 600 screen.
bool CImageWidget::IsOffscreen(const AffineMatrix& world) const
{
    const Vector p0 = world.TransformPoint(0.0f, 0.0f);
    const Vector p1 = world.TransformPoint(m_Size.x, m_Size.y);
    const float dx = std::trunc(p1.x - p0.x);
    const float dy = std::trunc(p1.y - p0.y);
    const float r = std::max(std::fabs(dx), std::fabs(dy));
    const float cx = p0.x + dx;
    const float cy = p0.y + dy;
    const Vector& screen = g_Application->GetEnvironment().GetScreenSize();
    return cx + r < -screen.x / 2.0f || cx - r > screen.x / 2.0f || cy + r < -screen.y / 2.0f ||
           cy - r > screen.y / 2.0f;
}

ReturnCodes CImageWidget::Draw(CRenderState& state)
{
    // An attached effect changes nothing yet: nothing in the system attaches one.
    CRender& render = g_Application->GetRender();
    // Blend mode and wrap are set even in nine-slice mode before it returns, and wrap only when it
    // differs from the renderer's.
    render.SetBlendMode(m_BlendMode);
    if (m_Wrap != render.GetTextureWrap())
    {
        render.SetTextureWrap(m_Wrap);
    }
    // A nine-slice image is drawn through its container's pieces, not through its own quad.
    if (m_Scale9)
    {
        return RC_CONTINUE;
    }

    bool cacheHit = false;
    AffineMatrix world = BuildWorldMatrix(state, true, cacheHit);
    if (m_OffscreenCulling && IsOffscreen(world))
    {
        // The mesh was not built for this matrix: a later hit must not draw the old one.
        if (!cacheHit)
        {
            m_Dirty = true;
        }
        return RC_CONTINUE;
    }
    // A hit reuses the last mesh unless something marked it dirty.
    if (!cacheHit || m_Dirty)
    {
        BuildQuad(world);
    }
    render.AddMesh(m_Texture != nullptr ? m_Texture->GetTexture() : nullptr, m_Mesh);
    return RC_CONTINUE;
}

// Rebuilds from the current parent matrix without touching the draw cache.
void CImageWidget::RebuildMesh(CRenderState& state)
{
    bool cacheHit = false;
    AffineMatrix world = BuildWorldMatrix(state, false, cacheHit);
    BuildQuad(world);
}

} // namespace ZEL::fulcrum::ui
