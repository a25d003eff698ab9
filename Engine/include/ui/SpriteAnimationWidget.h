#pragma once

#include "../RenderMesh.h"
#include "AnimationType.h"
#include "BaseWidget.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace ZEL::fulcrum::helpers
{
class CCallbackLUAAction;
}

namespace ZEL::fulcrum::ui
{

class CImageWidget;

// One step through a frame list of count frames by the animation type: the index after the step. The once
// types set ended at their last frame; ping-pong turns its direction at either end. An empty list stays at 0.
int StepFrameIndex(EAnimationType type, int index, int count, bool& pingPongForward, bool& ended);
// How many frame steps the timer holds at this interval, taken off the timer. A non-positive interval gives
// one step for any time at all, so a playing animation never stalls in an endless loop.
int TakeFrameSteps(float& timer, float interval);
// The frame numbers of comma-separated text; empty and malformed pieces are left out (the malformed ones
// reported by the flag).
std::vector<int> ParseFramesMap(std::string_view text, bool& malformed);
// "forward_once" ... "ping_pong"; false for any other word, type untouched.
bool ReadAnimationType(std::string_view word, EAnimationType& type);

// A frame-by-frame animation of numbered image files: the texture fx/spark.png stands for fx/spark/0.png,
// fx/spark/1.png and so on. One image child shows the current frame and the widget takes its size. The
// frames play in the order of a list of numbers; callbacks may wait on single frame numbers.
class CSpriteAnimationWidget : public CBaseWidget
{
public:
    // The longest run of frames a screen or a script may ask for.
    static constexpr int MAX_FRAMES = 10000;

    void Init() override;
    void OnBlendChanged() override;
    void ReadXmlAttributes(pugi::xml_node node) override;
    ReturnCodes Update(float seconds) override;

    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    virtual int GetFramesCount() const { return m_FramesCount; }
    // The index is kept inside the frames that now play.
    virtual void SetFramesCount(int count);
    virtual float GetInterval() const { return m_Interval; }
    virtual void SetInterval(float seconds) { m_Interval = seconds; }
    virtual int GetStartFrame() const { return m_StartFrame; }
    virtual void SetStartFrame(int frame) { m_StartFrame = frame; }

    // The frames startFrame to startFrame + count - 1, shown from the type's first frame.
    void Setup(const std::string& texture, int framesCount, float interval, EAnimationType type,
               int startFrame);
    void SetupFramesMap(const std::string& texture, const std::vector<int>& frames, float interval,
                        EAnimationType type);
    // Comma-separated frame numbers; the timer and the frame shown stay, the index is kept inside the list.
    void SetFramesMap(const std::string& text);
    // Runs on from the frame shown; a once animation that ended steps onto its end again.
    void Play();
    // Back to the type's first frame, shown; no callback.
    void Stop();
    // A random index, then one step from it (with its callback).
    void RandomFrame();
    // Every frame change comes through here: the image shows the file and the widget takes its size.
    void SetTexture(const std::string& path);
    // Replaces an earlier callback of the frame number; null removes it. Not owned.
    void SetCallback(int frame, helpers::CCallbackLUAAction* callback);
    void NextFrame();
    // Loads every frame's texture now and keeps it for the rest of the run, so stepping never waits on a
    // file.
    void PreloadFrames();

    CImageWidget* GetImage() const { return m_Image; }
    int GetFrameIndex() const { return m_FrameIndex; }
    float GetTimer() const { return m_Timer; }
    bool IsStopped() const { return m_Stopped; }
    bool IsEnded() const { return m_Ended; }
    EAnimationType GetAnimationType() const { return m_AnimationType; }
    const std::vector<int>& GetFrames() const { return m_Frames; }
    const std::string& GetFolder() const { return m_Folder; }
    const std::string& GetExtension() const { return m_Extension; }
    // The file of the frame at the index.
    std::string GetFramePath(int index) const;
    bool HasUVRect() const { return m_HasUV; }
    const SUVRect& GetUVRect() const { return m_UV; }

private:
    // The frames that play: a frames count beyond the list never reaches past its end.
    int PlayingCount() const;
    int FirstIndex() const;
    void SetPathParts(const std::string& texture);
    void ClampIndex();
    void ShowCurrentFrame();
    void ReadUV(const char* text);

    float m_Speed = 1.0f;
    CImageWidget* m_Image = nullptr;
    int m_FrameIndex = 0;
    int m_FramesCount = 0;
    float m_Interval = 0.0f;
    float m_Timer = 0.0f;
    int m_StartFrame = 0;
    bool m_Stopped = true;
    std::string m_Folder;
    std::string m_Extension;
    EAnimationType m_AnimationType = ANIMATION_FORWARD_ONCE;
    bool m_Ended = true;
    bool m_PingPongForward = true;
    std::map<int, helpers::CCallbackLUAAction*> m_FrameCallbacks;
    std::vector<int> m_Frames;
    bool m_HasUV = false;
    SUVRect m_UV;
};

// The Create idiom for the XML type "sprite_animation".
CSpriteAnimationWidget* CreateSpriteAnimationWidget();
// What the script constructor makes: Setup has run, and the animation stays still until Play.
CSpriteAnimationWidget* ScriptCreateSpriteAnimationWidget(const std::string& texture, int framesCount,
                                                          float interval, EAnimationType type,
                                                          int startFrame);

} // namespace ZEL::fulcrum::ui
