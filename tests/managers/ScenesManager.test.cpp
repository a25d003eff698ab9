/*
 * Exercises the scenes manager inside a test application whose clock and window are fakes. It
 * covers set-up, scene switching and the delayed deletion of old scenes, and the post-frame step
 * that serves resource-release and reload requests. It also covers the developer keys gated by the
 * cheats setting, drawing order, statistics and the replay callbacks. The fixture installs one
 * manager as both global managers and tears everything down before the application goes. Probe
 * scenes write named events into one shared log that the tests compare against, and EndFrame
 * repeats the game's post-draw order: PostFrame, then deletion of pending widgets.
 */
#include "managers/ScenesManager.h"

#include "AppEnvironment.h"
#include "BasePlayer.h"
#include "BitmapFont.h"
#include "Config.h"
#include "FakeWindow.h"
#include "InputState.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "RenderState.h"
#include "ReplayHelper.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "TestApp.h"
#include "TimeManager.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace ZEL;
using fulcrum::managers::CScenesManager;
using fulcrum::ui::CBaseWidget;
using fulcrum::ui::CreateWidget;
using fulcrum::ui::ReturnCodes;

namespace
{

using CEventLog = std::vector<std::string>;

// A scene that notes what reaches it, optionally holding one cached resource until it is deleted.
class CProbeScene : public CBaseWidget
{
public:
    // The "deleted" entry is how tests tell a freed widget from one that is only marked destroyed,
    // since IsDestroyed turns true well before the destructor runs.
    ~CProbeScene() override
    {
        // Only scenes that called Hold own a reference; releasing it here lets the resource
        // manager drop the file once nothing else holds it.
        if (m_Resource != nullptr)
        {
            m_Resource->Release();
        }
        if (m_Log)
        {
            m_Log->push_back(GetName() + " deleted");
        }
    }

    void Init() override
    {
        // Counted so the reload test can see Init run a second time on the same object.
        ++m_InitCount;
        Note("init");
    }
    void OnReload() override { Note("reload"); }
    // Each input override logs and then defers to the base, so tests see the event arrive without
    // changing how it is routed or answered.
    ReturnCodes OnKeyUp(int key) override
    {
        Note("key up " + std::to_string(key));
        return CBaseWidget::OnKeyUp(key);
    }
    ReturnCodes OnMouseMove(const Vector& position) override
    {
        // Only x is logged; the replay test gives each event a different x, which is enough to
        // tell them apart in the log.
        Note("move " + std::to_string(static_cast<int>(position.x)));
        return CBaseWidget::OnMouseMove(position);
    }
    ReturnCodes OnMouseDown(const Vector& position, int button) override
    {
        Note("down " + std::to_string(static_cast<int>(position.x)) + " " + std::to_string(button));
        return CBaseWidget::OnMouseDown(position, button);
    }
    ReturnCodes OnMouseUp(const Vector& position, int button) override
    {
        Note("up " + std::to_string(static_cast<int>(position.x)) + " " + std::to_string(button));
        return CBaseWidget::OnMouseUp(position, button);
    }
    ReturnCodes Update(float seconds) override
    {
        if (m_Clock != nullptr)
        {
            // Advancing the fake clock per update gives the statistics a measurable update time.
            m_Clock->now += m_UpdateCostMs;
        }
        if (m_OnUpdate)
        {
            // The callable is taken out of the member before it runs, so it is no longer stored in
            // the scene while it executes, for example while it calls SetScene mid-walk.
            auto action = std::move(m_OnUpdate);
            action();
        }
        return CBaseWidget::Update(seconds);
    }
    ReturnCodes Draw(CRenderState& state) override
    {
        Note("draw");
        // Each draw consumes the next cost from the front; once the list is empty, draws take no
        // fake time. With {1, 1, 2}, three draws advance the clock 4 ms.
        if (m_Clock != nullptr && !m_DrawCostsMs.empty())
        {
            m_Clock->now += m_DrawCostsMs.front();
            m_DrawCostsMs.erase(m_DrawCostsMs.begin());
        }
        return CBaseWidget::Draw(state);
    }

    // Keeps the reference GetXML returns; the destructor gives it back.
    void Hold(const std::string& path) { m_Resource = g_Application->GetResourceManager().GetXML(path); }
    void Note(const std::string& what)
    {
        if (m_Log)
        {
            m_Log->push_back(GetName() + " " + what);
        }
    }

    // Shared with the fixture so entries written by destructors during EndFrame stay readable
    // after the scene is gone.
    std::shared_ptr<CEventLog> m_Log;
    IResource* m_Resource = nullptr;
    int m_InitCount = 0;
    // Not owned; null means updates and draws take no fake time.
    test::CFakeClock* m_Clock = nullptr;
    double m_UpdateCostMs = 0.0;
    std::vector<double> m_DrawCostsMs;
    std::function<void()> m_OnUpdate;
};

// Notes the matrix-stack depth it is drawn at.
class CProbeCursor : public fulcrum::ui::CCursorWidget
{
public:
    ReturnCodes Draw(CRenderState& state) override
    {
        if (m_Log)
        {
            // The render-state depth is logged before drawing so the draw test can check which
            // matrix-stack level the cursor is drawn at.
            m_Log->push_back("cursor draw at depth " + std::to_string(state.GetDepth()));
        }
        return CCursorWidget::Draw(state);
    }
    std::shared_ptr<CEventLog> m_Log;
};

std::string ConfigXml(const std::string& elements)
{
    // Wraps element tags in the root the configuration parser reads; used both for SetConfig and
    // for config file contents.
    return "<elements>" + elements + "</elements>";
}

class ScenesManagerTest : public ::testing::Test
{
protected:
    ScenesManagerTest()
    {
        // The engine mutex is created by the first test that needs it and reused by later ones.
        if (g_EngineMutex == nullptr)
        {
            g_EngineMutex = new std::mutex();
        }
        auto clock = std::make_unique<test::CFakeClock>();
        // Ownership of clock and window moves into the application; the raw pointers kept for
        // inspection stay valid while m_App lives.
        m_Clock = clock.get();
        App().SetTimeManager(std::move(clock));
        auto window = std::make_unique<test::CFakeWindow>();
        m_Window = window.get();
        App().GetOS().SetPlatformWindow(std::move(window));

        m_Manager = new CScenesManager();
        // The manager is installed as both globals before Init, so anything Init reaches through
        // them finds this manager.
        fulcrum::managers::g_ScenesManager = m_Manager;
        fulcrum::managers::g_ActiveScenesManager = m_Manager;
        m_Manager->Init();
    }

    ~ScenesManagerTest() override
    {
        // Everything this test made is deleted while its application still exists.
        m_Manager->SetScene(nullptr);
        // Destroy only marks root and cursor; the DeletePending that follows frees them, and it
        // must run before the globals are cleared and the manager deleted.
        m_Manager->GetRoot()->Destroy();
        m_Manager->GetCursorWidget()->Destroy();
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
        fulcrum::managers::g_ScenesManager = nullptr;
        fulcrum::managers::g_ActiveScenesManager = nullptr;
        delete m_Manager;
    }

    CGameApplication& App() { return m_App.App(); }

    CProbeScene* MakeScene(const std::string& name)
    {
        // Every probe scene shares the fixture log, so events and deletions from all scenes land
        // in one ordered list.
        CProbeScene* scene = CreateWidget<CProbeScene>();
        scene->SetName(name);
        scene->m_Log = m_Log;
        return scene;
    }

    void SetConfig(const std::string& elements)
    {
        pugi::xml_document document;
        // ASSERT_TRUE in a void helper returns only from this helper on a parse failure, not from
        // the calling test.
        ASSERT_TRUE(document.load_string(ConfigXml(elements).c_str()));
        App().GetConfig().Parse(document.child("elements"));
    }
    void CheatsOn() { SetConfig(R"(<element id="cheats" type="bool" value="true"/>)"); }

    // The post-draw step as the game runs it.
    void EndFrame()
    {
        m_Manager->PostFrame();
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }

    void KeyUp(int key, bool shift)
    {
        // Shift is held only for this one key release and released afterwards, so each call starts
        // from Shift up.
        App().GetInputState().SetKeyDown(VK_SHIFT, shift);
        m_Manager->OnKeyUp(key);
        App().GetInputState().SetKeyDown(VK_SHIFT, false);
    }

    bool Attached(const CBaseWidget* widget) const
    {
        // Only direct children of the root count; a scene nested deeper reads as detached.
        const std::vector<CBaseWidget*>& children = m_Manager->GetRoot()->GetChildren();
        return std::find(children.begin(), children.end(), widget) != children.end();
    }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    test::CFakeWindow* m_Window = nullptr;
    CScenesManager* m_Manager = nullptr;
    std::shared_ptr<CEventLog> m_Log = std::make_shared<CEventLog>();
};

// Set-up -------------------------------------------------------------------------------------------------

TEST_F(ScenesManagerTest, Init_RootCoversTheScreenAndTheOverlayWaitsHiddenInTheUpperLeft)
{
    CBaseWidget* root = m_Manager->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetSize(), App().GetEnvironment().GetScreenSize());
    EXPECT_EQ(root->GetHotSpot(), fulcrum::ui::HS_MID);
    EXPECT_TRUE(root->IsUpdatable());
    EXPECT_TRUE(root->IsCatchTouch());
    EXPECT_TRUE(root->IsKeyInput());

    fulcrum::ui::CTextWidget* overlay = m_Manager->GetStatisticsOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetParent(), root);
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_EQ(overlay->GetAnchor(), fulcrum::ui::HS_UL);
    EXPECT_EQ(overlay->GetHotSpot(), fulcrum::ui::HS_UL);
    EXPECT_EQ(overlay->GetScale(), Vector(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(overlay->GetText(),
              L"Draw Calls: %s\nPoly Count: %s\nFPS: %s\nMemory: %smb\nUpdate: %s\nDraw: %s");
    EXPECT_EQ(m_Manager->GetCursorWidget()->GetHotSpot(), fulcrum::ui::HS_UL);
}

TEST_F(ScenesManagerTest, Init_OverlayTakesTheFontWithTheSmallestName)
{
    // operator[] adds font entries under these names; "alpha" is added second yet must win.
    App().GetFonts()["zeta"];
    App().GetFonts()["alpha"];
    // A second manager is built so its Init runs after these fonts exist; the fixture's manager
    // was initialised before them.
    CScenesManager other;
    other.Init();
    EXPECT_EQ(other.GetStatisticsOverlay()->GetFontName(), "alpha");
    // Destroyed so the fixture's closing DeletePending frees them too.
    other.GetRoot()->Destroy();
    other.GetCursorWidget()->Destroy();
}

// Switching scenes ---------------------------------------------------------------------------------------

TEST_F(ScenesManagerTest, SwitchScene_NewSceneIsBuiltWhileTheOldOneIsStillCurrent)
{
    CProbeScene* a = MakeScene("A");
    m_Manager->SetScene(a);
    bool oldStillAttached = false;
    m_Manager->RegisterScene("B",
                             [&]()
                             {
                                 // Runs inside the creator, so it records A's state at the moment
                                 // the new scene is built, before the switch removes A.
                                 oldStillAttached = Attached(a) && !a->IsDestroyed();
                                 return MakeScene("B");
                             });

    m_Manager->SwitchScene("B");

    EXPECT_TRUE(oldStillAttached);
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_FALSE(Attached(a));
    ASSERT_NE(m_Manager->GetCurrentScene(), nullptr);
    EXPECT_EQ(m_Manager->GetCurrentScene()->GetName(), "B");
    EXPECT_TRUE(Attached(m_Manager->GetCurrentScene()));
}

TEST_F(ScenesManagerTest, SwitchScene_OldSceneGoesAfterTheFrameAndWhatOnlyItsWidgetsHeldOneFrameLater)
{
    m_App.WriteResource("xml/scene_a.xml", "<screen/>");
    m_App.WriteResource("xml/scene_a_child.xml", "<screen/>");
    CProbeScene* a = MakeScene("A");
    a->Hold("xml/scene_a.xml");
    CProbeScene* child = MakeScene("A child");
    child->Hold("xml/scene_a_child.xml");
    a->AddChild(child);
    m_Manager->SetScene(a);
    m_Manager->RegisterScene("B", [this]() { return MakeScene("B"); });
    CResourceManager& resources = App().GetResourceManager();

    m_Manager->SwitchScene("B");
    // The switch only destroys A; its destructor has not run and its resource is still cached.
    EXPECT_EQ(std::find(m_Log->begin(), m_Log->end(), "A deleted"), m_Log->end());
    EXPECT_TRUE(resources.IsCached("xml/scene_a.xml"));

    // First drawn frame: the old scene's widgets are deleted; the scene's own resource goes with its destroy
    // callback, its child's only with the request served by the next frame.
    EndFrame();
    EXPECT_NE(std::find(m_Log->begin(), m_Log->end(), "A deleted"), m_Log->end());
    EXPECT_NE(std::find(m_Log->begin(), m_Log->end(), "A child deleted"), m_Log->end());
    EXPECT_FALSE(resources.IsCached("xml/scene_a.xml"));
    EXPECT_TRUE(resources.IsCached("xml/scene_a_child.xml"));
    // The one request left over is the one that later frees the child's file.
    EXPECT_EQ(m_Manager->GetReleaseRequestCount(), 1u);

    // The second frame serves that request; the child's file, no longer referenced, leaves the
    // cache.
    EndFrame();
    EXPECT_FALSE(resources.IsCached("xml/scene_a_child.xml"));
    EXPECT_EQ(m_Manager->GetReleaseRequestCount(), 0u);
}

TEST_F(ScenesManagerTest, SwitchScene_UnregisteredNameReportsItAndKeepsTheCurrentScene)
{
    CProbeScene* a = MakeScene("A");
    m_Manager->SetScene(a);
    test::CConsoleCapture console;

    // An unknown name must leave the current scene attached and alive, with only an error line
    // written.
    m_Manager->SwitchScene("nowhere");

    EXPECT_TRUE(console.Contains("ERROR: Scene not registered: nowhere"));
    EXPECT_EQ(m_Manager->GetCurrentScene(), a);
    EXPECT_FALSE(a->IsDestroyed());
}

TEST_F(ScenesManagerTest, SwitchScene_CreatorWithoutASceneKeepsTheCurrentScene)
{
    CProbeScene* a = MakeScene("A");
    m_Manager->SetScene(a);
    // A creator returning null is treated like a failed switch: the current scene stays.
    m_Manager->RegisterScene("empty", []() -> CBaseWidget* { return nullptr; });

    m_Manager->SwitchScene("empty");

    EXPECT_EQ(m_Manager->GetCurrentScene(), a);
    EXPECT_TRUE(Attached(a));
}

TEST_F(ScenesManagerTest, SetScene_TheCurrentSceneAgainKeepsItAlive)
{
    CProbeScene* a = MakeScene("A");
    m_Manager->SetScene(a);

    // Setting the current scene again must not destroy it; two frames cover both widget deletion
    // and any queued release.
    m_Manager->SetScene(a);
    EndFrame();
    EndFrame();

    EXPECT_EQ(m_Manager->GetCurrentScene(), a);
    EXPECT_FALSE(a->IsDestroyed());
    EXPECT_TRUE(Attached(a));
    EXPECT_TRUE(fulcrum::ui::GetWidgetRegistry()->IsLive(a));
}

TEST_F(ScenesManagerTest, SetScene_MakesTheSceneInteractive)
{
    CProbeScene* a = MakeScene("A");
    a->SetUpdatable(false);
    a->SetCatchTouch(false);
    a->SetKeyInput(false);

    // SetScene switches on all three flags that were turned off above.
    m_Manager->SetScene(a);

    EXPECT_TRUE(a->IsUpdatable());
    EXPECT_TRUE(a->IsCatchTouch());
    EXPECT_TRUE(a->IsKeyInput());
}

TEST_F(ScenesManagerTest, SetScene_OverlayStaysAboveEveryScene)
{
    struct SCase
    {
        const char* name;
        int layer;
        bool fromAWalk;
    };
    // The last case sets the scene from inside the old scene's update, that is, while the manager
    // walks the tree.
    const SCase cases[] = {
        {"plain", 0, false}, {"high layer", 7, false}, {"high layer from a walk", 9, true}};
    CProbeScene* driver = MakeScene("driver");
    m_Manager->SetScene(driver);
    for (const SCase& c : cases)
    {
        CProbeScene* scene = MakeScene(c.name);
        scene->SetLayer(c.layer);
        // Every scene set in this test comes from MakeScene, so the current scene is a
        // CProbeScene.
        CProbeScene* current = static_cast<CProbeScene*>(m_Manager->GetCurrentScene());
        if (c.fromAWalk)
        {
            // As a button handler would during the update walk.
            current->m_OnUpdate = [this, scene]() { m_Manager->SetScene(scene); };
            m_Manager->Update(0.01f);
        }
        else
        {
            m_Manager->SetScene(scene);
        }
        // Checks come after a whole frame, so any old scene has also been deleted.
        EndFrame();

        const std::vector<CBaseWidget*>& children = m_Manager->GetRoot()->GetChildren();
        ASSERT_FALSE(children.empty()) << c.name;
        // The overlay must be the last child and also have a higher layer than the scene, even
        // against layers 7 and 9.
        EXPECT_EQ(children.back(), m_Manager->GetStatisticsOverlay()) << c.name;
        EXPECT_GT(m_Manager->GetStatisticsOverlay()->GetLayer(), scene->GetLayer()) << c.name;
        EXPECT_TRUE(Attached(scene)) << c.name;
    }
}

// Post-frame ---------------------------------------------------------------------------------------------

TEST_F(ScenesManagerTest, PostFrame_EachQueuedRequestReleasesUnusedResources)
{
    m_App.WriteResource("xml/loose.xml", "<screen/>");
    CResourceManager& resources = App().GetResourceManager();
    // Released at once, so the cache entry is unused but still cached until a release request is
    // served.
    resources.GetXML("xml/loose.xml")->Release();
    m_Manager->RequestResourceRelease();
    // Two requests are queued; a single PostFrame serves both and the count returns to 0.
    m_Manager->RequestResourceRelease();
    EXPECT_TRUE(resources.IsCached("xml/loose.xml"));

    m_Manager->PostFrame();

    EXPECT_FALSE(resources.IsCached("xml/loose.xml"));
    EXPECT_EQ(m_Manager->GetReleaseRequestCount(), 0u);
}

TEST_F(ScenesManagerTest, Reload_RunsAtTheNextPostFrameWithFreshConfigurationAndContents)
{
    // The configuration comes from a file so the reload can read it again from disk.
    m_App.WriteResource("xml/config.xml", ConfigXml(R"(<element id="cheats" type="bool" value="true"/>)"));
    App().GetConfig().Load("xml/config.xml");
    CProbeScene* scene = MakeScene("S");
    // A child added under the scene; the reload must destroy it and leave the scene without
    // children.
    CBaseWidget* content = fulcrum::ui::CreateBaseWidget();
    scene->AddChild(content);
    m_Manager->SetScene(scene);
    m_Log->clear();

    // Shift with key 82 only queues the reload; Init has not run again yet.
    KeyUp(82, true);
    EXPECT_TRUE(m_Manager->IsReloadRequested());
    EXPECT_EQ(scene->m_InitCount, 1);

    // The file changes between the request and PostFrame; the new "marker" entry proves the reload
    // reads the configuration afresh.
    m_App.WriteResource("xml/config.xml", ConfigXml(R"(<element id="cheats" type="bool" value="true"/>)"
                                                    R"(<element id="marker" type="string" value="new"/>)"));
    // The reload must set the scene updatable again.
    scene->SetUpdatable(false);
    m_Manager->PostFrame();

    EXPECT_FALSE(m_Manager->IsReloadRequested());
    EXPECT_EQ(scene->m_InitCount, 2);
    // The key release reaches the scene first, then Init, then OnReload.
    const CEventLog expected = {"S key up 82", "S init", "S reload"};
    EXPECT_EQ(*m_Log, expected);
    EXPECT_TRUE(content->IsDestroyed());
    EXPECT_TRUE(scene->GetChildren().empty());
    EXPECT_TRUE(scene->IsUpdatable());
    std::string marker;
    EXPECT_TRUE(App().GetConfig().GetString("marker", &marker));
    EXPECT_EQ(marker, "new");
}

// Developer keys -----------------------------------------------------------------------------------------

TEST_F(ScenesManagerTest, OnKeyUp_TheRootSeesEveryKeyWhateverTheCheats)
{
    CProbeScene* scene = MakeScene("S");
    m_Manager->SetScene(scene);
    m_Log->clear();

    // Key 65 without cheats and key 82 with cheats and Shift must both reach the scene; the
    // developer keys don't swallow them.
    m_Manager->OnKeyUp(65);
    CheatsOn();
    KeyUp(82, true);

    const CEventLog expected = {"S key up 65", "S key up 82"};
    EXPECT_EQ(*m_Log, expected);
}

TEST_F(ScenesManagerTest, OnKeyUp_ShiftRReloadsOnlyWithCheatsAndAScene)
{
    struct SCase
    {
        const char* name;
        bool cheats;
        bool scene;
        bool shift;
        bool requested;
    };
    const SCase cases[] = {
        {"cheats off", false, true, true, false},
        {"no scene", true, false, true, false},
        {"without shift", true, true, false, false},
        {"cheats, scene and shift", true, true, true, true},
    };
    // The reload of the last case reads the configuration again.
    m_App.WriteResource("xml/config.xml", ConfigXml(""));
    for (const SCase& c : cases)
    {
        SetConfig(c.cheats ? R"(<element id="cheats" type="bool" value="true"/>)" : "");
        // The "no scene" case clears the current scene.
        m_Manager->SetScene(c.scene ? MakeScene(c.name) : nullptr);
        KeyUp(82, c.shift);
        EXPECT_EQ(m_Manager->IsReloadRequested(), c.requested) << c.name;
        // Serves any reload request and deletes the replaced scene before the next case.
        EndFrame();
    }
}

TEST_F(ScenesManagerTest, OnKeyUp_GraveKeyTogglesTheOverlayWithOrWithoutShiftOnlyWithCheats)
{
    fulcrum::ui::CTextWidget* overlay = m_Manager->GetStatisticsOverlay();
    // Without cheats, key 192 leaves the overlay hidden.
    KeyUp(192, false);
    EXPECT_FALSE(overlay->IsVisible()) << "cheats off";

    CheatsOn();
    // Shift makes no difference; two releases show and then hide the overlay.
    for (bool shift : {false, true})
    {
        KeyUp(192, shift);
        EXPECT_TRUE(overlay->IsVisible()) << "shift " << shift;
        KeyUp(192, shift);
        EXPECT_FALSE(overlay->IsVisible()) << "shift " << shift;
    }
}

TEST_F(ScenesManagerTest, OnKeyUp_ShiftFForgetsTheCacheAndShiftLListsIt)
{
    m_App.WriteResource("xml/kept.xml", "<screen/>");
    CResourceManager& resources = App().GetResourceManager();
    IResource* kept = resources.GetXML("xml/kept.xml");
    ASSERT_NE(kept, nullptr);
    CheatsOn();

    test::CConsoleCapture console;
    // The listing writes a "Total size" line and leaves the cache as it was.
    KeyUp(76, true);
    EXPECT_TRUE(console.Contains("Total size"));
    EXPECT_TRUE(resources.IsCached("xml/kept.xml"));

    // The cache is emptied without releasing the held entry.
    KeyUp(70, true);
    EXPECT_EQ(resources.GetCachedCount(), 0u);
    // Forgotten, not deleted: the holder's pointer stays good.
    EXPECT_EQ(kept->GetRefCount(), 1);
    // The test drops its own reference, since the cache no longer holds one.
    kept->Release();
}

TEST_F(ScenesManagerTest, OnKeyUp_ShiftCOnlyWritesALine)
{
    CheatsOn();
    test::CConsoleCapture console;
    KeyUp(67, true);
    // Exactly one console line, and nothing else is checked.
    EXPECT_EQ(console.lines.size(), 1u);
}

TEST_F(ScenesManagerTest, OnKeyUp_ShiftVTogglesTheWindowBetween1024And1366Wide)
{
    CheatsOn();
    // Start from 1024 wide; each Shift+V swaps the width between 1024 and 1366, keeps 768 high,
    // stays windowed and sizes the drawable to match.
    App().m_WindowSize = Vector(1024.0f, 768.0f, 0.0f);

    KeyUp(86, true);
    EXPECT_EQ(App().m_WindowSize, Vector(1366.0f, 768.0f, 0.0f));
    EXPECT_FALSE(m_Window->fullscreen);
    EXPECT_EQ(m_Window->drawable.width, 1366);
    EXPECT_EQ(m_Window->drawable.height, 768);

    KeyUp(86, true);
    EXPECT_EQ(App().m_WindowSize, Vector(1024.0f, 768.0f, 0.0f));
    EXPECT_EQ(m_Window->drawable.width, 1024);
}

TEST_F(ScenesManagerTest, OnKeyUp_ShiftKTogglesTheSoftwareCursor)
{
    CheatsOn();
    CBasePlayer* player = App().GetPlayersManager().GetCurrentPlayer();
    player->m_CustomCursor = false;
    // When the software cursor turns on, it moves to this pointer position, negative y included.
    App().GetInputState().SetMousePosition(120.0f, -40.0f, false);
    fulcrum::ui::CCursorWidget* cursor = m_Manager->GetCursorWidget();

    // Without Shift, key 75 changes nothing.
    KeyUp(75, false);
    EXPECT_FALSE(player->m_CustomCursor) << "K needs Shift";

    KeyUp(75, true);
    EXPECT_TRUE(player->m_CustomCursor);
    EXPECT_FALSE(m_Window->cursorShown);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_EQ(cursor->GetPosition(), Vector(120.0f, -40.0f, 0.0f));

    KeyUp(75, true);
    EXPECT_FALSE(player->m_CustomCursor);
    EXPECT_FALSE(cursor->IsVisible());
}

// Frame steps --------------------------------------------------------------------------------------------

TEST_F(ScenesManagerTest, Draw_SoftwareCursorComesLastAtThePointerOnAFreshMatrixStack)
{
    CProbeCursor* probe = CreateWidget<CProbeCursor>();
    probe->m_Log = m_Log;
    fulcrum::ui::CCursorWidget* original = m_Manager->GetCursorWidget();
    // The probe stands in for the manager's cursor so its draws are logged; the original is put
    // back at the end.
    m_Manager->SetCursorWidget(probe);
    m_Manager->SetScene(MakeScene("S"));
    App().GetInputState().SetMousePosition(200.0f, 100.0f, false);
    CRenderState& state = App().GetRenderState();

    for (bool custom : {false, true})
    {
        App().GetPlayersManager().GetCurrentPlayer()->m_CustomCursor = custom;
        m_Log->clear();
        state.Reset();
        // Something the tree's drawing would leave under the cursor.
        state.Push();
        m_Manager->Draw(state);
        m_Manager->DrawCursor(state);
        const CEventLog expected =
            custom ? CEventLog{"S draw", "cursor draw at depth 1"} : CEventLog{"S draw"};
        EXPECT_EQ(*m_Log, expected) << "custom cursor " << custom;
    }
    // The cursor takes its position from the input state's pointer.
    EXPECT_EQ(probe->GetPosition(), Vector(200.0f, 100.0f, 0.0f));

    m_Manager->SetCursorWidget(original);
    probe->Destroy();
}

TEST_F(ScenesManagerTest, Statistics_AveragesOfTheLastSecondAndZeroWithoutDraws)
{
    CProbeScene* scene = MakeScene("S");
    scene->m_Clock = m_Clock;
    // Three draws cost 1, 1 and 2 ms: 4 ms over 3 frames is an average of 4/3, shown as 1.33333.
    scene->m_DrawCostsMs = {1.0, 1.0, 2.0};
    m_Manager->SetScene(scene);
    CRenderState& state = App().GetRenderState();
    // Made visible so the statistics are formatted into its text.
    m_Manager->GetStatisticsOverlay()->SetVisible(true);

    for (int i = 0; i < 3; ++i)
    {
        m_Manager->Draw(state);
    }
    m_Manager->Update(0.5f);
    // Two half-second updates complete one second; FPS becomes the 3 draws counted in it.
    m_Manager->Update(0.5f);

    EXPECT_EQ(m_Manager->GetFramesPerSecond(), 3);
    EXPECT_FLOAT_EQ(m_Manager->GetAverageDraw(), 4.0f / 3.0f);
    const std::wstring text = m_Manager->GetStatisticsOverlay()->GetShownText();
    // Draw calls and polygon count read 0, since nothing was rendered through the device.
    EXPECT_NE(text.find(L"Draw Calls: 0\nPoly Count: 0\nFPS: 3\nMemory: "), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"mb\nUpdate: "), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"\nDraw: 1.33333"), std::wstring::npos) << text;

    // A second without any draw.
    m_Manager->Update(1.0f);
    EXPECT_EQ(m_Manager->GetFramesPerSecond(), 0);
    EXPECT_EQ(m_Manager->GetAverageDraw(), 0.0f);
    const std::wstring quiet = m_Manager->GetStatisticsOverlay()->GetShownText();
    EXPECT_NE(quiet.find(L"\nDraw: 0"), std::wstring::npos) << quiet;
    EXPECT_EQ(quiet.find(L"nan"), std::wstring::npos) << quiet;
}

TEST_F(ScenesManagerTest, Statistics_HiddenOverlayKeepsItsText)
{
    // The overlay starts hidden, so a full second leaves the placeholders untouched.
    m_Manager->Update(1.0f);
    EXPECT_EQ(m_Manager->GetStatisticsOverlay()->GetShownText(),
              L"Draw Calls: %s\nPoly Count: %s\nFPS: %s\nMemory: %smb\nUpdate: %s\nDraw: %s");
}

TEST_F(ScenesManagerTest, ReplayCallbacks_ReachTheRoot)
{
    m_Manager->SetScene(MakeScene("S"));
    m_Log->clear();
    fulcrum::helpers::CReplayHelper* replay = m_Manager->GetReplayHelper();
    // The manager's helper must be the helper's single instance.
    ASSERT_EQ(replay, fulcrum::helpers::CReplayHelper::GetInstance());

    // Each callback forwards through the root to the scene; the different x values show which one
    // arrived.
    replay->GetMoveCallback()(Vector(5.0f, 0.0f, 0.0f));
    replay->GetButtonDownCallback()(Vector(6.0f, 0.0f, 0.0f), 2);
    replay->GetButtonUpCallback()(Vector(7.0f, 0.0f, 0.0f), 0);

    const CEventLog expected = {"S move 5", "S down 6 2", "S up 7 0"};
    EXPECT_EQ(*m_Log, expected);
    // Calling the callbacks starts neither recording nor playback.
    EXPECT_FALSE(replay->IsRecording());
    EXPECT_FALSE(replay->IsPlaying());
}

} // namespace
