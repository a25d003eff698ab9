/*
 * Table tests for the curves GetEasingFunction returns, each called as ease(t, b, c, d). The tests
 * treat t as elapsed time, b as the start value, c as the change and d as the duration, so every
 * curve must give b at t = 0 and b + c at t = d. Further tests cover the out-in curves' quarter
 * points, elastic overshoot, a zero duration, unknown types and times outside [0, d].
 */
#include "helpers/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZEL::fulcrum::helpers
{
namespace
{

// One curve's expected values at t = 0, d / 2 and d; the tolerance is looser for the elastic in
// and out middles.
struct CurveCase
{
    int type;
    float atStart;
    float atMiddle;
    float atEnd;
    float tolerance;
};

// b = 10, c = 20, d = 2, worked out by hand from the curve formulas with exact sines; the elastic middles
// allow for the sine table's step.
constexpr float kB = 10.0f;
constexpr float kC = 20.0f;
constexpr float kD = 2.0f;

// The middle value sorts the curves: in curves sit below 20, out curves above and symmetric ones
// at 20. For example, cubic in gives 10 + 20 * 0.5^3 = 12.5 and cubic out gives 10 + 20 * (1 -
// 0.5^3) = 27.5.
TEST(Easing, EveryCurve_StartMiddleAndEnd)
{
    const CurveCase cases[] = {
        {EASING_LINEAR, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_QUAD_IN, 10.0f, 15.0f, 30.0f, 1e-4f},
        {EASING_QUAD_OUT, 10.0f, 25.0f, 30.0f, 1e-4f},
        {EASING_QUAD_IN_OUT, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_QUAD_OUT_IN, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_CUBIC_IN, 10.0f, 12.5f, 30.0f, 1e-4f},
        {EASING_CUBIC_OUT, 10.0f, 27.5f, 30.0f, 1e-4f},
        {EASING_CUBIC_IN_OUT, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_CUBIC_OUT_IN, 10.0f, 20.0f, 30.0f, 1e-4f},
        // 10 - 2^-5 * 20 * sin(pi / 6)
        {EASING_ELASTIC_IN, 10.0f, 9.6875f, 30.0f, 1e-3f},
        // 20 * 2^-5 * sin(5 pi / 6) + 30
        {EASING_ELASTIC_OUT, 10.0f, 30.3125f, 30.0f, 1e-3f},
        // 0.5 * 20 * sin(-pi / 2) + 30
        {EASING_ELASTIC_IN_OUT, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_NONE, 10.0f, 20.0f, 30.0f, 1e-4f},
        // 10 - 20 (sqrt(3/4) - 1)
        {EASING_CIRC_IN, 10.0f, 12.679492f, 30.0f, 1e-4f},
        {EASING_CIRC_OUT, 10.0f, 27.320508f, 30.0f, 1e-4f},
        {EASING_CIRC_IN_OUT, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_CIRC_OUT_IN, 10.0f, 20.0f, 30.0f, 1e-4f},
        // 30 - 20 cos(pi / 4)
        {EASING_SINE_IN, 10.0f, 15.857864f, 30.0f, 1e-4f},
        {EASING_SINE_OUT, 10.0f, 24.142136f, 30.0f, 1e-4f},
        {EASING_SINE_OUT_IN, 10.0f, 20.0f, 30.0f, 1e-4f},
        {EASING_SINE_IN_OUT, 10.0f, 20.0f, 30.0f, 1e-4f},
    };
    for (const CurveCase& c : cases)
    {
        const EasingFunction ease = GetEasingFunction(c.type);
        // ASSERT ends this test before an empty function could be called.
        ASSERT_TRUE(ease) << "type " << c.type;
        EXPECT_NEAR(ease(0.0f, kB, kC, kD), c.atStart, c.tolerance) << "type " << c.type;
        EXPECT_NEAR(ease(kD / 2.0f, kB, kC, kD), c.atMiddle, c.tolerance) << "type " << c.type;
        EXPECT_NEAR(ease(kD, kB, kC, kD), c.atEnd, c.tolerance) << "type " << c.type;
    }
}

struct QuarterCase
{
    int type;
    float firstQuarter;
    float thirdQuarter;
};

// The out curve over the first half and the in curve over the second, each over half the change: at t = d/4
// the out curve is halfway through (2t = d/2), at 3d/4 the in curve is.
TEST(Easing, OutIn_OutCurveFirstHalfInCurveSecondHalf)
{
    // Quad out-in at t = 0.5: the out half runs over c / 2 = 10 and is halfway through its time,
    // giving 10 + 10 * (1 - 0.5^2) = 17.5. At t = 1.5 the in half gives 20 + 10 * 0.5^2 = 22.5.
    const QuarterCase cases[] = {
        {EASING_QUAD_OUT_IN, 17.5f, 22.5f},
        {EASING_CUBIC_OUT_IN, 18.75f, 21.25f},
        {EASING_CIRC_OUT_IN, 18.660254f, 21.339746f},
        {EASING_SINE_OUT_IN, 17.071068f, 22.928932f},
    };
    for (const QuarterCase& c : cases)
    {
        const EasingFunction ease = GetEasingFunction(c.type);
        EXPECT_NEAR(ease(0.5f, kB, kC, kD), c.firstQuarter, 1e-4f) << "type " << c.type;
        EXPECT_NEAR(ease(1.5f, kB, kC, kD), c.thirdQuarter, 1e-4f) << "type " << c.type;
        // Just before the middle the out half is almost done.
        EXPECT_NEAR(ease(0.9999f, kB, kC, kD), 20.0f, 0.01f) << "type " << c.type;
    }
}

// With b = 0, c = 100 and d = 1 the results read as percentages: quad in at 0.25 gives 100 *
// 0.25^2 = 6.25, and quad out gives 100 * (1 - 0.75^2) = 43.75.
TEST(Easing, ZeroToHundredOverOneSecond_KnownValues)
{
    EXPECT_FLOAT_EQ(GetEasingFunction(EASING_LINEAR)(0.25f, 0.0f, 100.0f, 1.0f), 25.0f);
    EXPECT_FLOAT_EQ(GetEasingFunction(EASING_QUAD_IN)(0.25f, 0.0f, 100.0f, 1.0f), 6.25f);
    EXPECT_FLOAT_EQ(GetEasingFunction(EASING_QUAD_OUT)(0.25f, 0.0f, 100.0f, 1.0f), 43.75f);
    EXPECT_NEAR(GetEasingFunction(EASING_SINE_OUT_IN)(0.5f, 0.0f, 100.0f, 1.0f), 50.0f, 1e-4f);
}

TEST(Easing, ElasticOut_OvershootsAndEndsExactlyOnTarget)
{
    const EasingFunction ease = GetEasingFunction(EASING_ELASTIC_OUT);
    float highest = 0.0f;
    // 101 samples from 0 to 1 inclusive; a single value above 1 shows the overshoot.
    for (int i = 0; i <= 100; ++i)
    {
        highest = std::fmax(highest, ease(i / 100.0f, 0.0f, 1.0f, 1.0f));
    }
    EXPECT_GT(highest, 1.0f);
    // EXPECT_EQ rather than EXPECT_NEAR, so the last value must equal b + c exactly.
    EXPECT_EQ(ease(1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
}

TEST(Easing, ElasticInAndOut_NoChangeStaysAtStart)
{
    EXPECT_EQ(GetEasingFunction(EASING_ELASTIC_IN)(0.7f, 5.0f, 0.0f, 1.0f), 5.0f);
    EXPECT_EQ(GetEasingFunction(EASING_ELASTIC_OUT)(0.3f, 5.0f, 0.0f, 1.0f), 5.0f);
}

TEST(Easing, ZeroDuration_EveryCurveGivesEndValue)
{
    // The range includes -1, 12 and 21, which UnknownType_FallsBackToLinear treats as unknown, so
    // the fallback must also meet d = 0 without a division turning the result into NaN or
    // infinity.
    for (int type = -1; type <= 21; ++type)
    {
        const EasingFunction ease = GetEasingFunction(type);
        EXPECT_EQ(ease(0.0f, kB, kC, 0.0f), kB + kC) << "type " << type;
        EXPECT_EQ(ease(1.0f, kB, kC, 0.0f), kB + kC) << "type " << type;
    }
}

TEST(Easing, UnknownType_FallsBackToLinear)
{
    for (const int type : {-1, 12, 21, 1000})
    {
        const EasingFunction ease = GetEasingFunction(type);
        ASSERT_TRUE(ease) << "type " << type;
        // Linear at half the duration: 10 + 20 * 0.5 = 15.
        EXPECT_FLOAT_EQ(ease(0.5f, kB, kC, kD), 15.0f) << "type " << type;
    }
}

TEST(Easing, CircleCurvesPastTheEnd_StayFinite)
{
    for (const int type : {EASING_CIRC_IN, EASING_CIRC_OUT, EASING_CIRC_IN_OUT, EASING_CIRC_OUT_IN})
    {
        // Past the end, the circle curve's square root would get a negative argument: for circle
        // in, t / d = 1.25 gives 1 - 1.5625. The result must still be finite.
        EXPECT_TRUE(std::isfinite(GetEasingFunction(type)(2.5f, kB, kC, kD))) << "type " << type;
        EXPECT_TRUE(std::isfinite(GetEasingFunction(type)(-0.5f, kB, kC, kD))) << "type " << type;
    }
}

} // namespace
} // namespace ZEL::fulcrum::helpers
