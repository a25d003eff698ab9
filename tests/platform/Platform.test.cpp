/*
 * Checks the platform layer against the real environment. It covers which URLs count as safe, how
 * OpenUrl starts an xdg-open found on PATH, how the data and runtime directories come from the XDG
 * variables and HOME, sorted directory listings, process facts and the quit-signal flag.
 * CScopedEnv sets or removes environment variables for one scope and puts the old values back, so
 * each case runs under controlled values.
 */
#include "platform/Platform.h"

#include "TestApp.h"
#include "TestLimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace platform = ZEL::platform;

// Sets (or, with nullptr, removes) an environment variable for one scope.
class CScopedEnv
{
public:
    // Saves any earlier value before changing it. A null value removes the variable instead of
    // setting it empty.
    CScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
        {
            m_Old = old;
        }
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    // Restores the saved value, or removes the variable if it was not set before.
    ~CScopedEnv()
    {
        if (m_Old)
        {
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        }
        else
        {
            unsetenv(m_Name.c_str());
        }
    }
    // Copies are deleted so that one saved value is never restored twice.
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_Name;
    // Empty when the variable was not set, which keeps "unset" apart from "set to empty".
    std::optional<std::string> m_Old;
};

TEST(Platform, IsSafeUrl_AcceptsOnlyPlainHttpLinks)
{
    struct SCase
    {
        std::string url;
        bool safe;
    };
    const SCase cases[] = {
        {"http://example.com", true},
        {"https://example.com/survey?id=3&x=%20y", true},
        {"HTTPS://Example.com/", true},
        {"hTtP://example.com", true},
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"http:/example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"-x", false},
        {"--help http://example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\tx", false},
        {"http://example.com/\nx", false},
        {std::string("http://example.com/\0x", 21), false},
        {"http://example.com/\x7f", false},
        {"http://e.com/" + std::string(2048 - 13, 'a'), true},
        {"http://e.com/" + std::string(2049 - 13, 'a'), false},
    };
    for (const SCase& urlCase : cases)
    {
        EXPECT_EQ(platform::IsSafeUrl(urlCase.url), urlCase.safe) << urlCase.url;
    }
}

// The fake xdg-open writes its argument count and first argument to a temp file, then renames it
// into place, so the polling loop never reads a half-written record.
TEST(Platform, OpenUrl_PassesTheLinkAsOneArgumentWithoutAShell)
{
    ZEL::test::CTempDir temp;
    std::filesystem::path record = temp.Path() / "record";
    // A stand-in launcher that writes down what it was given.
    std::filesystem::path launcher = temp.Write(
        "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.string() + ".tmp\"\nmv \"" +
                            record.string() + ".tmp\" \"" + record.string() + "\"\n");
    ASSERT_EQ(chmod(launcher.c_str(), 0700), 0);
    CScopedEnv path("PATH", ((temp.Path() / "bin").string() + ":/usr/bin:/bin").c_str());

    // The URL holds command substitution, quotes and backticks; the check for "pwned" shows that
    // no shell expanded them.
    const std::string url = "https://example.com/$(touch${IFS}pwned);x'\"`id`";
    ASSERT_TRUE(platform::OpenUrl(url));
    // The launcher runs on its own; wait until it has written its record.
    while (!std::filesystem::exists(record) && !ZEL::test::TestDeadlinePassed())
    {
        platform::SleepMs(10);
    }
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "pwned"));
}

// Unsafe links are refused before any launch, so the fake launcher never creates its record.
TEST(Platform, OpenUrl_RefusesUnsafeLinks)
{
    ZEL::test::CTempDir temp;
    std::filesystem::path record = temp.Path() / "record";
    std::filesystem::path launcher =
        temp.Write("bin/xdg-open", "#!/bin/sh\ntouch \"" + record.string() + "\"\n");
    ASSERT_EQ(chmod(launcher.c_str(), 0700), 0);
    CScopedEnv path("PATH", ((temp.Path() / "bin").string() + ":/usr/bin:/bin").c_str());

    EXPECT_FALSE(platform::OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(platform::OpenUrl("-x"));
    EXPECT_FALSE(std::filesystem::exists(record));
}

// PATH holds only an empty directory, so no xdg-open can be found.
TEST(Platform, OpenUrl_FailsWithoutALauncher)
{
    ZEL::test::CTempDir temp;
    CScopedEnv path("PATH", temp.Path().c_str());
    EXPECT_FALSE(platform::OpenUrl("https://example.com"));
}

// A trailing slash is trimmed; a relative or empty XDG_DATA_HOME is ignored in favour of
// HOME/.local/share.
TEST(Platform, DataHome_FollowsXdgDataHomeOnlyWhenAbsolute)
{
    CScopedEnv home("HOME", "/home/tester");
    struct SCase
    {
        const char* xdgDataHome;
        const char* expected;
    };
    const SCase cases[] = {
        {"/data/here", "/data/here"},
        {"/data/here/", "/data/here"},
        {"relative/data", "/home/tester/.local/share"},
        {"", "/home/tester/.local/share"},
        {nullptr, "/home/tester/.local/share"},
    };
    for (const SCase& dataCase : cases)
    {
        CScopedEnv data("XDG_DATA_HOME", dataCase.xdgDataHome);
        EXPECT_EQ(platform::DataHome(), dataCase.expected)
            << (dataCase.xdgDataHome != nullptr ? dataCase.xdgDataHome : "(unset)");
    }
}

// An absolute XDG_RUNTIME_DIR wins, then an absolute XDG_CACHE_HOME, then HOME/.cache. Relative
// values count as missing.
TEST(Platform, RuntimeDir_FallsBackToTheCache)
{
    CScopedEnv home("HOME", "/home/tester");
    struct SCase
    {
        const char* runtime;
        const char* cache;
        const char* expected;
    };
    const SCase cases[] = {
        {"/run/user/1000", "/cache", "/run/user/1000"},
        {nullptr, "/cache/", "/cache"},
        {"relative", "relative", "/home/tester/.cache"},
        {nullptr, nullptr, "/home/tester/.cache"},
    };
    for (const SCase& dirCase : cases)
    {
        CScopedEnv runtime("XDG_RUNTIME_DIR", dirCase.runtime);
        CScopedEnv cache("XDG_CACHE_HOME", dirCase.cache);
        EXPECT_EQ(platform::RuntimeDir(), dirCase.expected) << dirCase.expected;
    }
}

// Byte order puts the uppercase "C.xml" first, and the subdirectory appears only as its own name.
// A missing directory gives an empty list.
TEST(Platform, ListDirectorySorted_GivesEveryNameInByteOrder)
{
    ZEL::test::CTempDir temp;
    for (const char* name : {"b.xml", "a.xml", "C.xml", "sub/inner.xml", "a0.xml"})
    {
        temp.Write(name, "x");
    }
    const std::vector<std::string> expected = {"C.xml", "a.xml", "a0.xml", "b.xml", "sub"};
    EXPECT_EQ(platform::ListDirectorySorted(temp.Path().string()), expected);
    EXPECT_TRUE(platform::ListDirectorySorted((temp.Path() / "missing").string()).empty());
}

TEST(Platform, ExecutablePath_NamesThisProgram)
{
    std::filesystem::path path = platform::ExecutablePath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "test_platform");
}

// The test process must have at least one page resident, so any lower figure means the reading
// failed.
TEST(Platform, ResidentBytes_IsAtLeastOnePage)
{
    EXPECT_GE(platform::ResidentBytes(), static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

// Once the handlers are installed, SIGTERM and SIGINT each set the flag instead of ending the
// process, and ResetQuitSignal clears it between checks.
TEST(Platform, QuitSignal_TermRaisesTheFlagInsteadOfEnding)
{
    platform::InstallQuitSignalHandlers();
    platform::ResetQuitSignal();
    EXPECT_FALSE(platform::QuitSignalRaised());
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(platform::QuitSignalRaised());
    platform::ResetQuitSignal();
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(platform::QuitSignalRaised());
    platform::ResetQuitSignal();
    EXPECT_FALSE(platform::QuitSignalRaised());
}

} // namespace
