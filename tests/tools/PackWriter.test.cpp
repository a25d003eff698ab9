/*
 * Tests the pack writer. A resource tree on disk is packed two ways: in process through
 * CPackWriter, and by the standalone tool run through the shell. Each pack is then opened with
 * CPackFile and compared against the disk, file by file and folder by folder. Two tool runs over
 * the same folder must give identical bytes, and bad arguments must give a nonzero exit. The name
 * cases pin down which entry names AddFile accepts, and a name added twice must make Build fail.
 */
#include "PackWriter.h"

#include "PackFile.h"
#include "TestApp.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sys/wait.h>

namespace ZEL::test
{
namespace
{

std::string ReadText(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string rather than failing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small resource tree: nested folders, binary bytes, an empty file and an empty folder.
void MakeTree(const CTempDir& dir)
{
    // The fixed seed makes the noise file the same on every run, so a failure can be repeated.
    std::mt19937 random(7u);
    std::string noise(10000, '\0');
    for (char& c : noise)
    {
        c = static_cast<char>(random());
    }
    dir.Write("edition.xml", "<config><string name=\"edition\" value=\"desktop_paid\"/></config>");
    dir.Write("xml/config.xml", "<config/>");
    dir.Write("xml/editions/desktop_paid/resources_map.xml", "<map/>");
    // The length is given because the literal holds NUL bytes, and a string built from a plain
    // char pointer would stop at the first one.
    dir.Write("atlases/tiles.png", std::string("\x89PNG\0\0\xff", 7));
    dir.Write("atlases/Tiles.xml", "<atlas/>");
    dir.Write("empty.txt", "");
    dir.Write("sounds/deep/er/noise.ogg", noise);
    // A 100-character folder and a 150-character file give a path of 251 characters.
    dir.Write(std::string(100, 'n') + "/" + std::string(150, 'm'), "long name");
    // This folder holds no file, so only the directory listings can show whether it was packed.
    std::filesystem::create_directories(dir.Path() / "nothing");
}

// Every file reads back byte for byte, and every folder lists as the disk does.
void ExpectSameAsFolder(const CPackFile& pack, const std::filesystem::path& folder)
{
    size_t files = 0;
    // The root is checked on its own because the recursive iterator never yields the folder it
    // starts from.
    EXPECT_EQ(pack.ListDirectory(""), platform::ListDirectorySorted(folder.string()));
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    {
        const std::string name = item.path().lexically_relative(folder).generic_string();
        if (item.is_directory())
        {
            EXPECT_EQ(pack.ListDirectory(name), platform::ListDirectorySorted(item.path().string())) << name;
            continue;
        }
        ++files;
        SFileData data = pack.Read(name);
        ASSERT_FALSE(data.failed) << name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data), data.size), ReadText(item.path())) << name;
        // Read hands back a buffer that the caller frees.
        delete[] data.data;
    }
    // Folders are not counted, so equality means the pack holds no entries beyond the disk's
    // files.
    EXPECT_EQ(pack.GetEntryCount(), files);
}

// Each argument is quoted for the shell. The command is built by appending: GCC 12 at -O3 takes
// "'" + path for an overlapping copy.
int RunTool(std::initializer_list<std::string> arguments)
{
    std::string command = "'";
    command += ZEL_PACK_TOOL;
    command += "'";
    for (const std::string& argument : arguments)
    {
        command += " '";
        command += argument;
        command += "'";
    }
    command += " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A tool killed by a signal gives -1, which the tests treat like any other nonzero exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PackWriter, RoundTrip_RealFolder)
{
    CTestApp app;
    CTempDir source;
    MakeTree(source);
    tools::CPackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFolder(source.Path().string(), error)) << error;
    const std::string output = (app.Root() / "game.pack").string();
    ASSERT_TRUE(writer.WriteTo(output, error)) << error;
    // A successful write leaves no ".tmp" file beside the output.
    EXPECT_FALSE(std::filesystem::exists(output + ".tmp"));

    CConsoleCapture console;
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(output));
    ExpectSameAsFolder(pack, source.Path());
    // Opening and reading the pack must print nothing to the console.
    EXPECT_TRUE(console.lines.empty());
}

TEST(PackWriter, Tool_PacksFolderReproducibly)
{
    CTestApp app;
    CTempDir source;
    MakeTree(source);
    const std::string first = (app.Root() / "first.pack").string();
    const std::string second = (app.Root() / "second.pack").string();
    ASSERT_EQ(RunTool({source.Path().string(), first}), 0);
    ASSERT_EQ(RunTool({source.Path().string(), second}), 0);
    EXPECT_EQ(ReadText(first), ReadText(second));

    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(first));
    ExpectSameAsFolder(pack, source.Path());

    EXPECT_NE(RunTool({(source.Path() / "missing").string(), first}), 0);
    EXPECT_NE(RunTool({source.Path().string()}), 0);
    EXPECT_NE(RunTool({source.Path().string(), (source.Path() / "in.pack").string()}), 0);
    EXPECT_NE(RunTool({source.Path().string(), (app.Root() / "no/such/dir.pack").string()}), 0);
}

TEST(PackWriter, Names_OnlyThoseTheReaderGivesBack)
{
    // This is the longest name the writer accepts; one character more must be refused.
    const std::string longest(tools::CPackWriter::kMaxNameLength, 'a');
    struct SCase
    {
        std::string name;
        bool accepted;
    };
    const SCase cases[] = {
        {"a/b.txt", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"a\\b", false},
        {"/absolute", false},
        {"a//b", false},
        {"a/", false},
        {"../up", false},
        {"./here", false},
        {std::string("nul\0", 4), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tools::CPackWriter writer;
        std::string error;
        EXPECT_EQ(writer.AddFile(c.name, "x", error), c.accepted);
        // An error message is set exactly when the name is refused.
        EXPECT_EQ(error.empty(), c.accepted);
    }

    CTestApp app;
    tools::CPackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFile(longest, "longest", error));
    ASSERT_TRUE(writer.WriteTo((app.Root() / "game.pack").string(), error)) << error;
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath((app.Root() / "game.pack").string()));
    SFileData data = pack.Read(longest);
    ASSERT_FALSE(data.failed);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data), data.size), "longest");
    delete[] data.data;

    // The writer already holds this name, so AddFile still succeeds, but Build refuses the
    // duplicate with a message containing "twice".
    ASSERT_TRUE(writer.AddFile(longest, "again", error));
    std::vector<uint8_t> built;
    EXPECT_FALSE(writer.Build(built, error));
    EXPECT_NE(error.find("twice"), std::string::npos);
}

} // namespace
} // namespace ZEL::test
