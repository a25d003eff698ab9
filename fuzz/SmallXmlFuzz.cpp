// libFuzzer target: the small XML files the game reads at start, in one target. The first byte picks the
// file and the rest is its text: 0 the configuration, 1 the sound list, 2 the in-game music list, 3 the
// trophy definitions, 4 the edition file, 5 the edition's path map. Each is read by the game's own reader and
// then used as the game uses it: profiles made and reset over the configuration and the trophies, the sounds
// played, the music picked and stopped, paths resolved through the map. The shipped configuration is read
// again after every input that changed it.
#include "Application.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "MusicPlaylist.h"
#include "PlayersManager.h"
#include "ResourceManager.h"
#include "ResourcesMap.h"
#include "SoundManager.h"
#include "shell/GameProfile.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

enum EFile
{
    FILE_CONFIG,
    FILE_SOUNDS,
    FILE_MUSIC,
    FILE_TROPHIES,
    FILE_EDITION,
    FILE_RESOURCES_MAP,
    FILE_COUNT
};

constexpr const char* CONFIG_PATH = "xml/fuzz/config.xml";
constexpr const char* SOUNDS_PATH = "xml/fuzz/sounds.xml";
constexpr const char* MUSIC_PATH = "xml/fuzz/music.xml";
// The shipped configuration with the music list above, for the playlist to find it.
constexpr const char* MUSIC_CONFIG_PATH = "xml/fuzz/music-config.xml";
constexpr const char* EDITION_PATH = "xml/fuzz/edition.xml";
// An edition named "fuzz" in the editions folder below, whose map is the input.
constexpr const char* FUZZ_EDITION_PATH = "xml/fuzz/fuzz-edition.xml";
constexpr const char* FUZZ_EDITIONS = "xml/fuzz/editions";
constexpr const char* MAP_PATH = "xml/fuzz/editions/fuzz/resources_map.xml";
constexpr int RATE = 44100;
constexpr int STEP_FRAMES = RATE / 20;
constexpr size_t STREAM_BUFFER_BYTES = 4096;
// Sounds of one list played; a longer list is only slower.
constexpr size_t MAX_PLAYED = 32;

std::filesystem::path g_Resources;

// Names the property an input broke, for whoever reads the crash.
void Abort(bool failed, const char* what)
{
    if (failed)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void Steps(ZEL::CSoundManager& sounds, int count)
{
    std::vector<int16_t> mixed(static_cast<size_t>(STEP_FRAMES) * 2);
    for (int i = 0; i < count; ++i)
    {
        sounds.RenderLoopback(mixed.data(), STEP_FRAMES);
        sounds.Update();
    }
}

void LoadShippedConfig(ZEL::CGameApplication& app)
{
    app.GetConfig().Load(app.GetResourcesMap().Resolve(app.m_ConfigPath));
}

// Both game profiles, made and reset as a new profile is: every defined trophy fresh, the stars as long as
// the configuration's levels say. What such a profile saves must read back the same.
template <class TPlayer> void ResetProfile()
{
    TPlayer player;
    player.Reset();
    for (const auto& stars : player.m_Stars)
    {
        Abort(static_cast<int>(stars.size()) != player.m_StarsCount || player.m_StarsCount < 1 ||
                  player.m_StarsCount > game_profile::MAX_LEVELS + 1,
              "the stars arrays are as long as the levels");
    }
    for (const auto& trophies : player.m_Trophies)
    {
        for (const auto& [id, trophy] : trophies)
        {
            Abort(trophy.id != id || trophy.count != 0 || trophy.done, "a reset trophy is fresh");
        }
    }
    const std::string saved = ZEL::CPlayersManager::ProfileFileBytes(player);
    std::string text = saved;
    for (char& c : text)
    {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ ZEL::CPlayersManager::SCRAMBLE_BYTE);
    }
    pugi::xml_document document;
    Abort(!document.load_buffer(text.data(), text.size()), "a saved profile parses");
    TPlayer again;
    again.Reset();
    again.Load(document);
    Abort(ZEL::CPlayersManager::ProfileFileBytes(again) != saved, "a saved profile reads back the same");
}

void ReadConfig(ZEL::CGameApplication& app, const pugi::xml_document& document)
{
    app.GetConfig().Load(CONFIG_PATH);
    // Every entry of a known type is found under its key by the getter of its type.
    for (pugi::xml_node element : document.child("elements").children("element"))
    {
        const std::string id = element.attribute("id").value();
        const char* type = element.attribute("type").value();
        int32_t i = 0;
        float f = 0.0f;
        bool b = false;
        std::string s;
        Abort((std::strcmp(type, "int") == 0 && !app.GetConfig().GetInt(id, &i)) ||
                  (std::strcmp(type, "float") == 0 && !app.GetConfig().GetFloat(id, &f)) ||
                  (std::strcmp(type, "bool") == 0 && !app.GetConfig().GetBool(id, &b)) ||
                  (std::strcmp(type, "string") == 0 && !app.GetConfig().GetString(id, &s)),
              "every entry is found by its type's getter");
    }
    ResetProfile<CMahjongPlayer>();
    ResetProfile<CNonogramsPlayer>();
    // The music list is the one the configuration names, whatever file that is.
    ZEL::DestroyMusicPlaylist();
    ZEL::GetMusicPlaylist()->PlayNext(-1);
    Steps(app.GetSoundManager(), 2);
    ZEL::GetMusicPlaylist()->Stop();
    ZEL::DestroyMusicPlaylist();
    LoadShippedConfig(app);
}

void ReadSounds(const pugi::xml_document& document)
{
    ZEL::CSoundManager sounds;
    sounds.SetStreamBufferBytes(STREAM_BUFFER_BYTES);
    sounds.InitLoopback(RATE);
    sounds.LoadSounds(SOUNDS_PATH);
    std::vector<std::string> names;
    for (pugi::xml_node sound : document.document_element().children("sound"))
    {
        names.emplace_back(sound.attribute("name").as_string());
        Abort(!sounds.HasSound(names.back()), "every listed name is known");
        if (names.size() == MAX_PLAYED)
        {
            break;
        }
    }
    sounds.SetGroupVolume(0.5f, "music");
    sounds.SetGroupVolume(0.25f, "sounds");
    for (const std::string& name : names)
    {
        sounds.Play(name);
    }
    Steps(sounds, 4);
    for (const std::string& name : names)
    {
        sounds.Stop(name);
        Abort(sounds.IsPlaying(name), "a stopped sound does not play");
    }
    sounds.Update();
    Abort(sounds.GetFreeSourceCount() != sounds.GetSourceCount(), "stopped sounds give their sources back");
}

void ReadMusic(ZEL::CGameApplication& app)
{
    app.GetConfig().Load(MUSIC_CONFIG_PATH);
    ZEL::DestroyMusicPlaylist();
    ZEL::CMusicPlaylist& music = *ZEL::GetMusicPlaylist();
    Abort(music.GetCount() != static_cast<int>(music.GetNames().size()), "the count is the names'");
    for (int i = 0; i < 4; ++i)
    {
        const int exclude = i == 0 ? -1 : music.GetLast();
        music.PlayNext(exclude);
        const int last = music.GetLast();
        Abort(last < -1 || last >= music.GetCount() || (music.GetCount() > 0 && last == -1) ||
                  (exclude != -1 && music.GetCount() > 1 && last == exclude),
              "the next track is one of the list, not the excluded one");
        Steps(app.GetSoundManager(), 2);
    }
    music.Stop();
    for (const std::string& name : music.GetNames())
    {
        Abort(app.GetSoundManager().IsPlaying(name), "a stopped playlist plays nothing");
    }
    ZEL::DestroyMusicPlaylist();
    LoadShippedConfig(app);
}

void ReadTrophies(const pugi::xml_document& document)
{
    ResetProfile<CMahjongPlayer>();
    CNonogramsPlayer player;
    player.Reset();
    // Every "trophy" element counts as a definition, also one whose id another has taken.
    const auto trophies = document.first_child().children("trophy");
    const auto defined = std::distance(trophies.begin(), trophies.end());
    Abort(player.m_MaxTrophies != defined, "every trophy element is a definition");
    ResetProfile<CNonogramsPlayer>();
}

void ReadEdition()
{
    ZEL::CResourcesMap map;
    map.Load(EDITION_PATH, "xml/editions");
    Abort(map.GetEdition().empty(), "an edition has a name");
    map.Resolve("xml/config.xml");
}

void ReadMap(const pugi::xml_document& document)
{
    ZEL::CResourcesMap map;
    map.Load(FUZZ_EDITION_PATH, FUZZ_EDITIONS);
    std::map<std::string, std::string> expected;
    for (pugi::xml_node entry : document.document_element().children("resource"))
    {
        expected[entry.attribute("path").value()] = entry.attribute("real_path").value();
    }
    Abort(map.GetEdition() != "fuzz" || map.GetCount() != expected.size(), "the map holds every path once");
    for (const auto& [path, real] : expected)
    {
        Abort(map.Resolve(path) != real, "a path resolves to its last real path");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    g_Resources = ZEL::fuzz::ProcessFolder("small-xml-fuzz");
    ZEL::fuzz::LinkShippedResources(g_Resources);
    // The trophy file is read under its own name only: its folder becomes one of the target's.
    std::filesystem::remove(g_Resources / "xml" / "config");
    std::filesystem::create_directories(g_Resources / "xml" / "config");
    std::filesystem::create_directories(g_Resources / "xml" / "fuzz" / "editions" / "fuzz");
    ZEL::fuzz::WriteBytes(g_Resources / FUZZ_EDITION_PATH,
                          std::string("<elements><element id=\"edition\" type=\"string\" value=\"fuzz\"/>"
                                      "</elements>"));
    ZEL::fuzz::WriteBytes(g_Resources / "xml" / "config" / "trophies.xml",
                          std::string("<trophies><trophy id=\"trophy_1\" need=\"10\"/></trophies>"));

    pugi::xml_document config;
    config.load_file((std::string(ZEL_FUZZ_SOURCE_DIR) + "/Resources/xml/config.xml").c_str());
    for (pugi::xml_node element : config.child("elements").children("element"))
    {
        if (std::strcmp(element.attribute("id").value(), "in_game_music_xml") == 0)
        {
            element.attribute("value").set_value(MUSIC_PATH);
        }
    }
    config.save_file((g_Resources / MUSIC_CONFIG_PATH).c_str());

    ZEL::CGameApplication& app = ZEL::fuzz::StartApplication(g_Resources);
    ZEL::fuzz::LoadShippedConfigAndText(app);
    // The music the playlist picks plays on a loopback device, in buffers small enough to be used up.
    app.GetSoundManager().SetStreamBufferBytes(STREAM_BUFFER_BYTES);
    app.GetSoundManager().InitLoopback(RATE);
    app.GetSoundManager().LoadSounds("xml/sounds.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    ZEL::CGameApplication& app = *ZEL::g_Application;
    const int file = data[0] % FILE_COUNT;
    const uint8_t* text = data + 1;
    const size_t length = size - 1;
    const char* const paths[FILE_COUNT] = {CONFIG_PATH,  SOUNDS_PATH, MUSIC_PATH, "xml/config/trophies.xml",
                                           EDITION_PATH, MAP_PATH};
    ZEL::fuzz::WriteBytes(g_Resources / paths[file], text, length);
    app.GetResourceManager().Forget(paths[file]);
    // A broken file is read as an empty one.
    pugi::xml_document document;
    if (!document.load_buffer(text, length))
    {
        document.reset();
    }

    switch (file)
    {
    case FILE_CONFIG:
        ReadConfig(app, document);
        break;
    case FILE_SOUNDS:
        ReadSounds(document);
        break;
    case FILE_MUSIC:
        ReadMusic(app);
        break;
    case FILE_TROPHIES:
        ReadTrophies(document);
        break;
    case FILE_EDITION:
        ReadEdition();
        break;
    default:
        ReadMap(document);
        break;
    }
    app.GetResourceManager().ReleaseUnused();
    return 0;
}
