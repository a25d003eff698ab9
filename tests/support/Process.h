#pragma once

// Starting the real game binary from a test, with an environment of its own.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ZEL::test
{

class CChildProcess
{
public:
    CChildProcess() = default;
    ~CChildProcess(); // kills a child that is still running
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // The environment is this process's, with the given variables set; output goes to a file.
    bool Start(const std::string& program, const std::map<std::string, std::string>& env,
               const std::filesystem::path& output, const std::filesystem::path& workingDir = {},
               const std::vector<std::string>& arguments = {});
    // The exit code, or nothing when it has not ended within the time (or ended by a signal: -signal).
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool IsRunning();
    void Signal(int sig);
    std::string Output() const;
    // Waits until the output holds the text.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);

private:
    pid_t m_Pid = -1;
    std::optional<int> m_Exit;
    std::filesystem::path m_Output;
};

} // namespace ZEL::test
