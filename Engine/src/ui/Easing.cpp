/*
 * Easing curves in the (t, b, c, d) form, where t is the elapsed time, b the start value, c the
 * change and d the duration, so a curve moves from b toward b + c as t runs from 0 to d. Every
 * exported function returns b + c for a zero duration instead of dividing by it. The out-in
 * variants are built by OutIn from an out curve and an in curve. GetEasingFunction maps an integer
 * type to one of these functions, with linear as the fallback. Sine and elastic shapes read
 * TableSin and TableCos rather than std::sin.
 */
#include "helpers/Easing.h"

#include "SinTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZEL::fulcrum::helpers
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kHalfPi = kPi / 2.0f;

// A time past the duration must not turn the circle curves into NaN.
float SafeSqrt(float x)
{
    return std::sqrt(std::max(x, 0.0f));
}

// The first half runs the out curve, the second the in curve, each over half the change.
float OutIn(float (*out)(float, float, float, float), float (*in)(float, float, float, float), float t,
            float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    // Each half calls its curve with doubled time over the full d, so the whole curve runs in d /
    // 2. With b = 0, c = 10, d = 4: t = 1 gives out(2, 0, 5, 4) = 3.75 and t = 3 gives in(2, 5, 5,
    // 4) = 6.25; at t = 2 the in half starts at b + c / 2, where the out half ended.
    if (t < d / 2.0f)
    {
        return out(t * 2.0f, b, c / 2.0f, d);
    }
    return in(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}

} // namespace

float EaseLinear(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    return c * t / d + b;
}

float EaseQuadIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float u = t / d;
    return c * u * u + b;
}

float EaseQuadOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float u = t / d;
    return -c * u * (u - 2.0f) + b;
}

float EaseQuadInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    // v runs from 0 to 2 over the duration; below 1 the in shape covers c / 2, above it the out
    // shape covers the rest. With t = 3, d = 4, c = 10, b = 0: v = 1.5, (0.5)(−1.5) − 1 = −1.75,
    // and −5 times that gives 8.75.
    const float v = 2.0f * t / d;
    if (v < 1.0f)
    {
        return c / 2.0f * v * v + b;
    }
    return -c / 2.0f * ((v - 1.0f) * (v - 3.0f) - 1.0f) + b;
}

float EaseQuadOutIn(float t, float b, float c, float d)
{
    return OutIn(EaseQuadOut, EaseQuadIn, t, b, c, d);
}

float EaseCubicIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float u = t / d;
    return c * u * u * u + b;
}

float EaseCubicOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    // w runs from −1 to 0, so w³ + 1 rises from 0 to 1; at half time w = −0.5 gives 0.875 of the
    // change.
    const float w = t / d - 1.0f;
    return c * (w * w * w + 1.0f) + b;
}

float EaseCubicInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float v = 2.0f * t / d;
    if (v < 1.0f)
    {
        return c / 2.0f * v * v * v + b;
    }
    const float w = v - 2.0f;
    return c / 2.0f * (w * w * w + 2.0f) + b;
}

float EaseCubicOutIn(float t, float b, float c, float d)
{
    return OutIn(EaseCubicOut, EaseCubicIn, t, b, c, d);
}

float EaseElasticIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    if (t == 0.0f || c == 0.0f)
    {
        return b;
    }
    const float u = t / d;
    if (u == 1.0f)
    {
        return b + c;
    }
    // The period is a fixed share of d, so d cancels from the angle and the number of swings is
    // the same for any duration; s shifts the phase by a quarter period.
    const float p = 0.3f * d;
    const float a = c;
    const float s = p / 4.0f;
    const float w = u - 1.0f;
    // w ≤ 0 here, so exp2(10 w) grows from 2^−10 at the start to 1 at the end, letting the swing
    // build up before the end value.
    return b - std::exp2(10.0f * w) * a * TableSin((w * d - s) * kTwoPi / p);
}

float EaseElasticOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    if (t == 0.0f || c == 0.0f)
    {
        return b;
    }
    const float u = t / d;
    // The decayed wave has not quite died out at the end; the end value must be exact.
    if (u == 1.0f)
    {
        return b + c;
    }
    const float p = 0.3f * d;
    const float a = c;
    const float s = p / 4.0f;
    // exp2(−10 u) decays from 1, so the wave overshoots around b + c and settles there.
    return a * std::exp2(-10.0f * u) * TableSin((u * d - s) * kTwoPi / p) + c + b;
}

float EaseElasticInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    if (t == 0.0f)
    {
        return b;
    }
    const float v = 2.0f * t / d;
    if (v == 2.0f)
    {
        return b + c;
    }
    // Here p does not scale with d, so the angle grows with w * d.
    constexpr float p = 0.7f;
    float a = 1.5f;
    float s = 0.0f;
    // Large changes swing with their own size and a fixed phase; smaller ones keep amplitude 1.5,
    // and this branch keeps asin's argument c / 1.5 within [−1, 1].
    if (std::fabs(c) > 1.5f)
    {
        a = c;
        s = 0.175f;
    }
    else
    {
        s = 0.11140846f * std::asin(c / 1.5f);
    }
    const float w = v - 1.0f;
    const float angle = (w * d - s) * kTwoPi / p;
    // w = v − 1 is negative in the first half, so the swing grows toward the midpoint and decays
    // after it, each half carrying half the amplitude.
    if (v < 1.0f)
    {
        return b - 0.5f * std::exp2(10.0f * w) * a * TableSin(angle);
    }
    return 0.5f * std::exp2(-10.0f * w) * a * TableSin(angle) + c + b;
}

float EaseCircIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float u = t / d;
    // Past the end, u = 1.2 gives 1 − 1.44 < 0, which is clamped to 0, so the value holds at b +
    // c.
    return -c * (SafeSqrt(1.0f - u * u) - 1.0f) + b;
}

float EaseCircOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float w = t / d - 1.0f;
    return c * SafeSqrt(1.0f - w * w) + b;
}

float EaseCircInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    const float v = 2.0f * t / d;
    if (v < 1.0f)
    {
        return -c / 2.0f * (SafeSqrt(1.0f - v * v) - 1.0f) + b;
    }
    const float w = v - 2.0f;
    return c / 2.0f * (SafeSqrt(1.0f - w * w) + 1.0f) + b;
}

float EaseCircOutIn(float t, float b, float c, float d)
{
    return OutIn(EaseCircOut, EaseCircIn, t, b, c, d);
}

float EaseSineIn(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    // The cosine runs from 1 to 0 over the quarter turn, so −c cos + c climbs from b to b + c,
    // slowest at the start.
    return -c * TableCos(t / d * kHalfPi) + c + b;
}

float EaseSineOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    return c * TableSin(t / d * kHalfPi) + b;
}

float EaseSineOutIn(float t, float b, float c, float d)
{
    return OutIn(EaseSineOut, EaseSineIn, t, b, c, d);
}

float EaseSineInOut(float t, float b, float c, float d)
{
    if (d == 0.0f)
    {
        return b + c;
    }
    // Half a turn over d: the cosine goes from 1 to −1, taking the value from b to b + c.
    return -c / 2.0f * (TableCos(kPi * t / d) - 1.0f) + b;
}

EasingFunction GetEasingFunction(int type)
{
    switch (type)
    {
    case EASING_QUAD_IN:
        return EaseQuadIn;
    case EASING_QUAD_OUT:
        return EaseQuadOut;
    case EASING_QUAD_IN_OUT:
        return EaseQuadInOut;
    case EASING_QUAD_OUT_IN:
        return EaseQuadOutIn;
    case EASING_CUBIC_IN:
        return EaseCubicIn;
    case EASING_CUBIC_OUT:
        return EaseCubicOut;
    case EASING_CUBIC_IN_OUT:
        return EaseCubicInOut;
    case EASING_CUBIC_OUT_IN:
        return EaseCubicOutIn;
    case EASING_ELASTIC_IN:
        return EaseElasticIn;
    case EASING_ELASTIC_OUT:
        return EaseElasticOut;
    case EASING_ELASTIC_IN_OUT:
        return EaseElasticInOut;
    case EASING_CIRC_IN:
        return EaseCircIn;
    case EASING_CIRC_OUT:
        return EaseCircOut;
    case EASING_CIRC_IN_OUT:
        return EaseCircInOut;
    case EASING_CIRC_OUT_IN:
        return EaseCircOutIn;
    case EASING_SINE_IN:
        return EaseSineIn;
    case EASING_SINE_OUT:
        return EaseSineOut;
    case EASING_SINE_OUT_IN:
        return EaseSineOutIn;
    case EASING_SINE_IN_OUT:
        return EaseSineInOut;
    // Linear, 12 and anything unknown: an empty curve would crash the action that calls it.
    default:
        return EaseLinear;
    }
}

} // namespace ZEL::fulcrum::helpers
