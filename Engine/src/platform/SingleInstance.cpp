/*
 * Keeps one running instance per name for the current user and lets a later start ask it to come
 * to the front. Acquire takes an exclusive, non-blocking flock on a lock file in the runtime
 * directory, and the holder then listens on a Unix socket beside it. RequestRaise needs the socket
 * path that Acquire sets even when locking fails; it connects and sends one raise byte. The holder
 * polls TakeRaiseRequest, which accepts connections from the same user, reads without blocking and
 * parks silent ones in a bounded list for later polls. The destructor closes the pending
 * connections, then the listener (removing its file), then the lock.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ZEL::platform
{

namespace
{

// The only byte that counts as a raise request; any other first byte ends the connection without
// raising.
const char kRaiseByte = 'R';
// At most this many connections wait for their byte, so peers that connect and stay silent cannot pile
// up descriptors.
const size_t kMaxPending = 8;

// Creates every missing folder of an absolute path, private to the user like a runtime directory.
bool MakePrivateDirectories(const std::string& path)
{
    // Relative paths are refused because each prefix below is created starting from the root.
    if (path.empty() || path[0] != '/')
    {
        return false;
    }
    // Skips the leading slash; for "/a/b" the loop calls mkdir on "/a" and then "/a/b", and
    // folders that already exist keep their own mode.
    size_t position = 1;
    for (;;)
    {
        size_t slash = path.find('/', position);
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return false;
        }
        if (slash == std::string::npos)
        {
            break;
        }
        position = slash + 1;
    }
    struct stat info
    {
    };
    // EEXIST is also returned when a non-directory already has that name, so this final check is
    // what proves the path is a directory.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The name becomes part of file names in the runtime directory, so it must be exactly one path
// component; "." and ".." would point at directories.
bool IsSafeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // One byte must remain for the terminator, so a path exactly the size of sun_path is refused
    // rather than cut short.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
    {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Only a process of our own user may raise the window.
bool PeerIsSameUser(int fd)
{
    // SO_PEERCRED reports the credentials of the connected peer; if the query fails, the peer is
    // treated as a different user.
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    {
        return false;
    }
    return credentials.uid == getuid();
}

// RAISED means the raise byte arrived, WAITING means nothing has arrived yet, and DONE covers a
// closed peer, an error or any other byte.
enum class EReadResult
{
    RAISED,
    WAITING,
    DONE
};

EReadResult ReadRaiseByte(int fd)
{
    char byte = 0;
    // MSG_DONTWAIT keeps a silent peer from blocking the poll; a return of 0 means the peer closed
    // and yields DONE.
    ssize_t received = recv(fd, &byte, 1, MSG_DONTWAIT);
    if (received == 1)
    {
        return byte == kRaiseByte ? EReadResult::RAISED : EReadResult::DONE;
    }
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    {
        return EReadResult::WAITING;
    }
    return EReadResult::DONE;
}

} // namespace

CSingleInstance::~CSingleInstance()
{
    for (int fd : m_PendingFds)
    {
        close(fd);
    }
    if (m_SocketFd >= 0)
    {
        close(m_SocketFd);
        // The socket file is ours only while we hold the lock, which is still the case here.
        unlink(m_SocketPath.c_str());
    }
    if (m_LockFd >= 0)
    {
        close(m_LockFd);
    }
}

bool CSingleInstance::Acquire(const std::string& name)
{
    // Once the lock is held, further calls succeed at once and change nothing.
    if (m_LockFd >= 0)
    {
        return true;
    }
    // m_LockFailed is set only for real errors, not when another process simply holds the lock.
    m_LockFailed = false;
    std::string dir = RuntimeDir();
    if (!IsSafeName(name) || dir.empty())
    {
        m_LockFailed = true;
        return false;
    }
    m_LockPath = dir + "/" + name + ".lock";
    m_SocketPath = dir + "/" + name + ".sock";
    if (!MakePrivateDirectories(dir))
    {
        m_LockFailed = true;
        return false;
    }

    // O_NOFOLLOW makes the open fail if the lock path is a symbolic link.
    int fd = open(m_LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        m_LockFailed = true;
        return false;
    }
    int locked = 0;
    do
    {
        // flock is retried when a signal interrupts it, so only real results are judged below.
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0)
    {
        // EWOULDBLOCK means another instance holds the lock; this is a normal outcome, and the
        // caller can still try RequestRaise.
        m_LockFailed = errno != EWOULDBLOCK;
        close(fd);
        return false;
    }
    m_LockFd = fd;

    // The raise channel is best effort: without it we still run as the one instance.
    sockaddr_un address{};
    if (!FillAddress(m_SocketPath, address))
    {
        return true;
    }
    // Whatever socket file is left there belongs to a holder that is gone, since we hold the lock now.
    struct stat info
    {
    };
    // Only a socket is removed; any other kind of file at that path makes bind fail, and the
    // instance then runs without a raise channel.
    if (lstat(m_SocketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
    {
        unlink(m_SocketPath.c_str());
    }
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
    {
        return true;
    }
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(listener);
        return true;
    }
    // Together with PeerIsSameUser, the 0600 mode limits who can connect.
    chmod(m_SocketPath.c_str(), 0600);
    if (listen(listener, static_cast<int>(kMaxPending)) != 0)
    {
        close(listener);
        // The socket file was already created by bind, so it is removed again on this failure.
        unlink(m_SocketPath.c_str());
        return true;
    }
    m_SocketFd = listener;
    return true;
}

bool CSingleInstance::RequestRaise() const
{
    sockaddr_un address{};
    // If Acquire never set a socket path, FillAddress refuses the empty path and no raise is
    // requested.
    if (!FillAddress(m_SocketPath, address))
    {
        return false;
    }
    // Non-blocking, so a full backlog of a hung holder cannot hang the second start.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return false;
    }
    bool sent = false;
    // Because the socket is non-blocking, connect to a full backlog returns an error instead of
    // waiting, and that counts as not sent.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
    {
        // MSG_NOSIGNAL makes a holder that has closed its end produce an error return rather than
        // SIGPIPE.
        sent = send(fd, &kRaiseByte, 1, MSG_NOSIGNAL) == 1;
    }
    close(fd);
    return sent;
}

bool CSingleInstance::TakeRaiseRequest()
{
    if (m_SocketFd < 0)
    {
        return false;
    }
    bool raised = false;
    // The index advances only over connections that are kept; for the others, the erase shifts the
    // next element into slot i.
    for (size_t i = 0; i < m_PendingFds.size();)
    {
        EReadResult result = ReadRaiseByte(m_PendingFds[i]);
        if (result == EReadResult::WAITING)
        {
            ++i;
            continue;
        }
        raised = raised || result == EReadResult::RAISED;
        close(m_PendingFds[i]);
        m_PendingFds.erase(m_PendingFds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The listener is non-blocking, so this loop drains every queued connection and stops at the
    // first error other than EINTR or ECONNABORTED, normally EAGAIN.
    for (;;)
    {
        int connection = accept4(m_SocketFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
            {
                continue;
            }
            break;
        }
        // A connection from another user is closed without reading from it.
        if (!PeerIsSameUser(connection))
        {
            close(connection);
            continue;
        }
        EReadResult result = ReadRaiseByte(connection);
        if (result == EReadResult::WAITING)
        {
            // When the list is full, the oldest pending connection is dropped; a ninth silent peer
            // pushes out the first.
            if (m_PendingFds.size() >= kMaxPending)
            {
                close(m_PendingFds.front());
                m_PendingFds.erase(m_PendingFds.begin());
            }
            m_PendingFds.push_back(connection);
            continue;
        }
        raised = raised || result == EReadResult::RAISED;
        close(connection);
    }
    // Any number of requests in one poll give a single true.
    return raised;
}

} // namespace ZEL::platform
