// Every benchmark program's main: as the library's own, but a benchmark that could not run (skipped with
// an error, as when its fixture failed to set up) makes the program say so on stderr and exit 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Reports through the library's display reporter (so --benchmark_format still holds) and keeps the errors.
class CErrorWatch : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context& context) override { return m_Shown->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred)
            {
                m_Errors.push_back(run.benchmark_name() + " could not run: " + run.error_message);
            }
        }
        m_Shown->ReportRuns(runs);
    }

    void Finalize() override { m_Shown->Finalize(); }

    const std::vector<std::string>& Errors() const { return m_Errors; }

private:
    benchmark::BenchmarkReporter* m_Shown = benchmark::CreateDefaultDisplayReporter();
    std::vector<std::string> m_Errors;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    CErrorWatch watch;
    benchmark::RunSpecifiedBenchmarks(&watch);
    benchmark::Shutdown();
    for (const std::string& error : watch.Errors())
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    }
    return watch.Errors().empty() ? 0 : 1;
}
