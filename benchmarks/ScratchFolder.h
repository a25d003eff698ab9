#pragma once

// A folder of one run's own under the temporary folder ($TMPDIR, else /tmp), made at once under a name no
// other run can take, so two copies of one benchmark never share their files. It goes with the object, or
// at the process end for an object left to it. Without it the program cannot run: it says why and exits 1
// (a fixture's data home must never fall back to the user's own). The first file that cannot be written
// is kept, and Check makes it the benchmark's error.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace ZEL::bench
{

class CScratchFolder
{
public:
    // The name tells the folders of different benchmarks apart.
    explicit CScratchFolder(const std::string& name)
    {
        std::error_code code;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(code);
        if (code)
        {
            Stop("no temporary folder: " + code.message());
        }
        std::string pattern = (temp / ("zel-" + name + "-bench-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            Stop("cannot make a folder in " + temp.string() + ": " + std::strerror(errno));
        }
        m_Path = pattern;
        Pending().insert(m_Path);
    }

    ~CScratchFolder()
    {
        Remove(m_Path);
        Pending().erase(m_Path);
    }

    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    bool Ok() const { return m_Error.empty(); }
    const std::string& Error() const { return m_Error; }

    // A file under the folder, its folders made on the way.
    bool Write(const std::filesystem::path& relative, std::string_view bytes)
    {
        if (!Ok())
        {
            return false;
        }
        const std::filesystem::path path = m_Path / relative;
        std::error_code code;
        std::filesystem::create_directories(path.parent_path(), code);
        if (code)
        {
            m_Error = "cannot make " + path.parent_path().string() + ": " + code.message();
            return false;
        }
        std::ofstream out(path, std::ios::binary);
        if (out)
        {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
        }
        if (!out)
        {
            m_Error = "cannot write " + path.string() + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // The folder's error, else the rest of the set-up's when it is not ready, as the benchmark's error.
    bool Check(benchmark::State& state, bool ready = true, const char* otherwise = "") const
    {
        if (!Ok())
        {
            state.SkipWithError(m_Error.c_str());
            return false;
        }
        if (!ready)
        {
            state.SkipWithError(otherwise);
        }
        return ready;
    }

private:
    [[noreturn]] static void Stop(const std::string& why)
    {
        std::fprintf(stderr, "%s cannot run: %s\n", program_invocation_short_name, why.c_str());
        std::exit(1);
    }

    static void Remove(const std::filesystem::path& path)
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    // The folders whose objects still live; those left to the process end are removed at exit.
    static std::set<std::filesystem::path>& Pending()
    {
        static std::set<std::filesystem::path> pending;
        static const int atExit = std::atexit(RemoveLeft);
        (void)atExit;
        return pending;
    }

    static void RemoveLeft()
    {
        for (const std::filesystem::path& path : Pending())
        {
            Remove(path);
        }
    }

    std::filesystem::path m_Path;
    std::string m_Error;
};

} // namespace ZEL::bench
