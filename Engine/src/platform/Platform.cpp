/*
 * Provides the engine's Linux services: a monotonic clock and sleep, XDG directory lookup, sorted
 * directory listing, terminal and debugger checks, opening a web link through xdg-open, a quit
 * flag for SIGINT and SIGTERM, and memory figures. There are two pieces of shared state. The
 * atomic quit flag is set by the signal handler, then polled and cleared by the caller. The list
 * of spawned xdg-open pids is guarded by a mutex and reaped on each later OpenUrl call. Directory
 * lookups fall back from the XDG variable to HOME, then to the passwd entry.
 */
#include "platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace ZEL::platform
{

namespace
{

// Once a SIGINT or SIGTERM arrives, this stays true until ResetQuitSignal clears it.
std::atomic<bool> s_QuitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flag is set from a signal handler");

// Only stores the flag, which is the one thing a handler may do here.
void OnQuitSignal(int)
{
    s_QuitSignal.store(true);
}

// An environment variable that names an absolute path, or empty (relative values are invalid for XDG).
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // A relative value such as "data" counts as unset, so the caller falls through to its next
    // source.
    if (value == nullptr || value[0] != '/')
    {
        return {};
    }
    return value;
}

std::string StripTrailingSlashes(std::string path)
{
    // Keeps a lone root: "/home/u//" becomes "/home/u", while "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}

std::string HomeDir()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty())
    {
        return StripTrailingSlashes(home);
    }
    // sysconf gives -1 when there is no fixed limit; 16384 bytes is used then.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // This lookup is reached only when HOME is unset or relative, and the passwd home must itself
    // be absolute or the result is empty.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
    {
        return StripTrailingSlashes(found->pw_dir);
    }
    return {};
}

// xdg-open children: reaped without blocking on later calls, so that no zombie piles up. Only our own
// pids are waited for; a waitpid(-1) would steal children that other code waits for.
std::mutex s_ChildrenMutex;
std::vector<pid_t> s_Children;

void ReapFinishedChildren()
{
    // Runs under s_ChildrenMutex. A pid is dropped once waitpid reports it exited, or reports
    // ECHILD because it is no longer ours; a running child returns 0 and stays listed.
    std::erase_if(s_Children,
                  [](pid_t pid)
                  {
                      int status = 0;
                      pid_t result = waitpid(pid, &status, WNOHANG);
                      return result == pid || (result < 0 && errno == ECHILD);
                  });
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    if (text.size() < length)
    {
        return false;
    }
    for (size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i])
        {
            return false;
        }
    }
    return true;
}

} // namespace

double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, tv_sec 2 and tv_nsec 500000000 give 2500.0 ms.
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void SleepMs(unsigned int milliseconds)
{
    timespec remaining{};
    // For example, 1500 ms splits into 1 s plus 500000000 ns. nanosleep writes the unslept time
    // back into remaining, so each retry sleeps only the rest.
    remaining.tv_sec = static_cast<time_t>(milliseconds / 1000);
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // A signal (the quit handlers) must not cut the pause short into a busy loop.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

std::string ExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        // readlink writes no terminating null, so the string is built from the returned length.
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
        {
            return {};
        }
        // A result that fills the buffer may have been cut: try again with more room.
        if (static_cast<size_t>(length) < buffer.size())
        {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        // The buffer doubles from 256 bytes and gives up at 1 MiB rather than growing without end.
        if (buffer.size() >= (1u << 20))
        {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string DataHome()
{
    std::string data = AbsoluteEnv("XDG_DATA_HOME");
    if (!data.empty())
    {
        return StripTrailingSlashes(data);
    }
    std::string home = HomeDir();
    if (home.empty())
    {
        return {};
    }
    // A home of "/" gives "/.local/share", not "//.local/share".
    return (home == "/" ? std::string() : home) + "/.local/share";
}

std::string RuntimeDir()
{
    // The fallback order is XDG_RUNTIME_DIR, then XDG_CACHE_HOME, then ~/.cache.
    std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty())
    {
        return StripTrailingSlashes(runtime);
    }
    std::string cache = AbsoluteEnv("XDG_CACHE_HOME");
    if (!cache.empty())
    {
        return StripTrailingSlashes(cache);
    }
    std::string home = HomeDir();
    if (home.empty())
    {
        return {};
    }
    return (home == "/" ? std::string() : home) + "/.cache";
}

std::vector<std::string> ListDirectorySorted(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    // Errors give an empty or partial list instead of throwing. Names are bare file names, sorted
    // bytewise so the order is the same on every run.
    std::filesystem::directory_iterator it(path, error);
    if (error)
    {
        return names;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error))
    {
        if (error)
        {
            break;
        }
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool StdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        static const char kTracer[] = "TracerPid:";
        if (line.compare(0, sizeof(kTracer) - 1, kTracer) == 0)
        {
            // A value of "TracerPid: 0" means nothing is tracing; a missing file or line also
            // gives false.
            long pid = std::strtol(line.c_str() + sizeof(kTracer) - 1, nullptr, 10);
            return pid > 0;
        }
    }
    return false;
}

bool IsSafeUrl(const std::string& url)
{
    static const size_t kMaxLength = 2048;
    if (url.size() > kMaxLength)
    {
        return false;
    }
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://"))
    {
        schemeLength = 8;
    }
    else if (StartsWithNoCase(url, "http://"))
    {
        schemeLength = 7;
    }
    else
    {
        return false;
    }
    // A link needs a host.
    if (url.size() == schemeLength || url[schemeLength] == '/' || url[schemeLength] == '?' ||
        url[schemeLength] == '#')
    {
        return false;
    }
    for (char c : url)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
        {
            return false;
        }
    }
    return true;
}

bool OpenUrl(const std::string& url)
{
    if (!IsSafeUrl(url))
    {
        return false;
    }
    // The lock covers both reaping and adding the new pid, so concurrent calls never edit
    // s_Children at once.
    std::lock_guard<std::mutex> lock(s_ChildrenMutex);
    ReapFinishedChildren();

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        return false;
    }
    // The launcher starts with no blocked signals and the usual default actions, whatever we changed.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags, posix_spawn ignores the mask and defaults set above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp takes non-const char pointers, and these copies supply writable buffers.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // PATH is searched for xdg-open. Success means only that the child started, not that any page
    // opened.
    int result = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
    {
        return false;
    }
    // The pid is kept so that a later OpenUrl can reap it without blocking.
    s_Children.push_back(child);
    return true;
}

void InstallQuitSignalHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets most interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalRaised()
{
    return s_QuitSignal.load();
}

void ResetQuitSignal()
{
    s_QuitSignal.store(false);
}

size_t ResidentBytes()
{
    // The "e" mode, a glibc extension, sets close-on-exec so the descriptor is not inherited by
    // spawned children.
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (file == nullptr)
    {
        return 0;
    }
    unsigned long totalPages = 0;
    unsigned long residentPages = 0;
    int read = std::fscanf(file, "%lu %lu", &totalPages, &residentPages);
    std::fclose(file);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || pageSize <= 0)
    {
        return 0;
    }
    // The second field counts resident pages, so 1000 pages of 4096 bytes gives 4096000.
    return static_cast<size_t>(residentPages) * static_cast<size_t>(pageSize);
}

void ReturnFreedMemory()
{
    // This asks glibc to return freed heap memory to the system; a pad of 0 keeps no spare room at
    // the top of the heap.
    malloc_trim(0);
}

} // namespace ZEL::platform
