/*
 * Exercises CFileSystem through a CTestApp whose resource folder each test fills with files before
 * reading them back. Pack tests build "game.pack" with CPackWriter from a separate temporary
 * folder and then reopen the file system's pack, so the pack and disk copies of a name can hold
 * different text. The checks show that a resources map entry is resolved once before any lookup,
 * that a pack entry beats a disk file of the same name, and that failures either return false or
 * print to the captured console.
 */
#include "FileSystem.h"

#include "Application.h"
#include "PackFile.h"
#include "PackWriter.h"
#include "ResourcesMap.h"
#include "StringUtils.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace ZEL::test
{
namespace
{

std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes untranslated, so they compare exactly with what was written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileSystemTest : public ::testing::Test
{
protected:
    CFileSystem& Files() { return m_App.App().GetFileSystem(); }

    // Turns a failed load into "<failed>" so that it cannot be mistaken for an empty file.
    std::string Load(const std::string& path)
    {
        SFileData data = Files().LoadFile(path, "rb");
        std::string bytes =
            data.failed ? "<failed>" : std::string(reinterpret_cast<char*>(data.data), data.size);
        // The caller owns the loaded buffer and frees it with delete[] after copying it.
        delete[] data.data;
        return bytes;
    }

    // Writes the folder source as "game.pack" at path and opens the file system's pack.
    void OpenPack(const std::filesystem::path& source, const std::filesystem::path& pack)
    {
        tools::CPackWriter writer;
        std::string error;
        ASSERT_TRUE(writer.AddFolder(source.string(), error)) << error;
        ASSERT_TRUE(writer.WriteTo(pack.string(), error)) << error;
        // The pack is looked for when OpenPack runs, so it must be written before this call.
        Files().OpenPack();
    }

    CTestApp m_App;
    CTempDir m_PackSource;
    // Collects console output, so a test can require silence or a given message.
    CConsoleCapture m_Console;
};

TEST_F(FileSystemTest, LoadFile_MapThenPackThenDirectory)
{
    // "real.txt" maps on to "again.txt", which lets the test show whether a mapped target is
    // mapped a second time.
    m_App.WriteResource("xml/editions/desktop_paid/resources_map.xml",
                        "<map><resource path=\"logical.txt\" real_path=\"real.txt\"/>"
                        "<resource path=\"mapped-disk.txt\" real_path=\"real-disk.txt\"/>"
                        "<resource path=\"real.txt\" real_path=\"again.txt\"/></map>");
    m_App.App().GetResourcesMap().Load("edition.xml", "xml/editions");
    // The map must be loaded before any file is read, or the logical names would not resolve.
    ASSERT_EQ(m_App.App().GetResourcesMap().Resolve("logical.txt"), "real.txt");

    m_PackSource.Write("real.txt", "pack real");
    m_PackSource.Write("both.txt", "pack both");
    m_PackSource.Write("again.txt", "pack again");
    m_App.WriteResource("logical.txt", "disk logical");
    m_App.WriteResource("real.txt", "disk real");
    m_App.WriteResource("both.txt", "disk both");
    m_App.WriteResource("real-disk.txt", "disk only");
    OpenPack(m_PackSource.Path(), m_App.Root() / "game.pack");

    // A disk file named "logical.txt" exists, but the map turns the name into "real.txt", and the
    // pack copy of that wins.
    EXPECT_EQ(Load("logical.txt"), "pack real");
    EXPECT_EQ(Load("both.txt"), "pack both");
    // The mapped name "real-disk.txt" is found only on disk, so the lookup falls back to the
    // directory.
    EXPECT_EQ(Load("mapped-disk.txt"), "disk only");
    // The map is applied once: "real.txt" maps on, its target is not looked up again.
    EXPECT_EQ(Load("real.txt"), "pack again");
    // FileExists resolves names through the same map, so the logical name counts as existing.
    EXPECT_TRUE(Files().FileExists("logical.txt"));
    EXPECT_TRUE(Files().FileExists("mapped-disk.txt"));
    EXPECT_FALSE(Files().FileExists("real-disk-missing.txt"));
}

TEST_F(FileSystemTest, OpenPack_BesideResourcesThenWorkingDirectory)
{
    m_PackSource.Write("only.txt", "from pack");
    m_App.WriteResource("only.txt", "from disk");
    CTempDir workDir;
    // The old directory is restored so that later code does not keep running in a temporary folder
    // that is about to be deleted.
    const std::wstring previous = Files().GetCurrentDir();
    ASSERT_TRUE(Files().SetCurrentDir(Utf8ToWide(workDir.Path().string())));
    OpenPack(m_PackSource.Path(), workDir.Path() / "game.pack");
    EXPECT_TRUE(Files().SetCurrentDir(previous));
    // The pack opened earlier stays in use after the working directory changes back.
    EXPECT_EQ(Load("only.txt"), "from pack");
    EXPECT_TRUE(m_Console.lines.empty());
}

TEST_F(FileSystemTest, OpenPack_NoPackOrBadVersionReadsTheDirectory)
{
    m_App.WriteResource("a.txt", "disk");
    // With no pack file at all, OpenPack stays silent and every read comes from the directory.
    Files().OpenPack();
    EXPECT_TRUE(m_Console.lines.empty());
    EXPECT_EQ(Load("a.txt"), "disk");

    // The 16-byte header has the magic with its terminating zero, then an eight-byte field holding
    // 2; the expected message shows that this field is read as the pack version.
    std::string pack = std::string("ZELPACK\0", 8) + std::string("\2\0\0\0\0\0\0\0", 8);
    // The explicit length keeps the embedded zero bytes, which a C-string write would stop at.
    std::ofstream(m_App.Root() / "game.pack", std::ios::binary).write(pack.data(), 16);
    Files().OpenPack();
    EXPECT_TRUE(m_Console.Contains("Pack version isn't 1!"));
    EXPECT_EQ(Load("a.txt"), "disk");
}

TEST_F(FileSystemTest, ListDirectory_PackListingWinsForListedFolder)
{
    m_PackSource.Write("atlases/packed.xml", "<a/>");
    // The empty folder gives the pack nothing under "empty", so that name is listed from disk.
    std::filesystem::create_directories(m_PackSource.Path() / "empty");
    m_App.WriteResource("atlases/disk.xml", "<b/>");
    m_App.WriteResource("empty/on-disk.txt", "x");
    OpenPack(m_PackSource.Path(), m_App.Root() / "game.pack");

    // When the pack lists the folder, "disk.xml" on disk is left out.
    EXPECT_EQ(Files().ListDirectory("atlases"), std::vector<std::string>{"packed.xml"});
    EXPECT_EQ(Files().ListDirectory("empty"), std::vector<std::string>{"on-disk.txt"});
    std::filesystem::remove_all(m_App.ResourceDir() / "atlases");
    // After the disk folder is deleted, "atlases" still exists through the pack.
    EXPECT_TRUE(Files().DirectoryExists("atlases"));
    EXPECT_TRUE(Files().DirectoryExists("empty"));
    EXPECT_FALSE(Files().DirectoryExists("missing"));
}

TEST_F(FileSystemTest, ListDirectory_DiskSortedWithFoldersWithoutDots)
{
    m_App.WriteResource("level/b.txt", "");
    m_App.WriteResource("level/a.txt", "");
    m_App.WriteResource("level/C.txt", "");
    m_App.WriteResource("level/sub/inner.txt", "");
    // Names are sorted by byte value, so uppercase "C.txt" comes before "a.txt"; subfolders are
    // listed, and "." and ".." are not.
    EXPECT_EQ(Files().ListDirectory("level"), (std::vector<std::string>{"C.txt", "a.txt", "b.txt", "sub"}));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(Files().ListDirectory("missing").empty());
    EXPECT_TRUE(Files().DirectoryExists("level/sub"));
    EXPECT_FALSE(Files().DirectoryExists("level/a.txt"));
}

TEST_F(FileSystemTest, LoadFile_MissingEmptyAndFolder)
{
    m_App.WriteResource("empty.bin", "");
    m_App.WriteResource("folder/inside.txt", "x");

    SFileData missing = Files().LoadFile("missing.xml", "rb");
    EXPECT_TRUE(missing.failed);
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.size, 0u);

    // An empty file yields a non-null buffer of size 0 with failed unset, so callers must check
    // failed rather than data.
    SFileData empty = Files().LoadFile("empty.bin", "rb");
    EXPECT_FALSE(empty.failed);
    EXPECT_NE(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0u);
    delete[] empty.data;

    // Opening a folder succeeds on Linux; it is still no file.
    SFileData folder = Files().LoadFile("folder", "rb");
    EXPECT_TRUE(folder.failed);
    EXPECT_EQ(folder.data, nullptr);
    EXPECT_FALSE(Files().FileExists("folder"));
    EXPECT_FALSE(Files().FileExists("missing.xml"));
    EXPECT_TRUE(Files().FileExists("empty.bin"));
    // None of the failures above writes to the console.
    EXPECT_TRUE(m_Console.lines.empty());
}

TEST_F(FileSystemTest, Write_ReportsFailure)
{
    m_App.WriteResource("plain.txt", "x");
    const std::string root = m_App.Root().string();
    // The parent path is a file, so the write cannot succeed.
    EXPECT_FALSE(Files().Write("plain.txt/inner.txt", "abc", 3));
    // Missing parent folders are not created.
    EXPECT_FALSE(Files().Write("no/such/folder.txt", "abc", 3));
    // Write rejects both ".." and absolute paths, and nothing appears outside the resource folder.
    EXPECT_FALSE(Files().Write("../outside.txt", "abc", 3));
    EXPECT_FALSE(Files().Write(root + "/absolute.txt", "abc", 3));
    EXPECT_FALSE(std::filesystem::exists(m_App.Root() / "outside.txt"));
    // WriteW takes a full path, and it still fails because "plain.txt" is a file.
    EXPECT_FALSE(Files().WriteW(Utf8ToWide(root + "/Resources/plain.txt/x"), "abc", 3));
    // The failure message names the relative path that was requested.
    EXPECT_TRUE(m_Console.Contains("plain.txt/inner.txt"));

    // ".." is refused even when the path would stay inside the resource folder.
    EXPECT_FALSE(Files().Write("levels/../saved.txt", "abc", 3));
    EXPECT_TRUE(Files().Write("saved.txt", "saved", 5));
    // Write resolves relative names inside ResourceDir.
    EXPECT_EQ(ReadText(m_App.ResourceDir() / "saved.txt"), "saved");
    // A null buffer with size 0 still creates an empty file.
    EXPECT_TRUE(Files().WriteW(Utf8ToWide(root + "/zero.bin"), nullptr, 0));
    EXPECT_TRUE(std::filesystem::exists(m_App.Root() / "zero.bin"));
}

TEST_F(FileSystemTest, CopyResourceFile_CopiesBytesOrFails)
{
    // The explicit length keeps the leading zero byte, and bytes such as 0xff check that the copy
    // is binary.
    const std::string bytes("\0\1\2binary\xff", 10);
    m_App.WriteResource("profile/default.dat", bytes);
    const std::string target = (m_App.Root() / "copy.dat").string();
    EXPECT_TRUE(Files().CopyResourceFile("profile/default.dat", target));
    EXPECT_EQ(ReadText(target), bytes);
    EXPECT_FALSE(Files().CopyResourceFile("profile/missing.dat", target));
    // The target's parent is a file, so the copy fails.
    EXPECT_FALSE(Files().CopyResourceFile("profile/default.dat", target + "/inside"));
}

TEST_F(FileSystemTest, PlainPathOperations)
{
    const std::string root = m_App.Root().string();
    EXPECT_TRUE(Files().MakeDirW(Utf8ToWide(root + "/made")));
    // Making a folder that already exists reports failure.
    EXPECT_FALSE(Files().MakeDirW(Utf8ToWide(root + "/made")));
    // MakeDir does not create the missing "no" parent.
    EXPECT_FALSE(Files().MakeDir(root + "/no/parent"));
    EXPECT_TRUE(Files().IsDirectoryW(Utf8ToWide(root + "/made")));
    EXPECT_FALSE(Files().IsDirectoryW(Utf8ToWide(root + "/nothing")));

    std::FILE* file = Files().OpenW(Utf8ToWide(root + "/made/log.txt"), L"wt");
    ASSERT_NE(file, nullptr);
    std::fputs("line", file);
    std::fclose(file);
    EXPECT_FALSE(Files().IsDirectoryW(Utf8ToWide(root + "/made/log.txt")));
    // The folder still holds log.txt, so it is not removed.
    EXPECT_FALSE(Files().RemoveW(Utf8ToWide(root + "/made")));
    EXPECT_TRUE(Files().RemoveW(Utf8ToWide(root + "/made/log.txt")));
    // Removing the file a second time fails because it is already gone.
    EXPECT_FALSE(Files().Remove(root + "/made/log.txt"));
    EXPECT_FALSE(Files().GetModulePath().empty());
}

} // namespace
} // namespace ZEL::test
