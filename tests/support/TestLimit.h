#pragma once

// The time a test has: what CTest gives it (its TIMEOUT property, passed in ZEL_TEST_TIMEOUT), counted from
// the test's start. A wait for a thread, a child, a server or a frame that can only fail on a fault waits
// until the deadline, so a slow or loaded machine never fails a test.
#include <chrono>

namespace ZEL::test
{

// The seconds CTest gives each test; the same for a run by hand, which CTest tells nothing.
std::chrono::seconds TestLimit();
// When the running test must give up a wait: its start plus its limit, less a tenth of the limit (at least
// 5 s) left to report what was waited for and to end its children before CTest kills it.
std::chrono::steady_clock::time_point TestDeadline();
bool TestDeadlinePassed();
// Until the deadline, in whole seconds and at least one: the limit to give a child that runs tests.
std::chrono::seconds TestTimeLeft();
// The same, for a wait of the engine's that takes its limit in seconds.
float TestSecondsLeft();
// Counts the limit from now; the test main calls it as each test starts.
void StartTestClock();

} // namespace ZEL::test
