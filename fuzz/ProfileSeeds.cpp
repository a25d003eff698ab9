// Writes the profile fuzzer's seeds: profiles of both games as the game saves them, unscrambled, fresh and
// with progress (stars in both modes, trophies under way and done, a Cyrillic name, odd volumes).
//   profile_fuzz_seeds <folder>
#include "FuzzSupport.h"
#include "PlayersManager.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

// Moves the saved fields off their fresh values so the seed reaches more of the reader: a name
// with XML special characters and non-ASCII letters, and stars and trophies partly filled.
template <class TPlayer> void Progress(TPlayer& player)
{
    player.SetName(L"\u0401\u043b\u043a\u0430 <Ann> & \"B\"");
    player.m_InUse = true;
    player.m_Fullscreen = true;
    player.m_SoundVolume = 12.5f;
    player.m_MusicVolume = 0.1f;
    player.m_CustomCursor = true;
    player.m_FirstStart = false;
    player.m_FirstComicsShowed = true;
    player.m_CurrentSet = 2;
    for (auto& stars : player.m_Stars)
    {
        // Only odd levels get stars, level % 4 giving 1, 3, 1, 3 and so on; index 0 and even
        // levels keep their reset value.
        for (size_t level = 1; level < stars.size(); level += 2)
        {
            stars[level] = static_cast<int>(level % 4);
        }
    }
    for (auto& trophies : player.m_Trophies)
    {
        int n = 0;
        for (auto& [id, trophy] : trophies)
        {
            // n counts the trophies in map order. With need 10, the first gets count 5 and done,
            // the second 6 and not done.
            trophy.count = trophy.need / 2 + n;
            trophy.done = n++ % 2 == 0;
        }
    }
}

bool Write(const std::filesystem::path& path, const ZEL::CBasePlayer& player)
{
    // XOR with the scramble byte undoes the scrambling of the saved bytes, so the seed holds the
    // profile as plain XML.
    std::string bytes = ZEL::CPlayersManager::ProfileFileBytes(player);
    for (char& c : bytes)
    {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ ZEL::CPlayersManager::SCRAMBLE_BYTE);
    }
    return ZEL::fuzz::WriteBytes(path, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: profile_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("profile-seeds");
    ZEL::fuzz::LinkShippedResources(resources);
    // Loaded before any player is reset, since a reset sizes the stars and trophies from the
    // configuration.
    ZEL::fuzz::LoadShippedConfigAndText(ZEL::fuzz::StartApplication(resources));

    CMahjongPlayer mahjong;
    mahjong.Reset();
    CNonogramsPlayer nonograms;
    nonograms.Reset();
    // The fresh profiles are written before Progress changes the same objects; && skips the later
    // files after a failed write.
    bool written =
        Write(folder / "mahjong-fresh.xml", mahjong) && Write(folder / "nonograms-fresh.xml", nonograms);
    Progress(mahjong);
    Progress(nonograms);
    written = written && Write(folder / "mahjong-progress.xml", mahjong) &&
              Write(folder / "nonograms-progress.xml", nonograms);
    return written ? 0 : 1;
}
