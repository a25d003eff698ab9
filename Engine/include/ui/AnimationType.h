#pragma once

namespace ZEL::fulcrum::ui
{

// How a clip or a sprite animation runs through its frames; scripts see the same names as globals.
enum EAnimationType
{
    AnimationType_ForwardOnce = 0,
    AnimationType_BackwardOnce = 1,
    AnimationType_ForwardLoop = 2,
    AnimationType_BackwardLoop = 3,
    AnimationType_PingPong = 4,
};

} // namespace ZEL::fulcrum::ui
