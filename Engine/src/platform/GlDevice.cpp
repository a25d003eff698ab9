/*
 * The engine's graphics device is drawn with OpenGL's fixed pipeline on the SDL context that is
 * current. Init must run with that context current; until it succeeds, and after Release, every
 * call returns early. Init loads the entry points, checks the version, makes the streamed vertex
 * and index buffers and a 1x1 white texture, then applies the fixed state. Textures are tracked
 * with their sizes in m_Textures, and a bound name of 0 means the white texture. Draw streams each
 * batch into the buffers under the projection from SetProjection. Frames can go into a frame
 * buffer of the device's own, made by MakeTarget, and reach the window whole through a blit or in
 * rectangles through GLX_MESA_copy_sub_buffer, which FindPartialPresent looks up.
 */
#include "GlDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ZEL::platform
{

namespace
{

// Init allocates both stores at these sizes; Draw refuses any batch larger than kMaxVertices or
// kMaxIndices.
constexpr GLsizeiptr kVertexBufferBytes = CGlDevice::kMaxVertices * static_cast<GLsizeiptr>(sizeof(SVertex));
constexpr GLsizeiptr kIndexBufferBytes = CGlDevice::kMaxIndices * static_cast<GLsizeiptr>(sizeof(uint16_t));

// A value outside the listed cases falls back to GL_ALWAYS, so the stencil test passes.
GLenum ToGl(EStencilFunc func)
{
    switch (func)
    {
    case EStencilFunc::NEVER:
        return GL_NEVER;
    case EStencilFunc::LESS:
        return GL_LESS;
    case EStencilFunc::LEQUAL:
        return GL_LEQUAL;
    case EStencilFunc::EQUAL:
        return GL_EQUAL;
    case EStencilFunc::ALWAYS:
        return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// A value outside the listed cases falls back to GL_KEEP, so the stencil is left as it is.
GLenum ToGl(EStencilOp op)
{
    switch (op)
    {
    case EStencilOp::KEEP:
        return GL_KEEP;
    case EStencilOp::REPLACE:
        return GL_REPLACE;
    // Saturating, so that a nested clip deeper than the stencil's range cannot wrap to an open one.
    case EStencilOp::INCREMENT:
        return GL_INCR;
    case EStencilOp::DECREMENT:
        return GL_DECR;
    }
    return GL_KEEP;
}

// Width or height of a mip level, never below 1: size 100 at level 3 gives 12, and at level 7
// gives 0, raised to 1.
int LevelSize(int size, int level)
{
    return std::max(1, size >> level);
}

// Counts halvings of the larger side down to 1, plus the base level: 256x64 gives 256, 128, 64,
// 32, 16, 8, 4, 2, 1, so 9 levels.
int MaxLevels(int width, int height)
{
    int levels = 1;
    int size = std::max(width, height);
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// Clears pending errors so that the next glGetError reports only the calls that follow; at most 32
// reads, so a driver that keeps reporting an error cannot hold the loop.
void DrainErrors()
{
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// glGetString gives null on failure; the empty string then makes atoi return 0, so Init refuses
// the driver.
const char* GlString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

// The report callback goes to the device, which uses it only for a failed frame buffer of its own.
std::unique_ptr<IGraphicsDevice> CreateGraphicsDevice(DeviceReport report)
{
    return std::make_unique<CGlDevice>(std::move(report));
}

CGlDevice::~CGlDevice()
{
    Release();
}

// Every entry point loaded here is needed by the drawing path, so a missing one fails Init with
// its name in m_LastError.
bool CGlDevice::LoadFunctions()
{
#define ZEL_GL_LOAD(name)                                                                                    \
    m_Gl.name = reinterpret_cast<decltype(m_Gl.name)>(SDL_GL_GetProcAddress("gl" #name));                    \
    if (m_Gl.name == nullptr)                                                                                \
    {                                                                                                        \
        m_LastError = "missing OpenGL function gl" #name;                                                    \
        return false;                                                                                        \
    }
    ZEL_GL_LOAD(ActiveTexture)
    ZEL_GL_LOAD(BlendEquation)
    ZEL_GL_LOAD(BlendFuncSeparate)
    ZEL_GL_LOAD(GenBuffers)
    ZEL_GL_LOAD(DeleteBuffers)
    ZEL_GL_LOAD(BindBuffer)
    ZEL_GL_LOAD(BufferData)
#undef ZEL_GL_LOAD
    LoadTargetFunctions();
    return true;
}

// These may stay null: a frame buffer of the device's own is optional, and MakeTarget checks each
// one before use.
void CGlDevice::LoadTargetFunctions()
{
#define ZEL_GL_LOAD(name)                                                                                    \
    m_Gl.name = reinterpret_cast<decltype(m_Gl.name)>(SDL_GL_GetProcAddress("gl" #name));
    ZEL_GL_LOAD(GenFramebuffers)
    ZEL_GL_LOAD(DeleteFramebuffers)
    ZEL_GL_LOAD(BindFramebuffer)
    ZEL_GL_LOAD(FramebufferRenderbuffer)
    ZEL_GL_LOAD(CheckFramebufferStatus)
    ZEL_GL_LOAD(GenRenderbuffers)
    ZEL_GL_LOAD(DeleteRenderbuffers)
    ZEL_GL_LOAD(BindRenderbuffer)
    ZEL_GL_LOAD(RenderbufferStorage)
    ZEL_GL_LOAD(BlitFramebuffer)
#undef ZEL_GL_LOAD
}

bool CGlDevice::Init()
{
    // A second Init on a ready device changes nothing.
    if (m_Ready)
    {
        return true;
    }
    m_Context = SDL_GL_GetCurrentContext();
    if (m_Context == nullptr)
    {
        m_LastError = "no OpenGL context is current";
        return false;
    }
    if (!LoadFunctions())
    {
        Release();
        return false;
    }
    DrainErrors();
    m_Renderer = GlString(GL_RENDERER);
    // The version string starts with "major.minor".
    const char* version = GlString(GL_VERSION);
    // atoi reads only the leading digits: "2.1 Mesa" gives 2 and an empty string gives 0.
    const int major = std::atoi(version);
    if (major < 2)
    {
        m_LastError = std::string("OpenGL 2.1 is needed, the driver offers ") + version;
        Release();
        return false;
    }
    const char* dot = std::strchr(version, '.');
    const int minor = dot != nullptr ? std::atoi(dot + 1) : 0;
    // Decides whether Draw can hand colours over as they are or must swap their bytes: "3.1" gives
    // false unless one of the extensions is present.
    m_BgraColours = major > 3 || (major == 3 && minor >= 2) ||
                    SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra") ||
                    SDL_GL_ExtensionSupported("GL_EXT_vertex_array_bgra");

    // The full-size stores made here stand until Draw re-specifies them at each batch's size.
    m_Gl.GenBuffers(1, &m_VertexBuffer);
    m_Gl.GenBuffers(1, &m_IndexBuffer);
    m_Gl.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    m_Gl.BufferData(GL_ARRAY_BUFFER, kVertexBufferBytes, nullptr, GL_STREAM_DRAW);
    m_Gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    m_Gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, kIndexBufferBytes, nullptr, GL_STREAM_DRAW);

    // Under GL_MODULATE a white texel leaves the vertex colour unchanged, so untextured draws
    // sample this texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // All four bytes are 255, so the BGRA order makes no difference here.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);

    // The viewport starts at the context's default, the drawable's size; SetViewport changes it
    // later.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_ViewportWidth = viewport[2];
    m_ViewportHeight = viewport[3];

    ApplyFixedState();
    FindPartialPresent();
    GLenum error = glGetError();
    // One check after all setup: any GL error, or a name that came back 0, releases everything
    // made so far.
    if (error != GL_NO_ERROR || m_VertexBuffer == 0 || m_IndexBuffer == 0 || m_WhiteTexture == 0)
    {
        m_LastError = "OpenGL error " + std::to_string(error) + " while making the buffers";
        Release();
        return false;
    }
    m_LastError.clear();
    m_Ready = true;
    return true;
}

// Sets every piece of state that Draw relies on and no other call changes, so it must run once
// Init has the buffers and the white texture.
void CGlDevice::ApplyFixedState()
{
    glDisable(GL_DEPTH_TEST);
    // Mirrored and rotated quads come in either winding.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_BLEND);
    m_Gl.BlendEquation(GL_FUNC_ADD);
    m_Gl.ActiveTexture(GL_TEXTURE0);
    // The fixed pipeline: a vertex's colour times its texel. A driver compiles far less for it than for
    // a program of its own, and keeps less of the compiler in memory.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The next Draw loads the projection; the modelview stays identity, so positions go straight
    // into the projection.
    m_TransformDirty = true;
    m_Gl.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    m_Gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Binding 0 selects the white texture, which is bound just below; blend mode 3 is ordinary
    // alpha blending.
    m_Bound = 0;
    glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
    ApplyBlendMode(3);
}

void CGlDevice::Release()
{
    // GL objects die with their context; only the context that made them can delete them.
    bool current = m_Context != nullptr && SDL_GL_GetCurrentContext() == m_Context;
    if (current)
    {
        DropTarget();
        for (const auto& [name, info] : m_Textures)
        {
            glDeleteTextures(1, &name);
        }
        if (m_WhiteTexture != 0)
        {
            glDeleteTextures(1, &m_WhiteTexture);
        }
        if (m_Gl.DeleteBuffers != nullptr)
        {
            if (m_VertexBuffer != 0)
            {
                m_Gl.DeleteBuffers(1, &m_VertexBuffer);
            }
            if (m_IndexBuffer != 0)
            {
                m_Gl.DeleteBuffers(1, &m_IndexBuffer);
            }
        }
    }
    // The bookkeeping is reset whether or not the objects could be deleted, so a later Init starts
    // from nothing.
    m_Textures.clear();
    m_Target = 0;
    m_TargetColour = 0;
    m_TargetStencil = 0;
    m_TargetWanted = false;
    m_CopySubBuffer = nullptr;
    m_Display = nullptr;
    m_Drawable = 0;
    if (m_Glx != nullptr)
    {
        SDL_UnloadObject(m_Glx);
        m_Glx = nullptr;
    }
    m_WhiteTexture = 0;
    m_VertexBuffer = 0;
    m_IndexBuffer = 0;
    m_Bound = 0;
    m_Ready = false;
}

void CGlDevice::SetViewport(int width, int height)
{
    // Negative sizes are ignored; zero is accepted, and MakeTarget then refuses to build a target.
    if (!m_Ready || width < 0 || height < 0)
    {
        return;
    }
    const bool resized = width != m_ViewportWidth || height != m_ViewportHeight;
    m_ViewportWidth = width;
    m_ViewportHeight = height;
    if (KeptWindow() && resized)
    {
        // A software driver makes the window's buffers anew at its new size only once they are swapped; a
        // window only ever copied to would keep its old ones. One black swap, before the frame drawn whole.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
    }
    glViewport(0, 0, width, height);
    // A target that is wanted follows the viewport's size, and one is made if none exists yet.
    if (m_TargetWanted && !KeptWindow() &&
        (width != m_TargetWidth || height != m_TargetHeight || m_Target == 0))
    {
        MakeTarget();
    }
    // The scissor's row from the bottom depends on the height, so it is set again for the new
    // size.
    ApplyScissor();
}

void CGlDevice::SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight)
{
    // A zero, negative or NaN size keeps the previous transform, which avoids a division by zero
    // below.
    if (!(backBufferWidth > 0.0f) || !(backBufferHeight > 0.0f))
    {
        return;
    }
    // Every corner the engine builds carries half a design unit (the sprite builders' rule for pixel centres
    // on whole coordinates); taking it back off in design units puts a design point on the pixel edge
    // (W/2 + x * sx, H/2 + y * sy) at any scale. A 1:1 sprite keeps one texel on each pixel, and a picture
    // narrower than the window is centred to the pixel.
    m_Transform[0] = 2.0f * scaleX / backBufferWidth;
    // Negative, so design y grows downward: with H = 600 and scaleY = 1, a corner at y = 10.5
    // lands at clip -0.0333, pixel row 300 + 10 = 310 counted from the top.
    m_Transform[1] = -2.0f * scaleY / backBufferHeight;
    // With W = 800 and scaleX = 1, m_Transform[0] is 0.0025 and this offset is -0.00125, so a
    // corner at x = 10.5 lands at clip 0.025, pixel 400 + 10 = 410.
    m_Transform[2] = -scaleX / backBufferWidth;
    m_Transform[3] = scaleY / backBufferHeight;
    m_TransformDirty = true;
}

void CGlDevice::Clear()
{
    if (!m_Ready)
    {
        return;
    }
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // The colour mask is read back so that it can be restored after the clear; the stencil mask is
    // left fully open.
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    // A clear obeys the write masks; the frame must start black whatever the last mask pass left.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Nothing tests depth, so the depth value cleared here has no effect on drawing.
    glClearDepth(0.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
}

void CGlDevice::SetBlendMode(int mode)
{
    // Modes outside 0 to 3 keep the blend function already set.
    if (m_Ready)
    {
        ApplyBlendMode(mode);
    }
}

void CGlDevice::SetOpaque(bool on)
{
    if (!m_Ready)
    {
        return;
    }
    if (on)
    {
        // Only blending is switched; the blend function stays as it was for when blending is
        // switched back on.
        glDisable(GL_BLEND);
    }
    else
    {
        glEnable(GL_BLEND);
    }
}

// Colour results: mode 0 adds source times its alpha, mode 1 gives source times (1 minus
// destination) plus destination, mode 2 gives destination times (1 plus source), and mode 3 is
// ordinary alpha blending.
void CGlDevice::ApplyBlendMode(int mode)
{
    GLenum source = GL_SRC_ALPHA;
    GLenum destination = GL_ONE_MINUS_SRC_ALPHA;
    switch (mode)
    {
    case 0:
        source = GL_SRC_ALPHA;
        destination = GL_ONE;
        break;
    case 1:
        source = GL_ONE_MINUS_DST_COLOR;
        destination = GL_ONE;
        break;
    case 2:
        source = GL_DST_COLOR;
        destination = GL_ONE;
        break;
    case 3:
        source = GL_SRC_ALPHA;
        destination = GL_ONE_MINUS_SRC_ALPHA;
        break;
    default:
        return;
    }
    // The destination alpha stays as cleared (opaque): the picture has no alpha of its own, and a
    // drawable that got alpha bits anyway must not turn translucent under a compositor.
    m_Gl.BlendFuncSeparate(source, destination, GL_ZERO, GL_ONE);
}

void CGlDevice::SetColorWrite(bool enabled)
{
    if (!m_Ready)
    {
        return;
    }
    // All four channels are switched together.
    GLboolean on = enabled ? GL_TRUE : GL_FALSE;
    glColorMask(on, on, on, on);
}

void CGlDevice::SetStencil(bool enabled, EStencilFunc func, int reference, EStencilOp onFail,
                           EStencilOp onPass)
{
    if (!m_Ready)
    {
        return;
    }
    if (!enabled)
    {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // The reference is clamped to the 8 bits tested: 300 becomes 255 and -4 becomes 0.
    glStencilFunc(ToGl(func), std::clamp(reference, 0, 255), 0xFF);
    // Depth testing is off, so the depth-fail case never happens.
    glStencilOp(ToGl(onFail), GL_KEEP, ToGl(onPass));
}

void CGlDevice::ClearStencil(int value)
{
    if (!m_Ready)
    {
        return;
    }
    // glClear obeys the stencil write mask, so the mask is opened first; the value is clamped as
    // in SetStencil.
    glStencilMask(0xFF);
    glClearStencil(std::clamp(value, 0, 255));
    glClear(GL_STENCIL_BUFFER_BIT);
}

GLuint CGlDevice::BoundName() const
{
    // m_Bound of 0 means no texture of the caller's, and the white texture stands in.
    return m_Bound == 0 ? m_WhiteTexture : m_Bound;
}

void CGlDevice::RestoreBinding()
{
    // Create, upload and delete bind their own texture; this puts back the texture the caller
    // selected for drawing.
    glBindTexture(GL_TEXTURE_2D, BoundName());
}

unsigned int CGlDevice::CreateTexture(int width, int height, int mipLevels)
{
    if (!m_Ready)
    {
        return 0;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The size check uses the driver's limit; zero or negative sizes are refused in the same way.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
    {
        m_LastError =
            "texture size " + std::to_string(width) + "x" + std::to_string(height) + " not supported";
        return 0;
    }
    STextureInfo info;
    info.width = width;
    info.height = height;
    // The level count is clamped to the chain the size allows: 256x64 with 20 levels asked gives
    // 9, and 0 asked gives 1.
    info.levels = std::clamp(mipLevels, 1, MaxLevels(width, height));

    DrainErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
    {
        m_LastError = "cannot create a texture";
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    // Without mip levels a mipmapping filter would find the texture incomplete and sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    info.levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, info.levels - 1);
    // Storage for every level is allocated here without contents; UploadTexture fills each level
    // later.
    for (int level = 0; level < info.levels; ++level)
    {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, LevelSize(width, level), LevelSize(height, level), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        RestoreBinding();
        m_LastError = "OpenGL error " + std::to_string(error) + " while making a texture";
        return 0;
    }
    RestoreBinding();
    // Only names recorded here are accepted by UploadTexture, BindTexture, DeleteTexture and
    // SetTextureWrap.
    m_Textures[name] = info;
    return name;
}

// bgra holds tightly packed rows of width * 4 bytes, top row first as GL reads them, with no
// padding; the unpack alignment of 1 matches that.
void CGlDevice::UploadTexture(unsigned int handle, int level, int width, int height, const uint8_t* bgra)
{
    if (!m_Ready || bgra == nullptr)
    {
        return;
    }
    auto found = m_Textures.find(handle);
    if (found == m_Textures.end())
    {
        m_LastError = "upload to unknown texture " + std::to_string(handle);
        return;
    }
    const STextureInfo& info = found->second;
    // Another size would re-make the level and leave the mip chain incomplete.
    if (level < 0 || level >= info.levels || width != LevelSize(info.width, level) ||
        height != LevelSize(info.height, level))
    {
        m_LastError = "upload of " + std::to_string(width) + "x" + std::to_string(height) +
                      " does not fit level " + std::to_string(level) + " of texture " +
                      std::to_string(handle);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    RestoreBinding();
}

void CGlDevice::DeleteTexture(unsigned int handle)
{
    if (!m_Ready)
    {
        return;
    }
    auto found = m_Textures.find(handle);
    // An unknown or already deleted handle is ignored, so deleting twice does nothing.
    if (found == m_Textures.end())
    {
        return;
    }
    m_Textures.erase(found);
    glDeleteTextures(1, &handle);
    // Deleting the texture in use falls back to the white texture.
    if (m_Bound == handle)
    {
        m_Bound = 0;
    }
    RestoreBinding();
}

void CGlDevice::BindTexture(unsigned int handle)
{
    if (!m_Ready)
    {
        return;
    }
    // Handle 0 always selects the white texture.
    if (handle != 0 && m_Textures.find(handle) == m_Textures.end())
    {
        // A name GL does not know would make a fresh, empty texture that samples black.
        m_LastError = "bind of unknown texture " + std::to_string(handle);
        handle = 0;
    }
    m_Bound = handle;
    RestoreBinding();
}

void CGlDevice::SetTextureWrap(bool repeat)
{
    // With the white texture bound there is nothing to change; its clamping stays.
    if (!m_Ready || m_Bound == 0)
    {
        return;
    }
    auto found = m_Textures.find(m_Bound);
    // The wrap mode is cached per texture, so a repeated call makes no GL call; the parameters
    // apply to the texture bound at this point, which is m_Bound.
    if (found == m_Textures.end() || found->second.repeat == repeat)
    {
        return;
    }
    found->second.repeat = repeat;
    GLint mode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void CGlDevice::Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount)
{
    if (!m_Ready || vertices == nullptr || indices == nullptr || vertexCount <= 0 || indexCount <= 0)
    {
        return;
    }
    // The limits match the stores made in Init; indices are 16 bits, so at most 65536 vertices can
    // be addressed in any case.
    if (vertexCount > kMaxVertices || indexCount > kMaxIndices)
    {
        m_LastError = "draw of " + std::to_string(vertexCount) + " vertices and " +
                      std::to_string(indexCount) + " indices exceeds the buffers";
        return;
    }
    // An index past the vertices would read stale or foreign memory on the driver's side.
    uint16_t highest = *std::max_element(indices, indices + indexCount);
    if (highest >= vertexCount)
    {
        m_LastError = "draw with index " + std::to_string(highest) + " past " + std::to_string(vertexCount) +
                      " vertices";
        return;
    }

    if (m_TransformDirty)
    {
        // Clip = position * scale + offset; z stays 0.
        const GLfloat projection[16] = {m_Transform[0], 0.0f,           0.0f, 0.0f, 0.0f, m_Transform[1],
                                        0.0f,           0.0f,           0.0f, 0.0f, 0.0f, 0.0f,
                                        m_Transform[2], m_Transform[3], 0.0f, 1.0f};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        m_TransformDirty = false;
    }
    if (!m_BgraColours)
    {
        // Without colour arrays in memory order blue, green, red, alpha the bytes are put in GL's order.
        m_Swizzled.assign(vertices, vertices + vertexCount);
        for (SVertex& vertex : m_Swizzled)
        {
            const uint32_t argb = vertex.colour;
            // Red and blue change places, alpha and green stay: 0xFF112233 becomes 0xFF332211.
            vertex.colour = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
        }
        vertices = m_Swizzled.data();
    }
    // A fresh store of the batch's own size, so this draw never waits for the last one to finish. A store
    // of the whole buffer's size for every batch would keep megabytes per draw alive on a software driver
    // until the frame is rasterised.
    m_Gl.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    m_Gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * sizeof(SVertex), vertices,
                    GL_STREAM_DRAW);
    m_Gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    m_Gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * sizeof(uint16_t), indices,
                    GL_STREAM_DRAW);

    // With a buffer bound, the pointers below are byte offsets into it, not addresses.
    const auto stride = static_cast<GLsizei>(sizeof(SVertex));
    // Only x and y: the pictures are flat.
    glVertexPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(SVertex, x)));
    // GL_BGRA as the size is the extension's way of naming the swapped order; otherwise 4 plain
    // components are read as they stand in the buffer.
    glColorPointer(m_BgraColours ? GL_BGRA : 4, GL_UNSIGNED_BYTE, stride,
                   reinterpret_cast<const void*>(offsetof(SVertex, colour)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(SVertex, u)));
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

// x and y count from the top left of the frame buffer of the device's own when there is one, else
// of the window's back buffer; rgba must hold width * height * 4 bytes and comes back with the top
// row first.
bool CGlDevice::ReadPixels(int x, int y, int width, int height, uint8_t* rgba)
{
    if (!m_Ready || rgba == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0)
    {
        return false;
    }
    int bufferWidth = m_TargetWidth;
    int bufferHeight = m_TargetHeight;
    if (m_Target == 0)
    {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window == nullptr)
        {
            return false;
        }
        SDL_GL_GetDrawableSize(window, &bufferWidth, &bufferHeight);
    }
    // The sums are done in 64 bits so a huge x or width cannot wrap round and pass the check.
    if (static_cast<int64_t>(x) + width > bufferWidth || static_cast<int64_t>(y) + height > bufferHeight)
    {
        return false;
    }
    glReadBuffer(m_Target != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The row counted from the bottom: in a buffer 600 high, y = 10 with height 100 starts at row
    // 490.
    glReadPixels(x, bufferHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL counts rows from the bottom.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    // Rows are swapped in pairs from the outside in; with an odd height the middle row stays where
    // it is.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* upper = rgba + static_cast<size_t>(top) * rowBytes;
        uint8_t* lower = rgba + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
    return true;
}

// The rectangle is kept even before Init and applied once it can be; a width or height of 0 or
// less turns the scissor off.
void CGlDevice::SetScissor(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = std::max(width, 0);
    m_Scissor[3] = std::max(height, 0);
    if (m_Ready)
    {
        ApplyScissor();
    }
}

void CGlDevice::ApplyScissor()
{
    if (m_Scissor[2] == 0 || m_Scissor[3] == 0)
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL counts rows from the bottom.
    const int height = m_Target != 0 ? m_TargetHeight : m_ViewportHeight;
    glEnable(GL_SCISSOR_TEST);
    // Same flip as ReadPixels: height 600, y = 10, height 100 gives a bottom row of 490.
    glScissor(m_Scissor[0], height - m_Scissor[1] - m_Scissor[3], m_Scissor[2], m_Scissor[3]);
}

// Returns true when drawing can go on without a frame buffer of the device's own (KeptWindow()) or
// when one of the viewport's size exists or could be made; false when disabled or when making it
// failed.
bool CGlDevice::SetOwnTarget(bool enabled)
{
    if (!m_Ready)
    {
        return false;
    }
    m_TargetWanted = enabled;
    if (!enabled)
    {
        DropTarget();
        return false;
    }
    if (KeptWindow())
    {
        DropTarget();
        return true;
    }
    // A target already at the viewport's size is kept with its contents.
    if (m_Target != 0 && m_TargetWidth == m_ViewportWidth && m_TargetHeight == m_ViewportHeight)
    {
        return true;
    }
    return MakeTarget();
}

bool CGlDevice::MakeTarget()
{
    // Any old target is removed first, so a failure below leaves none behind.
    DropTarget();
    if (m_Gl.GenFramebuffers == nullptr || m_Gl.DeleteFramebuffers == nullptr ||
        m_Gl.BindFramebuffer == nullptr || m_Gl.FramebufferRenderbuffer == nullptr ||
        m_Gl.CheckFramebufferStatus == nullptr || m_Gl.GenRenderbuffers == nullptr ||
        m_Gl.DeleteRenderbuffers == nullptr || m_Gl.BindRenderbuffer == nullptr ||
        m_Gl.RenderbufferStorage == nullptr || m_Gl.BlitFramebuffer == nullptr)
    {
        TargetFailed("the driver has no frame buffer objects");
        return false;
    }
    const int width = m_ViewportWidth;
    const int height = m_ViewportHeight;
    if (width <= 0 || height <= 0)
    {
        // A zero-sized viewport gives no target and no report; SetViewport retries once the size
        // changes.
        return false;
    }
    DrainErrors();
    m_Gl.GenRenderbuffers(1, &m_TargetColour);
    m_Gl.BindRenderbuffer(GL_RENDERBUFFER, m_TargetColour);
    m_Gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // Read now, because the loop below drains errors before each stencil attempt and would lose
    // it.
    const GLenum colourError = glGetError();
    m_Gl.GenFramebuffers(1, &m_Target);
    m_Gl.BindFramebuffer(GL_FRAMEBUFFER, m_Target);
    m_Gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_TargetColour);
    // Nothing tests depth, so a stencil of its own saves three bytes a pixel; packed depth and stencil is
    // the one stencil format every driver takes, for those that refuse it.
    GLenum status = 0;
    GLenum error = GL_NO_ERROR;
    for (const GLenum format : {GLenum(GL_STENCIL_INDEX8), GLenum(GL_DEPTH24_STENCIL8)})
    {
        // On the second pass the first stencil buffer is detached from both points and deleted
        // before the packed one is tried.
        if (m_TargetStencil != 0)
        {
            m_Gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_Gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_Gl.DeleteRenderbuffers(1, &m_TargetStencil);
            m_TargetStencil = 0;
        }
        DrainErrors();
        m_Gl.GenRenderbuffers(1, &m_TargetStencil);
        m_Gl.BindRenderbuffer(GL_RENDERBUFFER, m_TargetStencil);
        m_Gl.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        m_Gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        // The packed format also fills the depth attachment; the stencil-only one does not.
        if (format == GL_DEPTH24_STENCIL8)
        {
            m_Gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         m_TargetStencil);
        }
        m_Gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_TargetStencil);
        status = m_Gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
        error = glGetError();
        if (status == GL_FRAMEBUFFER_COMPLETE && error == GL_NO_ERROR)
        {
            break;
        }
    }
    // A colour storage error is reported only when the stencil steps left none of their own.
    if (error == GL_NO_ERROR)
    {
        error = colourError;
    }
    if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR || m_Target == 0)
    {
        DropTarget();
        TargetFailed("no own frame buffer: status " + std::to_string(status) + ", error " +
                     std::to_string(error));
        return false;
    }
    m_TargetWidth = width;
    m_TargetHeight = height;
    // The target stays bound after success, so all drawing from here on goes into it until
    // DropTarget or a blit to the window.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // It starts black, as a cleared back buffer would.
    const int scissor[4] = {m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]};
    m_Scissor[2] = 0;
    ApplyScissor();
    Clear();
    std::copy(scissor, scissor + 4, m_Scissor);
    ApplyScissor();
    return true;
}

// m_LastError takes every reason, but m_Report hears only the first failure, once per device.
void CGlDevice::TargetFailed(const std::string& reason)
{
    m_LastError = reason;
    if (m_Report && !m_TargetFailureReported)
    {
        m_TargetFailureReported = true;
        m_Report("Changed frames are drawn whole, without a colour buffer of the device's own: " + reason);
    }
}

void CGlDevice::DropTarget()
{
    // Names are non-zero only after MakeTarget found all the frame buffer entry points, so the
    // calls below have them; binding 0 first sends drawing back to the window.
    if (m_Target != 0)
    {
        m_Gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_Gl.DeleteFramebuffers(1, &m_Target);
    }
    if (m_TargetColour != 0)
    {
        m_Gl.DeleteRenderbuffers(1, &m_TargetColour);
    }
    if (m_TargetStencil != 0)
    {
        m_Gl.DeleteRenderbuffers(1, &m_TargetStencil);
    }
    m_Target = 0;
    m_TargetColour = 0;
    m_TargetStencil = 0;
    m_TargetWidth = 0;
    m_TargetHeight = 0;
}

void CGlDevice::FindPartialPresent()
{
    // Partial presenting is off unless every step below succeeds.
    m_CopySubBuffer = nullptr;
    m_Display = nullptr;
    m_Drawable = 0;
    // Only an X window has GLX; the loader's own entry points are taken, since a lookup through an EGL
    // context may hand out a stub for any name that starts with "gl". Nothing here needs the X headers.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
    {
        return;
    }
    if (m_Glx == nullptr)
    {
        m_Glx = SDL_LoadObject("libGL.so.1");
        if (m_Glx == nullptr)
        {
            return;
        }
    }
    using QueryExtensionsFn = const char* (*)(void* display, int screen);
    auto getDisplay = reinterpret_cast<GetCurrentDisplayFn>(SDL_LoadFunction(m_Glx, "glXGetCurrentDisplay"));
    auto getDrawable =
        reinterpret_cast<GetCurrentDrawableFn>(SDL_LoadFunction(m_Glx, "glXGetCurrentDrawable"));
    auto queryExtensions =
        reinterpret_cast<QueryExtensionsFn>(SDL_LoadFunction(m_Glx, "glXQueryExtensionsString"));
    auto copySubBuffer = reinterpret_cast<CopySubBufferFn>(SDL_LoadFunction(m_Glx, "glXCopySubBufferMESA"));
    if (getDisplay == nullptr || getDrawable == nullptr || queryExtensions == nullptr ||
        copySubBuffer == nullptr)
    {
        return;
    }
    // Null when the current context is not a GLX one.
    m_Display = getDisplay();
    m_Drawable = getDrawable();
    if (m_Display == nullptr || m_Drawable == 0)
    {
        return;
    }
    // Screen 0 is asked for the extension list.
    const char* extensions = queryExtensions(m_Display, 0);
    // The copy function is kept only when the display reports the extension, even though the
    // loader exports it.
    if (extensions != nullptr && std::strstr(extensions, "GLX_MESA_copy_sub_buffer") != nullptr)
    {
        m_CopySubBuffer = copySubBuffer;
    }
}

bool CGlDevice::PresentWhole()
{
    // The copy takes the whole viewport from the back buffer to the window, in GL's bottom-up rows
    // starting at 0, 0.
    if (!m_Ready || !KeptWindow() || m_ViewportWidth <= 0 || m_ViewportHeight <= 0)
    {
        return false;
    }
    // A swap would leave the back buffer undefined; the copy keeps it as it is.
    m_CopySubBuffer(m_Display, m_Drawable, 0, 0, m_ViewportWidth, m_ViewportHeight);
    return true;
}

bool CGlDevice::PresentPart(int x, int y, int width, int height)
{
    // The rectangle must lie inside the window's buffer when KeptWindow() holds, else inside the
    // device's own frame buffer.
    const int bufferWidth = KeptWindow() ? m_ViewportWidth : m_TargetWidth;
    const int bufferHeight = KeptWindow() ? m_ViewportHeight : m_TargetHeight;
    if (!m_Ready || (m_Target == 0 && !KeptWindow()) || m_CopySubBuffer == nullptr || width <= 0 ||
        height <= 0 || x < 0 || y < 0 || x + width > bufferWidth || y + height > bufferHeight)
    {
        return false;
    }
    // x and y count from the top: in a buffer 600 high, y = 10 with height 100 gives a bottom row
    // of 490.
    const int bottom = bufferHeight - y - height;
    if (!KeptWindow())
    {
        // The back buffer outside the rectangle may hold anything: only the rectangle reaches the window.
        BlitToWindow(x, bottom, width, height);
    }
    // Only the rectangle is copied from the back buffer to the window.
    m_CopySubBuffer(m_Display, m_Drawable, x, bottom, width, height);
    return true;
}

void CGlDevice::CopyToWindow()
{
    // Without a frame buffer of the device's own, the frame is already in the window's back buffer
    // and nothing is copied.
    if (m_Ready && m_Target != 0)
    {
        BlitToWindow(0, 0, m_TargetWidth, m_TargetHeight);
    }
}

// Copies the rectangle from the device's frame buffer to the window's back buffer at the same
// place, with rows counted from the bottom; afterwards the target is drawn into again, and the
// colour mask and scissor are as before.
void CGlDevice::BlitToWindow(int x, int bottom, int width, int height)
{
    // A blit obeys the scissor and the colour mask.
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    m_Gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Target);
    m_Gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_Gl.BlitFramebuffer(x, bottom, x + width, bottom + height, x, bottom, x + width, bottom + height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_Gl.BindFramebuffer(GL_FRAMEBUFFER, m_Target);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    ApplyScissor();
}

} // namespace ZEL::platform
