/*
 * Tests for CLog and the console helpers. They cover the colour, prefix and HTML div of each line
 * kind, the head that Open writes, escaping of markup in the file, logging with no file or after a
 * failed Open, and a second Open taking over. CLog opens paths relative to the working directory,
 * so LogTest moves into the CTestApp root and moves back afterwards. CConsoleCapture records each
 * console line as a (colour, text) pair, and FormatConsoleLine and ConsolePrint are checked on
 * their own.
 */
#include "Log.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ZEL::test
{
namespace
{

// Reads the whole file in binary mode, so line ends are compared byte for byte.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Exact head that Open writes before any line.
const std::string kHead = "<html><head><title>Tidewater Games - Log File</title><style TYPE='text/css'>\n"
                          ".normal{color: #000000; font-size: 16px;} \n"
                          ".info{color: #014e9b; font-size: 16px;} \n"
                          ".error{color: #9b2201; font-size: 18px; font-weight: bold;} \n"
                          ".success{color: #327e04; font-size: 18px; font-weight: bold;} \n"
                          "</style></head><body>\n";

// The log file lands in the working directory, so each test runs inside its own temporary folder.
class LogTest : public ::testing::Test
{
protected:
    // The old directory is saved in the initializer list before the body changes it.
    LogTest() : m_Previous(std::filesystem::current_path()) { std::filesystem::current_path(m_App.Root()); }
    // The destructor body runs before m_App is destroyed, so the working directory leaves its
    // folder first.
    ~LogTest() override { std::filesystem::current_path(m_Previous); }

    CTestApp m_App;
    std::filesystem::path m_Previous;
};

struct SLineCase
{
    // A pointer to member lets one loop call each of the four kinds.
    void (CLog::*write)(const std::string&);
    int colour;
    std::string console;
    std::string file;
};

TEST_F(LogTest, EachKind_ColourPrefixAndDiv)
{
    // Only Error prefixes the console text. In the file a tab follows the prefix, and Message has
    // an empty prefix, so its line starts with the tab.
    const SLineCase cases[] = {
        {&CLog::Message, CONSOLE_WHITE, "hello", "<div class='normal'>\thello</div>\n"},
        {&CLog::Error, CONSOLE_RED, "ERROR: hello", "<div class='error'>Error:\thello</div>\n"},
        {&CLog::Info, CONSOLE_CYAN, "hello", "<div class='info'>Info:\thello</div>\n"},
        {&CLog::Success, CONSOLE_GREEN, "hello", "<div class='success'>Success:\thello</div>\n"},
    };
    for (const SLineCase& c : cases)
    {
        // A fresh log each case; the file then holds the head plus one line, so Open starts the
        // file anew.
        CLog log;
        ASSERT_TRUE(log.Open("log.html"));
        // The capture starts after Open, so only the written line is counted.
        CConsoleCapture capture;
        (log.*c.write)("hello");
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_EQ(capture.lines[0].first, c.colour);
        EXPECT_EQ(capture.lines[0].second, c.console);
        EXPECT_EQ(ReadFile(m_App.Root() / "log.html"), kHead + c.file);
    }
}

TEST_F(LogTest, Open_WritesHeadOnly)
{
    CLog log;
    EXPECT_TRUE(log.Open("log.html"));
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(ReadFile(m_App.Root() / "log.html"), kHead);
}

TEST_F(LogTest, Markup_EscapedInFileRawOnConsole)
{
    CLog log;
    ASSERT_TRUE(log.Open("log.html"));
    CConsoleCapture capture;
    log.Error("No such file - <b>&\"x\".png");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].second, "ERROR: No such file - <b>&\"x\".png");
    // <, > and & become entities in the file, double quotes stay; the console gets the raw text.
    EXPECT_EQ(ReadFile(m_App.Root() / "log.html"),
              kHead + "<div class='error'>Error:\tNo such file - &lt;b&gt;&amp;\"x\".png</div>\n");
}

TEST_F(LogTest, NotOpened_NoFileButConsole)
{
    CLog log;
    CConsoleCapture capture;
    log.Message("a");
    log.Success("b");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(capture.lines.size(), 2u);
    // Nothing is created: the Resources folder stays empty and is the only entry in the root.
    EXPECT_TRUE(std::filesystem::is_empty(m_App.Root() / "Resources"));
    for (const auto& entry : std::filesystem::directory_iterator(m_App.Root()))
    {
        EXPECT_EQ(entry.path().filename(), "Resources");
    }
}

TEST_F(LogTest, OpenFails_ConsoleOnly)
{
    CLog log;
    CConsoleCapture capture;
    // The folder does not exist, so Open fails, yet lines still reach the console.
    EXPECT_FALSE(log.Open("no_such_folder/log.html"));
    EXPECT_FALSE(log.IsOpen());
    log.Info("still shown");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].second, "still shown");
}

// The start-up order: "log.html" keeps its head, every later line goes to "log.txt".
TEST_F(LogTest, SecondOpen_TakesOverFromFirst)
{
    CLog log;
    ASSERT_TRUE(log.Open("log.html"));
    // After the second Open the first file keeps only its head; the new file gets its own head and
    // every later line.
    ASSERT_TRUE(log.Open("log.txt"));
    CConsoleCapture capture;
    log.Message("started");
    EXPECT_EQ(ReadFile(m_App.Root() / "log.html"), kHead);
    EXPECT_EQ(ReadFile(m_App.Root() / "log.txt"), kHead + "<div class='normal'>\tstarted</div>\n");
}

TEST(ConsoleLine, AnsiColoursAndResetOnlyOnTerminal)
{
    // On a terminal the text is wrapped in an ANSI colour code and a reset; white uses the reset
    // code itself as its colour.
    EXPECT_EQ(FormatConsoleLine(CONSOLE_RED, "ERROR: x", true), "\x1b[91mERROR: x\x1b[0m\n");
    EXPECT_EQ(FormatConsoleLine(CONSOLE_CYAN, "i", true), "\x1b[96mi\x1b[0m\n");
    EXPECT_EQ(FormatConsoleLine(CONSOLE_GREEN, "s", true), "\x1b[92ms\x1b[0m\n");
    EXPECT_EQ(FormatConsoleLine(CONSOLE_WHITE, "m", true), "\x1b[0mm\x1b[0m\n");
    EXPECT_EQ(FormatConsoleLine(CONSOLE_RED, "ERROR: x", false), "ERROR: x\n");
    // Callers that end their text with a line feed get one line, not two.
    EXPECT_EQ(FormatConsoleLine(CONSOLE_WHITE, "Pack version isn't 1!\n", false), "Pack version isn't 1!\n");
}

TEST(ConsoleLine, PlainPrintReachesSinkWithoutLineFeed)
{
    CConsoleCapture capture;
    // The sink receives the colour as an int and the text with its trailing line feed removed.
    ConsolePrint(CONSOLE_WHITE, "Stopped\n");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], std::make_pair(static_cast<int>(CONSOLE_WHITE), std::string("Stopped")));
}

} // namespace
} // namespace ZEL::test
