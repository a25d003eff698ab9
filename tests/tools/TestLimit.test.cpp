// The test support's waits last as long as CTest gives the test, and a wait for a child that never ends
// still ends, at the test's deadline.
#include "TestLimit.h"
#include "Process.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

using namespace std::chrono_literals;

// The variable as CTest's ENVIRONMENT property sets it, for one test, and the test's clock started anew.
class CLimitFromCTest
{
public:
    explicit CLimitFromCTest(const char* value)
    {
        const char* old = std::getenv("ZEL_TEST_TIMEOUT");
        if (old != nullptr)
        {
            m_Old = old;
        }
        if (value != nullptr)
        {
            setenv("ZEL_TEST_TIMEOUT", value, 1);
        }
        else
        {
            unsetenv("ZEL_TEST_TIMEOUT");
        }
        ZEL::test::StartTestClock();
    }
    ~CLimitFromCTest()
    {
        if (m_Old)
        {
            setenv("ZEL_TEST_TIMEOUT", m_Old->c_str(), 1);
        }
        else
        {
            unsetenv("ZEL_TEST_TIMEOUT");
        }
    }
    CLimitFromCTest(const CLimitFromCTest&) = delete;
    CLimitFromCTest& operator=(const CLimitFromCTest&) = delete;

private:
    std::optional<std::string> m_Old;
};

TEST(TestLimit, TheDeadlineIsCTestsLimitLessATenthForTheReport)
{
    struct SCase
    {
        const char* value;
        long seconds;
        long deadline;
    };
    const SCase cases[] = {{"300", 300, 270}, {"120", 120, 108}, {"30", 30, 25}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        const CLimitFromCTest limit(c.value);
        EXPECT_EQ(ZEL::test::TestLimit().count(), c.seconds);
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(ZEL::test::TestDeadline() -
                                                                           std::chrono::steady_clock::now());
        EXPECT_GE(left.count(), c.deadline - 1);
        EXPECT_LE(left.count(), c.deadline);
        EXPECT_FALSE(ZEL::test::TestDeadlinePassed());
    }
}

// A program run by hand, which CTest tells nothing, gives its tests the limit that CTest gives them; so does
// a value that CTest cannot have set.
TEST(TestLimit, ARunByHandHasTheLimitCTestGivesTheProgram)
{
    const ZEL::test::CTempDir folder;
    ZEL::test::CChildProcess ctest;
    ASSERT_TRUE(ctest.Start(
        ZEL_CTEST, {}, folder.Path() / "tests.json", ZEL_BUILD_DIR,
        {"--show-only=json-v1", "-R", "^TestLimit\\.ARunByHandHasTheLimitCTestGivesTheProgram$"}));
    ASSERT_EQ(ctest.Wait(), 0) << ctest.Output();
    const std::string json = ctest.Output();
    const size_t property = json.find("\"TIMEOUT\"");
    ASSERT_NE(property, std::string::npos) << "CTest gives no limit: " << json;
    const std::string key = "\"value\" :";
    const size_t value = json.find(key, property);
    ASSERT_NE(value, std::string::npos) << json;
    const long seconds = std::strtol(json.c_str() + value + key.size(), nullptr, 10);

    for (const char* text : {static_cast<const char*>(nullptr), "", "abc", "-5", "1e9"})
    {
        SCOPED_TRACE(text != nullptr ? text : "unset");
        const CLimitFromCTest byHand(text);
        EXPECT_EQ(ZEL::test::TestLimit().count(), seconds);
    }
}

TEST(TestLimit, AChildThatNeverEndsIsGivenUpAtTheDeadline)
{
    // Six seconds less the least margin: the deadline is a second away.
    const CLimitFromCTest limit("6");
    const ZEL::test::CTempDir folder;
    ZEL::test::CChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sleep", {}, folder.Path() / "sleep.log", {}, {"600"}));
    EXPECT_FALSE(child.WaitForOutput("never written"));
    EXPECT_TRUE(ZEL::test::TestDeadlinePassed());
    EXPECT_FALSE(child.Wait().has_value());
    EXPECT_TRUE(child.IsRunning());
    child.Kill();
    EXPECT_EQ(child.Wait(), -SIGKILL);
}

TEST(TestLimit, AChildThatEndsGivesItsCode)
{
    const CLimitFromCTest limit("120");
    const ZEL::test::CTempDir folder;
    ZEL::test::CChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {}, folder.Path() / "sh.log", {}, {"-c", "echo ready; exit 3"}));
    EXPECT_TRUE(child.WaitForOutput("ready"));
    EXPECT_EQ(child.Wait(), 3);
    EXPECT_FALSE(ZEL::test::TestDeadlinePassed());
}

} // namespace
