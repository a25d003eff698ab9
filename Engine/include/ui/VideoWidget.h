#pragma once

#include "../TextureManager.h"
#include "../platform/TheoraVideo.h"
#include "ImageWidget.h"

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ZEL::fulcrum::helpers
{
class CCallbackLUAAction;
}

namespace ZEL::fulcrum::ui
{

// A whole video file in memory, read by the decoding thread.
class TheoraMemoryDataSource : public platform::TheoraDataSource
{
public:
    // Takes the bytes over.
    explicit TheoraMemoryDataSource(std::vector<uint8_t> data);

    int Read(void* destination, int bytes) override;
    std::string GetName() override { return {}; }
    // Kept inside the data: a position past the end reads nothing.
    void Seek(uint64_t position) override;
    uint64_t GetSize() override { return m_Data.size(); }
    uint64_t Tell() override { return m_Position; }

private:
    std::vector<uint8_t> m_Data;
    uint64_t m_Position = 0;
};

// Plays an Ogg Theora video as its image: every drawn frame shows the newest decoded picture. The clip's
// sound is its clock. A clip that is not opaque holds its alpha beside the picture (the right half's red),
// so its frames are twice as wide as what shows. It can start paused, loop, and hide and drop its clip at
// the end, starting a callback then.
class CVideoWidget : public CImageWidget
{
public:
    CVideoWidget() = default;
    ~CVideoWidget() override;

    using CImageWidget::Init;
    // Loads the file whole and makes its clip; an older clip goes first. Without the application's video
    // manager nothing happens; a file that cannot be read or played leaves the widget empty.
    void Init(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd, bool opaque);
    // "video", "play_from_start", "loop", "destroy_at_end" and "opaque", then Init.
    void ReadXmlAttributes(pugi::xml_node node) override;
    // Background pauses a video that plays; the foreground plays it again. A stopped one stays stopped.
    void OnFocusChange(FocusChangeType type) override;
    ReturnCodes Update(float seconds) override;
    ReturnCodes Draw(CRenderState& state) override;

    virtual float GetDuration() const { return m_Duration; }
    virtual void SetDuration(float seconds) { m_Duration = seconds; }

    // Runs on from where the clip stands, unless it is done.
    void Play();
    // Pauses and goes back to the start: the next Play begins the clip again.
    void Stop();
    // Started when a clip with destroy at end ends. Not owned; one a queue owns is refused.
    void SetCallback(helpers::CCallbackLUAAction* action);

    platform::TheoraVideoClip* GetClip() const { return m_Clip; }
    const STexture& GetVideoTexture() const { return m_VideoTexture; }
    bool IsStopped() const { return m_Stopped; }
    bool IsOpaque() const { return m_Opaque; }
    bool IsDestroyAtEnd() const { return m_DestroyAtEnd; }
    const std::string& GetPath() const { return m_Path; }

private:
    void DestroyClip();
    void ReleaseVideoTexture();
    // The frame due now, when there is one, into the video texture.
    void UploadNextFrame();

    float m_Duration = 0.0f;
    platform::TheoraVideoClip* m_Clip = nullptr;
    STexture m_VideoTexture;
    bool m_Opaque = true;
    bool m_DestroyAtEnd = false;
    helpers::CCallbackLUAAction* m_ScriptAction = nullptr;
    bool m_Stopped = false;
    std::string m_Path;
    // A clip with alpha beside its picture halves the x scale once, and gives it back when replaced.
    bool m_ScaleHalved = false;
    // The renderer refused this clip's pictures (it said why once); the frames are let go undrawn.
    bool m_CannotDraw = false;
};

// The Create idiom for the XML type "video".
CVideoWidget* CreateVideoWidget();
// What the script constructor makes: a widget initialised with the path and the four flags.
CVideoWidget* ScriptCreateVideoWidget(const std::string& path, bool playFromStart, bool loop,
                                      bool destroyAtEnd, bool opaque);

} // namespace ZEL::fulcrum::ui
