#include "TestLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Each test's limit counts from its own start, also when one process runs many.
class CTestClock : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { ZEL::test::StartTestClock(); }
};

} // namespace

int main(int argc, char** argv)
{
    // Windows in tests never need a display server.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CTestClock);
    return RUN_ALL_TESTS();
}
