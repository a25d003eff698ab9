// Level 1-1 in a real window, each frame drawn only where it differs from the one on screen and
// then drawn whole from the same state: the two pictures must be the same to the byte, while the tiles land
// under the goals window, the hint pulses, a pair flies off with its trail and the pause window opens; on
// the offscreen driver into a buffer of the device's own, on an X server into the window's own back buffer.
#include "AppEnvironment.h"
#include "Application.h"
#include "InputState.h"
#include "MahjongFromTitle.h"
#include "OperatingSystem.h"
#include "Render.h"
#include "SceneFixture.h"
#include "XServer.h"
#include "mahjong/GameTile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "platform/PlatformWindow.h"
#include "shell/ConfirmWindow.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZEL;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr int KEY_ESCAPE = 27;
// Set for the child that runs on the test's own X server, where the window is shown by copying from its
// back buffer: the frames are drawn there and not into a buffer of the device's own.
constexpr const char* X_SERVER_VARIABLE = "ZEL_TEST_DAMAGE_X_SERVER";
// Two draws per update stay under the application's 60 frames a second.
constexpr double STEP_MS = 40.0;

struct SWindowCase
{
    const char* name;
    int width;
    int height;
};

class DamageRedraw : public test::CMahjongFromTitle, public ::testing::WithParamInterface<SWindowCase>
{
protected:
    void SetUp() override
    {
        CMahjongFromTitle::SetUp();
        // As the application's run turns it on.
        App().GetRender().SetSkipUnchangedFrames(true);
    }

    // The window at the case's size, as the player leaves it after the game has set its own.
    void Resize()
    {
        const SWindowCase& window = GetParam();
        App().GetOS().GetPlatformWindow().SetFullscreen(false, window.width, window.height);
        App().GetOS().HandleEvent(platform::SPlatformEvent{platform::SPlatformEvent::RESIZED});
        const platform::SSize drawable = App().GetOS().GetPlatformWindow().GetDrawableSize();
        ASSERT_EQ(drawable.width, window.width);
        ASSERT_EQ(drawable.height, window.height);
    }

    // As the title's level chooser starts it, the comics closed by their button on screen.
    void StartLevelOne()
    {
        g_SceneTitle->StartLevel(1, 1);
        ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr || TitleComics() != nullptr; }, 100));
        if (CComics* comics = TitleComics())
        {
            Frames(40);
            Click(comics, CComics::TAG_CLOSE);
            ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr; }, 100));
        }
    }

    // The pointer callbacks at a design point, mapped as the window fits the design screen.
    void Click(const Vector& point)
    {
        const CAppEnvironment& environment = App().GetEnvironment();
        const float x = environment.GetWindowSize().x / 2.0f + point.x * environment.GetScale().x;
        const float y = environment.GetWindowSize().y / 2.0f + point.y * environment.GetScale().y;
        App().GetInputState().SetMousePosition(x, y, true);
        App().OnMouseMove();
        App().OnMouseDown(0);
        App().OnMouseUp(0);
    }
    void Click(ui::CBaseWidget* window, int tag)
    {
        ui::CBaseWidget* button = window->GetChildByTag(tag, true);
        ASSERT_NE(button, nullptr) << tag;
        Click(test::CentreOf(button));
    }

    void Read(std::vector<uint8_t>* pixels)
    {
        const SWindowCase& window = GetParam();
        pixels->assign(static_cast<size_t>(window.width) * window.height * 4, 0);
        ASSERT_TRUE(
            App().GetRender().GetDevice()->ReadPixels(0, 0, window.width, window.height, pixels->data()));
    }

    // A frame as the player gets it, then the same state drawn whole; returns whether the first was drawn
    // in part.
    bool CompareFrames(const std::string& what, int count)
    {
        int partial = 0;
        for (int frame = 0; frame < count; ++frame)
        {
            m_Clock->now += STEP_MS;
            App().Update();
            const uint64_t drawn = App().GetDrawnFrames();
            const int before = App().GetRender().GetPartialFrames();
            App().Draw();
            partial += App().GetRender().GetPartialFrames() - before;
            Read(&m_Partial);
            App().GetRender().Invalidate();
            App().Draw();
            Read(&m_Whole);
            EXPECT_EQ(App().GetDrawnFrames(), drawn + 2) << what << " frame " << frame;
            if (m_Partial != m_Whole)
            {
                int wrong = 0;
                for (size_t i = 0; i < m_Whole.size(); i += 4)
                {
                    wrong += m_Partial[i] != m_Whole[i] || m_Partial[i + 1] != m_Whole[i + 1] ||
                             m_Partial[i + 2] != m_Whole[i + 2];
                }
                ADD_FAILURE() << what << " frame " << frame << ": " << wrong << " pixels differ";
                return partial > 0;
            }
        }
        return partial > 0;
    }

    std::vector<uint8_t> m_Partial;
    std::vector<uint8_t> m_Whole;
};

TEST_P(DamageRedraw, EveryFrameDrawnWhereItChangedIsTheWholeRedrawsPicture)
{
    OpenTitle();
    if (std::getenv(X_SERVER_VARIABLE) != nullptr)
    {
        ASSERT_TRUE(App().GetRender().GetDevice()->PresentWhole()) << "the window is presented by swapping";
    }
    Resize();
    StartLevelOne();
    ui::CWindowWidget* goals = Scene()->IsRelaxed() ? static_cast<ui::CWindowWidget*>(GetRelaxedGoalsWindow())
                                                    : static_cast<ui::CWindowWidget*>(GetNormalGoalsWindow());
    ASSERT_NE(goals, nullptr);
    CompareFrames("tiles landing", 40);
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    CompareFrames("goals window", 10);
    Click(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 100));
    Click(g_ConfirmWindow, CConfirmWindow::BUTTON_NO);
    ASSERT_TRUE(FramesUntil([&]() { return !g_ConfirmWindow->IsOpen(); }, 100));

    // The hint lights a pair 10 s after the last click, and pulses on.
    Frames(330);
    EXPECT_TRUE(CompareFrames("hint", 30)) << "the pulsing hint is never drawn in part";

    const std::pair<int, int> pair = GetPathBuilder().FindHintPair(Scene()->GetBoard());
    ASSERT_GE(pair.first, 0);
    Click(test::CentreOf(Scene()->GetTiles()[static_cast<size_t>(pair.first)]));
    Click(test::CentreOf(Scene()->GetTiles()[static_cast<size_t>(pair.second)]));
    ASSERT_TRUE(Scene()->GetTiles()[static_cast<size_t>(pair.first)]->IsRemoved());
    EXPECT_TRUE(CompareFrames("flight", 40)) << "the flight is never drawn in part";

    App().OnKeyDown(KEY_ESCAPE);
    App().OnKeyUp(KEY_ESCAPE);
    CompareFrames("pause window", 20);
    EXPECT_TRUE(GetPauseWindow() != nullptr && GetPauseWindow()->IsOpen());
}

// Each case in a child and on a server of its own: a case has the whole of the time CTest gives a test.
class DamageRedrawOnAnXServer : public ::testing::TestWithParam<SWindowCase>
{
};

TEST_P(DamageRedrawOnAnXServer, EveryFrameDrawnWhereItChangedIsTheWholeRedrawsPictureInTheWindowsBuffer)
{
    test::RunOnOwnXServer(1600, 900, false, X_SERVER_VARIABLE,
                          std::string("Windows/DamageRedraw.*/") + GetParam().name, 1);
}

const SWindowCase WINDOW_CASES[] = {{"Design", 1024, 768}, {"Wide", 1280, 720}};
std::string CaseName(const ::testing::TestParamInfo<SWindowCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Windows, DamageRedraw, ::testing::ValuesIn(WINDOW_CASES), CaseName);
INSTANTIATE_TEST_SUITE_P(Windows, DamageRedrawOnAnXServer, ::testing::ValuesIn(WINDOW_CASES), CaseName);

} // namespace
