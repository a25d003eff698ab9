/*
 * Exercises CPackFile on packs that are either built by CPackWriter or laid out byte by byte with
 * SRawPack. Each pack is written to game.pack under the test app's root and opened with OpenPath.
 * As SRawPack lays it out, a pack holds an 8-byte magic, a version, a directory size in bytes,
 * 264-byte records (a 256-byte name, a size and an offset), a listing length, the listing XML, and
 * the entry bytes. The tests cover header checks, name rules, bounds on records and the listing,
 * truncation before and after opening, threaded reads, and random damage. Read hands back
 * SFileData whose buffer the caller frees with delete[].
 */
#include "PackFile.h"

#include "PackWriter.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

namespace ZEL::test
{
namespace
{

// Little-endian, lowest byte first: 0x01020304 becomes bytes 04 03 02 01.
std::string U32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

// A pack laid out by hand, so that a test can break any one field.
// Appended rather than "f" + std::to_string(i), which GCC 12 at -O3 takes for an overlapping copy.
std::string Numbered(const char* prefix, int i)
{
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// Each optional overrides one field so that a test can break it. Left unset, the field is computed
// so that the pack is consistent.
struct SRawPack
{
    struct SRecord
    {
        std::string stored; // copied into the 256-byte name field; 256 characters leave no zero byte
        std::string bytes;
        std::optional<uint32_t> size;   // default: the bytes' size
        std::optional<uint32_t> offset; // default: where the bytes land
    };

    // Build writes only the first eight characters, so the zero byte is part of the field.
    std::string magic = std::string("ZELPACK\0", 8);
    uint32_t version = 1;
    std::optional<int32_t> directoryBytes; // default: 264 per record
    std::vector<SRecord> records;
    std::string listing = "<pack/>";
    // When set, this is written in place of the listing's real size, e.g. to claim a listing
    // longer than the file.
    std::optional<uint32_t> listingLength;

    std::string Build() const
    {
        // The directory size counts bytes, not records: three records give 792.
        const int32_t count = directoryBytes.value_or(static_cast<int32_t>(264 * records.size()));
        std::string out = magic.substr(0, 8) + U32(version) + U32(static_cast<uint32_t>(count));
        // Data starts after the 16-byte header, the records, the 4-byte listing length and the
        // listing. With one record and "<pack/>" that is 16+264+4+7 = 291. The real record count
        // is used here even when directoryBytes is overridden.
        size_t dataAt = out.size() + 264 * records.size() + 4 + listing.size();
        std::string data;
        for (const SRecord& record : records)
        {
            std::string name(256, '\0');
            // Longer names are cut at 256 and shorter ones are padded with zero bytes.
            std::memcpy(name.data(), record.stored.data(), std::min<size_t>(256, record.stored.size()));
            out += name + U32(record.size.value_or(static_cast<uint32_t>(record.bytes.size()))) +
                   U32(record.offset.value_or(static_cast<uint32_t>(dataAt)));
            dataAt += record.bytes.size();
            data += record.bytes;
        }
        return out + U32(listingLength.value_or(static_cast<uint32_t>(listing.size()))) + listing + data;
    }
};

// A failed read and an empty entry both give an empty string here, so tests that must tell them
// apart check failed directly.
std::string Bytes(const SFileData& data)
{
    return data.failed ? std::string() : std::string(reinterpret_cast<const char*>(data.data), data.size);
}

// The caller owns the buffer that Read returns, so it is freed once its bytes are copied.
std::string ReadAndFree(const CPackFile& pack, const std::string& name)
{
    SFileData data = pack.Read(name);
    std::string bytes = Bytes(data);
    delete[] data.data;
    return bytes;
}

class PackFileTest : public ::testing::Test
{
protected:
    // Beside the resource directory, where the file system looks for it.
    std::string WritePack(const std::string& bytes) const
    {
        const std::string path = (m_App.Root() / "game.pack").string();
        // trunc replaces any pack from an earlier loop case, so cases can share one path.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    CTestApp m_App;
    // Collects console lines for the whole test. Tests that count lines clear them between cases.
    CConsoleCapture m_Console;
};

TEST_F(PackFileTest, Header_AcceptsOnlyZelpackMagicAndVersionOne)
{
    struct SCase
    {
        std::string magic;
        uint32_t version;
        bool accepted;
        std::string message;
    };
    // A rejected header still lets OpenPath return true: the pack opens with no entries and
    // exactly one white console line.
    const SCase cases[] = {
        {std::string("ZELPACK\0", 8), 1, true, ""},
        {std::string("ZELPACK\0", 8), 2, false, "Pack version isn't 1!"},
        {std::string("ZELPACX\0", 8), 1, false, "This is dont ZEL Game Pack!"},
        {std::string("\0ZELPACK", 8), 1, false, "This is dont ZEL Game Pack!"},
        // Eight characters and no zero byte still hold "ZELPACK".
        {"XZELPACK", 1, true, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.magic + " v" + std::to_string(c.version));
        m_Console.lines.clear();
        SRawPack raw;
        raw.magic = c.magic;
        raw.version = c.version;
        // The stored name carries one extra character because loading drops the last one, so
        // "a.txt~" is read back as "a.txt".
        raw.records.push_back({"a.txt~", "hello", {}, {}});
        CPackFile pack;
        EXPECT_TRUE(pack.OpenPath(WritePack(raw.Build())));
        EXPECT_EQ(ReadAndFree(pack, "a.txt"), c.accepted ? "hello" : "");
        EXPECT_EQ(pack.GetEntryCount(), c.accepted ? 1u : 0u);
        if (c.message.empty())
        {
            EXPECT_TRUE(m_Console.lines.empty());
        }
        else
        {
            ASSERT_EQ(m_Console.lines.size(), 1u);
            EXPECT_EQ(m_Console.lines[0].first, CONSOLE_WHITE);
            EXPECT_EQ(m_Console.lines[0].second, c.message);
        }
    }
}

TEST_F(PackFileTest, Header_ShortOrMissingFile)
{
    CPackFile missing;
    EXPECT_FALSE(missing.OpenPath(m_App.Root().string() + "/none.pack"));
    EXPECT_FALSE(missing.OpenPath(m_App.Root().string())); // a folder is no pack
    EXPECT_FALSE(missing.IsLoaded());

    // The empty and five-byte files are too short for the magic. The ten-byte file has the full
    // magic but only two of the four version bytes, and it is the one expected to give the version
    // message.
    for (const std::string& bytes : {std::string(), std::string("ZELPA"), std::string("ZELPACK\0\1\0", 10)})
    {
        CPackFile pack;
        EXPECT_TRUE(pack.OpenPath(WritePack(bytes)));
        EXPECT_EQ(pack.GetEntryCount(), 0u);
        EXPECT_TRUE(pack.Read("").failed);
    }
    EXPECT_TRUE(m_Console.Contains("This is dont ZEL Game Pack!"));
    EXPECT_TRUE(m_Console.Contains("Pack version isn't 1!"));
}

TEST_F(PackFileTest, Names_DropLastCharacterAndTurnBackslashes)
{
    SRawPack raw;
    // Each name loses its last character and has its backslashes turned into slashes: "abc"
    // becomes "ab" and the empty name stays empty. Of two equal names, the later record wins.
    raw.records = {
        {"xml\\editions\\map.xml#", "map", {}, {}},
        {"abc", "no extra", {}, {}},
        {"", "empty", {}, {}},
        {std::string(256, 'n'), "long", {}, {}},
        {"dup.txt#", "first", {}, {}},
        {"dup.txt#", "second", {}, {}},
    };
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(WritePack(raw.Build())));
    EXPECT_EQ(ReadAndFree(pack, "xml/editions/map.xml"), "map");
    EXPECT_FALSE(pack.HasEntry("xml\\editions\\map.xml"));
    EXPECT_EQ(ReadAndFree(pack, "ab"), "no extra");
    EXPECT_FALSE(pack.HasEntry("abc"));
    EXPECT_EQ(ReadAndFree(pack, ""), "empty");
    // No zero byte in the name field: the name stops at 256 and size and offset are still its own.
    EXPECT_EQ(ReadAndFree(pack, std::string(255, 'n')), "long");
    EXPECT_EQ(ReadAndFree(pack, "dup.txt"), "second");
    // Six records give five names, because the duplicate replaces the earlier one.
    EXPECT_EQ(pack.GetEntryCount(), 5u);
}

TEST_F(PackFileTest, DirectoryCount_ReadsWholeRecordsWhileAboveZero)
{
    struct SCase
    {
        int32_t count;
        size_t entries;
    };
    // Whole records are read while the remaining byte count is above zero. 1 gives one (1 then
    // -263), 264 gives one, 300 gives two (36 remain after the first), 528 gives two, 792 gives
    // three, and 0 or a negative count gives none.
    const SCase cases[] = {{0, 0}, {-264, 0}, {1, 1}, {264, 1}, {300, 2}, {528, 2}, {792, 3}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        SRawPack raw;
        raw.directoryBytes = c.count;
        raw.records = {{"r0~", "zero", {}, {}}, {"r1~", "one", {}, {}}, {"r2~", "two", {}, {}}};
        CPackFile pack;
        ASSERT_TRUE(pack.OpenPath(WritePack(raw.Build())));
        EXPECT_EQ(pack.GetEntryCount(), c.entries);
        // The offsets were computed for all three records, so r1's bytes are where its record says
        // even when the count stops early.
        if (c.entries >= 2)
        {
            EXPECT_EQ(ReadAndFree(pack, "r1"), "one");
        }
    }
}

TEST_F(PackFileTest, Records_OutsideTheFileAreSkippedWithAnError)
{
    SRawPack raw;
    // wrap has offset 0xFFFFFFF0 and size 0x20, a sum that wraps to 0x10 in 32 bits. long claims a
    // size far beyond the file. far starts past the end with size zero. All three must be dropped
    // with the message while the good record survives.
    raw.records = {{"good~", "good bytes", {}, {}},
                   {"wrap~", "", 0x20, 0xFFFFFFF0u},
                   {"long~", "x", 0x7FFFFFFF, {}},
                   {"far~", "", 0, 0x10000000},
                   {"end~", "", {}, {}}};
    const std::string bytes = raw.Build();
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(WritePack(bytes)));
    EXPECT_EQ(ReadAndFree(pack, "good"), "good bytes");
    for (const char* name : {"wrap", "long", "far"})
    {
        EXPECT_FALSE(pack.HasEntry(name)) << name;
        EXPECT_TRUE(m_Console.Contains(std::string("Pack entry lies outside the pack - ") + name)) << name;
    }
    // Offset at the very end with size 0 is still inside.
    SFileData end = pack.Read("end");
    EXPECT_FALSE(end.failed);
    // A zero-length read still returns a non-null buffer, which must be freed.
    EXPECT_NE(end.data, nullptr);
    EXPECT_EQ(end.size, 0u);
    delete[] end.data;
}

TEST_F(PackFileTest, Truncated_KeepsWholeRecordsAndNeverReadsPastTheEnd)
{
    tools::CPackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFile("a.txt", "first file", error));
    ASSERT_TRUE(writer.AddFile("b/c.txt", std::string(1000, 'c'), error));
    ASSERT_TRUE(writer.AddFile("d.txt", "last", error));
    std::vector<uint8_t> built;
    ASSERT_TRUE(writer.Build(built, error)) << error;
    const std::string full(built.begin(), built.end());
    const std::map<std::string, std::string> files = {
        {"a.txt", "first file"}, {"b/c.txt", std::string(1000, 'c')}, {"d.txt", "last"}};

    // Cut points fall inside the header, right after it, inside the first record, right after it,
    // two bytes into the listing length, into the entry data, and three bytes short of the end.
    // Each cut must open, and every entry it still holds must read back whole.
    for (size_t length : {size_t{12}, size_t{16}, size_t{16 + 100}, size_t{16 + 264},
                          size_t{16 + 3 * 264 + 2}, full.size() - 1010, full.size() - 3})
    {
        SCOPED_TRACE(length);
        CPackFile pack;
        ASSERT_TRUE(pack.OpenPath(WritePack(full.substr(0, length))));
        for (const auto& [name, bytes] : files)
        {
            if (pack.HasEntry(name))
            {
                EXPECT_EQ(ReadAndFree(pack, name), bytes) << name;
            }
        }
    }
    // The last entry's bytes are cut: only it is dropped.
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(WritePack(full.substr(0, full.size() - 1))));
    // Entries whose bytes lie wholly inside the shortened file are kept.
    EXPECT_TRUE(pack.HasEntry("b/c.txt"));
    EXPECT_FALSE(pack.HasEntry("d.txt"));
}

TEST_F(PackFileTest, Read_FileShortenedAfterOpenFails)
{
    SRawPack raw;
    raw.records = {{"a.txt~", std::string(500, 'a'), {}, {}}};
    const std::string path = WritePack(raw.Build());
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(path));
    // The file shrinks to 300 bytes after opening. Read must then report failure with a null
    // buffer and size 0 rather than return the 500-byte entry short.
    ASSERT_EQ(truncate(path.c_str(), 300), 0);
    SFileData data = pack.Read("a.txt");
    EXPECT_TRUE(data.failed);
    EXPECT_EQ(data.data, nullptr);
    EXPECT_EQ(data.size, 0u);
}

TEST_F(PackFileTest, Listing_ParsedFromAnyRoot)
{
    SRawPack raw;
    raw.records = {{"atlases/a.xml~", "<a/>", {}, {}}};
    // The root element's name is irrelevant and only directory children count. File names have
    // their backslashes turned into slashes, a nameless file lists as "", and a nameless directory
    // acts as the root. Directory names match as stored, so "x\\y" is found and "x/y" is not.
    raw.listing =
        "<whatever>"
        "<directory name=\"atlases\"><file name=\"a.xml\"/><file name=\"sub\\b.xml\"/><file/></directory>"
        "<directory name=\"x\\y\"><file name=\"z\"/></directory>"
        "<directory><file name=\"rootless\"/></directory>"
        "<directory name=\"empty\"/>"
        "<other name=\"ignored\"><file name=\"q\"/></other>"
        "</whatever>";
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(WritePack(raw.Build())));
    EXPECT_EQ(pack.ListDirectory("atlases"), (std::vector<std::string>{"a.xml", "sub/b.xml", ""}));
    EXPECT_EQ(pack.ListDirectory("x\\y"), std::vector<std::string>{"z"});
    EXPECT_TRUE(pack.ListDirectory("x/y").empty());
    EXPECT_EQ(pack.ListDirectory(""), std::vector<std::string>{"rootless"});
    EXPECT_TRUE(pack.ListDirectory("empty").empty());
    EXPECT_TRUE(pack.ListDirectory("ignored").empty());
    EXPECT_EQ(ReadAndFree(pack, "atlases/a.xml"), "<a/>");
}

TEST_F(PackFileTest, Listing_BrokenOrOversizedLeavesEntriesReadable)
{
    struct SCase
    {
        std::string listing;
        std::optional<uint32_t> length;
    };
    // An unclosed listing, a length of 0xFFFFFFFF and a length of 0x7FFFFFFF must none of them
    // keep the entry from being read. An oversized length logs the message checked after the loop.
    const SCase cases[] = {
        {"<pack><directory name=\"a\">", {}},
        {"<pack><directory name=\"a\"><file name=\"f\"/></directory></pack>", 0xFFFFFFFFu},
        {"<pack/>", 0x7FFFFFFFu},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.listing);
        SRawPack raw;
        raw.records = {{"f~", "bytes", {}, {}}};
        raw.listing = c.listing;
        raw.listingLength = c.length;
        CPackFile pack;
        ASSERT_TRUE(pack.OpenPath(WritePack(raw.Build())));
        EXPECT_EQ(ReadAndFree(pack, "f"), "bytes");
    }
    EXPECT_TRUE(m_Console.Contains("Pack listing is longer than the pack"));
}

TEST_F(PackFileTest, Read_ZeroLengthEntryIsNotFailed)
{
    SRawPack raw;
    raw.records = {{"empty~", "", {}, {}}};
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(WritePack(raw.Build())));
    SFileData data = pack.Read("empty");
    EXPECT_FALSE(data.failed);
    EXPECT_NE(data.data, nullptr);
    EXPECT_EQ(data.size, 0u);
    delete[] data.data;
    EXPECT_TRUE(pack.Read("missing").failed);
}

TEST_F(PackFileTest, Read_ThreadsGetTheirOwnBytes)
{
    tools::CPackWriter writer;
    std::string error;
    for (int i = 0; i < 16; ++i)
    {
        // Every file has its own length and letter, so a buffer holding another thread's bytes
        // fails the compare.
        ASSERT_TRUE(
            writer.AddFile(Numbered("f", i), std::string(4096 + i, static_cast<char>('a' + i)), error));
    }
    ASSERT_TRUE(writer.WriteTo(m_App.Root().string() + "/game.pack", error)) << error;
    CPackFile pack;
    ASSERT_TRUE(pack.OpenPath(m_App.Root().string() + "/game.pack"));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&pack, &wrong, t]
            {
                for (int round = 0; round < 50; ++round)
                {
                    // An offset of five per thread makes threads read different files at the same
                    // time, and each thread reaches all 16 within its 50 rounds.
                    const int i = (round + t * 5) % 16;
                    if (ReadAndFree(pack, Numbered("f", i)) !=
                        std::string(4096 + i, static_cast<char>('a' + i)))
                    {
                        // Mismatches are counted in an atomic shared by the threads and checked
                        // once after every join.
                        ++wrong;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

// Damaged copies of a good pack must open and read without touching memory they do not own.
TEST_F(PackFileTest, MutatedPacks_NeverCrash)
{
    tools::CPackWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFile("edition.xml", "<config/>", error));
    ASSERT_TRUE(writer.AddFile("atlases/tiles.xml", "<atlas><image name=\"a\"/></atlas>", error));
    ASSERT_TRUE(writer.AddFile("atlases/tiles.png", std::string(300, '\x89'), error));
    ASSERT_TRUE(writer.AddFile("xml/editions/desktop_paid/resources_map.xml", "<map/>", error));
    ASSERT_TRUE(writer.AddFile("empty.txt", "", error));
    std::vector<uint8_t> built;
    ASSERT_TRUE(writer.Build(built, error)) << error;
    const std::string good(built.begin(), built.end());
    // End of the fixed part for five records: the 16-byte header, five 264-byte records, and the
    // 4-byte listing length.
    const size_t headerEnd = 16 + 5 * 264 + 4;

    // The fixed seed makes every run apply the same damage.
    std::mt19937 random(20240611u);
    // Returns a uniform index in [0, limit), so limit must be at least 1.
    auto below = [&random](size_t limit)
    { return std::uniform_int_distribution<size_t>(0, limit - 1)(random); };
    // Edge values for any 32-bit field: zero, one, one byte short of a record, one record, the
    // largest signed value, its next value, all ones, and the pack's own length.
    const uint32_t extremes[] = {0,          1,           263,         264,
                                 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, static_cast<uint32_t>(good.size())};
    for (int round = 0; round < 400; ++round)
    {
        std::string bad = good;
        switch (round % 4)
        {
        case 0: // a few flipped bytes, mostly in the header and records
            for (size_t i = 0, n = 1 + below(8); i < n; ++i)
            {
                // Even-numbered flips land before headerEnd and odd-numbered ones anywhere in the
                // file. XOR with a value from 1 to 255 always changes the byte.
                bad[below(i % 2 == 0 ? headerEnd : bad.size())] ^= static_cast<char>(1 + below(255));
            }
            break;
        case 1:
            bad.resize(below(bad.size()));
            break;
        case 2: // one field made extreme
        {
            const std::string value = U32(extremes[below(std::size(extremes))]);
            // Any 4-byte window before headerEnd may be overwritten, not only aligned fields.
            bad.replace(below(headerEnd - 4), 4, value);
            break;
        }
        default: // zero bytes taken out of a name, so it runs into size and offset
        {
            // Picks the start of one of the five records. Its whole name becomes 'z' with no zero
            // byte, and half the time the file is then cut 0 to 7 bytes after the name, so size
            // and offset are partly missing.
            const size_t record = 16 + 264 * below(5);
            std::fill(bad.begin() + static_cast<std::ptrdiff_t>(record),
                      bad.begin() + static_cast<std::ptrdiff_t>(record + 256), 'z');
            bad.resize(below(2) == 0 ? bad.size() : record + 256 + below(8));
            break;
        }
        }
        CConsoleCapture quiet;
        CPackFile pack;
        // OpenPath must succeed on every damaged copy, since bad content only costs entries.
        ASSERT_TRUE(pack.OpenPath(WritePack(bad)));
        std::vector<std::string> names = {"edition.xml", "atlases/tiles.xml", "atlases/tiles.png",
                                          "empty.txt", "xml/editions/desktop_paid/resources_map.xml"};
        // Names taken from the listing are read too, so a damaged listing also steers Read toward
        // unexpected names.
        for (const std::string directory : {"", "atlases", "xml", "xml/editions"})
        {
            for (const std::string& file : pack.ListDirectory(directory))
            {
                names.push_back(directory.empty() ? file : directory + "/" + file);
            }
        }
        for (const std::string& name : names)
        {
            SFileData data = pack.Read(name);
            if (!data.failed)
            {
                EXPECT_NE(data.data, nullptr);
                // A successful read must never return more bytes than the whole file holds.
                EXPECT_LE(data.size, bad.size());
            }
            delete[] data.data;
        }
    }
}

} // namespace
} // namespace ZEL::test
