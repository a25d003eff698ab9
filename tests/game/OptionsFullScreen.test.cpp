// The options' full-screen box as a player meets it in both shipped editions, in a real offscreen window,
// through the window's own events only: opened from the title or over a level's pause window, the box
// switches the display mode, Alt+Return switches it back, and the box then shows the mode the window is in,
// so that one click switches it again.
#include "AppEnvironment.h"
#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "GamePlay.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramsWindows.h"
#include "nonograms/SceneNonograms.h"
#include "platform/PlatformWindow.h"
#include "shell/Comics.h"
#include "shell/OptionsWindow.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace ZEL;
using namespace ZEL::fulcrum;
using ZEL::platform::SPlatformEvent;
using ZEL::test::CentreOf;

namespace
{

constexpr int KEY_ESCAPE = 27;
// The pause windows' way to the options.
constexpr int PAUSE_OPTIONS = 103;

bool IsOpen(const ui::CWindowWidget* window)
{
    return window != nullptr && window->IsOpen();
}

struct SCase
{
    const char* edition;
    bool inLevel;
    // Where the pointer waits while Alt+Return is pressed: on the box, or away from it.
    bool pointerOnBox;
};

std::ostream& operator<<(std::ostream& out, const SCase& c)
{
    return out << c.edition << (c.inLevel ? " level" : " title") << (c.pointerOnBox ? " on box" : " away");
}

class OptionsFullScreen : public test::CGamePlayTest, public ::testing::WithParamInterface<SCase>
{
protected:
    void SetUp() override
    {
        test::LinkShippedEdition(m_App, GetParam().edition);
        OpenGame(m_App.ResourceDir());
    }

    void Send(const SPlatformEvent& event) { App().GetOS().HandleEvent(event); }

    void SendKey(int key, bool alt)
    {
        SPlatformEvent down{SPlatformEvent::KEY_DOWN};
        down.virtualKey = key;
        down.alt = alt;
        Send(down);
        SPlatformEvent up{SPlatformEvent::KEY_UP};
        up.virtualKey = key;
        up.alt = alt;
        Send(up);
    }

    // The drawable pixel that shows a design point, in whatever mode the window is now.
    SPlatformEvent PointerAt(SPlatformEvent::EType type, const Vector& point)
    {
        const CAppEnvironment& env = App().GetEnvironment();
        const Vector design = GetDesignSize();
        const Vector& scaled = env.GetScaledDesignSize();
        SPlatformEvent event{type};
        event.x =
            static_cast<int>(std::lround(point.x * scaled.x / design.x + scaled.x / 2.0f - env.GetOffsetX()));
        event.y =
            static_cast<int>(std::lround(point.y * scaled.y / design.y + scaled.y / 2.0f - env.GetOffsetY()));
        return event;
    }

    void PointTo(ui::CBaseWidget* widget) { Send(PointerAt(SPlatformEvent::MOUSE_MOVE, CentreOf(widget))); }

    // Moved onto the widget, then down and up there, as the window reports a click.
    void Click(ui::CBaseWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        PointTo(widget);
        Send(PointerAt(SPlatformEvent::MOUSE_DOWN, CentreOf(widget)));
        Send(PointerAt(SPlatformEvent::MOUSE_UP, CentreOf(widget)));
    }

    void ClickWhenOpen(ui::CWindowWidget* const& window, int tag)
    {
        ASSERT_TRUE(FramesUntil([&]() { return IsOpen(window); }, 100)) << "window for tag " << tag;
        Frames(15);
        Click(window->GetChildByTag(tag, true));
        Frame();
    }

    bool IsMahjong() { return App().GetConfig().ReadString("game_type", "") == "mahjong"; }
    ui::CBaseWidget* CurrentScene() { return managers::GetScenesManager()->GetCurrentScene(); }
    bool InLevel()
    {
        return dynamic_cast<CSceneMahjong*>(CurrentScene()) != nullptr ||
               dynamic_cast<CSceneNonograms*>(CurrentScene()) != nullptr;
    }
    ui::CWindowWidget* PauseWindow()
    {
        return IsMahjong() ? static_cast<ui::CWindowWidget*>(g_PauseWindow)
                           : static_cast<ui::CWindowWidget*>(g_NonogramsPauseWindow);
    }

    // A level past the lessons, its start comics and goals closed by their buttons.
    void EnterLevel()
    {
        g_SceneTitle->StartLevel(2, 1);
        ASSERT_TRUE(FramesUntil([&]() { return InLevel() || test::ComicsOf(g_SceneTitle) != nullptr; }, 100));
        if (CComics* comics = test::ComicsOf(g_SceneTitle))
        {
            Frames(40);
            Click(comics->GetChildByTag(CComics::TAG_CLOSE, true));
            ASSERT_TRUE(FramesUntil([&]() { return InLevel(); }, 100));
        }
        if (IsMahjong())
        {
            ui::CWindowWidget* const normal = GetNormalGoalsWindow();
            ui::CWindowWidget* const relaxed = GetRelaxedGoalsWindow();
            ASSERT_TRUE(FramesUntil([&]() { return normal->IsOpen() || relaxed->IsOpen(); }, 600));
            ui::CWindowWidget* goals = normal->IsOpen() ? normal : relaxed;
            Frames(10);
            Click(goals->GetChildByTag(100, true));
            ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 100));
        }
        Frames(10);
    }

    void OpenOptions()
    {
        if (!GetParam().inLevel)
        {
            Click(g_SceneTitle->GetChildByTag(CSceneTitle::BUTTON_OPTIONS, true));
        }
        else
        {
            SendKey(KEY_ESCAPE, false);
            ClickWhenOpen(PauseWindow(), PAUSE_OPTIONS);
        }
        ASSERT_TRUE(FramesUntil([]() { return IsOpen(g_OptionsWindow); }, 100));
        Frames(15);
    }

    ui::CCheckboxWidget* Box()
    {
        return dynamic_cast<ui::CCheckboxWidget*>(
            g_OptionsWindow->GetChildByTag(COptionsWindow::CHECK_FULLSCREEN, true));
    }
    bool ProfileFullScreen() { return App().GetPlayersManager().GetCurrentPlayer()->m_Fullscreen; }
};

TEST_P(OptionsFullScreen, AfterAltReturnTheBoxShowsTheWindowsModeAndOneClickSwitchesIt)
{
    OpenTitle();
    if (!App().IsFullscreen())
    {
        SendKey(VK_RETURN, true);
        Frames(2);
    }
    ASSERT_TRUE(App().IsFullscreen());
    if (GetParam().inLevel)
    {
        EnterLevel();
    }
    OpenOptions();
    ui::CCheckboxWidget* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());

    Click(box);
    Frames(2);
    ASSERT_FALSE(App().IsFullscreen()) << "the box's click leaves full screen";
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(ProfileFullScreen());

    if (GetParam().pointerOnBox)
    {
        PointTo(box);
    }
    else
    {
        PointTo(g_OptionsWindow->GetChildByTag(COptionsWindow::BUTTON_CLOSE, true));
    }
    SendKey(VK_RETURN, true);
    Frames(2);
    ASSERT_TRUE(App().IsFullscreen()) << "Alt+Return went to full screen";
    EXPECT_TRUE(ProfileFullScreen());
    EXPECT_TRUE(box->IsChecked()) << "the box shows the window's mode";

    Click(box);
    Frames(2);
    EXPECT_FALSE(App().IsFullscreen()) << "one click leaves full screen again";
    EXPECT_FALSE(ProfileFullScreen());
    EXPECT_FALSE(box->IsChecked());
}

// The mahjong scene passes no device reset on to its children; the pointer resting on the box while the mode
// changes needs a hover picture for the next click to count.
constexpr SCase CASES[] = {
    {"desktop_paid", false, false}, {"desktop_paid", false, true}, {"desktop_paid", true, false},
    {"desktop_paid", true, true},   {"nonograms", false, false},   {"nonograms", false, true},
    {"nonograms", true, false},     {"nonograms", true, true},
};

INSTANTIATE_TEST_SUITE_P(Hosts, OptionsFullScreen, ::testing::ValuesIn(CASES));

} // namespace
