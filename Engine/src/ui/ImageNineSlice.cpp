// The nine-slice layout of CImageWidget: nine child images stretch a frame to the widget's size, the
// middle column and row each showing one texel.
#include "Resource.h"
#include "TextureAtlases.h"
#include "ui/ImageWidget.h"

#include <array>

namespace ZEL::fulcrum::ui
{

namespace
{

constexpr int PIECES = 9;

// Upper-left corner, top edge, upper-right corner, left edge, centre, right edge, lower-left corner,
// bottom edge, lower-right corner.
constexpr std::array<EHotSpot, PIECES> PIECE_ANCHORS = {HS_UL, HS_UL, HS_UR, HS_UL, HS_UL,
                                                        HS_UR, HS_DL, HS_DL, HS_DR};

// One piece's layout. A hidden piece keeps its old size and position; only its UVs and visibility
// are updated.
struct SPiecePlacement
{
    bool visible = true;
    Vector position;
    Vector size;
    SUVRect uv;
};

// A destroyed piece stays listed until the post-draw step; it is passed over, not found again.
CImageWidget* FindPiece(const CBaseWidget* container, int tag)
{
    // Live children are searched before pending ones. The first live match with the tag wins, and
    // a match that is not a CImageWidget yields null, which makes the caller create a new piece.
    for (CBaseWidget* child : container->GetChildren())
    {
        if (child->GetTag() == tag && !child->IsDestroyed())
        {
            return dynamic_cast<CImageWidget*>(child);
        }
    }
    for (CBaseWidget* child : container->GetPendingChildren())
    {
        if (child->GetTag() == tag && !child->IsDestroyed())
        {
            return dynamic_cast<CImageWidget*>(child);
        }
    }
    return nullptr;
}

} // namespace

// Lays the nine pieces out inside the container. It returns without change while nine-slice is
// off, during its own run, or when there is no sized texture.
void CImageWidget::RebuildScale9()
{
    if (!m_Scale9 || m_RebuildGuard || m_Texture == nullptr)
    {
        return;
    }
    const float tw = static_cast<float>(m_Texture->GetWidth());
    const float th = static_cast<float>(m_Texture->GetHeight());
    if (tw <= 0.0f || th <= 0.0f)
    {
        return;
    }
    // Set until the end, so any call back into RebuildScale9 during the rebuild, as OnSizeChanged
    // makes, returns at once.
    m_RebuildGuard = true;

    CBaseWidget* container = GetNineSliceContainer();
    std::array<CImageWidget*, PIECES> pieces{};
    for (int i = 0; i < PIECES; ++i)
    {
        const int tag = NINE_SLICE_FIRST_TAG + i;
        CImageWidget* piece = FindPiece(container, tag);
        if (piece == nullptr)
        {
            // A missing first piece means a fresh container, which is sized before any child is
            // added.
            if (i == 0)
            {
                container->SetSize(m_Size);
            }
            piece = CreateImageWidget();
            piece->SetTag(tag);
            piece->SetAnchor(PIECE_ANCHORS[static_cast<size_t>(i)]);
            piece->SetHotSpot(PIECE_ANCHORS[static_cast<size_t>(i)]);
            container->AddChild(piece);
        }
        pieces[static_cast<size_t>(i)] = piece;
    }

    // UVs sit half a texel inside the texture edges. For a width of 64 texels: u0 = 0.0078125, u1
    // = 0.9921875, uc = 0.5 and um = 0.484375, so the middle column spans exactly the texel left
    // of the centre.
    float u0 = 0.5f / tw;
    float v0 = 0.5f / th;
    float u1 = 1.0f - 0.5f / tw;
    float v1 = 1.0f - 0.5f / th;
    float iw = tw;
    float ih = th;
    if (m_IsAtlas && m_AtlasImage != nullptr)
    {
        u0 = m_AtlasImage->u1;
        v0 = m_AtlasImage->v1;
        u1 = m_AtlasImage->u2;
        v1 = m_AtlasImage->v2;
        // Measured in texels of the atlas page, these are the sub-image's own width and height.
        iw = (u1 - u0) * tw;
        ih = (v1 - v0) * th;
    }
    const float uc = (u0 + u1) / 2.0f;
    const float um = uc - 1.0f / tw;
    const float vc = (v0 + v1) / 2.0f;
    const float vm = vc - 1.0f / th;

    // The widget is never smaller than its image.
    float w = m_Size.x;
    float h = m_Size.y;
    const bool raisedWidth = iw >= w;
    const bool raisedHeight = ih >= h;
    // The left and top pieces end one texel before the centre, leaving room for the one-texel
    // middle strip.
    float left = iw / 2.0f - 1.0f;
    float top = ih / 2.0f - 1.0f;
    if (raisedWidth)
    {
        w = iw;
        left = iw / 2.0f;
        SetWidth(iw);
    }
    if (raisedHeight)
    {
        h = ih;
        top = ih / 2.0f;
        SetHeight(ih);
    }

    // Worked for iw = 32 and w = 100: left = 15, the top edge starts at midX = 15 with stretchW =
    // 69, and rightW = 16, filling 15 + 69 + 16 = 100.
    const float midX = iw / 2.0f - 1.0f;
    const float midY = ih / 2.0f - 1.0f;
    const float stretchW = w - iw + 1.0f;
    const float stretchH = h - ih + 1.0f;
    const float rightW = iw / 2.0f;
    const float bottomH = ih / 2.0f;
    // Corners sit at (0, 0) against their own anchors, so the right and bottom pieces hug those
    // edges. When the image already fills a direction, the edge pieces along it are hidden and the
    // two halves take iw / 2 or ih / 2 each.
    const std::array<SPiecePlacement, PIECES> layout = {{
        {true, {0.0f, 0.0f}, {left, top}, {u0, v0, um, vm}},
        {!raisedWidth, {midX, 0.0f}, {stretchW, midY}, {um, v0, uc, vm}},
        {true, {0.0f, 0.0f}, {rightW, top}, {uc, v0, u1, vm}},
        {!raisedHeight, {0.0f, midY}, {left, stretchH}, {u0, vm, um, vc}},
        {w > iw || h > ih, {midX, midY}, {raisedWidth ? 2.0f : stretchW, stretchH}, {um, vm, uc, vc}},
        {!raisedHeight, {0.0f, midY}, {rightW, stretchH}, {uc, vm, u1, vc}},
        {true, {0.0f, 0.0f}, {left, bottomH}, {u0, vc, um, v1}},
        {!raisedWidth, {midX, 0.0f}, {stretchW, bottomH}, {um, vc, uc, v1}},
        {true, {0.0f, 0.0f}, {rightW, bottomH}, {uc, vc, u1, v1}},
    }};

    for (size_t i = 0; i < pieces.size(); ++i)
    {
        CImageWidget* piece = pieces[i];
        const SPiecePlacement& place = layout[i];
        // SetTextureResource also resizes the piece and resets its path, so it is skipped when the
        // texture is unchanged.
        if (piece->GetTextureResource() != m_Texture)
        {
            piece->SetTextureResource(m_Texture);
        }
        piece->SetUVRect(place.uv);
        piece->SetVisible(place.visible);
        if (place.visible)
        {
            piece->SetSize(place.size);
            piece->SetPosition(place.position);
        }
    }

    // Sized again because SetWidth or SetHeight above may have raised m_Size.
    container->SetSize(m_Size);
    m_RebuildGuard = false;
}

} // namespace ZEL::fulcrum::ui
