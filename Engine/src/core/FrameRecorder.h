#pragma once

// Holds back a frame's drawing until its end, so that a frame drawn exactly like the one on screen is
// neither drawn nor presented again.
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
    bool Replay();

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

    platform::IGraphicsDevice& m_Device;
    bool m_Recording = false;
    // The frame, or part of it, already went to the device.
    bool m_Sent = false;
    bool m_HaveLast = false;
    // m_Last is the whole of what the screen shows, drawn with textures that are still as they were.
    bool m_LastOnScreen = false;
    SFrame m_Frame;
    SFrame m_Last;
};

} // namespace ZEL
