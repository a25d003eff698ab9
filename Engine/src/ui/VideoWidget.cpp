/*
 * Plays a Theora video inside an image widget. Init reads the whole file into memory, gives it to
 * the video manager as a memory data source, sizes the widget from the clip and uploads a first
 * frame. After that, Draw uploads one queued frame per call and adds the texture as a mesh, while
 * Update advances the clip only while its timer runs. Play, Stop and focus changes drive the
 * clip's timer, and m_Stopped keeps a focus gain from resuming a stopped clip. When a clip ends
 * with destroy-at-end set, Draw runs the script callback, if any, then hides the widget and drops
 * the clip and its texture.
 */
#include "ui/VideoWidget.h"

#include "AppLog.h"
#include "Application.h"
#include "FileSystem.h"
#include "Render.h"
#include "TextureManager.h"
#include "script/CallbackLuaAction.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace ZEL::fulcrum::ui
{

namespace
{

// Init, Play and Stop wait for two of the four cached frames, so the first picture is there at once.
constexpr float CACHE_WAIT_RATIO = 0.5f;
constexpr float CACHE_WAIT_SECONDS = 1.0f;

// Returns null when there is no application. Init then leaves the widget empty, and DestroyClip
// only forgets the pointer.
platform::TheoraVideoManager* VideoManager()
{
    return g_Application != nullptr ? g_Application->GetVideoManager() : nullptr;
}

} // namespace

// ---- TheoraMemoryDataSource

TheoraMemoryDataSource::TheoraMemoryDataSource(std::vector<uint8_t> data) : m_Data(std::move(data)) {}

// Copies at most the requested bytes from the current position and advances it. For example, with
// 10 bytes at position 8, a request for 5 copies 2 and leaves the position at 10, so the next call
// returns 0.
int TheoraMemoryDataSource::Read(void* destination, int bytes)
{
    if (bytes <= 0 || m_Position >= m_Data.size())
    {
        return 0;
    }
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(bytes), m_Data.size() - m_Position);
    std::memcpy(destination, m_Data.data() + m_Position, count);
    m_Position += count;
    return static_cast<int>(count);
}

// Clamping to the buffer size means a seek past the end leaves Read at end-of-data instead of
// reading out of range.
void TheoraMemoryDataSource::Seek(uint64_t position)
{
    m_Position = std::min<uint64_t>(position, m_Data.size());
}

// ---- CVideoWidget

CVideoWidget* CreateVideoWidget()
{
    return CreateWidget<CVideoWidget>();
}

// Always returns a widget; a load failure inside Init leaves it empty rather than null.
CVideoWidget* ScriptCreateVideoWidget(const std::string& path, bool playFromStart, bool loop,
                                      bool destroyAtEnd, bool opaque)
{
    CVideoWidget* widget = CreateVideoWidget();
    widget->Init(path, playFromStart, loop, destroyAtEnd, opaque);
    return widget;
}

// Destroys the clip first, then frees the texture that its frames were uploaded into.
CVideoWidget::~CVideoWidget()
{
    DestroyClip();
    ReleaseVideoTexture();
}

void CVideoWidget::DestroyClip()
{
    platform::TheoraVideoManager* manager = VideoManager();
    if (m_Clip != nullptr && manager != nullptr)
    {
        manager->DestroyVideoClip(m_Clip);
    }
    // Without a manager the clip went with it.
    m_Clip = nullptr;
}

void CVideoWidget::ReleaseVideoTexture()
{
    if (g_Application != nullptr)
    {
        g_Application->GetTextureManager().ReleaseTexture(&m_VideoTexture);
    }
    m_VideoTexture.coverage.Clear();
}

void CVideoWidget::Init(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd,
                        bool opaque)
{
    // A second Init replaces the clip: the old one and its picture go, and so does the halved scale.
    DestroyClip();
    ReleaseVideoTexture();
    if (m_ScaleHalved)
    {
        SetScaleX(GetScale().x * 2.0f);
        m_ScaleHalved = false;
    }
    m_Duration = 0.0f;
    m_CannotDraw = false;

    // These are set before the manager check, so a widget without video support still keeps its
    // path and flags.
    m_Stopped = false;
    m_Opaque = opaque;
    m_Path = path;
    m_DestroyAtEnd = destroyAtEnd;
    platform::TheoraVideoManager* manager = VideoManager();
    if (manager == nullptr)
    {
        return;
    }

    // The loaded buffer is copied into a vector owned by the data source, so it is freed on both
    // the failure and success paths.
    SFileData file = g_Application->GetFileSystem().LoadFile(path, "rb");
    if (file.failed)
    {
        delete[] file.data;
        LogError("Cannot load video: " + path);
        return;
    }
    std::vector<uint8_t> bytes(file.data, file.data + file.size);
    delete[] file.data;
    m_Clip = manager->CreateVideoClip(std::make_unique<TheoraMemoryDataSource>(std::move(bytes)));
    if (m_Clip == nullptr)
    {
        // Broken or not a Theora video: the same message as a missing file, and an empty widget.
        LogError("Cannot load video: " + path);
        return;
    }
    // Waits for the cache so that UploadNextFrame below finds a frame already queued.
    m_Clip->WaitForCache(CACHE_WAIT_RATIO, CACHE_WAIT_SECONDS);

    m_Clip->SetAutoRestart(loop);
    if (loop)
    {
        m_Clip->ClearEndOfFile();
    }
    m_Duration = m_Clip->GetDuration();

    // A non-opaque clip halves the X scale, and m_ScaleHalved records this so a later Init can
    // double it back. Load failures return before this point, so the scale is then left unhalved.
    if (!opaque)
    {
        SetScaleX(GetScale().x * 0.5f);
        m_ScaleHalved = true;
    }
    // A clip with alpha carries colour and alpha side by side, so the widget takes one half: a
    // 1280-wide clip becomes 640 wide.
    const float width = static_cast<float>(m_Clip->HasAlpha() ? m_Clip->GetWidth() / 2 : m_Clip->GetWidth());
    SetSize(Vector(width, static_cast<float>(m_Clip->GetHeight()), 0.0f));
    m_BaseSize = m_Size;
    m_VideoTexture.width = GetContentSize().x;
    m_VideoTexture.height = GetContentSize().y;
    // Uploads the first cached frame, so the widget has a picture even when it starts paused.
    UploadNextFrame();

    // Pauses, drops the queued frames and rewinds to 0, the same steps as Stop without the cache
    // wait. The frame already uploaded stays on screen as a still image.
    if (!playFromStart)
    {
        m_Clip->GetTimer()->Pause();
        m_Clip->ClearFrameQueue();
        m_Clip->ClearEndOfFile();
        m_Clip->Seek(0.0f);
        m_Stopped = true;
    }
}

// Base image attributes are read first, then Init reloads the clip with flags parsed by
// ReadXmlBool.
void CVideoWidget::ReadXmlAttributes(pugi::xml_node node)
{
    CImageWidget::ReadXmlAttributes(node);
    const std::string path = node.attribute("video").as_string();
    Init(path, ReadXmlBool(node.attribute("play_from_start").as_string()),
         ReadXmlBool(node.attribute("loop").as_string()),
         ReadXmlBool(node.attribute("destroy_at_end").as_string()),
         ReadXmlBool(node.attribute("opaque").as_string()));
}

// Does nothing without a clip or once it has finished. Clearing m_Stopped lets focus changes pause
// and resume it again.
void CVideoWidget::Play()
{
    if (m_Clip == nullptr || m_Clip->IsDone())
    {
        return;
    }
    m_Clip->GetTimer()->Play();
    m_Clip->WaitForCache(CACHE_WAIT_RATIO, CACHE_WAIT_SECONDS);
    m_Stopped = false;
}

// Keeps the action only when TakeAsCallback succeeds; otherwise any earlier callback is dropped as
// well.
void CVideoWidget::SetCallback(helpers::CCallbackLUAAction* action)
{
    m_ScriptAction = action != nullptr && action->TakeAsCallback() ? action : nullptr;
}

// Rewinds and pauses, then waits for the cache so the first frame is ready when Play resumes.
// m_Stopped prevents a focus gain from restarting it.
void CVideoWidget::Stop()
{
    if (m_Clip == nullptr)
    {
        return;
    }
    m_Clip->GetTimer()->Pause();
    m_Clip->ClearFrameQueue();
    m_Clip->ClearEndOfFile();
    m_Clip->Seek(0.0f);
    m_Clip->WaitForCache(CACHE_WAIT_RATIO, CACHE_WAIT_SECONDS);
    m_Stopped = true;
}

// Only a clip that is playing follows focus: losing focus pauses its timer and gaining focus
// resumes it.
void CVideoWidget::OnFocusChange(FocusChangeType type)
{
    CImageWidget::OnFocusChange(type);
    if (m_Clip == nullptr || m_Stopped)
    {
        return;
    }
    if (type == FCT_LOST)
    {
        m_Clip->GetTimer()->Pause();
    }
    else if (type == FCT_GAINED)
    {
        m_Clip->GetTimer()->Play();
    }
}

// Advances decoding only while the clip is neither done nor paused, and always keeps updating.
ReturnCodes CVideoWidget::Update(float seconds)
{
    CImageWidget::Update(seconds);
    if (m_Clip != nullptr && !m_Clip->IsDone() && !m_Clip->GetTimer()->IsPaused())
    {
        m_Clip->Update(seconds);
    }
    return RC_CONTINUE;
}

// Requires a non-null m_Clip; Init and Draw check this before calling. The frame is popped even
// when it is not drawn, so after m_CannotDraw is set the queue still drains but nothing is
// uploaded.
void CVideoWidget::UploadNextFrame()
{
    platform::TheoraVideoFrame* frame = m_Clip->GetNextFrame();
    if (frame == nullptr)
    {
        return;
    }
    if (!m_CannotDraw)
    {
        // The frame's own size: the texture record takes the texture's, which is half as wide for a
        // side-by-side frame, and passing that back would halve it again at every frame.
        const float width = static_cast<float>(frame->GetWidth());
        const float height = static_cast<float>(frame->GetHeight());
        const size_t bytes = static_cast<size_t>(frame->GetWidth()) *
                             static_cast<size_t>(frame->GetHeight()) * static_cast<size_t>(frame->GetBpp());
        const std::span<const uint8_t> pixels(frame->GetBuffer(), bytes);
        CRender& render = g_Application->GetRender();
        const bool uploaded =
            m_Opaque
                ? render.CreateTextureFromPixels(pixels, frame->GetBpp(), width, height, &m_VideoTexture)
                : render.CreateTextureFromSplitAlpha(pixels, frame->GetBpp(), width, height, &m_VideoTexture);
        // Every frame of a clip has the same size: one that cannot be drawn is told about once.
        m_CannotDraw = !uploaded && render.IsCreated();
    }
    m_Clip->PopFrame();
}

// A finished clip with destroy-at-end runs the callback and cleans up. A finished clip without it
// keeps drawing its last texture. Otherwise each draw uploads one new frame.
ReturnCodes CVideoWidget::Draw(CRenderState& state)
{
    if (!IsVisible() || (m_Clip == nullptr && m_VideoTexture.handle == 0))
    {
        return RC_CONTINUE;
    }
    if (m_Clip != nullptr && m_Clip->IsDone())
    {
        if (m_DestroyAtEnd)
        {
            if (m_ScriptAction != nullptr)
            {
                m_ScriptAction->Start();
            }
            ReleaseVideoTexture();
            SetVisible(false);
            DestroyClip();
            return RC_CONTINUE;
        }
    }
    else if (m_Clip != nullptr)
    {
        UploadNextFrame();
    }
    // Before the first picture arrives there is nothing to show: an untextured quad would flash white.
    if (m_VideoTexture.handle == 0)
    {
        return RC_CONTINUE;
    }

    CRender& render = g_Application->GetRender();
    RebuildMesh(state);
    // Breaking the batch on both sides, with normal blending forced, draws the video texture in a
    // batch of its own.
    render.BreakBatch();
    if (render.GetBlendMode() != BLEND_NORMAL)
    {
        render.SetBlendMode(BLEND_NORMAL);
    }
    render.AddMesh(&m_VideoTexture, m_Mesh);
    render.BreakBatch();
    return RC_CONTINUE;
}

} // namespace ZEL::fulcrum::ui
