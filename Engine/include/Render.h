#pragma once

namespace ZEL
{

// Seam: batching, blend modes and the stencil mask come with the OpenGL renderer. Until then a frame
// is cleared to black and shown, and a device reset only raises the two render-change broadcasts.
class CRender
{
public:
    bool Create();
    // Clears to opaque black.
    void BeginFrame();
    // Flushes and presents.
    void EndFrame();
    void BeginStencilMask();
    void ApplyStencilMask();
    void EndStencilMask();
    // Render change 0, the new screen fit, render change 1.
    void ResetDevice();
    // There is no device loss on OpenGL.
    void CheckDeviceLost() {}
    bool IsCreated() const { return m_Created; }

private:
    bool m_Created = false;
};

} // namespace ZEL
