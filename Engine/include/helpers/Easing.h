#pragma once

#include <functional>

namespace ZEL::fulcrum::helpers
{

// The curve numbers that actions and screen files name.
enum EEasingType
{
    EASING_LINEAR = 0,
    EASING_QUAD_IN = 1,
    EASING_QUAD_OUT = 2,
    EASING_QUAD_IN_OUT = 3,
    EASING_QUAD_OUT_IN = 4,
    EASING_CUBIC_IN = 5,
    EASING_CUBIC_OUT = 6,
    EASING_CUBIC_IN_OUT = 7,
    EASING_CUBIC_OUT_IN = 8,
    EASING_ELASTIC_IN = 9,
    EASING_ELASTIC_OUT = 10,
    EASING_ELASTIC_IN_OUT = 11,
    // No curve of its own: it eases linearly, like every unknown number.
    EASING_NONE = 12,
    EASING_CIRC_IN = 13,
    EASING_CIRC_OUT = 14,
    EASING_CIRC_IN_OUT = 15,
    EASING_CIRC_OUT_IN = 16,
    EASING_SINE_IN = 17,
    EASING_SINE_OUT = 18,
    EASING_SINE_OUT_IN = 19,
    EASING_SINE_IN_OUT = 20,
};

// ease(t, b, c, d): the value at elapsed time t of a change from b by c over the duration d; b at t = 0 and
// b + c at t = d. Every curve answers b + c when d is 0.
using EasingFunction = std::function<float(float t, float b, float c, float d)>;

// The curve of an easing number; 12 and numbers outside 0..20 give the linear curve.
EasingFunction GetEasingFunction(int type);

float EaseLinear(float t, float b, float c, float d);
float EaseQuadIn(float t, float b, float c, float d);
float EaseQuadOut(float t, float b, float c, float d);
float EaseQuadInOut(float t, float b, float c, float d);
float EaseQuadOutIn(float t, float b, float c, float d);
float EaseCubicIn(float t, float b, float c, float d);
float EaseCubicOut(float t, float b, float c, float d);
float EaseCubicInOut(float t, float b, float c, float d);
float EaseCubicOutIn(float t, float b, float c, float d);
float EaseElasticIn(float t, float b, float c, float d);
float EaseElasticOut(float t, float b, float c, float d);
float EaseElasticInOut(float t, float b, float c, float d);
float EaseCircIn(float t, float b, float c, float d);
float EaseCircOut(float t, float b, float c, float d);
float EaseCircInOut(float t, float b, float c, float d);
float EaseCircOutIn(float t, float b, float c, float d);
float EaseSineIn(float t, float b, float c, float d);
float EaseSineOut(float t, float b, float c, float d);
float EaseSineOutIn(float t, float b, float c, float d);
float EaseSineInOut(float t, float b, float c, float d);

} // namespace ZEL::fulcrum::helpers
