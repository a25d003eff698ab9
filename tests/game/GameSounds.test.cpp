#include "GameSounds.h"

#include "AppEnvironment.h"
#include "BasePlayer.h"
#include "Config.h"
#include "GameCallbacks.h"
#include "PlayersManager.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "managers/ScenesManager.h"
#include "script/ScriptManager.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

using namespace ZEL;

namespace
{

const char* const LIST = R"(<sounds>
    <sound name="theme" path="sounds/theme.ogg" streamed="1" looped="1" group="music"/>
    <sound name="click" path="sounds/click.ogg" group="sounds"/>
    <sound name="wind" path="sounds/wind.ogg" group="ambience"/>
</sounds>)";

float GroupVolumeOf(const std::string& name)
{
    const std::optional<SSoundInfo> info = g_Application->GetSoundManager().GetSoundInfo(name);
    return info ? info->groupVolume : -1.0f;
}

struct SVolumeCase
{
    float music;
    float sound;
    float musicFactor;
    float soundFactor;
};

TEST(GameSounds, LoadGameSounds_GroupsTakeThePlayersVolumesAsFactors)
{
    // Edited profiles may hold anything; the factor stays within 0 to 1.
    const SVolumeCase cases[] = {
        {30.0f, 80.0f, 0.3f, 0.8f},
        {0.0f, 100.0f, 0.0f, 1.0f},
        {250.0f, -40.0f, 1.0f, 0.0f},
    };
    for (const SVolumeCase& c : cases)
    {
        test::CTestApp app;
        app.WriteResource("xml/sounds.xml", LIST);
        CBasePlayer* player = app.App().GetPlayersManager().GetCurrentPlayer();
        ASSERT_NE(player, nullptr);
        player->m_MusicVolume = c.music;
        player->m_SoundVolume = c.sound;

        LoadGameSounds();

        EXPECT_FLOAT_EQ(GroupVolumeOf("theme"), c.musicFactor) << c.music;
        EXPECT_FLOAT_EQ(GroupVolumeOf("click"), c.soundFactor) << c.sound;
        // Only the two groups the player's settings cover are set.
        EXPECT_FLOAT_EQ(GroupVolumeOf("wind"), 1.0f);
    }
}

// The preloader's thread reads the sound list; game init leaves it alone, so it is not read twice.
TEST(GameSounds, GameInit_LeavesTheSoundListToThePreloader)
{
    if (g_EngineMutex == nullptr)
    {
        g_EngineMutex = new std::mutex();
    }
    test::CTestApp app;
    app.WriteResource("xml/sounds.xml", LIST);
    pugi::xml_document config;
    ASSERT_TRUE(config.load_string(
        R"(<elements><element id="start_scene" type="string" value="sound_probe"/></elements>)"));
    app.App().GetConfig().Parse(config.child("elements"));
    bool known = true;
    // A start scene of its own: game init registers the game's scenes over any of the same name.
    fulcrum::managers::GetScenesManager()->RegisterScene(
        "sound_probe",
        [&]()
        {
            known = g_Application->GetSoundManager().HasSound("click");
            return fulcrum::ui::CreateBaseWidget();
        });

    OnGameInit();

    EXPECT_FALSE(known);
    EXPECT_FALSE(g_Application->GetSoundManager().HasSound("click"));

    delete g_ScriptManager;
    g_ScriptManager = nullptr;
}

// The shipped list through the engine's own decoder: every file loads, effects whole and music streamed.
TEST(GameSounds, LoadGameSounds_EveryShippedSoundDecodes)
{
    // OpenAL Soft's silent output, so the test needs no sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    test::CTestApp app;
    const std::filesystem::path resources = std::filesystem::path(ZEL_SOURCE_DIR) / "Resources";
    app.App().GetEnvironment().SetResourceDir(Utf8ToWide(resources.string() + "/"));
    CSoundManager& sounds = app.App().GetSoundManager();
    sounds.SetForegroundTest([]() { return true; });
    sounds.Init();
    if (!sounds.HasDevice())
    {
        GTEST_SKIP() << "no OpenAL device, not even the null one";
    }

    LoadGameSounds();

    pugi::xml_document list;
    ASSERT_TRUE(list.load_file((resources / "xml/sounds.xml").c_str()));
    int count = 0;
    for (pugi::xml_node sound : list.document_element().children("sound"))
    {
        const std::string name = sound.attribute("name").as_string();
        const std::optional<SSoundInfo> info = sounds.GetSoundInfo(name);
        ASSERT_TRUE(info.has_value()) << name;
        EXPECT_TRUE(info->loaded) << name;
        EXPECT_EQ(info->streamed, sound.attribute("streamed").as_bool()) << name;
        EXPECT_EQ(info->rate, 44100) << name;
        // Effects are mono, music stereo.
        EXPECT_EQ(info->channels, info->streamed ? 2 : 1) << name;
        ++count;
    }
    EXPECT_GE(count, 17);
}

} // namespace
