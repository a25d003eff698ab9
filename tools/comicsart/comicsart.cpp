// comicsart: draws the comics pages.
//
//   comicsart --resources <Resources folder>
//
// Writes <resources>/images/comics/start_1.jpg, final_1.jpg and the nonograms edition's nonograms_start_1.jpg
// and nonograms_final_1.jpg. Needs no font and no network.
#include "ComicsPainter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

// The quality passed to SaveJpeg for every page.
constexpr int kJpegQuality = 88;

} // namespace

int main(int argc, char** argv)
{
    // Exactly one flag and one folder, in that order. A usage error exits with 2, a write failure
    // with 1.
    if (argc != 3 || std::string(argv[1]) != "--resources")
    {
        std::fprintf(stderr, "usage: comicsart --resources <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / "images/comics";
    std::error_code error;
    // The error_code form reports an error instead of throwing; a folder that already exists is
    // not an error.
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "comicsart: cannot create %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }
    int result = 0;
    const struct
    {
        const char* name;
        CCanvas (*paint)();
    } pages[] = {{"start_1.jpg", StartPage},
                 {"final_1.jpg", FinalPage},
                 {"nonograms_start_1.jpg", NonogramsStartPage},
                 {"nonograms_final_1.jpg", NonogramsFinalPage}};
    for (const auto& page : pages)
    {
        const std::filesystem::path path = folder / page.name;
        // Each page is painted and saved on its own. A failure is reported and the loop goes on,
        // so the other pages are still written and the exit status becomes 1.
        if (!page.paint().SaveJpeg(path.string(), kJpegQuality))
        {
            std::fprintf(stderr, "comicsart: cannot write %s\n", path.string().c_str());
            result = 1;
        }
    }
    return result;
}
