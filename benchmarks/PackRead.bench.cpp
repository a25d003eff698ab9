// Opening "game.pack" and reading every entry once, as start-up and the preloader do.
#include "PackFile.h"
#include "PackWriter.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Two thousand entries, spread over 20 folders by i % 20.
constexpr int kFileCount = 2000;

// Builds game.pack once, keeping every name in the order it was added; the process exits if the
// pack cannot be built.
struct SFixture
{
    ZEL::bench::CScratchFolder folder{"pack"};
    std::string path;
    std::vector<std::string> names;

    SFixture()
    {
        path = (folder.Path() / "game.pack").string();
        ZEL::tools::CPackWriter writer;
        std::string error;
        for (int i = 0; i < kFileCount; ++i)
        {
            const std::string name = "folder" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".xml";
            // 200 to 2,200 bytes: the size of the game's small XML files.
            const std::string bytes(200 + (i * 37) % 2000, static_cast<char>('a' + i % 26));
            if (!writer.AddFile(name, bytes, error))
            {
                // A failed AddFile leaves its message in error, which is reported below.
                break;
            }
            names.push_back(name);
        }
        if (!error.empty() || !writer.WriteTo(path, error))
        {
            std::fprintf(stderr, "cannot build the pack: %s\n", error.c_str());
            std::exit(1);
        }
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void BM_OpenAndReadAll(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    for (auto _ : state)
    {
        ZEL::CPackFile pack;
        pack.OpenPath(fixture.path);
        size_t bytes = 0;
        for (const std::string& name : fixture.names)
        {
            // The caller owns the returned buffer and frees it with delete[].
            ZEL::SFileData data = pack.Read(name);
            bytes += data.size;
            delete[] data.data;
        }
        benchmark::DoNotOptimize(bytes);
    }
    // Each iteration reads every entry, so items count entries read.
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_OpenAndReadAll)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    const SFixture& fixture = Fixture();
    for (auto _ : state)
    {
        ZEL::CPackFile pack;
        // Only the open is timed; no entry is read.
        benchmark::DoNotOptimize(pack.OpenPath(fixture.path));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

} // namespace
