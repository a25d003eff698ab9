/*
 * Computes each test's wait deadline from ZEL_TEST_TIMEOUT or the build default, counted from
 * g_TestStart, which StartTestClock resets as each test starts.
 */
#include "TestLimit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace ZEL::test
{

namespace
{

std::chrono::steady_clock::time_point g_TestStart = std::chrono::steady_clock::now();

} // namespace

std::chrono::seconds TestLimit()
{
    // What CTest gives the tests of this program's folder (tests/CMakeLists.txt).
    constexpr long DEFAULT_SECONDS = ZEL_FOLDER_TEST_TIMEOUT;
    const char* text = std::getenv("ZEL_TEST_TIMEOUT");
    if (text == nullptr || *text == '\0')
    {
        return std::chrono::seconds(DEFAULT_SECONDS);
    }
    char* end = nullptr;
    errno = 0;
    const long seconds = std::strtol(text, &end, 10);
    // Trailing text, overflow and non-positive values fall back to the default: "30s", "0" and
    // "-4" all do.
    if (errno != 0 || *end != '\0' || seconds <= 0)
    {
        return std::chrono::seconds(DEFAULT_SECONDS);
    }
    return std::chrono::seconds(seconds);
}

std::chrono::steady_clock::time_point TestDeadline()
{
    const std::chrono::seconds limit = TestLimit();
    // Limit 120 gives margin 12 and deadline start+108; limit 20 gives margin 5 and start+15;
    // limit 3 would go negative, so it is clamped to start+1.
    const std::chrono::seconds margin = std::max<std::chrono::seconds>(std::chrono::seconds(5), limit / 10);
    return g_TestStart + std::max<std::chrono::seconds>(limit - margin, std::chrono::seconds(1));
}

bool TestDeadlinePassed()
{
    return std::chrono::steady_clock::now() >= TestDeadline();
}

std::chrono::seconds TestTimeLeft()
{
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(TestDeadline() - std::chrono::steady_clock::now());
    // Stays at one second even after the deadline has passed.
    return std::max<std::chrono::seconds>(left, std::chrono::seconds(1));
}

float TestSecondsLeft()
{
    return static_cast<float>(TestTimeLeft().count());
}

void StartTestClock()
{
    g_TestStart = std::chrono::steady_clock::now();
}

} // namespace ZEL::test
