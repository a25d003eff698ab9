// zelpack <folder> <output.pack>: packs every file below folder, named by its path inside it.
#include "PackWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

// A pack written inside the folder would be packed into the next pack made from it.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    std::error_code code;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, code);
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, code);
    if (code)
    {
        return false;
    }
    const std::filesystem::path relative = target.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zelpack <folder> <output.pack>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string output = argv[2];
    if (Inside(output, folder))
    {
        std::fprintf(stderr, "zelpack: the output %s lies inside %s\n", output.c_str(), folder.c_str());
        return 1;
    }
    ZEL::tools::CPackWriter writer;
    std::string error;
    if (!writer.AddFolder(folder, error) || !writer.WriteTo(output, error))
    {
        std::fprintf(stderr, "zelpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("zelpack: %zu files written to %s\n", writer.GetFileCount(), output.c_str());
    return 0;
}
