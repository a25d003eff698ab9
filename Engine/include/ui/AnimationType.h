#pragma once

namespace ZEL::fulcrum::ui
{

// How a clip or a sprite animation runs through its frames; scripts know the numbers as the
// "AnimationType_" globals, screen files by the words beside them.
enum EAnimationType
{
    // "forward_once": start to end, then stop.
    ANIMATION_FORWARD_ONCE = 0,
    // "backward_once": end to start, then stop.
    ANIMATION_BACKWARD_ONCE = 1,
    // "forward_loop": start to end, again and again.
    ANIMATION_FORWARD_LOOP = 2,
    // "backward_loop": end to start, again and again.
    ANIMATION_BACKWARD_LOOP = 3,
    // "ping_pong": forward to the end, back to the start, and so on.
    ANIMATION_PING_PONG = 4,
};

} // namespace ZEL::fulcrum::ui
