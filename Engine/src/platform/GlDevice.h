#pragma once

// The drawing device over the window's OpenGL 2.1 context (the fixed pipeline, no vertex array objects, so
// the same code runs on old drivers and on a 4.5 compatibility context).
#include "platform/GraphicsDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEL::platform
{

// Entry points past OpenGL 1.1, which the system library need not export.
struct SGlFunctions
{
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    // Frame buffer objects (3.0 or ARB_framebuffer_object): without them there is no own target.
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};

class CGlDevice : public IGraphicsDevice
{
public:
    CGlDevice() = default;
    explicit CGlDevice(DeviceReport report) : m_Report(std::move(report)) {}
    ~CGlDevice() override;
    CGlDevice(const CGlDevice&) = delete;
    CGlDevice& operator=(const CGlDevice&) = delete;

    bool Init() override;
    bool IsReady() const override { return m_Ready; }
    std::string LastError() const override { return m_LastError; }
    std::string Describe() const override { return m_Renderer; }

    void SetViewport(int width, int height) override;
    void SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight) override;

    void Clear() override;
    void SetBlendMode(int mode) override;
    void SetOpaque(bool on) override;
    void SetColorWrite(bool enabled) override;
    void SetStencil(bool enabled, EStencilFunc func, int reference, EStencilOp onFail,
                    EStencilOp onPass) override;
    void ClearStencil(int value) override;

    unsigned int CreateTexture(int width, int height, int mipLevels) override;
    void UploadTexture(unsigned int handle, int level, int width, int height, const uint8_t* bgra) override;
    void DeleteTexture(unsigned int handle) override;
    void BindTexture(unsigned int handle) override;
    void SetTextureWrap(bool repeat) override;

    void Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) override;

    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba) override;

    void SetScissor(int x, int y, int width, int height) override;
    bool SetOwnTarget(bool enabled) override;
    void CopyToWindow() override;
    bool PresentWhole() override;
    bool PresentPart(int x, int y, int width, int height) override;

    // The buffers' capacities: a single draw takes at most this many vertices and indices.
    static constexpr int kMaxVertices = 60000;
    static constexpr int kMaxIndices = 60000;

private:
    struct STextureInfo
    {
        int width = 0;
        int height = 0;
        int levels = 1;
        bool repeat = false;
    };

    bool LoadFunctions();
    void ApplyFixedState();
    void ApplyBlendMode(int mode);
    void Release();
    // Texture work binds the texture it touches; the renderer's binding comes back afterwards.
    void RestoreBinding();
    GLuint BoundName() const;
    void LoadTargetFunctions();
    // Makes the own target at the viewport's size; false when the driver cannot.
    bool MakeTarget();
    // Keeps the reason and reports the first one.
    void TargetFailed(const std::string& reason);
    void DropTarget();
    void ApplyScissor();
    void FindPartialPresent();
    // A kept picture is wanted and the window is shown only by copying from its back buffer, which so keeps
    // it: the frames go there, and no buffer of the device's own is made.
    bool KeptWindow() const { return m_TargetWanted && m_CopySubBuffer != nullptr; }
    // The own buffer's rectangle (rows from the bottom) into the window's back buffer.
    void BlitToWindow(int x, int bottom, int width, int height);

    SGlFunctions m_Gl;
    bool m_Ready = false;
    SDL_GLContext m_Context = nullptr; // the context the objects below belong to
    std::string m_LastError;
    std::string m_Renderer;

    // Colour arrays may be in memory order blue, green, red, alpha (3.2 or ARB_vertex_array_bgra); else
    // each draw's vertices are copied here with their colour bytes in GL's order.
    bool m_BgraColours = false;
    std::vector<SVertex> m_Swizzled;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLuint m_WhiteTexture = 0;
    std::unordered_map<unsigned int, STextureInfo> m_Textures;
    unsigned int m_Bound = 0; // 0: the white texture

    int m_ViewportWidth = 0;
    int m_ViewportHeight = 0;
    // Clip = position * scale + offset.
    float m_Transform[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_TransformDirty = true;

    DeviceReport m_Report;
    // It fails again at every new size, for the same reason.
    bool m_TargetFailureReported = false;
    bool m_TargetWanted = false;
    GLuint m_Target = 0;
    GLuint m_TargetColour = 0;
    GLuint m_TargetStencil = 0;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    // Rows from the top; no scissor while the width is 0.
    int m_Scissor[4] = {0, 0, 0, 0};

    // An X window's GLX context may copy part of its back buffer to the window (GLX_MESA_copy_sub_buffer):
    // a frame changed in a few places is shown without copying and presenting the whole picture.
    using GetCurrentDisplayFn = void* (*)();
    using GetCurrentDrawableFn = unsigned long (*)();
    using CopySubBufferFn = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                     int height);
    void* m_Glx = nullptr; // the GL loader, opened for its GLX entry points
    CopySubBufferFn m_CopySubBuffer = nullptr;
    void* m_Display = nullptr;
    unsigned long m_Drawable = 0;
};

} // namespace ZEL::platform
