/*
 * Finds engine resources and handles plain files on disk. A resource path is first mapped through
 * the application's resources map, then looked up in the pack file, and only when the pack has
 * nothing is it read from the resource directory, whose path string is put in front of it as is.
 * The methods ending in W take wide paths, convert them to UTF-8 and use them as given, with no
 * resource directory. Writes to resource paths are refused unless the path is relative and has no
 * ".." part.
 */
#include "FileSystem.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Log.h"
#include "PackFile.h"
#include "ResourcesMap.h"
#include "StringUtils.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ZEL
{

namespace
{

std::string ResourceDir()
{
    return WideToUtf8(g_Application->GetEnvironment().GetResourceDir());
}

std::string Resolve(const std::string& path)
{
    return g_Application->GetResourcesMap().Resolve(path);
}

bool IsRegularFile(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Text and binary modes are the same here; "e" keeps the stream out of programs we start.
std::string StdioMode(const std::string& mode)
{
    std::string result;
    for (const char c : mode)
    {
        if (c != 't')
        {
            result += c;
        }
    }
    // So "rt" becomes "re" and "wb" becomes "wbe".
    return result + "e";
}

// A resource path that is written must stay inside the resource directory.
bool StaysInside(const std::string& path)
{
    // Example: "/etc/x" and "" are refused here, "a/../../x" is refused below, and "a/b.txt"
    // passes; a ".." anywhere is refused, even in "a/../b".
    if (path.empty() || path.front() == '/')
    {
        return false;
    }
    for (const std::string& part : Split(path, '/'))
    {
        if (part == "..")
        {
            return false;
        }
    }
    return true;
}

// Reads a regular file whole with one allocation of its size.
SFileData ReadWholeFile(const std::string& path)
{
    SFileData result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        // A missing file, or a missing folder on the way, leaves error empty, so callers can tell
        // "not there" from a real failure; failed keeps its default on every early return and is
        // cleared only at the end.
        if (errno != ENOENT && errno != ENOTDIR)
        {
            result.error = std::strerror(errno);
        }
        return result;
    }
    struct stat info = {};
    // The size must fit the uint32_t size field; a file that fails fstat or is not regular is
    // closed and refused.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > UINT32_MAX)
    {
        result.error = S_ISDIR(info.st_mode)   ? "a folder"
                       : S_ISREG(info.st_mode) ? "too large"
                                               : "not a regular file";
        close(fd);
        return result;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    uint8_t* bytes = new (std::nothrow) uint8_t[size];
    if (bytes == nullptr)
    {
        result.error = "out of memory";
        close(fd);
        return result;
    }
    size_t done = 0;
    while (done < size)
    {
        // read may return fewer bytes than asked, so the loop goes on from where it stopped; EINTR
        // retries, and zero bytes before the end means the file shrank after fstat.
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            result.error = got < 0 ? std::strerror(errno) : "shorter than its size";
            break;
        }
        done += static_cast<size_t>(got);
    }
    close(fd);
    // On any read failure the buffer is freed and nothing is handed out; on success the caller
    // owns data and frees it with delete[].
    if (done != size)
    {
        delete[] bytes;
        return result;
    }
    result.data = bytes;
    result.size = static_cast<uint32_t>(size);
    result.failed = false;
    return result;
}

bool WriteWhole(const std::string& path, const void* bytes, size_t length)
{
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (file == nullptr)
    {
        g_Application->GetLog().Error("Can't open file for writing - " + path);
        return false;
    }
    // An empty write skips fwrite and leaves an empty file; fclose is checked as well, since
    // buffered bytes are written only then.
    const bool written = length == 0 || std::fwrite(bytes, 1, length, file) == length;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        g_Application->GetLog().Error("Can't write file - " + path);
        return false;
    }
    return true;
}

} // namespace

CFileSystem::CFileSystem() : m_Pack(std::make_unique<CPackFile>()) {}

CFileSystem::~CFileSystem() = default;

void CFileSystem::OpenPack()
{
    m_Pack->Open();
}

bool CFileSystem::MakeDirW(const std::wstring& path)
{
    return MakeDir(WideToUtf8(path));
}

bool CFileSystem::MakeDir(const std::string& path)
{
    // create_directory gives false when the folder already exists, so an existing folder reports
    // false, as does a missing parent.
    std::error_code error;
    return !path.empty() && std::filesystem::create_directory(path, error) && !error;
}

std::wstring CFileSystem::GetCurrentDir()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::wstring() : Utf8ToWide(current.string());
}

bool CFileSystem::SetCurrentDir(const std::wstring& path)
{
    std::error_code error;
    std::filesystem::current_path(WideToUtf8(path), error);
    return !error;
}

bool CFileSystem::IsDirectoryW(const std::wstring& path)
{
    return IsDirectory(WideToUtf8(path));
}

bool CFileSystem::DirectoryExists(const std::string& path)
{
    // A pack folder with no entries counts as missing in the pack, and then the disk decides.
    return !m_Pack->ListDirectory(path).empty() || IsDirectory(ResourceDir() + path);
}

std::wstring CFileSystem::GetAppDataDir()
{
    return Utf8ToWide(platform::DataHome());
}

std::wstring CFileSystem::GetModulePath()
{
    return Utf8ToWide(platform::ExecutablePath());
}

std::vector<std::string> CFileSystem::ListDirectory(const std::string& path)
{
    // The pack listing, when it lists anything, replaces the disk listing; the two are never
    // merged.
    std::vector<std::string> listed = m_Pack->ListDirectory(path);
    if (!listed.empty())
    {
        return listed;
    }
    return platform::ListDirectorySorted(ResourceDir() + path);
}

SFileData CFileSystem::LoadFile(const std::string& path, const std::string& /*mode*/)
{
    // Every caller reads; the file is opened read-only whatever the mode says.
    const std::string real = Resolve(path);
    // The pack is tried first, so a packed file hides a loose one with the same resolved path.
    SFileData packed = m_Pack->Read(real);
    if (!packed.failed)
    {
        return packed;
    }
    return ReadWholeFile(ResourceDir() + real);
}

std::FILE* CFileSystem::OpenW(const std::wstring& path, const std::wstring& mode)
{
    return std::fopen(WideToUtf8(path).c_str(), StdioMode(WideToUtf8(mode)).c_str());
}

std::FILE* CFileSystem::Open(const std::string& path, const std::string& mode)
{
    // The resolved path is opened as it is, with no resource directory put before it.
    return std::fopen(Resolve(path).c_str(), StdioMode(mode).c_str());
}

bool CFileSystem::WriteW(const std::wstring& path, const void* bytes, size_t length)
{
    return WriteWhole(WideToUtf8(path), bytes, length);
}

bool CFileSystem::Write(const std::string& path, const void* bytes, size_t length)
{
    // The check runs on the path as passed; it is not resolved through the resources map before
    // writing.
    if (!StaysInside(path))
    {
        g_Application->GetLog().Error("Refused to write outside the resources - " + path);
        return false;
    }
    return WriteWhole(ResourceDir() + path, bytes, length);
}

bool CFileSystem::RemoveW(const std::wstring& path)
{
    return Remove(WideToUtf8(path));
}

bool CFileSystem::Remove(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool CFileSystem::FileExists(const std::string& path)
{
    const std::string real = Resolve(path);
    if (m_Pack->HasEntry(real))
    {
        return true;
    }
    const std::string full = ResourceDir() + real;
    // A loose file counts only if it is regular and readable by this process.
    return IsRegularFile(full) && ::access(full.c_str(), R_OK) == 0;
}

bool CFileSystem::CopyResourceFile(const std::string& path, const std::string& destination)
{
    // Reads only the loose file on disk, never the pack, and writes to the destination as given;
    // the buffer is freed whether the write worked or not.
    const std::string source = ResourceDir() + Resolve(path);
    SFileData data = ReadWholeFile(source);
    if (data.failed)
    {
        g_Application->GetLog().Error("Can't read file - " + source);
        return false;
    }
    const bool written = WriteWhole(destination, data.data, data.size);
    delete[] data.data;
    return written;
}

} // namespace ZEL
