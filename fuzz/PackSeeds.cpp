// Writes the pack fuzzer's seeds with the pack writer: small packs of shipped files, one with nested and
// empty folders and an empty file, and one with a single entry.
//   pack_fuzz_seeds <folder>
#include "PackWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Reads a shipped resource whole, in binary, from the source tree. A file that cannot be opened
// yields an empty string, so its entry is added empty instead of failing.
std::string Shipped(const std::string& path)
{
    std::ifstream in(std::string(ZEL_FUZZ_SOURCE_DIR "/Resources/") + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prints the pack's path with the writer's message and returns false. In main's chain of && this
// skips the packs after it.
bool Write(ZEL::tools::CPackWriter& writer, const std::filesystem::path& path)
{
    std::string error;
    if (!writer.WriteTo(path.string(), error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: pack_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string error;

    ZEL::tools::CPackWriter shipped;
    // Each path is both the entry's name in the pack and its place under the shipped Resources
    // folder.
    for (const char* path : {"edition.xml", "xml/music.xml", "xml/config/trophies.xml",
                             "xml/editions/nonograms/resources_map.xml", "xml/effects/mahjong_fly_tile.xml"})
    {
        if (!shipped.AddFile(path, Shipped(path), error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    ZEL::tools::CPackWriter nested;
    // The calls share one error string and stop at the first failure, so the message printed is
    // that entry's. The entries give nested folders, a file at the top and an empty file.
    const bool added =
        nested.AddFile("a/b/c/deep.xml", "<deep/>", error) && nested.AddFile("a/empty.txt", "", error) &&
        nested.AddFile("a/b/two.txt", "2", error) && nested.AddFile("top.xml", "<top name=\"x\"/>", error);

    ZEL::tools::CPackWriter single;
    const bool one = single.AddFile("xml/strings.xml", "<strings/>", error);
    if (!added || !one)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The exit code is 0 only when all three packs are written, 1 on any failure, and 2 on a wrong
    // argument count.
    return Write(shipped, folder / "shipped.pack") && Write(nested, folder / "nested.pack") &&
                   Write(single, folder / "single.pack")
               ? 0
               : 1;
}
