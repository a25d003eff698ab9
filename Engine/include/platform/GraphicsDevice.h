#pragma once

// The drawing device as the renderer sees it: OpenGL stays behind this. Every call needs the window's
// context current on the calling thread, which is the main thread.
#include "Vertex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ZEL::platform
{

enum class EStencilFunc
{
    NEVER,
    LESS,
    LEQUAL,
    EQUAL,
    ALWAYS,
};

enum class EStencilOp
{
    KEEP,
    REPLACE,
    INCREMENT,
    DECREMENT,
};

class IGraphicsDevice
{
public:
    virtual ~IGraphicsDevice() = default;

    // Shaders, the vertex and index buffers and the white texture; false (with LastError) when the context
    // cannot draw.
    virtual bool Init() = 0;
    virtual bool IsReady() const = 0;
    virtual std::string LastError() const = 0;
    // The driver's name for itself ("llvmpipe (LLVM 15...)").
    virtual std::string Describe() const = 0;

    // The drawable's pixels.
    virtual void SetViewport(int width, int height) = 0;
    // Design units to clip space: a point (x, y) lands at pixel (W/2 + x * scaleX, H/2 + y * scaleY) of a
    // back buffer of W x H, y growing downward, with pixel centres where a 1:1 sprite puts its texel centres.
    virtual void SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight) = 0;

    // Colour opaque black, depth and stencil 0.
    virtual void Clear() = 0;
    // 0 add, 1 mod, 2 screen, 3 normal; any other value changes nothing.
    virtual void SetBlendMode(int mode) = 0;
    // Opaque draws replace the picture under them instead of blending into it: for batches whose every
    // pixel is fully opaque, where both give the same picture and replacing is cheaper.
    virtual void SetOpaque(bool on) = 0;
    virtual void SetColorWrite(bool enabled) = 0;
    virtual void SetStencil(bool enabled, EStencilFunc func, int reference, EStencilOp onFail,
                            EStencilOp onPass) = 0;
    virtual void ClearStencil(int value) = 0;

    // Texture handles are never 0; 0 stands for the white 1 x 1 texture untextured meshes use.
    virtual unsigned int CreateTexture(int width, int height, int mipLevels) = 0;
    // Rows top to bottom, 4 bytes per texel in the order blue, green, red, alpha, no padding.
    virtual void UploadTexture(unsigned int handle, int level, int width, int height,
                               const uint8_t* bgra) = 0;
    virtual void DeleteTexture(unsigned int handle) = 0;
    virtual void BindTexture(unsigned int handle) = 0;
    // Clamp (the default) or repeat, for the bound texture's sampling.
    virtual void SetTextureWrap(bool repeat) = 0;

    // One indexed triangle list from the given vertices and 16-bit indices.
    virtual void Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) = 0;

    // The frame's pixels as RGBA rows from the top (the device's own buffer when it draws into one); for
    // tests and screenshots.
    virtual bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba) = 0;

    // Drawing and clears land only inside the rectangle (viewport pixels, rows from the top); a width or
    // height of 0 lifts it.
    virtual void SetScissor(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    // Frames go into a buffer that keeps its picture across presents, so that a frame may redraw only what
    // changed: a colour and stencil buffer of the device's own, the viewport's size (a swapped back buffer
    // keeps nothing), or the window's back buffer itself where the window is shown by copying from it and
    // never swapped. False when there is neither: frames then go straight to the window's back buffer.
    virtual bool SetOwnTarget(bool /*enabled*/) { return false; }
    // Copies the own buffer's picture into the window's back buffer, right before the window presents.
    virtual void CopyToWindow() {}
    // Shows the whole picture in the window by copying it there from the back buffer that keeps it; false
    // when the window has to present (swap) it.
    virtual bool PresentWhole() { return false; }
    // Shows one rectangle of the kept picture in the window at once, leaving the rest of the window as it
    // was; false when the window can only be presented whole.
    virtual bool PresentPart(int /*x*/, int /*y*/, int /*width*/, int /*height*/) { return false; }
};

// Where a device's reports go: what it could not make, though it draws on without it.
using DeviceReport = std::function<void(const std::string&)>;

// The OpenGL device over the window's current context.
std::unique_ptr<IGraphicsDevice> CreateGraphicsDevice(DeviceReport report = {});

} // namespace ZEL::platform
