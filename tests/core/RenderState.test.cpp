/*
 * Checks the matrix stack of CRenderState. It starts at depth one with the identity, Push copies
 * the top entry upward, and Multiply composes so that the new matrix acts first while its px and
 * py replace the top's. SetDepth moves to any entry, and Reset returns to depth one with the
 * identity. With MAX_ENTRIES at 128, depth 127 is the deepest a Push reaches; an out-of-range
 * SetDepth is refused in release builds and asserts in debug builds.
 */
#include "RenderState.h"

#include <gtest/gtest.h>

namespace ZEL
{
namespace
{

TEST(RenderState, StartsAtDepthOneWithIdentity)
{
    const CRenderState state;
    EXPECT_EQ(state.GetDepth(), 1);
    EXPECT_TRUE(state.GetTop().Equals(AffineMatrix::Identity()));
}

TEST(RenderState, Push_CopiesTheTopAndLeavesItBelow)
{
    CRenderState state;
    AffineMatrix loaded = AffineMatrix::Translation(3.0f, 4.0f);
    // px and py are set apart from the translation and checked on their own after the push,
    // separately from the Equals comparison.
    loaded.px = 7.0f;
    loaded.py = 8.0f;
    state.Load(loaded);

    ASSERT_TRUE(state.Push());
    EXPECT_EQ(state.GetDepth(), 2);
    EXPECT_TRUE(state.GetTop().Equals(loaded));
    EXPECT_EQ(state.GetTop().px, 7.0f);
    EXPECT_EQ(state.GetTop().py, 8.0f);

    // The scaling changes only the pushed copy; back at depth 1 the loaded matrix must be
    // unchanged, so the two entries share no storage.
    state.Multiply(AffineMatrix::Scaling(2.0f, 2.0f));
    ASSERT_TRUE(state.SetDepth(1));
    EXPECT_TRUE(state.GetTop().Equals(loaded));
}

TEST(RenderState, Multiply_NewMatrixActsFirstAndGivesItsPoint)
{
    CRenderState state;
    state.Load(AffineMatrix::Translation(10.0f, 0.0f));
    AffineMatrix scale = AffineMatrix::Scaling(2.0f, 3.0f);
    scale.px = 1.5f;
    scale.py = 2.5f;
    state.Multiply(scale);

    // The scale acts first, taking (1, 1) to (2, 3), and the translation then adds 10 to x, giving
    // (12, 3).
    const Vector p = state.GetTop().TransformPoint(1.0f, 1.0f);
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(state.GetTop().px, 1.5f);
    EXPECT_EQ(state.GetTop().py, 2.5f);
}

TEST(RenderState, Reset_ReturnsToDepthOneIdentity)
{
    CRenderState state;
    state.Push();
    state.Push();
    state.Load(AffineMatrix::Scaling(5.0f, 5.0f));
    // The stack drops from depth 3 back to 1, and a new Load there must also be cleared by Reset.
    ASSERT_TRUE(state.SetDepth(1));
    state.Load(AffineMatrix::Translation(1.0f, 1.0f));
    state.Reset();
    EXPECT_EQ(state.GetDepth(), 1);
    EXPECT_TRUE(state.GetTop().Equals(AffineMatrix::Identity()));
}

TEST(RenderState, Push_FillsEveryEntryUpToTheLast)
{
    CRenderState state;
    // Starting from depth 1, 126 pushes bring the stack to depth 127, and each one must succeed.
    while (state.GetDepth() < CRenderState::MAX_ENTRIES - 1)
    {
        ASSERT_TRUE(state.Push());
    }
    EXPECT_EQ(state.GetDepth(), 127);
}

// In every build type: the render walk answers a too deep tree by this refusal, with one error line.
TEST(RenderState, Push_AtLastEntryRefusesAndKeepsDepth)
{
    CRenderState state;
    // SetDepth jumps straight to the last entry without pushing.
    ASSERT_TRUE(state.SetDepth(CRenderState::MAX_ENTRIES - 1));
    state.Load(AffineMatrix::Translation(1.0f, 2.0f));
    EXPECT_FALSE(state.Push());
    EXPECT_EQ(state.GetDepth(), 127);
    EXPECT_TRUE(state.GetTop().Equals(AffineMatrix::Translation(1.0f, 2.0f)));
}

#ifdef NDEBUG
TEST(RenderState, SetDepth_OutsideTheEntriesIsRefused)
{
    CRenderState state;
    EXPECT_FALSE(state.SetDepth(-1));
    EXPECT_FALSE(state.SetDepth(CRenderState::MAX_ENTRIES));
    EXPECT_EQ(state.GetDepth(), 1);
    // Depth 0 lies inside the entries, so it is accepted.
    EXPECT_TRUE(state.SetDepth(0));
}
#else
TEST(RenderStateDeathTest, SetDepth_OutsideTheEntriesAsserts)
{
    CRenderState state;
    // The debug build's assert message must contain "out of range".
    EXPECT_DEATH(state.SetDepth(CRenderState::MAX_ENTRIES), "out of range");
}
#endif

} // namespace
} // namespace ZEL
