/*
 * Drives the game application through its own frame, pointer and key entry points. OpenGame must
 * run first, since it installs the fake clock whose now Frame advances and the draw callback that
 * fills m_Pixels; OpenTitle then loads the engine and steps frames until the title is current.
 * Every later helper feeds input or frames into that same application, and a screenshot works by
 * setting m_Capture so the next frame's draw callback reads the picture back.
 */
#include "GamePlay.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "PlayersManager.h"
#include "Render.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "StringUtils.h"
#include "TestLimit.h"
#include "managers/ScenesManager.h"
#include "shell/Comics.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace ZEL::test
{

void CGamePlayTest::OpenGame(const std::filesystem::path& resources)
{
    // Set before PreInit: OpenAL Soft's null driver keeps audio off any device, and the user data
    // folder lands under the test's own root.
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
    CGameApplication& app = App();
    app.GetEnvironment().SetResourceDir(Utf8ToWide(resources.string() + "/"));
    app.m_DesignSize = Vector(DESIGN_W, DESIGN_H, 0.0f);
    app.PreInit();
    // The configured game type picks which players' profiles are set up; any value other than
    // nonograms, or none, gets mahjong.
    if (app.GetConfig().ReadString("game_type", "") == "nonograms")
    {
        app.GetPlayersManager().InitNonogramsPlayers();
    }
    else
    {
        app.GetPlayersManager().InitMahjongPlayers();
    }
    auto clock = std::make_unique<CFakeClock>();
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(OpenRealWindow(app, WINDOW_W, WINDOW_H));

    SetGameCallbacks(app);
    app.SetDrawCallback(
        [this, &app](CRenderState& state)
        {
            OnGameDraw(state);
            // Reading the frame back is slow on a software renderer: only for a screenshot.
            if (m_Capture)
            {
                app.GetRender().Flush(true);
                app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
                // Cleared so only the one frame that asked is read back.
                m_Capture = false;
            }
        });
}

void CGamePlayTest::TearDown()
{
    TearDownGameInit(App());
}

void CGamePlayTest::OpenTitle()
{
    App().LoadEngine();
    while (!TitleIsCurrent())
    {
        ASSERT_FALSE(TestDeadlinePassed()) << "the title never came";
        Frame();
    }
    // Then up to 100 more frames for the title's cover to stop catching touches.
    ASSERT_TRUE(FramesUntil([]() { return !g_SceneTitle->GetCover()->IsCatchTouch(); }, 100));
}

bool CGamePlayTest::TitleIsCurrent() const
{
    return g_SceneTitle != nullptr &&
           fulcrum::managers::GetScenesManager()->GetCurrentScene() == g_SceneTitle;
}

void CGamePlayTest::Frame()
{
    m_Clock->now += FRAME_MS;
    App().Update();
    App().Draw();
}

void CGamePlayTest::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Frame();
    }
}

void CGamePlayTest::Screenshot(const std::string& name)
{
    m_Capture = true;
    Frame();
    SaveScreenshotIfAsked(name.c_str(), m_Pixels.data(), WINDOW_W, WINDOW_H);
}

void CGamePlayTest::MoveTo(const Vector& point)
{
    // Design to window: with both 1024 wide the scale is 1, and design 0, 0 lands at window 512,
    // 384.
    const float scale = static_cast<float>(WINDOW_W) / DESIGN_W;
    App().GetInputState().SetMousePosition(point.x * scale + WINDOW_W / 2.0f,
                                           point.y * scale + WINDOW_H / 2.0f, true);
    App().OnMouseMove();
}

void CGamePlayTest::ClickAt(const Vector& point, int button)
{
    MoveTo(point);
    App().OnMouseDown(button);
    App().OnMouseUp(button);
}

void CGamePlayTest::ClickButton(fulcrum::ui::CBaseWidget* window, int tag)
{
    fulcrum::ui::CBaseWidget* button = window->GetChildByTag(tag, true);
    ASSERT_NE(button, nullptr) << tag;
    ClickAt(CentreOf(button));
}

void CGamePlayTest::PressKey(int key)
{
    App().OnKeyDown(key);
    App().OnKeyUp(key);
}

::CComics* ComicsOf(const fulcrum::ui::CBaseWidget* scene)
{
    // Only direct children are searched, and the first CComics found wins.
    if (scene == nullptr)
    {
        return nullptr;
    }
    for (fulcrum::ui::CBaseWidget* child : scene->GetChildren())
    {
        if (auto* comics = dynamic_cast<::CComics*>(child))
        {
            return comics;
        }
    }
    return nullptr;
}

} // namespace ZEL::test
