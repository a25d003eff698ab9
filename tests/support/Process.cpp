/*
 * Runs a program as a child with fork and execve, its output captured in a file, and tracks its
 * end. Start builds the full environment before forking, so the child only takes pointers into
 * ready strings. Ended is where a child is reaped without blocking and its exit code cached; Wait
 * and IsRunning go through it, and Signal and Kill skip a child whose exit is already known.
 */
#include "Process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ZEL::test
{

CChildProcess::~CChildProcess()
{
    Kill();
}

bool CChildProcess::Start(const std::string& program, const std::map<std::string, std::string>& env,
                          const std::filesystem::path& output, const std::filesystem::path& workingDir,
                          const std::vector<std::string>& arguments)
{
    m_Output = output;
    std::map<std::string, std::string> merged;
    // Each NAME=value of this process, split at the first '='; entries without one are skipped.
    for (char** e = environ; *e != nullptr; ++e)
    {
        std::string entry(*e);
        size_t eq = entry.find('=');
        if (eq != std::string::npos)
        {
            merged[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [key, value] : env)
    {
        // Given variables replace inherited ones of the same name; the map keeps each name once.
        merged[key] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [key, value] : merged)
    {
        entries.push_back(key + "=" + value);
    }

    pid_t pid = fork();
    if (pid < 0)
    {
        return false;
    }
    if (pid == 0)
    {
        // When the file cannot be opened the child keeps the parent's output streams.
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
        {
            // 126 reports a failed chdir and 127 a failed execve, so the exit code tells them
            // apart.
            _exit(126);
        }
        std::vector<char*> envp;
        for (std::string& entry : entries)
        {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> words = {program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
        {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    m_Pid = pid;
    return true;
}

bool CChildProcess::Ended()
{
    if (!m_Exit && m_Pid > 0)
    {
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            // A death by signal is stored negated: SIGKILL as -9.
            m_Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
    }
    return m_Exit.has_value();
}

std::optional<int> CChildProcess::Wait()
{
    while (!Ended())
    {
        if (TestDeadlinePassed())
        {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_Exit;
}

bool CChildProcess::IsRunning()
{
    return m_Pid > 0 && !Ended();
}

void CChildProcess::Signal(int sig)
{
    if (m_Pid > 0 && !m_Exit)
    {
        kill(m_Pid, sig);
    }
}

void CChildProcess::Stop()
{
    Signal(SIGTERM);
    // Wait gives nothing only when the test's deadline passed first.
    if (!Wait())
    {
        Kill();
    }
}

void CChildProcess::Kill()
{
    if (m_Pid > 0 && !m_Exit)
    {
        kill(m_Pid, SIGKILL);
        int status = 0;
        // Blocks until the child is reaped, so the exit is known when Kill returns.
        if (waitpid(m_Pid, &status, 0) == m_Pid)
        {
            m_Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
    }
}

std::string CChildProcess::Output() const
{
    std::ifstream in(m_Output, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool CChildProcess::WaitForOutput(const std::string& text)
{
    while (!TestDeadlinePassed())
    {
        if (Output().find(text) != std::string::npos)
        {
            return true;
        }
        if (!IsRunning())
        {
            // Read once more after the end, since the child may have written the text just before
            // exiting.
            return Output().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Output().find(text) != std::string::npos;
}

} // namespace ZEL::test
