/*
 * Finds programs on PATH and runs chosen tests of this same program as a child on a private Xvfb
 * display, optionally under openbox. The parent skips when a needed program is missing, starts
 * Xvfb and polls its output for the display number, then starts the window manager if asked. It
 * then re-executes its own binary with the display, the enabling variable and the filter set. Once
 * the child ends, the window manager and server are stopped, and the child's exit code and output
 * decide the result.
 */
#include "XServer.h"

#include "Process.h"
#include "TestApp.h"
#include "TestLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace ZEL::test
{

std::string FindProgram(const std::string& name)
{
    // Without PATH, the search falls back to /usr/bin and /bin; empty entries are skipped, and the
    // first executable match wins.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
    {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
        {
            return candidate.string();
        }
    }
    return {};
}

void RunOnOwnXServer(int width, int height, bool windowManager, const char* variable,
                     const std::string& filter, int expectedTests)
{
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty())
    {
        // GTEST_SKIP also returns from this function, so nothing below runs.
        GTEST_SKIP()
            << "Xvfb is not installed (Debian package xvfb): the window on a real X server is not tried";
    }
    const std::string openbox = windowManager ? FindProgram("openbox") : std::string();
    if (windowManager && openbox.empty())
    {
        GTEST_SKIP()
            << "openbox is not installed (Debian package openbox): the window under a window manager "
               "is not tried";
    }
    ZEL::test::CTempDir folder;
    // Xvfb picks a free display itself and writes its number when it is ready.
    ZEL::test::CChildProcess server;
    // For example, 640 by 480 gives "640x480x24", a 24-bit screen.
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // "-displayfd 1" makes Xvfb write the display number it chose to its standard output once it
    // is ready.
    ASSERT_TRUE(server.Start(xvfb, {}, folder.Path() / "xvfb.log", {},
                             {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"}));
    std::string display;
    // Polls every 20 ms until a line made only of digits appears, the server exits, or the test's
    // time runs out; that number N becomes ":N".
    while (display.empty() && server.IsRunning() && !TestDeadlinePassed())
    {
        std::stringstream lines(server.Output());
        std::string line;
        while (std::getline(lines, line) && display.empty())
        {
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            {
                display = ":" + line;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(display.empty()) << "Xvfb did not start within the " << TestLimit().count()
                                  << " s the test has: " << server.Output();

    ZEL::test::CChildProcess manager;
    if (windowManager)
    {
        // Its own home: no configuration of the machine's user is read.
        ASSERT_TRUE(manager.Start(openbox,
                                  {{"DISPLAY", display},
                                   {"HOME", folder.Path().string()},
                                   {"XDG_CONFIG_HOME", (folder.Path() / "config").string()}},
                                  folder.Path() / "openbox.log", {}, {"--sm-disable"}));
    }

    // The child's tests have what is left of this one's time, so that a wait of theirs that fails ends
    // first and says what it waited for.
    ZEL::test::CChildProcess test;
    // Runs this same executable again through /proc/self/exe, so the child has the same tests, and
    // the filter picks which of them run.
    ASSERT_TRUE(test.Start(std::filesystem::read_symlink("/proc/self/exe").string(),
                           {{"DISPLAY", display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {variable, "1"},
                            {"GTEST_FILTER", filter},
                            {"ZEL_TEST_TIMEOUT", std::to_string(TestTimeLeft().count())}},
                           folder.Path() / "test.log"));
    // An empty result means the child did not end in time; it is killed and the failure is
    // recorded.
    const std::optional<int> code = test.Wait();
    if (!code)
    {
        test.Kill();
        ADD_FAILURE() << "the test on the server did not end within the " << TestLimit().count()
                      << " s the test has: " << test.Output();
    }
    if (windowManager)
    {
        manager.Stop();
    }
    server.Stop();
    // Without an exit code, there is no output to check.
    if (!code)
    {
        return;
    }
    EXPECT_EQ(*code, 0) << test.Output() << (windowManager ? "\nopenbox's output:\n" + manager.Output() : "");
    // The summary must report exactly the expected count, such as "[  PASSED  ] 3 test", and no
    // test may have been skipped.
    EXPECT_NE(test.Output().find("[  PASSED  ] " + std::to_string(expectedTests) + " test"),
              std::string::npos)
        << test.Output();
    EXPECT_EQ(test.Output().find("[  SKIPPED ]"), std::string::npos) << test.Output();
}

} // namespace ZEL::test
