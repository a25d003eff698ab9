#pragma once

// Holds back a frame's drawing until its end, so that a frame drawn exactly like the one on screen is
// neither drawn nor presented again, and one that differs from it in a few places is redrawn only there.
#include "Vertex.h"
#include "platform/GraphicsDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZEL
{

// Stands in front of the device: between BeginFrame and EndFrame the drawing calls are recorded, the rest
// goes through. A texture made, filled or deleted, or pixels read back, in the middle of a frame first sends
// what was recorded, since the drawing before it saw the textures as they were.
class CFrameRecorder : public platform::IGraphicsDevice
{
public:
    explicit CFrameRecorder(platform::IGraphicsDevice& device) : m_Device(device) {}

    void BeginFrame();
    // True when the frame went to the device and must be presented; false when it matched the last one.
    bool EndFrame();
    // The picture on screen is no longer the last frame's: the next one is drawn whatever it holds.
    void Invalidate() { m_HaveLast = false; }
    // Draws the frame on screen once more, for a window that lost its picture while no frame is drawn; false
    // when no whole copy of it is held (the screen shows a frame sent in part, or its textures changed).
    // With a kept target the device still holds the picture, and nothing needs drawing.
    bool Replay();
    // Frames drawn only inside their damaged rectangles since the recorder was made.
    int GetPartialFrames() const { return m_PartialFrames; }
    // Damaged rectangles are grown by this many pixels on every side, and a frame whose damage covers
    // more than this share of the viewport is drawn whole.
    void SetDamageMargin(int pixels) { m_DamageMargin = pixels; }
    static constexpr float MOST_OF_THE_SCREEN = 0.5f;
    static constexpr int MAX_DAMAGE_RECTS = 4;

    bool Init() override { return m_Device.Init(); }
    bool IsReady() const override { return m_Device.IsReady(); }
    std::string LastError() const override { return m_Device.LastError(); }
    std::string Describe() const override { return m_Device.Describe(); }

    void SetViewport(int width, int height) override;
    void SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight) override;
    void Clear() override;
    void SetBlendMode(int mode) override;
    void SetOpaque(bool on) override;
    void SetColorWrite(bool enabled) override;
    void SetStencil(bool enabled, platform::EStencilFunc func, int reference, platform::EStencilOp onFail,
                    platform::EStencilOp onPass) override;
    void ClearStencil(int value) override;
    unsigned int CreateTexture(int width, int height, int mipLevels) override;
    void UploadTexture(unsigned int handle, int level, int width, int height, const uint8_t* bgra) override;
    void DeleteTexture(unsigned int handle) override;
    void BindTexture(unsigned int handle) override;
    void SetTextureWrap(bool repeat) override;
    void Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) override;
    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba) override;
    void SetScissor(int x, int y, int width, int height) override
    {
        m_Device.SetScissor(x, y, width, height);
    }
    bool SetOwnTarget(bool enabled) override;
    void CopyToWindow() override { m_Device.CopyToWindow(); }
    bool PresentWhole() override { return m_Device.PresentWhole(); }
    bool PresentPart(int x, int y, int width, int height) override
    {
        return m_Device.PresentPart(x, y, width, height);
    }
    // Shows the last frame's damaged rectangles in the window; false when the frame was drawn whole, or the
    // window can only be presented whole.
    bool PresentDamage();

private:
    enum class EKind
    {
        VIEWPORT,
        PROJECTION,
        CLEAR,
        BLEND,
        OPAQUE,
        COLOR_WRITE,
        STENCIL,
        CLEAR_STENCIL,
        BIND,
        WRAP,
        DRAW,
    };
    struct SCall
    {
        EKind kind = EKind::CLEAR;
        int values[5] = {};
        float floats[4] = {};
        bool operator==(const SCall&) const = default;
    };
    struct SFrame
    {
        std::vector<SCall> calls;
        std::vector<SVertex> vertices;
        std::vector<uint16_t> indices;
    };

    // False outside a frame, and once a frame had to be sent early: the call goes to the device now.
    bool Record(const SCall& call);
    // Sends what the frame recorded so far; the rest of the frame goes straight through.
    void SendRecorded();
    void Send(const SCall& call, const SFrame& frame);
    static bool SameFrame(const SFrame& a, const SFrame& b);

    // Viewport pixels, ends excluded.
    struct SRect
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    struct SView
    {
        int width = 0;
        int height = 0;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float backBufferWidth = 0.0f;
        float backBufferHeight = 0.0f;
    };
    // The rectangles outside which the new frame draws every pixel as the old one did; false when the two
    // cannot be compared call by call, or the damage covers most of the screen.
    bool FindDamage(const SFrame& old, const SFrame& now, std::vector<SRect>* rects) const;
    // Adds the pixel bounds of the vertices the indices name; false for a position that is not finite.
    bool AddBounds(const SView& view, const SVertex* vertices, const uint16_t* indices, int indexCount,
                   std::vector<SRect>* rects) const;
    static void AddRect(SRect rect, std::vector<SRect>* rects);
    // A viewport or projection call moves the view it is replayed in.
    static void TrackView(const SCall& call, SView* view);
    void SetViewportThrough(int width, int height);

    platform::IGraphicsDevice& m_Device;
    bool m_Recording = false;
    // The frame, or part of it, already went to the device.
    bool m_Sent = false;
    bool m_HaveLast = false;
    // m_Last is the whole of what the screen shows, drawn with textures that are still as they were.
    bool m_LastOnScreen = false;
    SFrame m_Frame;
    SFrame m_Last;
    // The device draws into a buffer that keeps the last frame's picture (its own, or the window's).
    bool m_OwnTarget = false;
    bool m_OwnTargetWanted = false;
    // The own target holds a whole frame.
    bool m_TargetDrawn = false;
    int m_PartialFrames = 0;
    // The rectangles the last frame was drawn in, when it was drawn in part.
    std::vector<SRect> m_Damage;
    bool m_LastPartial = false;
    int m_DamageMargin = 2;
    // The viewport and projection the device has now.
    SView m_View;
};

} // namespace ZEL
