/*
 * Plays a key-framed animation read from an XML resource as a tree of clip widgets, one per moving
 * part, each holding an image child. LoadFromXML resets the clip and picks one animation, and
 * ReadPart builds the parts recursively. Update turns scaled elapsed time into fixed steps.
 * StepClipPosition moves m_Position by the animation type, and ApplyTime poses every part at the
 * same fraction of the duration.
 */
#include "ui/ClipWidget.h"

#include "AppLog.h"
#include "Application.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "StringUtils.h"
#include "script/CallbackLuaAction.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <cmath>
#include <string_view>

namespace ZEL::fulcrum::ui
{
namespace
{

// Radians in the file, degrees on the widget.
constexpr float DEGREES_PER_RADIAN = 180.0f / 3.1415927f;
// Alpha in the file is a fraction: 0.5 becomes an opacity of 127.5.
constexpr float ALPHA_SCALE = 255.0f;
// A hostile file nested deeper than any drawn clip would exhaust the stack.
constexpr int MAX_PART_NESTING = 32;
// A stalled frame or a huge speed would otherwise step for as long as it took; ten seconds of steps.
constexpr int MAX_STEPS_PER_UPDATE = 300;

float ReadFloat(pugi::xml_node node, const char* name, float absent)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ReadXmlFloat(attribute.value()) : absent;
}

// Any word not listed, an empty one included, plays as a forward loop.
EAnimationType ReadAnimationType(std::string_view word)
{
    if (word == "forward_once")
    {
        return ANIMATION_FORWARD_ONCE;
    }
    if (word == "backward_once")
    {
        return ANIMATION_BACKWARD_ONCE;
    }
    if (word == "backward_loop")
    {
        return ANIMATION_BACKWARD_LOOP;
    }
    if (word == "ping_pong")
    {
        return ANIMATION_PING_PONG;
    }
    return ANIMATION_FORWARD_LOOP;
}

SClipKeyFrame ReadKeyFrame(pugi::xml_node node, const Vector& pivot)
{
    SClipKeyFrame frame;
    frame.pivot = pivot;
    frame.time = ReadFloat(node, "time", 0.0f);
    frame.position = Vector(ReadFloat(node, "x", 0.0f), ReadFloat(node, "y", 0.0f), 0.0f);
    frame.scale = Vector(ReadFloat(node, "scaleX", 1.0f), ReadFloat(node, "scaleY", 1.0f), 0.0f);
    frame.rotation = ReadFloat(node, "angle", 0.0f) * DEGREES_PER_RADIAN;
    frame.alpha = ReadFloat(node, "alpha", 0.0f) * ALPHA_SCALE;
    return frame;
}

} // namespace

CClipWidget* CreateClipWidget()
{
    return CreateWidget<CClipWidget>();
}

void CClipWidget::Init()
{
    m_Speed = 1.0f;
    m_Loaded = false;
    m_Image = nullptr;
    m_Callback = nullptr;
    m_Accumulator = 0.0f;
    // Parts pass their whole colour on, not only their alpha.
    SetCascadeColorChange(true);
    SetUpdatable(true);
}

void CClipWidget::ReadXmlAttributes(pugi::xml_node node)
{
    const std::string animation = node.attribute("animation").value();
    LoadFromXML(node.attribute("path").value(), animation);
    // Read after LoadFromXML, which resets the type and stops the clip; play_from_start is the
    // only way this path starts it.
    m_AnimationType = ReadAnimationType(node.attribute("anim_type").value());
    if (ReadXmlBool(node.attribute("play_from_start").value()))
    {
        m_Stopped = false;
    }
}

void CClipWidget::LoadFromXML(const std::string& path, const std::string& animationName)
{
    CXMLResource* resource = g_Application->GetResourceManager().GetXML(path);

    m_Loaded = true;
    m_Stopped = true;
    m_PingPongForward = true;
    m_FrameStep = FRAME_STEP;
    m_Accumulator = 0.0f;
    m_Depth = 0;
    m_Position = 0.0f;
    m_AnimationType = ANIMATION_FORWARD_LOOP;
    m_Duration = 0.0f;

    pugi::xml_node animation;
    if (resource != nullptr)
    {
        const pugi::xml_node root = resource->GetDocument().document_element();
        // Text before the first animation is no animation.
        animation = animationName.empty() ? root.find_child([](pugi::xml_node node)
                                                            { return node.type() == pugi::node_element; })
                                          : root.child(animationName.c_str());
    }
    // A missing resource, no element child, or no child of that name all leave an empty clip with
    // zero duration.
    if (!animation)
    {
        LogError("Clip animation not found - " + path + (animationName.empty() ? "" : " " + animationName));
    }
    else
    {
        m_Duration = ReadXmlFloat(animation.attribute("time").value());
        // The negated test also catches NaN; a zero duration keeps Update from stepping.
        if (!(m_Duration >= 0.0f) || std::isinf(m_Duration))
        {
            LogError("Clip duration out of range - " + path);
            m_Duration = 0.0f;
        }
        for (pugi::xml_node element : animation.children())
        {
            if (element.type() == pugi::node_element)
            {
                ReadPart(element, 1);
            }
        }
    }

    ApplyTime(0.0f);
    if (resource != nullptr)
    {
        resource->Release();
    }
}

// Builds one part as a child clip holding an image, then reads nested movingPart elements as
// sub-parts and every other element as a key frame sharing one pivot.
void CClipWidget::ReadPart(pugi::xml_node element, int nesting)
{
    if (nesting > MAX_PART_NESTING)
    {
        LogError("Clip parts nested too deep - " + std::string(element.name()));
        return;
    }
    CClipWidget* part = CreateClipWidget();
    part->SetSkipPending(true);
    part->m_Depth = m_Depth + 1;
    // Depth above one means the parent is itself a part, not the root.
    if (part->m_Depth > 1)
    {
        // Measured from the upper-left corner of the parent part's image.
        part->SetAnchor(HS_UL);
        part->UpdateTransform();
    }
    const Vector pivot(ReadFloat(element, "centerX", 0.0f), ReadFloat(element, "centerY", 0.0f), 0.0f);

    CImageWidget* image = CreateImageWidget();
    image->SetSkipPending(true);
    image->SetTag(PART_IMAGE_TAG);
    image->SetTexture(ReplaceString(element.attribute("texture").value(), "\\", "/", true));
    part->AddChild(image);
    part->m_Image = image;
    part->SetSize(image->GetSize());

    // Only "line" is linear; any other or missing value eases with sine in-out.
    const bool linear = std::string_view(element.attribute("moving_type").value()) == "line";
    part->m_Easing =
        helpers::GetEasingFunction(linear ? helpers::EASING_LINEAR : helpers::EASING_SINE_IN_OUT);

    AddChild(part);
    m_Parts.push_back(part);
    part->SetLayer(ReadXmlInt(element.attribute("order").value()));

    for (pugi::xml_node child : element.children())
    {
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        if (std::string_view(child.name()) == "movingPart")
        {
            part->ReadPart(child, nesting + 1);
        }
        else
        {
            // Frames keep file order, which is the order ComputeClipPose scans.
            part->m_KeyFrames.push_back(ReadKeyFrame(child, pivot));
        }
    }
}

// Key frame times are compared against the fraction, not seconds: with a duration of 2 and
// m_Position 1, the fraction 0.5 lies halfway between frames at 0 and 1. The clip LoadFromXML ran
// on gets no key frames of its own, so only its parts move.
void CClipWidget::ApplyTime(float fraction)
{
    m_Position = m_Duration * fraction;

    SClipPose pose;
    SetLoading(true);
    if (ComputeClipPose(m_KeyFrames, fraction, m_Easing, pose))
    {
        SetPosition(pose.position);
        SetScale(pose.scale);
        SetHotSpot(HS_CUSTOM, pose.pivot);
        SetRotation(pose.rotation);
        SetOpacity(pose.alpha);
    }
    SetLoading(false);

    for (CClipWidget* part : m_Parts)
    {
        part->ApplyTime(fraction);
    }
}

ReturnCodes CClipWidget::Update(float seconds)
{
    CBaseWidget::Update(seconds);
    // Parts are never loaded and return here; the root drives them through ApplyTime.
    if (m_Duration == 0.0f || !m_Loaded || m_Stopped)
    {
        return RC_CONTINUE;
    }

    m_Accumulator += m_Speed * seconds;
    if (!(m_Accumulator > 0.0f))
    {
        // A negative or undefined speed holds the clip without running up a debt it would pay back later.
        m_Accumulator = 0.0f;
    }
    else if (m_Accumulator > m_FrameStep * MAX_STEPS_PER_UPDATE)
    {
        // Capped at MAX_STEPS_PER_UPDATE steps; the surplus is dropped.
        m_Accumulator = m_FrameStep * MAX_STEPS_PER_UPDATE;
    }
    // Strictly greater: a frame of exactly one step at 30 frames per second leaves its step for later.
    while (m_Accumulator > m_FrameStep)
    {
        m_Accumulator -= m_FrameStep;
        // A once-type reaching its end stops the clip; the leftover in m_Accumulator stays.
        if (StepClipPosition(m_AnimationType, m_FrameStep, m_Duration, m_Position, m_PingPongForward) ==
            CLIP_STEP_ENDED)
        {
            Stop();
            RefreshTree();
            return RC_CONTINUE;
        }
        ApplyTime(m_Position / m_Duration);
        RefreshTree();
    }
    return RC_CONTINUE;
}

// Setting the current colour again lets the cascade from Init reach the parts.
void CClipWidget::RefreshTree()
{
    UpdateTransform();
    SetColor(GetColor(), false);
}

void CClipWidget::Play(bool fromStart)
{
    m_Stopped = false;
    if (!fromStart)
    {
        return;
    }
    if (m_AnimationType == ANIMATION_BACKWARD_ONCE || m_AnimationType == ANIMATION_BACKWARD_LOOP)
    {
        m_Position = m_Duration;
        ApplyTime(1.0f);
    }
    else
    {
        m_Position = 0.0f;
        ApplyTime(0.0f);
    }
}

void CClipWidget::Stop()
{
    m_Stopped = true;
    // A backward-once clip rests at fraction 0, its own end.
    const bool restsAtEnd =
        m_AnimationType == ANIMATION_FORWARD_ONCE || m_AnimationType == ANIMATION_BACKWARD_LOOP;
    if (m_Callback != nullptr)
    {
        m_Callback->Start();
    }
    ApplyTime(restsAtEnd ? 1.0f : 0.0f);
}

void CClipWidget::SetAnimationType(EAnimationType type, helpers::CCallbackLUAAction* callback)
{
    m_AnimationType = type;
    // Passing null, or a callback TakeAsCallback refuses, drops any earlier callback.
    m_Callback = callback != nullptr && callback->TakeAsCallback() ? callback : nullptr;
}

} // namespace ZEL::fulcrum::ui
