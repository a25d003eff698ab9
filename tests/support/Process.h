#pragma once

// Starting the real game binary from a test, with an environment of its own.
#include "TestLimit.h"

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
    // The exit code (-signal when a signal ended it), or nothing when the test's time ran out first.
    std::optional<int> Wait();
    bool IsRunning();
    void Signal(int sig);
    // SIGTERM, and SIGKILL when it has not ended by the test's deadline: for a helper, such as a server,
    // whose end the test does not check.
    void Stop();
    // Ends it at once and reaps it.
    void Kill();
    std::string Output() const;
    // Waits until the output holds the text; false when the child ended without it or the test's time ran
    // out.
    bool WaitForOutput(const std::string& text);

private:
    bool Ended();

    pid_t m_Pid = -1;
    std::optional<int> m_Exit;
    std::filesystem::path m_Output;
};

} // namespace ZEL::test
