#pragma once

#include "Color.h"
#include "RenderMesh.h"
#include "Vertex.h"
#include "platform/GraphicsDevice.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ZEL
{

struct STexture;

// The number a widget stores (XML "blend").
enum EBlendMode : int
{
    BLEND_ADD = 0,
    BLEND_MOD = 1,
    BLEND_SCREEN = 2,
    BLEND_NORMAL = 3,
};

enum ERenderMode : int
{
    // No state set applied: the next batch applies RENDER_2D.
    RENDER_NONE = -1,
    RENDER_2D = 0,
};

// Collects meshes into batches of one texture and one state, each drawn with one indexed call, and clips
// drawing to stencil masks. Callers draw in design units; the projection scales them to pixels.
class CFrameRecorder;

class CRender
{
public:
    // A batch, and a single mesh, stays below both.
    static constexpr int MAX_VERTICES = 60000;
    static constexpr int MAX_INDICES = 60000;
    // Nested masks beyond this many levels do not clip further (an 8-bit stencil holds one value a level).
    static constexpr int MAX_CLIP_DEPTH = 250;

    CRender();
    virtual ~CRender();
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    // Makes the device (unless one was set), initialises it and resets; false when it cannot draw.
    bool Create();
    // Render change 0, viewport and projection of the current fit, the state set forgotten, render change 1,
    // "cheats" read again.
    void ResetDevice();
    // There is no device loss on OpenGL.
    void CheckDeviceLost() {}
    bool IsCreated() const { return m_Created; }

    // Clears to opaque black and starts the frame's counters.
    void BeginFrame();
    // Draws what is left and presents.
    void EndFrame();

    // Appends one mesh to the batch (the texture may be null: the mesh is drawn in its vertex colours).
    // A mesh of MAX_VERTICES or MAX_INDICES or more, or with an index past its vertices, is dropped.
    void AddMesh(STexture* texture, const CRenderMesh& mesh);
    virtual void Flush(bool remap);
    // Flushes and makes the next mesh bind its texture again: what follows forms a batch of its own.
    void BreakBatch();
    void SetBlendMode(EBlendMode mode);
    EBlendMode GetBlendMode() const { return m_BlendMode; }
    virtual void SetRenderMode(ERenderMode mode);
    ERenderMode GetRenderMode() const { return m_RenderMode; }
    // Repeat instead of clamp for the meshes that follow.
    void SetTextureWrap(bool repeat);
    bool GetTextureWrap() const { return m_TextureWrap; }

    // A line 2 x width thick, untextured, in normal blending.
    void DrawLine(float width, float x1, float y1, float x2, float y2, const Color& colour);

    // Shapes drawn between Begin and Apply become the mask; drawing after Apply shows only inside it, until
    // End. A mask begun inside another is clipped to it, and its End brings the outer one back.
    void BeginStencilMask();
    void ApplyStencilMask();
    void EndStencilMask();

    // Fills the target's texture from width x height pixels of 3 (RGB, alpha 255) or 4 (RGBA) bytes, rows
    // without padding; the texture is made again when the size changed. False (nothing changed) for a buffer
    // shorter than that, other channel counts, no size, or no device.
    bool CreateTextureFromPixels(std::span<const uint8_t> pixels, int channels, float width, float height,
                                 STexture* target);
    // From width x height RGB pixels whose right half holds the alpha (in its red byte): a texture of half
    // the width.
    bool CreateTextureFromSplitAlpha(std::span<const uint8_t> pixels, int channels, float width, float height,
                                     STexture* target);
    // (x1 - x0 + 1) columns of (y1 - y0 + 1) entries (whole numbers by truncation): 1 where a texel inside
    // [x0, x1) x [y0, y1) and inside the texture has alpha, else 0. Empty when x1 < x0 or y1 < y0.
    std::vector<std::vector<uint8_t>> CreateAlphaMask(const STexture* texture, float x0, float y0, float x1,
                                                      float y1) const;

    // On by default: a batch of fully opaque pixels in normal blending replaces what is under it instead of
    // blending into it, and a mesh whose every vertex is fully transparent is left out where its blend adds
    // nothing. Either way the picture is the same; off, it is drawn the long way, for comparing the two.
    void SetDrawShortcuts(bool enabled) { m_Shortcuts = enabled; }

    // "Draw Calls" and "Poly Count" of the frame so far.
    int GetDrawCalls() const { return m_DrawCalls; }
    int GetTriangles() const { return m_FrameTriangles; }

    // Off until the program turns it on: a frame drawn exactly like the one on screen is neither sent to
    // the device nor presented again.
    void SetSkipUnchangedFrames(bool enabled);
    // The picture on screen is gone (the window was exposed or resized): the next frame is presented.
    void Invalidate();
    // Presents the frame on screen once more without drawing a new one; false when no whole copy of it is
    // held (frames are not compared, or the last one was sent in part).
    bool PresentAgain();
    // Frames redrawn only inside the rectangles where they differ from the one on screen.
    int GetPartialFrames() const;

    // Tests install a device of their own before Create.
    void SetDevice(std::unique_ptr<platform::IGraphicsDevice> device);
    // The device as the renderer draws on it (behind the frame recorder while frames are compared).
    platform::IGraphicsDevice* GetDevice();

private:
    bool CanDraw() const { return m_Created && m_Device != nullptr; }
    void ApplyStateSet(ERenderMode mode);
    void ResetBatch();
    // The stencil test of an applied mask at the given level.
    void ApplyClipLevel(int level);
    void SetColorWriteState(bool enabled);
    void CoverScreen();
    void UseOwnTarget();
    // Shows a frame drawn whole.
    void ShowWhole();
    bool UploadTexels(STexture* target, int width, int height);

    platform::IGraphicsDevice& Device() { return *GetDevice(); }

    std::unique_ptr<platform::IGraphicsDevice> m_Device;
    // Goes before the device it stands in front of.
    std::unique_ptr<CFrameRecorder> m_Recorder;
    bool m_Created = false;
    CRenderMesh m_LineMesh;
    CRenderMesh m_CoverMesh;
    bool m_Cheats = false;

    std::vector<SVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<uint8_t> m_Texels;

    // Projection of the last reset.
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_BackBufferWidth = 0.0f;
    float m_BackBufferHeight = 0.0f;

    unsigned int m_CurrentTexture = 0;
    // False after a stencil operation or a frame end: the next mesh binds whatever it uses.
    bool m_TextureKnown = false;
    EBlendMode m_BlendMode = BLEND_NORMAL;
    ERenderMode m_RenderMode = RENDER_NONE;
    bool m_TextureWrap = false;
    // Off only while the shapes of an inner mask are drawn.
    bool m_ColorWrite = true;

    bool m_Shortcuts = true;
    // Every mesh of the batch covers its pixels fully: its texture and its vertex colours are opaque.
    bool m_BatchOpaque = true;
    // What the device was last told, so that it hears only changes.
    bool m_DeviceOpaque = false;

    int m_BatchTriangles = 0;
    int m_BatchVertices = 0;
    int m_BatchIndices = 0;
    int m_DrawCalls = 0;
    int m_FrameTriangles = 0;

    // Between a mask's Begin and Apply: what is drawn is its shape, whatever its colour.
    bool m_MaskShapes = false;
    // Masks begun and not ended; levels past MAX_CLIP_DEPTH are only counted.
    int m_ClipDepth = 0;
    int m_ClipOverflow = 0;
};

} // namespace ZEL
