#pragma once

// Operating-system services the engine needs, without any platform header.
#include <cstddef>
#include <string>
#include <vector>

namespace ZEL::platform
{

// Milliseconds since boot (monotonic), as a double.
double MonotonicMs();
void SleepMs(unsigned int milliseconds);

// Full path of the running program (from /proc/self/exe).
std::string ExecutablePath();
// $XDG_DATA_HOME when set and absolute, else $HOME/.local/share; no trailing "/".
std::string DataHome();
// Where the single-instance lock lives: $XDG_RUNTIME_DIR, else $XDG_CACHE_HOME, else ~/.cache.
std::string RuntimeDir();

// Names in a directory (files and folders, never "." or ".."), sorted by name.
std::vector<std::string> ListDirectorySorted(const std::string& path);

bool StdoutIsTerminal();
// True when a debugger is attached to this process.
bool DebuggerAttached();

// Opens an http(s) link with xdg-open, never through a shell. False when the link is refused or the
// launcher could not be started.
bool OpenUrl(const std::string& url);
bool IsSafeUrl(const std::string& url);

// SIGINT and SIGTERM raise a flag that the main loop turns into Quit.
void InstallQuitSignalHandlers();
bool QuitSignalRaised();
void ResetQuitSignal();

// Resident memory of this process in bytes (for the statistics overlay).
size_t ResidentBytes();
// Gives the free pages of the heap back to the system. The allocator keeps freed memory for later
// allocations, and a large free amid live blocks (a picture's texels) stays resident otherwise.
void ReturnFreedMemory();

// The single instance: an flock()ed lock file and a UNIX socket beside it.
class CSingleInstance
{
public:
    CSingleInstance() = default;
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this process now holds the lock named name (".lock" appended) in RuntimeDir().
    // False when another process holds it, or when the lock cannot be taken at all (see LockFailed).
    bool Acquire(const std::string& name);
    bool LockFailed() const { return m_LockFailed; }
    // From a second instance: asks the running one to raise its window. True when the request was sent.
    bool RequestRaise() const;
    // On the running instance: true once for every raise request that arrived (never blocks).
    bool TakeRaiseRequest();

private:
    std::string m_LockPath;
    std::string m_SocketPath;
    int m_LockFd = -1;
    int m_SocketFd = -1;
    // Accepted connections whose byte has not arrived yet.
    std::vector<int> m_PendingFds;
    bool m_LockFailed = false;
};

} // namespace ZEL::platform
