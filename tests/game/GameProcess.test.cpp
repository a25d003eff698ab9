// The real game binary, started headless with folders of its own.
#include "Process.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ZEL::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{

constexpr const char* READY = "Complete loading engine!";

class GameProcess : public ::testing::Test
{
protected:
    std::map<std::string, std::string> Env() const
    {
        return {{"XDG_DATA_HOME", (m_Home.Path() / "data").string()},
                {"XDG_RUNTIME_DIR", (m_Home.Path() / "run").string()},
                {"SDL_VIDEODRIVER", "offscreen"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }
    fs::path Out(const std::string& name) const { return m_Home.Path() / name; }
    // The built game in a folder of its own, out of its build folder.
    fs::path PlaceBinary(const fs::path& folder) const
    {
        fs::create_directories(folder);
        const fs::path binary = folder / "game";
        std::error_code ec;
        fs::create_hard_link(ZEL_GAME_BINARY, binary, ec);
        if (ec)
        {
            fs::copy_file(ZEL_GAME_BINARY, binary);
        }
        return binary;
    }

    CTempDir m_Home;
};

// The files a game opens in its own copy of the resources, as the kernel reports them: how far the game had
// got stays in the list, however long a loaded machine stalls it.
class COpenedFiles
{
public:
    // Watches the folders, given relative to the resources.
    COpenedFiles(const fs::path& resources, const std::vector<std::string>& folders)
        : m_Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const std::string& folder : folders)
        {
            const int watch = m_Fd >= 0 ? inotify_add_watch(m_Fd, (resources / folder).c_str(), IN_OPEN) : -1;
            if (watch >= 0)
            {
                m_Folders[watch] = folder;
            }
        }
        m_Complete = m_Folders.size() == folders.size();
    }
    ~COpenedFiles()
    {
        if (m_Fd >= 0)
        {
            close(m_Fd);
        }
    }
    COpenedFiles(const COpenedFiles&) = delete;
    COpenedFiles& operator=(const COpenedFiles&) = delete;

    // False when a folder could not be watched or the kernel dropped reports.
    bool Complete()
    {
        Read();
        return m_Complete;
    }
    bool Opened(const std::string& file)
    {
        Read();
        return m_Opened.count(file) > 0;
    }
    // Until the game has opened the file, while it runs, until the test's deadline.
    bool WaitForOpen(const std::string& file, CChildProcess& game)
    {
        while (!Opened(file))
        {
            if (!game.IsRunning() || TestDeadlinePassed())
            {
                return Opened(file);
            }
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

private:
    void Read()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t size = 0;
        while (m_Fd >= 0 && (size = read(m_Fd, buffer, sizeof(buffer))) > 0)
        {
            for (const char* at = buffer; at < buffer + size;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_Q_OVERFLOW) != 0)
                {
                    m_Complete = false;
                }
                const auto folder = m_Folders.find(event->wd);
                if (event->len > 0 && folder != m_Folders.end())
                {
                    m_Opened.insert(folder->second + "/" + event->name);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    int m_Fd;
    std::map<int, std::string> m_Folders;
    std::set<std::string> m_Opened;
    bool m_Complete = false;
};

TEST_F(GameProcess, RunsItsFrameLoopAndQuitsOnSigtermWithCodeZero)
{
    CChildProcess game;
    ASSERT_TRUE(game.Start(ZEL_GAME_BINARY, Env(), Out("game.log")));
    ASSERT_TRUE(game.WaitForOutput(READY)) << game.Output();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(game.IsRunning());
    game.Signal(SIGTERM);
    std::optional<int> code = game.Wait();
    ASSERT_TRUE(code.has_value()) << "the game did not end on SIGTERM";
    EXPECT_EQ(*code, 0) << game.Output();
    EXPECT_NE(game.Output().find("Stopped"), std::string::npos);
    // The profile folder follows the shipped configuration.
    EXPECT_TRUE(fs::is_directory(m_Home.Path() / "data" / "Tidewater Games" / "Mahjong"));
}

// The shipped start: the splash picture (4.3 s), the preloader (about 2 s), then the title. A quit while the
// preloader's thread builds the windows stops it between two steps; either way the game ends with 0 and
// without an error line. The game runs on its own copy of the resources, so that the files it opens there
// tell where each quit landed: one that came after the thread had made its last window is tried again.
TEST_F(GameProcess, GoesFromTheSplashThroughThePreloaderToTheTitleAndQuitsCleanlyOnTheWay)
{
    const fs::path root = m_Home.Path() / "install";
    const fs::path binary = PlaceBinary(root / "bin" / "out");
    const fs::path resources = root / "Resources";
    fs::copy(fs::path(ZEL_SOURCE_DIR) / "Resources", resources, fs::copy_options::recursive);
    struct SCase
    {
        const char* name;
        // Opened by the thread's first step, or by the title.
        const char* quitOnceOpened;
        // Opened by the thread's last window: a quit that landed during the preload never lets it be.
        const char* neverOpened;
    };
    for (const SCase& c : {SCase{"during the preload", "xml/screens/title/window_add_player.xml",
                                 "xml/screens/common/select_pack.xml"},
                           SCase{"at the title", "xml/screens/title/title.xml", nullptr}})
    {
        bool landed = false;
        while (!landed)
        {
            ASSERT_FALSE(TestDeadlinePassed())
                << c.name << ": every quit came after the thread's last window";
            COpenedFiles opened(resources, {"xml/screens/title", "xml/screens/common"});
            ASSERT_TRUE(opened.Complete()) << c.name;
            CChildProcess game;
            ASSERT_TRUE(game.Start(binary.string(), Env(), Out(std::string(c.name) + ".log"), root))
                << c.name;
            ASSERT_TRUE(opened.WaitForOpen(c.quitOnceOpened, game)) << c.name << "\n" << game.Output();
            game.Signal(SIGTERM);
            std::optional<int> code = game.Wait();
            ASSERT_TRUE(code.has_value()) << c.name << " did not end on SIGTERM";
            EXPECT_EQ(*code, 0) << c.name << "\n" << game.Output();
            EXPECT_NE(game.Output().find("Stopped"), std::string::npos) << c.name;
            EXPECT_EQ(game.Output().find("ERROR"), std::string::npos) << c.name << "\n" << game.Output();
            ASSERT_TRUE(opened.Complete()) << c.name;
            landed = c.neverOpened == nullptr || !opened.Opened(c.neverOpened);
        }
    }
}

// Nothing sounds before the title: its music is the first thing the mixer writes, once the splash and the
// preloader have gone.
TEST_F(GameProcess, AtTheTitleItsMusicPlaysThroughTheWaveDriver)
{
    const fs::path wave = Out("mix.wav");
    const fs::path config =
        m_Home.Write("wave.conf", "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\n"
                                  "frequency=44100\n[wave]\nfile=" +
                                      wave.string() + "\n");
    std::map<std::string, std::string> env = Env();
    env["ALSOFT_CONF"] = config.string();
    // Other tests of this process set the null driver, which the child would inherit over its configuration.
    env["ALSOFT_DRIVERS"] = "wave";
    constexpr size_t HEADER = 44;
    constexpr int AUDIBLE = 500;
    std::vector<char> bytes;
    const auto loudest = [&wave, &bytes]
    {
        std::ifstream in(wave, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int peak = 0;
        for (size_t at = HEADER; at + 1 < bytes.size(); at += 2)
        {
            const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                                     static_cast<uint8_t>(bytes[at + 1]) << 8);
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return peak;
    };
    CChildProcess game;
    ASSERT_TRUE(game.Start(ZEL_GAME_BINARY, env, Out("wave.log")));
    ASSERT_TRUE(game.WaitForOutput(READY)) << game.Output();
    std::this_thread::sleep_for(10s);
    // A loaded machine takes longer to the title: the mix is read until its music is there.
    while (loudest() <= AUDIBLE && game.IsRunning() && !TestDeadlinePassed())
    {
        std::this_thread::sleep_for(100ms);
    }
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Wait().has_value());

    const int peak = loudest();
    ASSERT_FALSE(bytes.empty()) << "no mix was written";
    constexpr size_t FRAME_BYTES = 4;
    constexpr size_t RATE = 44100;
    ASSERT_GT(bytes.size(), HEADER + 8 * RATE * FRAME_BYTES) << "the mixer did not run through the start";
    EXPECT_GT(peak, AUDIBLE) << "the title's music never reached the mix";
}

TEST_F(GameProcess, StartsWithoutSoundInOneLineAndWithoutErrorsForScenesToCome)
{
    // ALSA pointed at a device that no machine has: the opening fails as it does without a sound card.
    const fs::path config = m_Home.Write("alsoft.conf", "[alsa]\ndevice = zel_no_such_device\n");
    std::map<std::string, std::string> env = Env();
    env["ALSOFT_CONF"] = config.string();
    env["ALSOFT_DRIVERS"] = "alsa";
    CChildProcess game;
    ASSERT_TRUE(game.Start(ZEL_GAME_BINARY, env, Out("silent.log")));
    ASSERT_TRUE(game.WaitForOutput(READY)) << game.Output();
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.Wait().has_value());

    const std::string output = game.Output();
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    EXPECT_EQ(output.find("AL lib"), std::string::npos) << output;
    const size_t silent = output.find("the game runs silent");
    EXPECT_NE(silent, std::string::npos) << output;
    EXPECT_EQ(output.find("the game runs silent", silent + 1), std::string::npos) << "one line says it";
    EXPECT_EQ(output.find("Scene not registered"), std::string::npos) << output;
}

TEST_F(GameProcess, SecondStartExitsAtOnceAndTheFirstRunsOn)
{
    CChildProcess first;
    ASSERT_TRUE(first.Start(ZEL_GAME_BINARY, Env(), Out("first.log")));
    ASSERT_TRUE(first.WaitForOutput(READY)) << first.Output();

    CChildProcess second;
    ASSERT_TRUE(second.Start(ZEL_GAME_BINARY, Env(), Out("second.log")));
    std::optional<int> code = second.Wait();
    ASSERT_TRUE(code.has_value()) << "the second start kept running";
    EXPECT_EQ(*code, 0) << second.Output();
    EXPECT_EQ(second.Output().find(READY), std::string::npos) << "the second start loaded the engine";

    EXPECT_TRUE(first.IsRunning());
    first.Signal(SIGINT);
    std::optional<int> firstCode = first.Wait();
    ASSERT_TRUE(firstCode.has_value());
    EXPECT_EQ(*firstCode, 0) << first.Output();
}

TEST_F(GameProcess, StartsFromAPackBuiltFromTheResources)
{
    // <root>/bin/out/game finds <root>/Resources/ two folders up, and the pack beside that folder.
    fs::path root = m_Home.Path() / "install";
    fs::path binary = PlaceBinary(root / "bin" / "out");
    fs::path source = fs::path(ZEL_SOURCE_DIR) / "Resources";
    std::string command =
        std::string(ZEL_PACK_TOOL) + " '" + source.string() + "' '" + (root / "game.pack").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Only what is read before the pack opens stays on disk.
    fs::create_directories(root / "Resources" / "xml" / "editions" / "desktop_paid");
    fs::copy_file(source / "edition.xml", root / "Resources" / "edition.xml");
    fs::copy_file(source / "xml/editions/desktop_paid/resources_map.xml",
                  root / "Resources" / "xml/editions/desktop_paid/resources_map.xml");

    CChildProcess game;
    ASSERT_TRUE(game.Start(binary.string(), Env(), Out("pack.log"), root));
    ASSERT_TRUE(game.WaitForOutput(READY)) << game.Output();
    game.Signal(SIGTERM);
    std::optional<int> code = game.Wait();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << game.Output();
    // The configuration came from the pack: its product folder exists.
    EXPECT_TRUE(fs::is_directory(m_Home.Path() / "data" / "Tidewater Games" / "Mahjong")) << game.Output();
}

TEST_F(GameProcess, WithoutResourcesAnywhereItNamesEveryFolderTriedAndExitsWithOne)
{
    // Only binaries in their build folder know the way back to the checkout, so this copy finds nothing.
    const fs::path folder = fs::canonical(m_Home.Path()) / "lone" / "bin";
    const fs::path binary = PlaceBinary(folder);

    CChildProcess game;
    ASSERT_TRUE(game.Start(binary.string(), Env(), Out("lone.log"), folder));
    std::optional<int> code = game.Wait();
    ASSERT_TRUE(code.has_value()) << "it kept running without resources";
    EXPECT_EQ(*code, 1) << game.Output();
    const std::string output = game.Output();
    EXPECT_NE(output.find(folder.string() + "/Resources/, " + folder.string() + "/../../Resources/"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(READY), std::string::npos) << output;
}

} // namespace
