// Writes the video fuzzer's seeds: small clips of every chroma layout, with and without sound, a picture
// region inside a larger coded frame and a side-by-side alpha clip.
//   video_fuzz_seeds <folder>
#include "TheoraFixture.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Writes the bytes to folder/name. An empty encoding counts as a failure even if the write itself
// succeeded.
bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && file.good();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: video_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    // One 16 by 16 clip for each chroma layout, named flat420.ogv, flat422.ogv and flat444.ogv.
    // Only the 420 clip carries sound: one channel at 8000 Hz.
    for (const int chroma : {420, 422, 444})
    {
        ZEL::test::STheoraClipOptions options;
        options.width = 16;
        options.height = 16;
        options.colours = {0xC02020, 0x20C020, 0x2020C0};
        options.chroma = chroma;
        options.audioChannels = chroma == 420 ? 1 : 0;
        options.audioRate = 8000;
        // ok comes last in the expression, so every seed is still written after an earlier
        // failure.
        ok = Write(folder, "flat" + std::to_string(chroma) + ".ogv", ZEL::test::EncodeTheoraClip(options)) &&
             ok;
    }
    ZEL::test::STheoraClipOptions cropped;
    cropped.width = 20;
    cropped.height = 10;
    // pictureX and pictureY place the picture region inside the coded frame.
    cropped.pictureX = 2;
    cropped.pictureY = 4;
    cropped.colours = {0x808080, 0x404040};
    cropped.audioChannels = 2;
    cropped.audioRate = 11025;
    // The colour changes with frame f and position. For f = 0, x = 1 and y = 1 it gives (12 << 16)
    // | 20.
    cropped.pixel = [](int f, int x, int y)
    { return static_cast<uint32_t>((x * 12 + f * 40) << 16 | y * 20); };
    ok = Write(folder, "cropped.ogv", ZEL::test::EncodeTheoraClip(cropped)) && ok;
    ok = Write(folder, "split.ogv", ZEL::test::EncodeSplitAlphaClip(16, 16, 0x3080C0, 0x80, 2, 4)) && ok;
    // Exit code 1 means at least one seed was empty or failed to write.
    return ok ? 0 : 1;
}
