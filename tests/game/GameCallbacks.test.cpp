/*
 * Tests drive the game's global callbacks (update, draw, keys, mouse, focus, render change,
 * post-draw and init) and check what reaches the scene tree. A probe scene is installed as the
 * current scene and writes one line per callback into its log, so a test compares the whole
 * sequence, order included, with one expected list. Routing depends on g_ActiveScenesManager: left
 * null, it stands for the time before game init; set to g_ScenesManager, the forwarders reach the
 * root. The fixture creates the engine mutex once, and its destructor tears down the title's
 * shared resources, the scenes manager and the script manager, so each test starts before init
 * again.
 */
#include "GameCallbacks.h"

#include "AppEnvironment.h"
#include "BitmapFont.h"
#include "Config.h"
#include "InputState.h"
#include "LuaRun.h"
#include "RenderState.h"
#include "SceneFixture.h"
#include "TestApp.h"
#include "managers/ScenesManager.h"
#include "script/ScriptManager.h"
#include "shell/LevelStart.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace ZEL;
using fulcrum::managers::CScenesManager;
using fulcrum::managers::g_ActiveScenesManager;
using fulcrum::managers::g_ScenesManager;
using fulcrum::ui::CBaseWidget;
using fulcrum::ui::ReturnCodes;

namespace
{

using CEventLog = std::vector<std::string>;

// Casts to int, which truncates toward zero, so 30.9 logs as "30" and no decimals ever reach the
// log.
std::string Num(float value)
{
    return std::to_string(static_cast<int>(value));
}

// A scene that notes every callback that reaches it through the root.
class CProbeScene : public CBaseWidget
{
public:
    // Each override logs first and then calls the base, whose return value is passed back
    // unchanged, so the probe only observes and leaves dispatch to the base class.
    ReturnCodes Update(float seconds) override
    {
        m_Log->push_back("update");
        return CBaseWidget::Update(seconds);
    }
    ReturnCodes Draw(CRenderState& state) override
    {
        m_Log->push_back("draw");
        return CBaseWidget::Draw(state);
    }
    ReturnCodes OnKeyDown(int key) override
    {
        m_Log->push_back("key down " + std::to_string(key));
        return CBaseWidget::OnKeyDown(key);
    }
    ReturnCodes OnKeyUp(int key) override
    {
        m_Log->push_back("key up " + std::to_string(key));
        return CBaseWidget::OnKeyUp(key);
    }
    // A move logs both coordinates, while down and up log only x plus the button, so "down 30 2"
    // means x 30 and button 2.
    ReturnCodes OnMouseMove(const Vector& position) override
    {
        m_Log->push_back("move " + Num(position.x) + " " + Num(position.y));
        return CBaseWidget::OnMouseMove(position);
    }
    ReturnCodes OnMouseDown(const Vector& position, int button) override
    {
        m_Log->push_back("down " + Num(position.x) + " " + std::to_string(button));
        return CBaseWidget::OnMouseDown(position, button);
    }
    ReturnCodes OnMouseUp(const Vector& position, int button) override
    {
        m_Log->push_back("up " + Num(position.x) + " " + std::to_string(button));
        return CBaseWidget::OnMouseUp(position, button);
    }
    // Logs the parent's size at the moment the change arrives, which shows whether the root was
    // resized before or after the broadcast. Without a parent, a default-constructed Vector is
    // logged.
    void OnRenderChange(RenderChangeType type) override
    {
        const Vector size = GetParent() != nullptr ? GetParent()->GetSize() : Vector();
        m_Log->push_back("render change " + std::to_string(type) + " root " + Num(size.x) + "x" +
                         Num(size.y));
        CBaseWidget::OnRenderChange(type);
    }
    void OnFocusChange(FocusChangeType type) override
    {
        m_Log->push_back("focus " + std::to_string(type));
        CBaseWidget::OnFocusChange(type);
    }

    // Each probe gets its own new log, so it starts empty.
    std::shared_ptr<CEventLog> m_Log = std::make_shared<CEventLog>();
};

class GameCallbacksTest : public ::testing::Test
{
protected:
    GameCallbacksTest()
    {
        if (g_EngineMutex == nullptr)
        {
            g_EngineMutex = new std::mutex();
        }
    }

    ~GameCallbacksTest() override
    {
        // Every test starts before game init again; the title's windows hold this application's resources.
        test::DestroyMahjongShared();
        test::ResetScenesManager();
        delete g_ScriptManager;
        g_ScriptManager = nullptr;
    }

    CGameApplication& App() { return m_App.App(); }

    // Wraps the fragment in one <elements> root so several entries parse in one call. A malformed
    // fragment fails the assertion, which returns only from this helper.
    void SetConfig(const std::string& elements)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(("<elements>" + elements + "</elements>").c_str()));
        App().GetConfig().Parse(document.child("elements"));
    }

    // The scene the callbacks should reach, installed in an initialised manager.
    CProbeScene* InstallProbe()
    {
        // Init runs before SetScene. The probe then sits under the root, which is why
        // OnRenderChange can read the root's size through GetParent.
        CScenesManager* manager = fulcrum::managers::GetScenesManager();
        manager->Init();
        CProbeScene* probe = fulcrum::ui::CreateWidget<CProbeScene>();
        manager->SetScene(probe);
        return probe;
    }

    // The mouse forwarders take no position, so (30, 40) is set in the input state first. The
    // calls go in the order the expected log lists them.
    void SendEverything()
    {
        App().GetInputState().SetMousePosition(30.0f, 40.0f, false);
        OnGameUpdate();
        OnGameDraw(App().GetRenderState());
        OnGameKeyDown(65);
        OnGameKeyUp(66);
        OnGameMouseMove();
        OnGameMouseDown(2);
        OnGameMouseUp(0);
        OnGameFocusChange(FCT_LOST);
        OnGameRenderChange(RCT_BEFORE_RESET);
    }

    test::CTestApp m_App;
};

TEST_F(GameCallbacksTest, BeforeGameInit_NoCallbackReachesAWidget)
{
    CProbeScene* probe = InstallProbe();
    // A manager with the probe exists, but the null active pointer must keep every callback away
    // from it.
    g_ActiveScenesManager = nullptr;

    SendEverything();

    EXPECT_TRUE(probe->m_Log->empty());
}

TEST_F(GameCallbacksTest, Forwarders_ReachTheRootWithThePointerPosition)
{
    CProbeScene* probe = InstallProbe();
    g_ActiveScenesManager = g_ScenesManager;

    SendEverything();

    // The numbers are the enum values as logged: FCT_LOST gives "focus 1" and RCT_BEFORE_RESET
    // gives "render change 0". The root is still at 1024x768 because no reset has happened yet.
    const CEventLog expected = {"update",    "draw",       "key down 65",
                                "key up 66", "move 30 40", "down 30 2",
                                "up 30 0",   "focus 1",    "render change 0 root 1024x768"};
    EXPECT_EQ(*probe->m_Log, expected);
}

TEST_F(GameCallbacksTest, RenderChangeAfterReset_RootTakesTheVisibleSizeBeforeTheBroadcast)
{
    CProbeScene* probe = InstallProbe();
    g_ActiveScenesManager = g_ScenesManager;
    // FitScreen changes only the environment. The root keeps 1024x768 through the before-reset
    // change and must be 1366x768 by the time the probe hears the after-reset change.
    Vector wide(1366.0f, 768.0f, 0.0f);
    App().GetEnvironment().FitScreen(wide);

    OnGameRenderChange(RCT_BEFORE_RESET);
    OnGameRenderChange(RCT_AFTER_RESET);

    const CEventLog expected = {"render change 0 root 1024x768", "render change 1 root 1366x768"};
    EXPECT_EQ(*probe->m_Log, expected);
    EXPECT_EQ(g_ScenesManager->GetRoot()->GetSize(), Vector(1366.0f, 768.0f, 0.0f));
}

TEST_F(GameCallbacksTest, PostDraw_DeletesReleasedWidgetsEvenBeforeGameInit)
{
    // Destroy leaves the widget pending in the registry. Post-draw must empty that queue even with
    // no active manager.
    CBaseWidget* widget = fulcrum::ui::CreateBaseWidget();
    widget->Destroy();
    ASSERT_EQ(g_ActiveScenesManager, nullptr);

    OnGamePostDraw();

    EXPECT_EQ(fulcrum::ui::GetWidgetRegistry()->GetPendingCount(), 0u);
}

TEST_F(GameCallbacksTest, GameInit_BuildsTheHostsAndStartsTheConfiguredScene)
{
    App().GetFonts()["a_first"];
    App().GetFonts()["text"];
    SetConfig(R"(<element id="start_scene" type="string" value="title"/>)");

    OnGameInit();

    ASSERT_NE(g_ScriptManager, nullptr);
    ASSERT_NE(g_ScenesManager, nullptr);
    EXPECT_EQ(g_ActiveScenesManager, g_ScenesManager);
    ASSERT_NE(g_ScenesManager->GetRoot(), nullptr);
    fulcrum::ui::CCursorWidget* cursor = g_ScenesManager->GetCursorWidget();
    EXPECT_EQ(cursor->GetTexturePath(), "images/cursor.png");
    EXPECT_EQ(cursor->GetScale(), Vector(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(g_ScenesManager->GetStatisticsOverlay()->GetFontName(), "text");
    EXPECT_NE(fulcrum::ui::g_WidgetFactory, nullptr);
    ASSERT_NE(g_SceneTitle, nullptr);
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), g_SceneTitle);
    EXPECT_EQ(g_ScriptManager->GetPublishedScene(), g_SceneTitle);
    // The shipped chain starts at "splash", which goes on to "preloader".
    for (const char* name : {"splash", "preloader", "title", "mahjong"})
    {
        EXPECT_TRUE(g_ScenesManager->IsSceneRegistered(name)) << name;
    }
    // Beside the mahjong scene's creator, its level-start entry for the shell.
    const SLevelStart* mahjong = FindLevelStart("mahjong");
    ASSERT_NE(mahjong, nullptr);
    EXPECT_TRUE(mahjong->startLevel && mahjong->changeLevel);
}

TEST_F(GameCallbacksTest, GameInit_ScriptsSeeEveryNewSceneAsTheirScene)
{
    App().GetFonts()["a_first"];
    App().GetFonts()["text"];
    SetConfig(R"(<element id="start_scene" type="string" value="title"/>)");

    OnGameInit();

    ASSERT_NE(g_ScriptManager->GetState(), nullptr);
    ASSERT_NE(g_SceneTitle, nullptr);
    // The tag is set after init, so the script reads it live through g_Scene. The second check
    // shows that SetScene republishes g_Scene, 12 replacing 11.
    g_SceneTitle->SetTag(11);
    EXPECT_EQ(test::RunLua(g_ScriptManager->GetState(),
                           "return g_Scene:GetTag(), type(g_Cast), type(g_SoundManager)"),
              "11, userdata, userdata");
    CProbeScene* probe = fulcrum::ui::CreateWidget<CProbeScene>();
    probe->SetTag(12);
    g_ScenesManager->SetScene(probe);
    EXPECT_EQ(test::RunLua(g_ScriptManager->GetState(), "return g_Scene:GetTag()"), "12");
}

TEST_F(GameCallbacksTest, GameInit_UnknownStartSceneShowsNoSceneAndSaysSo)
{
    // "credits" is never registered: init logs the error and leaves no current scene, rather than
    // falling back to another one.
    SetConfig(R"(<element id="start_scene" type="string" value="credits"/>)");
    test::CConsoleCapture console;

    OnGameInit();

    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), nullptr);
    EXPECT_TRUE(console.Contains("ERROR: Scene not registered: credits"));
}

TEST_F(GameCallbacksTest, GameInit_OpensTheStartSceneAndNoLevel)
{
    std::vector<std::string> started;
    // The level start records each pack-level pair it is asked for and leaves changeLevel empty.
    // An empty record after init proves that the configured game type never started a level on its
    // own.
    RegisterLevelStart("probe_game",
                       SLevelStart{[&started](int pack, int level, bool)
                                   { started.push_back(std::to_string(pack) + "-" + std::to_string(level)); },
                                   {}});
    SetConfig(R"(<element id="game_type" type="string" value="probe_game"/>)"
              R"(<element id="start_scene" type="string" value="title"/>)");

    OnGameInit();

    EXPECT_TRUE(started.empty()) << "the game starts at the title, not at a level";
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), g_SceneTitle);
}

} // namespace
