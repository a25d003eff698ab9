/*
 * Replaces a file so that a reader finds either the old contents or all of the new ones. The bytes
 * go to the path plus ".tmp" and are flushed with fsync, that file is then renamed over the
 * target, and last the folder is synced so the rename itself persists. WriteTemporaryFile and
 * CommitTemporaryFile derive the same temporary name, so for one path they must be called in that
 * order; WriteFileReplacing does so. A failed write or rename is logged, deletes the temporary
 * file and leaves the old file in place.
 */
#include "SafeFile.h"

#include "AppLog.h"
#include "Application.h"
#include "Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZEL
{

namespace
{
constexpr const char* TEMP_SUFFIX = ".tmp";

std::string SystemError()
{
    return std::strerror(errno);
}
} // namespace

bool WriteTemporaryFile(const std::string& path, const void* bytes, size_t length)
{
    const std::string temporary = path + TEMP_SUFFIX;
    // O_TRUNC discards whatever an earlier failed attempt left in the temporary file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        LogError("Cannot open the file for writing - " + temporary + " - " + SystemError());
        return false;
    }
    const char* next = static_cast<const char*>(bytes);
    size_t left = length;
    bool ok = true;
    while (left > 0)
    {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        // A write that returns 0 with bytes still left counts as a failure, so the loop cannot
        // spin forever.
        if (written <= 0)
        {
            ok = false;
            break;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    ok = ok && ::fsync(fd) == 0;
    // The error text is read before close, whose errno would otherwise replace that of the failed
    // write or fsync.
    const std::string error = ok ? std::string() : SystemError();
    ok = (::close(fd) == 0) && ok;
    if (!ok)
    {
        LogError("Cannot write the file, the old one stays - " + path + " - " + error);
        ::unlink(temporary.c_str());
    }
    return ok;
}

bool CommitTemporaryFile(const std::string& path)
{
    const std::string temporary = path + TEMP_SUFFIX;
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        LogError("Cannot replace the file, the old one stays - " + path + " - " + SystemError());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Makes the renames themselves last through a power cut.
void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The folder keeps its slash: "saves/a.dat" gives "saves/", and a bare "a.dat" gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteFileReplacing(const std::string& path, const void* bytes, size_t length)
{
    if (!WriteTemporaryFile(path, bytes, length) || !CommitTemporaryFile(path))
    {
        return false;
    }
    SyncFolderOf(path);
    return true;
}

} // namespace ZEL
