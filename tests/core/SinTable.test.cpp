/*
 * Tests that a precomputed sine table and the TableSin/TableCos lookups built on it track std::sin
 * and std::cos within small tolerances. The tests cover exact quarter turns, odd and even symmetry
 * for negative angles, and angles far past the int range, including infinities and NaN. Only the
 * first test calls FillSinTable.
 */
#include "SinTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ZEL
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

TEST(SinTable, EveryEntryIsTheSineOfItsStep)
{
    FillSinTable();
    for (int i = 0; i < SIN_TABLE_SIZE; ++i)
    {
        // Entry i holds the sine of i/SIN_TABLE_SIZE of a full turn, so entry SIN_TABLE_SIZE/4
        // must be sin(pi/2) = 1.
        const double expected = std::sin(i * 2.0 * std::numbers::pi / SIN_TABLE_SIZE);
        ASSERT_NEAR(g_SinTable[i], expected, 1e-5) << "entry " << i;
    }
}

struct QuarterTurnCase
{
    float radians;
    float sine;
    float cosine;
};

TEST(SinTable, Lookup_QuarterTurns)
{
    const QuarterTurnCase cases[] = {
        {0.0f, 0.0f, 1.0f}, {kPi / 2.0f, 1.0f, 0.0f}, {-kPi / 2.0f, -1.0f, 0.0f},
        {kPi, 0.0f, -1.0f}, {-kPi, 0.0f, -1.0f},      {2.0f * kPi, 0.0f, 1.0f},
    };
    for (const QuarterTurnCase& c : cases)
    {
        EXPECT_NEAR(TableSin(c.radians), c.sine, 2e-3f) << c.radians;
        EXPECT_NEAR(TableCos(c.radians), c.cosine, 2e-3f) << c.radians;
    }
    EXPECT_EQ(TableSin(0.0f), 0.0f);
    EXPECT_EQ(TableCos(0.0f), 1.0f);
}

TEST(SinTable, Lookup_NegativeAnglesWrapLikeOddAndEvenFunctions)
{
    // The steps of 0.37 run from 0.1 to about 6.76 rad, past one full turn, so wrapping past 2π is
    // also checked.
    for (float a = 0.1f; a < 7.0f; a += 0.37f)
    {
        EXPECT_NEAR(TableSin(-a), -TableSin(a), 3e-3f) << a;
        EXPECT_NEAR(TableCos(-a), TableCos(a), 3e-3f) << a;
    }
}

TEST(SinTable, Lookup_StaysWithinTableResolution)
{
    // The 0.013 rad steps give about 3077 samples across more than six turns each way.
    for (float a = -20.0f; a < 20.0f; a += 0.013f)
    {
        EXPECT_NEAR(TableSin(a), std::sin(a), 2e-3f) << a;
        EXPECT_NEAR(TableCos(a), std::cos(a), 2e-3f) << a;
    }
}

// Angles past the int range of the product (about 205887 rad) come from rotations that accumulate for hours.
TEST(SinTable, Lookup_LargeAnglesStayDefined)
{
    const float big = 1.0e6f;
    // At this size the float product itself is off by up to half its ulp (512 steps of 1/65536 turn).
    EXPECT_NEAR(TableSin(big), std::sin(static_cast<double>(big)), 0.06);
    EXPECT_NEAR(TableCos(big), std::cos(static_cast<double>(big)), 0.06);

    const float extremes[] = {3.0e5f,
                              -3.0e5f,
                              1.0e20f,
                              -1.0e20f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (const float a : extremes)
    {
        const float s = TableSin(a);
        const float c = TableCos(a);
        EXPECT_LE(std::fabs(s), 1.0f) << a;
        EXPECT_LE(std::fabs(c), 1.0f) << a;
        // Here std::sin has no usable value to compare against, since it is NaN for infinities and
        // NaN. A sum of squares near 1 still shows that both lookups landed on table entries of a
        // single wrapped angle.
        EXPECT_NEAR(s * s + c * c, 1.0f, 1e-2f) << a;
    }
}

} // namespace
} // namespace ZEL
