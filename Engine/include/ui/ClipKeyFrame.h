#pragma once

#include "../Vector.h"
#include "../helpers/Easing.h"
#include "AnimationType.h"

#include <vector>

namespace ZEL::fulcrum::ui
{

// One key frame of a clip part, as read from the clip file.
struct SClipKeyFrame
{
    // Pixels of the part's image from its upper-left corner; the same in every key frame of the part.
    Vector pivot;
    Vector position;
    Vector scale = Vector(1.0f, 1.0f, 0.0f);
    // Degrees.
    float rotation = 0.0f;
    // 0 to 255.
    float alpha = 0.0f;
    // Fraction of the clip's duration, 0 to 1.
    float time = 0.0f;
};

// What a part shows at one moment.
struct SClipPose
{
    Vector pivot;
    Vector position;
    Vector scale;
    float rotation = 0.0f;
    float alpha = 0.0f;
};

// The pose at fraction t between the key frames around it, eased by the curve (linear when empty). Before
// the first key frame's time the first one holds, after the last one the last. False without key frames.
bool ComputeClipPose(const std::vector<SClipKeyFrame>& frames, float t, const helpers::EasingFunction& ease,
                     SClipPose& pose);

// What one clock step did.
enum EClipStep
{
    CLIP_STEP_MOVED = 0,
    // A once type reached its end: the clip stops.
    CLIP_STEP_ENDED = 1,
};

// Moves the position by one frame step as the animation type says, wrapping, turning (forward is the
// ping-pong direction) or ending at the bounds 0 and duration.
EClipStep StepClipPosition(EAnimationType type, float step, float duration, float& position, bool& forward);

} // namespace ZEL::fulcrum::ui
