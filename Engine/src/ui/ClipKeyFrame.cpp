#include "ui/ClipKeyFrame.h"

#include <cstddef>

namespace ZEL::fulcrum::ui
{

bool ComputeClipPose(const std::vector<SClipKeyFrame>& frames, float t, const helpers::EasingFunction& ease,
                     SClipPose& pose)
{
    if (frames.empty())
    {
        return false;
    }
    // A ends the interval before t (strictly earlier), B is the first key frame at or after t, so a t that
    // falls on a key frame is reached as the end of the interval leading to it.
    const SClipKeyFrame* a = nullptr;
    for (std::size_t i = frames.size(); i-- > 0;)
    {
        if (frames[i].time < t)
        {
            a = &frames[i];
            break;
        }
    }
    const SClipKeyFrame* b = nullptr;
    for (const SClipKeyFrame& frame : frames)
    {
        if (frame.time >= t)
        {
            b = &frame;
            break;
        }
    }
    if (a == nullptr)
    {
        a = &frames.front();
    }
    if (b == nullptr)
    {
        b = &frames.back();
    }

    pose.pivot = a->pivot;
    if (a == b)
    {
        pose.position = a->position;
        pose.scale = a->scale;
        pose.rotation = a->rotation;
        pose.alpha = a->alpha;
        return true;
    }
    const float elapsed = t - a->time;
    const float span = b->time - a->time;
    const auto curve = [&](float from, float to) {
        return ease ? ease(elapsed, from, to - from, span)
                    : helpers::EaseLinear(elapsed, from, to - from, span);
    };
    pose.position = Vector(curve(a->position.x, b->position.x), curve(a->position.y, b->position.y), 0.0f);
    pose.scale = Vector(curve(a->scale.x, b->scale.x), curve(a->scale.y, b->scale.y), 0.0f);
    pose.rotation = curve(a->rotation, b->rotation);
    pose.alpha = curve(a->alpha, b->alpha);
    return true;
}

EClipStep StepClipPosition(EAnimationType type, float step, float duration, float& position, bool& forward)
{
    switch (type)
    {
    case ANIMATION_FORWARD_ONCE:
    case ANIMATION_FORWARD_LOOP:
        position += step;
        if (position >= duration)
        {
            if (type == ANIMATION_FORWARD_ONCE)
            {
                return CLIP_STEP_ENDED;
            }
            // The excess is dropped: the loop's seam shows the start, never the end.
            position = 0.0f;
        }
        return CLIP_STEP_MOVED;
    // The mirror of the forward types: the seam of the backward loop shows the end, never the start.
    case ANIMATION_BACKWARD_ONCE:
    case ANIMATION_BACKWARD_LOOP:
        position -= step;
        if (position <= 0.0f)
        {
            if (type == ANIMATION_BACKWARD_ONCE)
            {
                return CLIP_STEP_ENDED;
            }
            position = duration;
        }
        return CLIP_STEP_MOVED;
    case ANIMATION_PING_PONG:
        if (forward)
        {
            position += step;
            if (position >= duration)
            {
                position = duration;
                forward = false;
            }
        }
        else
        {
            position -= step;
            if (position < 0.0f)
            {
                position = 0.0f;
                forward = true;
            }
        }
        return CLIP_STEP_MOVED;
    }
    return CLIP_STEP_MOVED;
}

} // namespace ZEL::fulcrum::ui
