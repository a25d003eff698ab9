#pragma once

#include "../AffineMatrix.h"
#include "../RenderMesh.h"
#include "../Vector.h"
#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ZEL
{
class CRenderState;
class CTextureResource;
struct SAtlasImage;
} // namespace ZEL

namespace ZEL::fulcrum::ui
{

// An effect a widget may be drawn with; nothing attaches one yet.
class CEffect;

// Alpha mask entries [x][y]: 1 where the texel is not fully transparent.
using AlphaMask = std::vector<std::vector<uint8_t>>;

// One textured quad: an atlas image or a whole texture file. Also draws a nine-slice frame (nine child
// images in a container), a per-corner warp, a fraction of its image (progress bars), and can hit-test
// against the image's alpha and skip drawing when it lies off the screen.
class CImageWidget : public CBaseWidget
{
public:
    CImageWidget();
    ~CImageWidget() override;

    void Init() override;
    Vector GetSize() const override { return m_Size; }
    Vector GetContentSize() const override;
    // With the alpha hit test on, the point must also fall on a set entry of the alpha mask.
    bool HitTest(const Vector& point) override;
    void OnSizeChanged() override;
    void OnColorChanged() override;
    void OnHotSpotChanged() override;
    // "texture" and "mesh_warp"; the common attributes were read before.
    void ReadXmlAttributes(pugi::xml_node node) override;
    void SetScale9(bool on) override;
    ReturnCodes Draw(CRenderState& state) override;

    virtual CEffect* GetShader() const { return m_Effect; }
    virtual void SetShader(CEffect* effect) { m_Effect = effect; }
    virtual bool IsDirty() const { return m_Dirty; }
    virtual void SetDirty(bool dirty) { m_Dirty = dirty; }
    virtual bool IsOffscreenCulling() const { return m_OffscreenCulling; }
    virtual void SetOffscreenCulling(bool on) { m_OffscreenCulling = on; }

    // An atlas image id or a texture file; "%LOCALE%" (the first one) becomes the current locale. Neither
    // gives the shared placeholder. The widget takes the image's size.
    void SetTexture(const std::string& path);
    // Whether SetTexture finds a picture for the path: an atlas image, or a file that decodes to a texture of
    // some size (left in the resource cache for SetTexture), rather than the placeholder or nothing.
    static bool HasTexture(const std::string& path);
    // A texture the caller already holds; this widget adds its own reference. Null only releases the
    // current texture. The UV rectangle is kept.
    void SetTextureResource(CTextureResource* resource);
    // Shows the left fx of the image and the top (or with keepBottom the bottom) fy, sized to match.
    void SetVisiblePart(float fx, float fy, bool keepBottom);
    // A new mask of the shown image part, its size recorded in the widget; null without a texture. The
    // caller stores it in m_AlphaMask.
    std::unique_ptr<AlphaMask> BuildAlphaMask();
    // On, the hit test also asks the image's alpha, building the mask when there is none. Off drops the
    // mask too, so that the next one is made from the image shown then.
    void SetAlphaHitTest(bool on);
    // World matrix and mesh built again, without the cache or culling.
    void RebuildMesh(CRenderState& state);

    const std::string& GetTexturePath() const { return m_TexturePath; }
    CTextureResource* GetTextureResource() const { return m_Texture; }
    const SAtlasImage* GetAtlasImage() const { return m_AtlasImage; }
    bool IsAtlas() const { return m_IsAtlas; }
    const Vector& GetBaseSize() const { return m_BaseSize; }
    const Vector& GetDrawOffset() const { return m_DrawOffset; }
    const SUVRect& GetUVRect() const { return m_UV; }
    void SetUVRect(const SUVRect& uv)
    {
        m_UV = uv;
        m_Dirty = true;
    }
    const CRenderMesh& GetMesh() const { return m_Mesh; }
    // Per-corner offsets (0 upper-left, 1 upper-right, 2 lower-left, 3 lower-right) in design units.
    void SetCornerOffset(int corner, const Vector& offset);
    // The parent of the nine-slice pieces; made again when it was destroyed.
    CBaseWidget* GetNineSliceContainer();
    float GetVisibleFractionX() const { return m_VisibleX; }
    float GetVisibleFractionY() const { return m_VisibleY; }
    int GetMaskWidth() const { return m_MaskWidth; }
    int GetMaskHeight() const { return m_MaskHeight; }

    // Written directly by game code.
    // UVs are size over texture size, so the texture repeats.
    bool m_Tiled = false;
    // Wrapping texture addressing in both directions instead of clamping.
    bool m_Wrap = false;
    bool m_AlphaHitTest = false;
    std::unique_ptr<AlphaMask> m_AlphaMask;

    // Tags of the nine-slice pieces: upper-left corner first, row by row.
    static constexpr int NINE_SLICE_FIRST_TAG = -20000;
    static constexpr int NINE_SLICE_CONTAINER_LAYER = -10000;

protected:
    void RebuildScale9();
    // Makes the container (with its destroy callback) when there is none.
    void EnsureContainer();
    void AttachContainer();
    // Takes a reference to the new texture before giving back the old one.
    void ReplaceTexture(CTextureResource* resource);
    // The image's world matrix: the pivot-shifted local matrix followed by the state's top.
    AffineMatrix BuildWorldMatrix(const CRenderState& state, bool useCache, bool& cacheHit);
    void BuildQuad(AffineMatrix& world);
    bool IsOffscreen(const AffineMatrix& world) const;

    CRenderMesh m_Mesh;
    AffineMatrix m_PreviousLocalMatrix;
    AffineMatrix m_CachedImageWorld;
    AffineMatrix m_PreviousParentMatrix;
    std::string m_TexturePath;
    CEffect* m_Effect = nullptr;
    CTextureResource* m_Texture = nullptr;
    const SAtlasImage* m_AtlasImage = nullptr;
    CBaseWidget* m_NineSliceContainer = nullptr;
    SUVRect m_UV;
    Vector m_BaseSize;
    Vector m_DrawOffset;
    int m_MaskWidth = 0;
    int m_MaskHeight = 0;
    float m_VisibleX = 1.0f;
    float m_VisibleY = 1.0f;
    bool m_Dirty = false;
    bool m_OffscreenCulling = false;
    bool m_IsAtlas = false;
    bool m_RebuildGuard = false;
    // False until the first draw built the matrices: a first draw never hits the cache.
    bool m_DrawCacheValid = false;
};

// The Create idiom for the XML type "image".
CImageWidget* CreateImageWidget();

} // namespace ZEL::fulcrum::ui
