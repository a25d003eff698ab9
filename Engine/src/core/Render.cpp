#include "Render.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FrameRecorder.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace ZEL
{

using platform::EStencilFunc;
using platform::EStencilOp;

namespace
{

// Larger than any texture a driver takes; keeps width x height x 4 far from overflowing.
constexpr int MAX_TEXTURE_SIDE = 16384;

bool TextureSide(float value, int* side)
{
    if (!(value >= 1.0f && value < static_cast<float>(MAX_TEXTURE_SIDE + 1)))
    {
        return false;
    }
    *side = static_cast<int>(value);
    return true;
}

bool AllVerticesHaveAlpha(const CRenderMesh& mesh, uint32_t alpha)
{
    return std::all_of(mesh.m_Vertices.begin(), mesh.m_Vertices.begin() + mesh.GetVertexCount(),
                       [alpha](const SVertex& vertex) { return vertex.colour >> 24 == alpha; });
}

void SetQuadIndices(CRenderMesh& mesh)
{
    mesh.Allocate(CRenderMesh::QUAD_VERTICES, CRenderMesh::QUAD_INDICES);
    mesh.m_Indices = {0, 1, 2, 3, 2, 1};
    mesh.m_IndicesSet = true;
}

} // namespace

CRender::CRender()
    : m_Vertices(static_cast<size_t>(MAX_VERTICES)), m_Indices(static_cast<size_t>(MAX_INDICES), 0)
{
    SetQuadIndices(m_LineMesh);
    SetQuadIndices(m_CoverMesh);
}

CRender::~CRender() = default;

void CRender::SetDevice(std::unique_ptr<platform::IGraphicsDevice> device)
{
    const bool skipping = m_Recorder != nullptr;
    m_Recorder.reset();
    m_Device = std::move(device);
    m_Created = false;
    SetSkipUnchangedFrames(skipping);
}

void CRender::SetSkipUnchangedFrames(bool enabled)
{
    if (!enabled || m_Device == nullptr)
    {
        const bool had = m_Recorder != nullptr;
        m_Recorder.reset();
        if (had && CanDraw())
        {
            m_Device->SetOwnTarget(false);
        }
        return;
    }
    if (m_Recorder == nullptr)
    {
        m_Recorder = std::make_unique<CFrameRecorder>(*m_Device);
        if (CanDraw())
        {
            UseOwnTarget();
            // The recorder maps the frame's vertices to pixels with them.
            const platform::SSize drawable = g_Application->GetOS().GetPlatformWindow().GetDrawableSize();
            Device().SetViewport(drawable.width, drawable.height);
            Device().SetProjection(m_ScaleX, m_ScaleY, m_BackBufferWidth, m_BackBufferHeight);
        }
    }
}

int CRender::GetPartialFrames() const
{
    return m_Recorder != nullptr ? m_Recorder->GetPartialFrames() : 0;
}

void CRender::UseOwnTarget()
{
    // Frames compared with the last one may be redrawn in part, over a picture only a kept buffer holds (the
    // device's own, or a window's that is never swapped).
    if (m_Recorder != nullptr)
    {
        m_Recorder->SetOwnTarget(true);
    }
    else
    {
        m_Device->SetOwnTarget(false);
    }
}

void CRender::Invalidate()
{
    if (m_Recorder != nullptr)
    {
        m_Recorder->Invalidate();
    }
}

platform::IGraphicsDevice* CRender::GetDevice()
{
    if (m_Recorder != nullptr)
    {
        return m_Recorder.get();
    }
    return m_Device.get();
}

bool CRender::Create()
{
    g_Application->GetLog().Info("Trying to create OpenGL device");
    if (m_Device == nullptr)
    {
        m_Device = platform::CreateGraphicsDevice(
            [](const std::string& line)
            {
                if (g_Application != nullptr)
                {
                    g_Application->GetLog().Info(line);
                }
            });
    }
    m_Created = m_Device != nullptr && m_Device->Init();
    if (!m_Created)
    {
        ConsolePrint(CONSOLE_RED, "ERROR: Cannot create any type of device!");
        const std::string reason = m_Device != nullptr ? m_Device->LastError() : std::string();
        if (!reason.empty())
        {
            ConsolePrint(CONSOLE_WHITE, reason);
        }
        return false;
    }
    UseOwnTarget();
    ResetDevice();
    return true;
}

void CRender::ResetDevice()
{
    g_Application->OnRenderChange(RCT_BEFORE_RESET);

    const CAppEnvironment& environment = g_Application->GetEnvironment();
    m_ScaleX = environment.GetScale().x;
    m_ScaleY = environment.GetScale().y;
    m_BackBufferWidth = environment.GetWindowSize().x;
    m_BackBufferHeight = environment.GetWindowSize().y;
    if (CanDraw())
    {
        // What was collected under the old projection is drawn under it.
        Flush(true);
        const platform::SSize drawable = g_Application->GetOS().GetPlatformWindow().GetDrawableSize();
        Device().SetViewport(drawable.width, drawable.height);
        Device().SetProjection(m_ScaleX, m_ScaleY, m_BackBufferWidth, m_BackBufferHeight);
    }
    m_RenderMode = RENDER_NONE;

    g_Application->OnRenderChange(RCT_AFTER_RESET);
    m_Cheats = false;
    g_Application->GetConfig().GetBool("cheats", &m_Cheats);
}

void CRender::BeginFrame()
{
    ResetBatch();
    m_DrawCalls = 0;
    m_FrameTriangles = 0;
    if (!CanDraw())
    {
        return;
    }
    g_Application->GetTextureManager().ProcessDeferred();
    if (m_Recorder != nullptr)
    {
        m_Recorder->BeginFrame();
    }
    if (m_ClipDepth != 0 || m_ClipOverflow != 0 || !m_ColorWrite)
    {
        // A mask left open by the last frame must not clip this one.
        m_ClipDepth = 0;
        m_ClipOverflow = 0;
        m_MaskShapes = false;
        m_ColorWrite = true;
        Device().SetColorWrite(true);
        Device().SetStencil(false, EStencilFunc::ALWAYS, 0, EStencilOp::KEEP, EStencilOp::KEEP);
    }
    Device().Clear();
}

void CRender::EndFrame()
{
    if (!CanDraw())
    {
        return;
    }
    Flush(false);
    m_TextureKnown = false;
    if (m_Recorder == nullptr || m_Recorder->EndFrame())
    {
        if (m_Recorder != nullptr && m_Recorder->PresentDamage())
        {
            return;
        }
        ShowWhole();
    }
}

void CRender::ShowWhole()
{
    platform::IPlatformWindow& window = g_Application->GetOS().GetPlatformWindow();
    // Mapped first, so that the copy lands in a window that is there.
    window.ShowOnce();
    if (!m_Device->PresentWhole())
    {
        m_Device->CopyToWindow();
        window.Present();
    }
}

bool CRender::PresentAgain()
{
    if (!CanDraw() || m_Recorder == nullptr || !m_Recorder->Replay())
    {
        return false;
    }
    ShowWhole();
    return true;
}

void CRender::AddMesh(STexture* texture, const CRenderMesh& mesh)
{
    if (!CanDraw())
    {
        return;
    }
    std::unique_lock<std::mutex> lock;
    if (g_EngineMutex != nullptr)
    {
        lock = std::unique_lock<std::mutex>(*g_EngineMutex);
    }

    const int nv = mesh.GetVertexCount();
    const int ni = mesh.GetIndexCount();
    if (nv >= MAX_VERTICES || ni >= MAX_INDICES)
    {
        g_Application->GetLog().Error("Mesh of " + std::to_string(nv) + " vertices and " +
                                      std::to_string(ni) + " indices does not fit a batch; dropped");
        return;
    }
    // Blended in with no weight, a mesh changes no pixel, unless it is the shape of a mask. (Under an
    // applied mask it may still mark pixels outside it, but only with values that no level lets through.)
    if (m_Shortcuts && !m_MaskShapes && (m_BlendMode == BLEND_NORMAL || m_BlendMode == BLEND_ADD) &&
        AllVerticesHaveAlpha(mesh, 0))
    {
        return;
    }
    if (m_BatchVertices + nv >= MAX_VERTICES || m_BatchIndices + ni >= MAX_INDICES)
    {
        Flush(true);
    }

    if (texture != nullptr && texture->handle == 0)
    {
        g_Application->GetTextureManager().EnsureUploaded(texture);
    }
    const unsigned int handle = texture != nullptr ? texture->handle : 0;
    if (!m_TextureKnown || handle != m_CurrentTexture)
    {
        Flush(true);
        m_CurrentTexture = handle;
        m_TextureKnown = true;
    }

    const uint16_t base = static_cast<uint16_t>(m_BatchVertices);
    const uint16_t* source = mesh.m_Indices.data();
    uint16_t* target = m_Indices.data() + m_BatchIndices;
    uint16_t highest = 0;
    for (int i = 0; i < ni; ++i)
    {
        highest = std::max(highest, source[i]);
        target[i] = static_cast<uint16_t>(source[i] + base);
    }
    if (ni > 0 && highest >= nv)
    {
        // It would draw other meshes' vertices, or memory past the batch.
        g_Application->GetLog().Error("Mesh index " + std::to_string(highest) + " is past its " +
                                      std::to_string(nv) + " vertices; dropped");
        return;
    }
    if (nv > 0)
    {
        std::memcpy(m_Vertices.data() + m_BatchVertices, mesh.m_Vertices.data(),
                    static_cast<size_t>(nv) * sizeof(SVertex));
    }

    if (m_BatchOpaque)
    {
        // Untextured meshes sample the white texture.
        m_BatchOpaque = (texture == nullptr || texture->handle == 0 || texture->opaque) &&
                        AllVerticesHaveAlpha(mesh, 0xFF);
    }
    const int triangles = ni / 3;
    m_BatchVertices += nv;
    m_BatchIndices += ni;
    m_BatchTriangles += triangles;
    m_FrameTriangles += triangles;
}

void CRender::Flush(bool /*remap*/)
{
    // GL takes the staging arrays at each draw, so there is nothing to map again.
    if (m_BatchTriangles == 0 || !CanDraw())
    {
        // Vertices without triangles draw nothing, and must not fill the batch.
        ResetBatch();
        return;
    }
    ++m_DrawCalls;
    if (m_RenderMode != RENDER_2D)
    {
        m_RenderMode = RENDER_2D;
        ApplyStateSet(RENDER_2D);
    }
    const int limit = g_Application->GetDrawCallLimit();
    const bool skipped = m_Cheats && limit != -1 && m_DrawCalls - 1 >= limit;
    if (!skipped)
    {
        // Uploads may bind textures of their own, so the batch's texture is bound right before its draw.
        const bool opaque = m_Shortcuts && m_BatchOpaque && m_BlendMode == BLEND_NORMAL;
        if (opaque != m_DeviceOpaque)
        {
            m_DeviceOpaque = opaque;
            Device().SetOpaque(opaque);
        }
        Device().BindTexture(m_CurrentTexture);
        Device().SetTextureWrap(m_TextureWrap);
        Device().Draw(m_Vertices.data(), m_BatchVertices, m_Indices.data(), m_BatchIndices);
    }
    ResetBatch();
}

void CRender::ResetBatch()
{
    m_BatchOpaque = true;
    m_BatchTriangles = 0;
    m_BatchVertices = 0;
    m_BatchIndices = 0;
}

void CRender::BreakBatch()
{
    Flush(true);
    m_TextureKnown = false;
}

void CRender::SetRenderMode(ERenderMode mode)
{
    if (mode == m_RenderMode)
    {
        return;
    }
    Flush(true);
    if (mode == m_RenderMode)
    {
        return;
    }
    m_RenderMode = mode;
    ApplyStateSet(mode);
}

void CRender::ApplyStateSet(ERenderMode mode)
{
    if (mode != RENDER_2D || !CanDraw())
    {
        return;
    }
    Device().SetProjection(m_ScaleX, m_ScaleY, m_BackBufferWidth, m_BackBufferHeight);
    Device().SetColorWrite(m_ColorWrite);
    m_DeviceOpaque = false;
    Device().SetOpaque(false);
    // The remembered blend mode, so that the device never blends otherwise than the renderer believes.
    Device().SetBlendMode(m_BlendMode);
}

void CRender::SetBlendMode(EBlendMode mode)
{
    if (mode == m_BlendMode)
    {
        return;
    }
    // The batch collected so far keeps the old factors.
    Flush(true);
    m_BlendMode = mode;
    if (CanDraw())
    {
        Device().SetBlendMode(mode);
    }
}

void CRender::SetTextureWrap(bool repeat)
{
    if (repeat == m_TextureWrap)
    {
        return;
    }
    Flush(true);
    m_TextureWrap = repeat;
}

void CRender::DrawLine(float width, float x1, float y1, float x2, float y2, const Color& colour)
{
    SetRenderMode(RENDER_2D);
    SetBlendMode(BLEND_NORMAL);

    const float dx = x2 - x1;
    const float dy = y2 - y1;
    Vector normal;
    if (dx == 0.0f)
    {
        normal = {dy > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
    }
    else if (dy == 0.0f)
    {
        normal = {0.0f, dx > 0.0f ? -1.0f : 1.0f, 0.0f};
    }
    else if (dy < 0.0f)
    {
        normal = {-1.0f, dx / dy, 0.0f};
    }
    else
    {
        normal = {1.0f, -dx / dy, 0.0f};
    }
    normal.Normalize();
    normal = normal * width;

    const float xs[4] = {x1 - normal.x, x1 + normal.x, x2 - normal.x, x2 + normal.x};
    const float ys[4] = {y1 - normal.y, y1 + normal.y, y2 - normal.y, y2 + normal.y};
    const float us[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const uint32_t argb = colour.GetPackedColor();
    for (size_t i = 0; i < 4; ++i)
    {
        SVertex& vertex = m_LineMesh.m_Vertices[i];
        // The sprites' half unit, which the projection takes off.
        vertex.x = xs[i] + 0.5f;
        vertex.y = ys[i] + 0.5f;
        vertex.z = 0.0f;
        vertex.u = us[i];
        vertex.v = vs[i];
        vertex.colour = argb;
    }
    AddMesh(nullptr, m_LineMesh);
}

// Stencil values: inside the mask of level k the buffer holds k + 1, so the outermost mask writes 2 and
// shows where 1 < stored, exactly as a single mask always has. An inner mask marks only pixels of its
// outer level, and its End lowers them again, so a sibling mask starts from the outer level alone.
void CRender::BeginStencilMask()
{
    if (!CanDraw())
    {
        return;
    }
    BreakBatch();
    m_MaskShapes = true;
    if (m_ClipOverflow > 0 || m_ClipDepth >= MAX_CLIP_DEPTH)
    {
        // Out of stencil values: the shapes are hidden and the outer clip stays.
        ++m_ClipOverflow;
        SetColorWriteState(false);
        Device().SetStencil(true, EStencilFunc::NEVER, 0, EStencilOp::KEEP, EStencilOp::KEEP);
        return;
    }
    ++m_ClipDepth;
    if (m_ClipDepth == 1)
    {
        Device().SetStencil(true, EStencilFunc::NEVER, 2, EStencilOp::REPLACE, EStencilOp::KEEP);
        Device().ClearStencil(0);
        return;
    }
    // The shapes pass where the outer mask holds, so the picture must not see them.
    SetColorWriteState(false);
    Device().SetStencil(true, EStencilFunc::EQUAL, m_ClipDepth, EStencilOp::KEEP, EStencilOp::INCREMENT);
}

void CRender::ApplyStencilMask()
{
    if (!CanDraw())
    {
        return;
    }
    BreakBatch();
    m_MaskShapes = false;
    SetColorWriteState(true);
    ApplyClipLevel(std::max(m_ClipDepth, 1));
}

void CRender::EndStencilMask()
{
    if (!CanDraw())
    {
        return;
    }
    BreakBatch();
    m_MaskShapes = false;
    if (m_ClipOverflow > 0)
    {
        --m_ClipOverflow;
        SetColorWriteState(true);
        ApplyClipLevel(m_ClipDepth);
        return;
    }
    if (m_ClipDepth <= 1)
    {
        m_ClipDepth = 0;
        SetColorWriteState(true);
        Device().SetStencil(false, EStencilFunc::ALWAYS, 0, EStencilOp::KEEP, EStencilOp::KEEP);
        return;
    }
    SetColorWriteState(false);
    Device().SetStencil(true, EStencilFunc::LESS, m_ClipDepth, EStencilOp::KEEP, EStencilOp::REPLACE);
    CoverScreen();
    BreakBatch();
    --m_ClipDepth;
    SetColorWriteState(true);
    ApplyClipLevel(m_ClipDepth);
}

void CRender::ApplyClipLevel(int level)
{
    if (level <= 0)
    {
        Device().SetStencil(false, EStencilFunc::ALWAYS, 0, EStencilOp::KEEP, EStencilOp::KEEP);
    }
    else if (level == 1)
    {
        Device().SetStencil(true, EStencilFunc::LESS, 1, EStencilOp::REPLACE, EStencilOp::KEEP);
    }
    else
    {
        Device().SetStencil(true, EStencilFunc::LESS, level, EStencilOp::KEEP, EStencilOp::KEEP);
    }
}

void CRender::SetColorWriteState(bool enabled)
{
    if (m_ColorWrite == enabled)
    {
        return;
    }
    m_ColorWrite = enabled;
    Device().SetColorWrite(enabled);
}

void CRender::CoverScreen()
{
    // Twice the back buffer in design units around the origin: whatever the fit, every pixel is covered.
    const float hx = m_ScaleX != 0.0f ? std::fabs(m_BackBufferWidth / m_ScaleX) + 1.0f : 1.0e6f;
    const float hy = m_ScaleY != 0.0f ? std::fabs(m_BackBufferHeight / m_ScaleY) + 1.0f : 1.0e6f;
    const float xs[4] = {-hx, hx, -hx, hx};
    const float ys[4] = {-hy, -hy, hy, hy};
    for (size_t i = 0; i < 4; ++i)
    {
        m_CoverMesh.m_Vertices[i].x = xs[i];
        m_CoverMesh.m_Vertices[i].y = ys[i];
    }
    AddMesh(nullptr, m_CoverMesh);
}

bool CRender::CreateTextureFromPixels(std::span<const uint8_t> pixels, int channels, float width,
                                      float height, STexture* target)
{
    if (target == nullptr || !CanDraw())
    {
        return false;
    }
    int w = 0;
    int h = 0;
    if ((channels != 3 && channels != 4) || !TextureSide(width, &w) || !TextureSide(height, &h))
    {
        g_Application->GetLog().Error("Cannot fill a texture of " + std::to_string(width) + " x " +
                                      std::to_string(height) + " from " + std::to_string(channels) +
                                      " channels");
        return false;
    }
    const size_t texels = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t step = static_cast<size_t>(channels);
    if (pixels.size() < texels * step)
    {
        g_Application->GetLog().Error("Pixel buffer of " + std::to_string(pixels.size()) +
                                      " bytes is too short for a texture of " + std::to_string(w) + " x " +
                                      std::to_string(h));
        return false;
    }
    m_Texels.resize(texels * 4);
    const uint8_t* in = pixels.data();
    uint8_t* out = m_Texels.data();
    for (size_t i = 0; i < texels; ++i, in += step, out += 4)
    {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = channels == 4 ? in[3] : 255;
    }
    if (channels == 3)
    {
        // Every texel is opaque: a video frame's upload needs no look at its alpha.
        target->coverage.Reset(texels, true);
        target->opaque = true;
    }
    else
    {
        target->opaque = CoverBgra(m_Texels, target->coverage);
    }
    return UploadTexels(target, w, h);
}

bool CRender::CreateTextureFromSplitAlpha(std::span<const uint8_t> pixels, int /*channels*/, float width,
                                          float height, STexture* target)
{
    if (target == nullptr || !CanDraw())
    {
        return false;
    }
    int w = 0;
    int h = 0;
    if (!TextureSide(width, &w) || !TextureSide(height, &h) || w / 2 < 1)
    {
        g_Application->GetLog().Error("Cannot fill a split-alpha texture of " + std::to_string(width) +
                                      " x " + std::to_string(height));
        return false;
    }
    const size_t half = static_cast<size_t>(w / 2);
    const size_t rowBytes = static_cast<size_t>(w) * 3;
    if (pixels.size() < rowBytes * static_cast<size_t>(h))
    {
        g_Application->GetLog().Error("Pixel buffer of " + std::to_string(pixels.size()) +
                                      " bytes is too short for a split-alpha image of " + std::to_string(w) +
                                      " x " + std::to_string(h));
        return false;
    }
    m_Texels.resize(half * static_cast<size_t>(h) * 4);
    uint8_t* out = m_Texels.data();
    for (size_t y = 0; y < static_cast<size_t>(h); ++y)
    {
        const uint8_t* colour = pixels.data() + y * rowBytes;
        const uint8_t* alpha = colour + half * 3;
        for (size_t x = 0; x < half; ++x, colour += 3, alpha += 3, out += 4)
        {
            out[0] = colour[2];
            out[1] = colour[1];
            out[2] = colour[0];
            out[3] = alpha[0];
        }
    }
    target->opaque = CoverBgra(m_Texels, target->coverage);
    return UploadTexels(target, static_cast<int>(half), h);
}

bool CRender::UploadTexels(STexture* target, int width, int height)
{
    // A pending batch may use this texture: it is drawn with what it showed.
    BreakBatch();
    if (target->handle != 0 &&
        (static_cast<int>(target->width) != width || static_cast<int>(target->height) != height))
    {
        Device().DeleteTexture(target->handle);
        target->handle = 0;
    }
    if (target->handle == 0)
    {
        target->handle = Device().CreateTexture(width, height, 1);
        if (target->handle == 0)
        {
            g_Application->GetLog().Error("Cannot create a texture of " + std::to_string(width) + " x " +
                                          std::to_string(height));
            return false;
        }
    }
    target->width = static_cast<float>(width);
    target->height = static_cast<float>(height);
    // These texels replace whatever was decoded for the texture and still waits.
    target->pending.clear();
    target->encoded.clear();
    Device().UploadTexture(target->handle, 0, width, height, m_Texels.data());
    return true;
}

std::vector<std::vector<uint8_t>> CRender::CreateAlphaMask(const STexture* texture, float x0, float y0,
                                                           float x1, float y1) const
{
    // The texels behind a texture are the texture manager's.
    return g_Application->GetTextureManager().CreateAlphaMask(texture, x0, y0, x1, y1);
}

} // namespace ZEL
