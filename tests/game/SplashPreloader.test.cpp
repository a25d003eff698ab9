// The two scenes before the title: the splash pictures with their fades and skips, and the preloader's bar
// with the loading thread behind it.
#include "AppEnvironment.h"
#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "GameCallbacks.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "PngWrite.h"
#include "SceneFixture.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "helpers/ActionQueue.h"
#include "managers/ScenesManager.h"
#include "platform/PlatformWindow.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/ScenePreloader.h"
#include "shell/SceneSplash.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophiesWindow.h"
#include "shell/TrophyWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/SliderWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ZEL;
using fulcrum::managers::CScenesManager;
using fulcrum::ui::CBaseWidget;
using fulcrum::ui::CImageWidget;
using platform::SPlatformEvent;

namespace
{

constexpr const char* NEXT_SCENE = "next_probe";
constexpr float FRAME = 0.016f;

std::string SolidPixels(int width, int height, int channels)
{
    return std::string(static_cast<size_t>(width * height * channels), '\x7f');
}

std::string Png(int width, int height)
{
    const std::string pixels = SolidPixels(width, height, 4);
    return test::EncodePng(width, height, 4, reinterpret_cast<const uint8_t*>(pixels.data()));
}

void AppendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string Jpeg(int width, int height)
{
    const std::string pixels = SolidPixels(width, height, 3);
    std::string out;
    stbi_write_jpg_to_func(AppendToString, &out, width, height, 3, pixels.data(), 90);
    return out;
}

// A frame of the scene tree: the update walk, then the post-draw step that attaches what it added.
void Frame(float seconds)
{
    CScenesManager* manager = fulcrum::managers::GetScenesManager();
    manager->Update(seconds);
    manager->PostFrame();
}

// Real time: the loading thread sleeps on the wall clock, not on the frame time.
bool WaitFor(const std::function<bool()>& done)
{
    while (!done())
    {
        if (test::TestDeadlinePassed())
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SceneShellTest : public ::testing::Test
{
protected:
    SceneShellTest()
    {
        if (g_EngineMutex == nullptr)
        {
            g_EngineMutex = new std::mutex();
        }
        CScenesManager* manager = fulcrum::managers::GetScenesManager();
        manager->Init();
        manager->RegisterScene("splash", []() -> CBaseWidget* { return CreateSceneSplash(); });
        manager->RegisterScene("preloader", []() -> CBaseWidget* { return CreateScenePreloader(); });
        manager->RegisterScene(NEXT_SCENE,
                               [this]() -> CBaseWidget* { return m_Next = fulcrum::ui::CreateBaseWidget(); });
    }

    ~SceneShellTest() override { test::DestroyMahjongShared(); }

    CScenesManager& Manager() { return *fulcrum::managers::GetScenesManager(); }

    void SetConfig(const std::string& elements)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(("<elements>" + elements + "</elements>").c_str()));
        m_App.App().GetConfig().Parse(document.child("elements"));
    }

    test::CTestApp m_App;
    CBaseWidget* m_Next = nullptr;
};

class SplashTest : public SceneShellTest
{
protected:
    CSceneSplash* OpenSplash(const std::string& next = NEXT_SCENE)
    {
        SetConfig(R"(<element id="after_splash_scene" type="string" value=")" + next + R"("/>)");
        Manager().SwitchScene("splash");
        return dynamic_cast<CSceneSplash*>(Manager().GetCurrentScene());
    }

    void Click() { Manager().OnPointerUp(Vector(), 0); }
};

TEST_F(SplashTest, NoPictures_SwitchesOnTheFirstUpdate)
{
    CSceneSplash* splash = OpenSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->GetPictures().empty());

    Frame(FRAME);

    ASSERT_NE(m_Next, nullptr);
    EXPECT_EQ(Manager().GetCurrentScene(), m_Next);
}

TEST_F(SplashTest, EveryPictureThatLoadsJoinsInNumberThenExtensionOrder)
{
    m_App.WriteResource("Branch/2.png", Png(6, 4));
    m_App.WriteResource("Branch/2.jpg", Jpeg(8, 4));
    m_App.WriteResource("Branch/1.jpeg", Png(4, 4));
    m_App.WriteResource("Branch/3.png", "not a picture");
    m_App.WriteResource("Branch/5.jpg", Jpeg(4, 8));
    test::CConsoleCapture quiet;

    CSceneSplash* splash = OpenSplash();

    // A ".jpeg" is no texture type and a broken file no texture: both would show the placeholder.
    std::vector<std::string> paths;
    for (CImageWidget* picture : splash->GetPictures())
    {
        paths.push_back(picture->GetTexturePath());
        EXPECT_EQ(picture->GetColor().a, 0) << picture->GetTexturePath();
        EXPECT_EQ(picture->GetParent(), splash);
    }
    const std::vector<std::string> expected = {"Branch/2.jpg", "Branch/2.png", "Branch/5.jpg"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(splash->GetPictures()[0]->GetSize(), Vector(8.0f, 4.0f, 0.0f));
    // Fade in, hold and fade out per picture, then the switch.
    ASSERT_NE(splash->GetSequenceQueue(), nullptr);
    EXPECT_EQ(splash->GetSequenceQueue()->GetActionCount(), 3u * expected.size() + 1u);
}

TEST_F(SplashTest, TheSequenceFadesHoldsAndFadesOutThenSwitches)
{
    m_App.WriteResource("Branch/1.png", Png(4, 4));
    CSceneSplash* splash = OpenSplash();
    CImageWidget* picture = splash->GetPictures().at(0);
    // Each action starts the frame after the one before it has ended.
    float clock = 0.0f;
    const auto runUntil = [&](float time)
    {
        for (; clock < time; clock += 0.05f)
        {
            Frame(0.05f);
        }
    };

    runUntil(0.5f);
    EXPECT_NEAR(picture->GetColor().a, 127, 20);
    runUntil(1.2f);
    EXPECT_EQ(picture->GetColor().a, 255);
    runUntil(3.2f);
    EXPECT_EQ(picture->GetColor().a, 255) << "held";
    EXPECT_EQ(Manager().GetCurrentScene(), splash);
    runUntil(4.7f);
    EXPECT_EQ(picture->GetColor().a, 0);
    runUntil(5.0f);
    EXPECT_EQ(Manager().GetCurrentScene(), m_Next);
}

TEST_F(SplashTest, EachClickSkipsOneStepAndAfterTheLastNothingHappens)
{
    m_App.WriteResource("Branch/1.png", Png(4, 4));
    // An unknown next scene keeps the splash on screen after its sequence.
    CSceneSplash* splash = OpenSplash("no_such_scene");
    CImageWidget* picture = splash->GetPictures().at(0);
    Frame(0.1f);

    struct SStep
    {
        const char* name;
        int alpha;
    };
    for (const SStep& step : {SStep{"fade in", 255}, SStep{"hold", 255}, SStep{"fade out", 0}})
    {
        Click();
        EXPECT_EQ(picture->GetColor().a, step.alpha) << step.name;
        EXPECT_NE(splash->GetSequenceQueue(), nullptr) << step.name;
    }
    test::CConsoleCapture console;
    Click();
    EXPECT_TRUE(console.Contains("Scene not registered: no_such_scene"));
    EXPECT_EQ(splash->GetSequenceQueue(), nullptr);

    console.lines.clear();
    Click();
    Frame(FRAME);
    Click();
    EXPECT_TRUE(console.lines.empty());
    EXPECT_EQ(Manager().GetCurrentScene(), splash);
}

TEST_F(SplashTest, AnUnknownNextSceneDropsTheQueueWhenItRunsOut)
{
    CSceneSplash* splash = OpenSplash("no_such_scene");
    test::CConsoleCapture quiet;

    Frame(FRAME);

    EXPECT_EQ(splash->GetSequenceQueue(), nullptr);
    Click();
    EXPECT_EQ(Manager().GetCurrentScene(), splash);
}

TEST(ActionQueueSkip, AnEmptyQueueGivesNone)
{
    fulcrum::helpers::CActionQueue* queue = fulcrum::helpers::CreateActionQueue();

    EXPECT_EQ(queue->SkipAction(), nullptr);

    queue->Destroy();
    fulcrum::ui::GetWidgetRegistry()->DeletePending();
}

// The preloader over the shipped resources, with the engine loaded as the game loads it.
class PreloaderTest : public SceneShellTest
{
protected:
    PreloaderTest()
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        CGameApplication& app = m_App.App();
        app.GetEnvironment().SetResourceDir(Utf8ToWide(test::ShippedResources().string() + "/"));
        app.PreInit();
        app.GetPlayersManager().InitMahjongPlayers();
        app.GetSoundManager().SetForegroundTest([]() { return true; });
        app.LoadEngine();
        SetConfig(std::string(R"(<element id="after_preloader_scene" type="string" value=")") + NEXT_SCENE +
                  R"("/>)");
    }

    ~PreloaderTest() override { unsetenv("XDG_DATA_HOME"); }

    CScenePreloader* OpenPreloader()
    {
        Manager().SwitchScene("preloader");
        return dynamic_cast<CScenePreloader*>(Manager().GetCurrentScene());
    }

    static std::wstring PercentOf(CScenePreloader* preloader)
    {
        auto* text = dynamic_cast<fulcrum::ui::CTextWidget*>(
            preloader->GetChildByTag(CScenePreloader::TAG_PERCENT, true));
        return text != nullptr ? text->GetShownText() : L"?";
    }

    static fulcrum::ui::CSliderWidget* BarOf(CScenePreloader* preloader)
    {
        return dynamic_cast<fulcrum::ui::CSliderWidget*>(
            preloader->GetChildByTag(CScenePreloader::TAG_BAR, true));
    }

    static bool Loaded(CScenePreloader* preloader)
    {
        return !preloader->IsLoaderRunning() && preloader->GetTargetProgress() == 1.0f;
    }

    // Short of the players' window the thread has eleven 33 ms pauses and seven windows to go, far longer
    // than the statement after this look takes, which a case that needs the thread running does next.
    static bool ShortOfMidway(CScenePreloader* preloader)
    {
        return preloader->IsLoaderRunning() && preloader->GetTargetProgress() < MIDWAY;
    }

    // The preloader, with every shared window still to make, once its thread has reached the target and is
    // still short of midway; opened again when it got further before the look. Null at the test's deadline.
    CScenePreloader* OpenWhileLoading(float target)
    {
        while (!test::TestDeadlinePassed())
        {
            test::DestroyMahjongShared();
            CScenePreloader* preloader = OpenPreloader();
            if (preloader == nullptr || !WaitFor([&]() { return preloader->GetTargetProgress() >= target; }))
            {
                return nullptr;
            }
            if (ShortOfMidway(preloader))
            {
                return preloader;
            }
        }
        return nullptr;
    }

    static constexpr float MIDWAY = 0.5f;
};

TEST_F(PreloaderTest, TheBarReads0ThenFollowsTheTargetAndSays100OnceOnTheFrameItArrives)
{
    CScenePreloader* preloader = OpenPreloader();
    ASSERT_NE(preloader, nullptr);
    Frame(FRAME);
    EXPECT_EQ(PercentOf(preloader), L"0%");
    EXPECT_FLOAT_EQ(BarOf(preloader)->GetPercent(), 0.0f);
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));

    // At most one bar length a second, never past the target.
    Frame(0.377f);
    EXPECT_EQ(PercentOf(preloader), L"37%");
    Frame(0.3f);
    EXPECT_EQ(PercentOf(preloader), L"67%");
    Frame(0.32f);
    EXPECT_EQ(PercentOf(preloader), L"99%");
    Frame(0.25f);
    EXPECT_EQ(PercentOf(preloader), L"100%");
    EXPECT_FLOAT_EQ(BarOf(preloader)->GetPercent(), 1.0f);
    EXPECT_EQ(preloader->GetShownProgress(), CScenePreloader::SHOWN_DONE);

    auto* text =
        dynamic_cast<fulcrum::ui::CTextWidget*>(preloader->GetChildByTag(CScenePreloader::TAG_PERCENT, true));
    text->SetText(L"left alone");
    CBaseWidget* cover = preloader->GetChildByTag(CScenePreloader::TAG_COVER, false);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetColor().a, 0);
    // The end sequence: 0.5 s still, 0.3 s of cover fade, 0.1 s still, then the switch.
    int frames = 0;
    while (Manager().GetCurrentScene() == preloader && frames < 30)
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(Manager().GetCurrentScene(), m_Next);
    // 0.9 s and a frame for each action to start after the one before.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 14);
    EXPECT_GE(cover->GetColor().a, 254);
    EXPECT_EQ(text->GetShownText(), L"left alone");
}

TEST_F(PreloaderTest, ALongFrameStopsExactlyAtTheTarget)
{
    CScenePreloader* preloader = OpenPreloader();
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));

    Frame(5.0f);

    EXPECT_EQ(PercentOf(preloader), L"100%");
    EXPECT_EQ(BarOf(preloader)->GetPercent(), 1.0f);
    // Only a bar met exactly starts the end sequence.
    EXPECT_EQ(preloader->GetShownProgress(), CScenePreloader::SHOWN_DONE);
    for (int frame = 0; frame < 20 && Manager().GetCurrentScene() == preloader; ++frame)
    {
        Frame(0.1f);
    }
    EXPECT_EQ(Manager().GetCurrentScene(), m_Next);
}

TEST_F(PreloaderTest, TheThreadMakesEachMissingWindowOnceAndLoadsTheSoundsAtTheProfilesVolumes)
{
    CBasePlayer* player = m_App.App().GetPlayersManager().GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    player->m_MusicVolume = 30.0f;
    player->m_SoundVolume = 80.0f;
    CSoundManager& sounds = m_App.App().GetSoundManager();
    ASSERT_FALSE(sounds.HasSound("title")) << "the engine loads no sound list";
    // One window a caller made already stays the one there is.
    CConfirmWindow* confirm = CreateConfirmWindow();

    CScenePreloader* preloader = OpenPreloader();
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));

    EXPECT_EQ(g_ConfirmWindow, confirm);
    const std::vector<CBaseWidget*> made = {g_AddPlayerWindow, g_GameModeWindow, g_SelectLevelWindow,
                                            g_PlayersWindow,   g_TrophiesWindow, g_CreditsWindow,
                                            g_OptionsWindow,   g_TrophyWindow,   g_SelectPackWindow};
    for (CBaseWidget* window : made)
    {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetParent(), nullptr) << "made, not shown";
    }
    ASSERT_TRUE(sounds.HasSound("title"));
    const std::optional<SSoundInfo> music = sounds.GetSoundInfo("title");
    const std::optional<SSoundInfo> click = sounds.GetSoundInfo("button_click");
    ASSERT_TRUE(music && click);
    EXPECT_FLOAT_EQ(music->groupVolume, 0.3f);
    EXPECT_FLOAT_EQ(click->groupVolume, 0.8f);

    // A developer reload after the thread ended runs the steps again: every window is already there.
    preloader->RemoveAllChildren();
    preloader->Init();
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));
    const std::vector<CBaseWidget*> again = {g_AddPlayerWindow, g_GameModeWindow, g_SelectLevelWindow,
                                             g_PlayersWindow,   g_TrophiesWindow, g_CreditsWindow,
                                             g_OptionsWindow,   g_TrophyWindow,   g_SelectPackWindow};
    EXPECT_EQ(again, made);
}

TEST_F(PreloaderTest, AReloadWhileLoadingKeepsTheThreadAndItsProgress)
{
    CScenePreloader* preloader = OpenWhileLoading(0.2f);
    ASSERT_NE(preloader, nullptr) << "the thread never ran to its first window";

    preloader->RemoveAllChildren();
    preloader->Init();

    EXPECT_GE(preloader->GetTargetProgress(), 0.2f) << "a second thread would have started from 0";
    EXPECT_LT(preloader->GetTargetProgress(), 1.0f) << "the reload waited for the thread to end";
    EXPECT_NE(BarOf(preloader), nullptr);
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));
}

// Shift+R with cheats on reads the configuration and the strings again while the thread builds windows
// from them. The configuration read from the file turns the cheats off again, so one press reloads.
TEST_F(PreloaderTest, DeveloperReloadsWhileLoadingReadTheFilesBesideTheThread)
{
    CGameApplication& app = m_App.App();
    SetGameCallbacks(app);
    // The keys reach the scenes manager as the game's init routes them.
    fulcrum::managers::g_ActiveScenesManager = &Manager();
    SetConfig(std::string(R"(<element id="cheats" type="bool" value="true"/>)") +
              R"(<element id="after_preloader_scene" type="string" value=")" + NEXT_SCENE + R"("/>)");
    CScenePreloader* preloader = OpenWhileLoading(0.2f);
    ASSERT_NE(preloader, nullptr) << "the thread never ran to its first window";

    for (const auto& [type, key] :
         {std::pair{SPlatformEvent::KEY_DOWN, int{VK_SHIFT}}, std::pair{SPlatformEvent::KEY_DOWN, int{'R'}},
          std::pair{SPlatformEvent::KEY_UP, int{'R'}}, std::pair{SPlatformEvent::KEY_UP, int{VK_SHIFT}}})
    {
        SPlatformEvent event{type};
        event.virtualKey = key;
        app.GetOS().HandleEvent(event);
    }
    Frame(FRAME);

    ASSERT_EQ(Manager().GetCurrentScene(), preloader);
    EXPECT_NE(app.GetConfig().ReadString("after_preloader_scene", ""), NEXT_SCENE)
        << "read again from the file";
    EXPECT_GE(preloader->GetTargetProgress(), 0.2f) << "a second thread would have started from 0";
    EXPECT_LT(preloader->GetTargetProgress(), 1.0f) << "the reload waited for the thread to end";
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));
    EXPECT_FALSE(app.GetLocalization().GetText("dialog_exit_title").empty());
    EXPECT_NE(g_SelectPackWindow, nullptr);
}

// A stop asked at any of the early steps lands before the next one. It is asked only of a thread that a look
// found short of midway; one that got further first is started again, so that a stop which came too late
// is never taken for one that was lost.
TEST_F(PreloaderTest, AQuitOrASceneChangeMidwayStopsTheThreadBetweenSteps)
{
    // In the first wait, after the first window, after the sound list, after the mode window and after the
    // level chooser; the quit last, since the application stays quitting.
    const float steps[] = {0.0f, 0.2f, 0.22f, 0.25f, 0.3f};
    for (const bool quit : {false, true})
    {
        for (const float step : steps)
        {
            SCOPED_TRACE(std::string(quit ? "quit" : "scene change") + " at " + std::to_string(step));
            CScenePreloader* preloader = OpenWhileLoading(step);
            ASSERT_NE(preloader, nullptr) << "the thread never ran to the step";

            if (quit)
            {
                m_App.App().Quit();
                Frame(FRAME);
            }
            else
            {
                Manager().SetScene(fulcrum::ui::CreateBaseWidget());
            }

            // Joined at once: the scene and the windows may go now.
            EXPECT_FALSE(preloader->IsLoaderRunning());
            const float stopped = preloader->GetTargetProgress();
            EXPECT_LT(stopped, 0.9f) << "the thread ran on after the stop";
            EXPECT_EQ(g_SelectPackWindow, nullptr) << "the last window was made after the stop";
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(preloader->GetTargetProgress(), stopped);
        }
    }
}

TEST_F(PreloaderTest, MissingWidgetsAreReportedAndTheSceneStillSwitchesAtFullProgress)
{
    // The bar's tag on a text, no percent text and no cover.
    const test::CTempDir screens;
    screens.Write("Resources/xml/screens/preloader/preloader.xml",
                  R"(<preloader><object type="text" tag="100" font="main" text="x"/></preloader>)");
    test::CConsoleCapture console;
    m_App.App().GetEnvironment().SetResourceDir(Utf8ToWide((screens.Path() / "Resources").string() + "/"));

    CScenePreloader* preloader = OpenPreloader();

    // The capture is read once the thread, which logs the windows' missing screens, has ended.
    ASSERT_TRUE(WaitFor([&]() { return Loaded(preloader); }));
    EXPECT_TRUE(console.Contains("Preloader: no slider with tag 100"));
    EXPECT_TRUE(console.Contains("Preloader: no text with tag 101"));
    EXPECT_TRUE(console.Contains("Preloader: no cover with tag 200"));
    for (int frame = 0; frame < 25; ++frame)
    {
        Frame(0.1f);
    }
    EXPECT_EQ(Manager().GetCurrentScene(), m_Next);
}

} // namespace
