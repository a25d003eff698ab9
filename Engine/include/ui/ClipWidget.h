#pragma once

#include "../helpers/Easing.h"
#include "AnimationType.h"
#include "BaseWidget.h"
#include "ClipKeyFrame.h"
#include "WidgetTypes.h"

#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ZEL::fulcrum::helpers
{
class CCallbackLUAAction;
}

namespace ZEL::fulcrum::ui
{

class CImageWidget;

// A key-frame animation of a small tree of textured parts read from a clip file. The widget a screen makes
// is the root: its clock advances in fixed steps and poses every part, each a further clip widget holding
// one image, at the same fraction of the duration.
class CClipWidget : public CBaseWidget
{
public:
    CClipWidget() = default;
    ~CClipWidget() override = default;

    void Init() override;
    // "animation", "path" (loaded at once), "anim_type" and "play_from_start".
    void ReadXmlAttributes(pugi::xml_node node) override;
    ReturnCodes Update(float seconds) override;
    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }

    // Builds the parts of the named animation (the first one when the name is empty) beside any built
    // before, and leaves the clip stopped at its start as forward_loop. A file that gives no animation
    // leaves the clip empty.
    void LoadFromXML(const std::string& path, const std::string& animationName);
    // With fromStart the backward types go to the end, the others to the start; else the clip resumes.
    void Play(bool fromStart);
    // Stops, starts the callback and poses the rest frame: the end for forward_once and backward_loop, the
    // start for the others.
    void Stop();
    // The callback (not owned, may be null) is started whenever the clip stops.
    void SetAnimationType(EAnimationType type, helpers::CCallbackLUAAction* callback);
    // Poses this part and every part under it at the fraction of the duration.
    void ApplyTime(float fraction);

    EAnimationType GetAnimationType() const { return m_AnimationType; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsStopped() const { return m_Stopped; }
    float GetDuration() const { return m_Duration; }
    // Seconds from the start.
    float GetClipPosition() const { return m_Position; }
    int GetDepth() const { return m_Depth; }
    const std::vector<SClipKeyFrame>& GetKeyFrames() const { return m_KeyFrames; }
    const std::vector<CClipWidget*>& GetParts() const { return m_Parts; }
    CImageWidget* GetImage() const { return m_Image; }

    // The image child of every part bears this tag.
    static constexpr int PART_IMAGE_TAG = 333;
    // Seconds by which the clock moves the position.
    static constexpr float FRAME_STEP = 1.0f / 30.0f;

protected:
    void ReadPart(pugi::xml_node element, int nesting);
    // After a step: placement and the colour cascade over the alpha the parts set themselves.
    void RefreshTree();

    std::vector<SClipKeyFrame> m_KeyFrames;
    std::vector<CClipWidget*> m_Parts;
    float m_Speed = 1.0f;
    int m_Depth = 0;
    helpers::EasingFunction m_Easing;
    bool m_Loaded = false;
    bool m_Stopped = true;
    float m_FrameStep = FRAME_STEP;
    float m_Accumulator = 0.0f;
    CImageWidget* m_Image = nullptr;
    float m_Duration = 0.0f;
    float m_Position = 0.0f;
    bool m_PingPongForward = true;
    EAnimationType m_AnimationType = ANIMATION_FORWARD_LOOP;
    helpers::CCallbackLUAAction* m_Callback = nullptr;
};

// The Create idiom for the XML type "clip".
CClipWidget* CreateClipWidget();

} // namespace ZEL::fulcrum::ui
