/*
 * Opens a pack archive and serves its files by positioned reads on one kept descriptor. OpenPath
 * checks the 16-byte header (an 8-byte magic, a little-endian version at byte 8, the directory's
 * byte length at byte 12), then reads the directory's 264-byte records into a
 * name-to-size-and-offset map. It then reads the XML listing that follows, which maps each
 * directory to its file names. Read, HasEntry and ListDirectory only consult what OpenPath stored,
 * so they find nothing until a pack has been opened. Open tries the pack beside the resource
 * directory first and falls back to "game.pack" in the working directory.
 */
#include "PackFile.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Log.h"
#include "ResourcesMap.h"
#include "StringUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace ZEL
{

namespace
{

constexpr size_t kMagicSize = 8;
constexpr size_t kHeaderSize = 16;
constexpr size_t kNameSize = 256;
constexpr size_t kRecordSize = 264;
constexpr int64_t kRecordsPerRead = 256;

// Little-endian: the bytes 01 02 00 00 give 0x201, that is 513.
uint32_t ReadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// pread until everything arrived, the file ended or an error; returns the bytes read.
size_t ReadAt(int fd, void* buffer, size_t length, uint64_t offset)
{
    size_t done = 0;
    while (done < length)
    {
        const ssize_t got =
            pread(fd, static_cast<uint8_t*>(buffer) + done, length - done, static_cast<off_t>(offset + done));
        // An interrupted read is retried. A result of zero means the file ended, and the short
        // count tells the caller so.
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

void LogError(const std::string& text)
{
    if (g_Application != nullptr)
    {
        g_Application->GetLog().Error(text);
    }
    else
    {
        ConsolePrint(CONSOLE_RED, text);
    }
}

std::string Slashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

} // namespace

CPackFile::~CPackFile()
{
    if (m_Fd >= 0)
    {
        close(m_Fd);
    }
}

void CPackFile::Open()
{
    if (g_Application != nullptr)
    {
        const std::string beside = WideToUtf8(g_Application->GetEnvironment().GetResourceDir()) + "../" +
                                   g_Application->GetResourcesMap().Resolve("game.pack");
        // OpenPath returns true once a regular file has opened, even if its contents are rejected
        // later. The fallback path is tried only when the file cannot be opened at all.
        if (OpenPath(beside))
        {
            return;
        }
    }
    OpenPath("game.pack");
}

bool CPackFile::OpenPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return false;
    }

    // The old pack is dropped only after the new file has passed open and fstat, so a missing file
    // leaves the previous pack in place.
    if (m_Fd >= 0)
    {
        close(m_Fd);
        m_Fd = -1;
    }
    m_Entries.clear();
    m_Listing.clear();
    m_Loaded = true;
    const uint64_t fileSize = static_cast<uint64_t>(info.st_size);

    uint8_t header[kHeaderSize] = {};
    const size_t headerRead = ReadAt(fd, header, kHeaderSize, 0);
    const std::string magic(reinterpret_cast<const char*>(header),
                            strnlen(reinterpret_cast<const char*>(header), kMagicSize));
    // The magic only has to appear within the first 8 bytes, up to the first NUL.
    if (headerRead < kMagicSize || magic.find("ZELPACK") == std::string::npos)
    {
        close(fd);
        ConsolePrint(CONSOLE_WHITE, "This is dont ZEL Game Pack!");
        // Returning true here leaves the pack marked loaded but with no entries and no descriptor.
        return true;
    }
    if (headerRead < kMagicSize + 4 || ReadU32(header + 8) != 1)
    {
        close(fd);
        ConsolePrint(CONSOLE_WHITE, "Pack version isn't 1!");
        return true;
    }
    m_Fd = fd;
    // From here the descriptor is kept even if the directory or listing turns out to be unusable.
    if (headerRead < kHeaderSize)
    {
        LogError("Pack is truncated - " + path);
        return true;
    }

    // The length goes through int32_t, so a field with its top bit set turns negative and the loop
    // is skipped.
    int64_t remaining = static_cast<int32_t>(ReadU32(header + 12));
    uint64_t position = kHeaderSize;
    // Records are read a block at a time; a block never outgrows kRecordsPerRead, whatever the count says.
    std::vector<uint8_t> block;
    while (remaining > 0)
    {
        // The byte count is rounded up to whole records. For example, 79200 bytes give 300
        // records, read as 256 and then 44. 600 bytes give 3 records, which is 792 bytes, and
        // remaining then goes negative, ending the loop.
        const int64_t wanted =
            (remaining + static_cast<int64_t>(kRecordSize) - 1) / static_cast<int64_t>(kRecordSize);
        const size_t count = static_cast<size_t>(std::min<int64_t>(wanted, kRecordsPerRead));
        block.resize(count * kRecordSize);
        const size_t whole = ReadAt(fd, block.data(), block.size(), position) / kRecordSize;
        for (size_t i = 0; i < whole; ++i)
        {
            const uint8_t* record = block.data() + i * kRecordSize;
            // The stored name carries one extra character after the real name.
            std::string name(reinterpret_cast<const char*>(record),
                             strnlen(reinterpret_cast<const char*>(record), kNameSize));
            if (!name.empty())
            {
                name.pop_back();
            }
            name = Slashes(std::move(name));
            SPackEntry entry;
            entry.size = ReadU32(record + kNameSize);
            entry.offset = ReadU32(record + kNameSize + 4);
            // The sum is taken in 64 bits, so two large 32-bit fields cannot wrap around and pass
            // the check.
            if (static_cast<uint64_t>(entry.offset) + entry.size > fileSize)
            {
                LogError("Pack entry lies outside the pack - " + name);
                continue;
            }
            // A name that occurs twice keeps its last record.
            m_Entries[std::move(name)] = entry;
        }
        position += whole * kRecordSize;
        remaining -= static_cast<int64_t>(whole * kRecordSize);
        // A short block means the file ended inside the directory. Records read before that stay
        // usable, but no listing is read.
        if (whole < count)
        {
            LogError("Pack directory is truncated - " + path);
            return true;
        }
    }

    uint8_t lengthField[4] = {};
    if (ReadAt(fd, lengthField, sizeof(lengthField), position) != sizeof(lengthField))
    {
        LogError("Pack listing is missing - " + path);
        return true;
    }
    position += sizeof(lengthField);
    uint64_t length = ReadU32(lengthField);
    // The 4-byte read above succeeded, so position is at most fileSize and the subtraction cannot
    // wrap.
    if (length > fileSize - position)
    {
        LogError("Pack listing is longer than the pack - " + path);
        length = fileSize - position;
    }
    std::string text(static_cast<size_t>(length), '\0');
    // The text shrinks to what was really read.
    text.resize(ReadAt(fd, text.data(), text.size(), position));

    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
    {
        LogError("Pack listing is broken - " + path);
        return true;
    }
    for (pugi::xml_node directory : document.document_element().children("directory"))
    {
        std::vector<std::string> files;
        for (pugi::xml_node file : directory.children("file"))
        {
            files.push_back(Slashes(file.attribute("name").as_string()));
        }
        m_Listing[directory.attribute("name").as_string()] = std::move(files);
    }
    return true;
}

SFileData CPackFile::Read(const std::string& name) const
{
    SFileData result;
    const auto found = m_Entries.find(name);
    if (m_Fd < 0 || found == m_Entries.end())
    {
        return result;
    }
    const SPackEntry& entry = found->second;
    // With nothrow, an entry too large to allocate is logged instead of throwing. On success the
    // caller owns the buffer.
    uint8_t* bytes = new (std::nothrow) uint8_t[entry.size];
    if (bytes == nullptr)
    {
        LogError("Out of memory reading pack entry - " + name);
        return result;
    }
    if (ReadAt(m_Fd, bytes, entry.size, entry.offset) != entry.size)
    {
        delete[] bytes;
        LogError("Pack entry could not be read whole - " + name);
        return result;
    }
    result.data = bytes;
    result.size = entry.size;
    result.failed = false;
    return result;
}

bool CPackFile::HasEntry(const std::string& name) const
{
    return m_Entries.find(name) != m_Entries.end();
}

std::vector<std::string> CPackFile::ListDirectory(const std::string& directory) const
{
    const auto found = m_Listing.find(directory);
    if (found == m_Listing.end())
    {
        return {};
    }
    return found->second;
}

} // namespace ZEL
