// Both games played in windows wider than 16:9 through the application's frame loop and pointer callbacks,
// from the title to the board: every button of the title, the choosers and the playing screens lies on the
// 16:9 picture, the bands beside it stay black, a click at a button's place works and one on a band reaches
// nothing. The game's cursor is drawn whole over the bands too.
#include "AppEnvironment.h"
#include "Application.h"
#include "GameCallbacks.h"
#include "GamePlay.h"
#include "InputState.h"
#include "MahjongFromTitle.h"
#include "OperatingSystem.h"
#include "Render.h"
#include "SceneFixture.h"
#include "mahjong/MahjongWindows.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramsWindows.h"
#include "nonograms/SceneNonograms.h"
#include "platform/PlatformWindow.h"
#include "shell/ChooserWindow.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/SceneTitle.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/StateWidget.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

using namespace ZEL;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// The widest picture the screens are laid out for, in design units about the screen's centre.
constexpr float PICTURE_HALF_WIDTH = 1366.0f / 2.0f;
constexpr float PICTURE_HALF_HEIGHT = 768.0f / 2.0f;
constexpr int BUTTON_PAUSE = 100;
constexpr int BUTTON_RESUME = 101;

struct SWideCase
{
    const char* name;
    int width;
    int height;
};

std::string NameOf(const ::testing::TestParamInfo<SWideCase>& info)
{
    return info.param.name;
}

const auto WIDE_WINDOWS =
    ::testing::Values(SWideCase{"W1511x433", 1511, 433}, SWideCase{"W2560x1080", 2560, 1080});

bool Shown(const ui::CBaseWidget* widget)
{
    for (; widget != nullptr; widget = widget->GetParent())
    {
        if (!widget->IsVisible())
        {
            return false;
        }
    }
    return true;
}

// Where a widget is drawn, in design units.
using SRect = test::SDesignBox;

bool OnThePicture(const SRect& rect)
{
    // Half a unit for the float sums of the widget's matrices.
    return rect.left >= -PICTURE_HALF_WIDTH - 0.5f && rect.right <= PICTURE_HALF_WIDTH + 0.5f &&
           rect.top >= -PICTURE_HALF_HEIGHT - 0.5f && rect.bottom <= PICTURE_HALF_HEIGHT + 0.5f;
}

void CollectButtons(ui::CBaseWidget* widget, std::vector<ui::CBaseWidget*>& buttons)
{
    if (!widget->IsVisible())
    {
        return;
    }
    if (dynamic_cast<ui::CStateWidget*>(widget) != nullptr)
    {
        buttons.push_back(widget);
    }
    for (ui::CBaseWidget* child : widget->GetChildren())
    {
        CollectButtons(child, buttons);
    }
}

template <class Base> class CWideWindowPlay : public Base, public ::testing::WithParamInterface<SWideCase>
{
protected:
    // The window at the case's size, as the player drags it there; the frames are read back from here on.
    void Resize()
    {
        const SWideCase& window = this->GetParam();
        CGameApplication& app = this->App();
        app.GetOS().GetPlatformWindow().SetFullscreen(false, window.width, window.height);
        app.GetOS().HandleEvent(platform::SPlatformEvent{platform::SPlatformEvent::RESIZED});
        const platform::SSize drawable = app.GetOS().GetPlatformWindow().GetDrawableSize();
        ASSERT_EQ(drawable.width, window.width);
        ASSERT_EQ(drawable.height, window.height);
        m_Frame.assign(static_cast<size_t>(window.width) * static_cast<size_t>(window.height) * 4, 0);
        m_Whole = m_Frame;
        app.SetDrawCallback(
            [this, &app, window](CRenderState& state)
            {
                OnGameDraw(state);
                app.GetRender().Flush(true);
                app.GetRender().GetDevice()->ReadPixels(0, 0, window.width, window.height, m_Frame.data());
            });
        // The whole frame as the window shows it, with the cursor drawn last.
        app.SetUnmaskedDrawCallback(
            [this, &app, window](CRenderState& state)
            {
                OnGameDrawCursor(state);
                app.GetRender().Flush(true);
                app.GetRender().GetDevice()->ReadPixels(0, 0, window.width, window.height, m_Whole.data());
            });
        this->Frames(5);
    }

    // The pointer to a window pixel, through the application's pointer callback.
    void MovePointer(int x, int y)
    {
        this->App().GetInputState().SetMousePosition(static_cast<float>(x), static_cast<float>(y), true);
        this->App().OnMouseMove();
        this->Frames(3);
    }

    const uint8_t* WholeAt(int x, int y) const
    {
        return &m_Whole[(static_cast<size_t>(y) * static_cast<size_t>(this->GetParam().width) +
                         static_cast<size_t>(x)) *
                        4];
    }

    static bool Lit(const uint8_t* p) { return p[0] + p[1] + p[2] != 0; }

    // The window pixel a design point is drawn at.
    Vector PixelOf(const Vector& point)
    {
        const CAppEnvironment& environment = this->App().GetEnvironment();
        return Vector(environment.GetWindowSize().x / 2.0f + point.x * environment.GetScale().x,
                      environment.GetWindowSize().y / 2.0f + point.y * environment.GetScale().y, 0.0f);
    }

    // Down and up of the left button at a window pixel, through the application's pointer callbacks.
    void TapPixel(const Vector& pixel)
    {
        CGameApplication& app = this->App();
        app.GetInputState().SetMousePosition(pixel.x, pixel.y, true);
        app.OnMouseMove();
        app.OnMouseDown(0);
        app.OnMouseUp(0);
    }

    void Tap(ui::CBaseWidget* window, int tag)
    {
        ui::CBaseWidget* button = window->GetChildByTag(tag, true);
        ASSERT_NE(button, nullptr) << tag;
        TapPixel(PixelOf(test::CentreOf(button)));
    }

    // Every button shown under the root, and the other widgets named by tag, lie on the picture; the buttons
    // named must be among those shown.
    void ExpectOnThePicture(ui::CBaseWidget* root, const std::string& what,
                            std::initializer_list<int> buttons, std::initializer_list<int> others = {})
    {
        std::vector<ui::CBaseWidget*> shown;
        CollectButtons(root, shown);
        std::set<int> tags;
        for (ui::CBaseWidget* button : shown)
        {
            tags.insert(button->GetTag());
            const SRect rect = test::BoxOf(button);
            EXPECT_TRUE(OnThePicture(rect))
                << what << ": button " << button->GetTag() << " at [" << rect.left << ", " << rect.right
                << "] x [" << rect.top << ", " << rect.bottom << "]";
        }
        for (int tag : buttons)
        {
            EXPECT_EQ(tags.count(tag), 1u) << what << ": button " << tag << " is not shown";
        }
        for (int tag : others)
        {
            ui::CBaseWidget* widget = root->GetChildByTag(tag, true);
            ASSERT_NE(widget, nullptr) << what << ": " << tag;
            const SRect rect = test::BoxOf(widget);
            EXPECT_TRUE(Shown(widget)) << what << ": " << tag;
            EXPECT_TRUE(OnThePicture(rect))
                << what << ": " << tag << " at [" << rect.left << ", " << rect.right << "] x [" << rect.top
                << ", " << rect.bottom << "]";
        }
        ExpectBlackBands(what);
    }

    // The last frame drawn: nothing outside the picture's columns.
    void ExpectBlackBands(const std::string& what)
    {
        const SWideCase& window = this->GetParam();
        const float left = PixelOf(Vector(-PICTURE_HALF_WIDTH, 0.0f, 0.0f)).x;
        const float right = PixelOf(Vector(PICTURE_HALF_WIDTH, 0.0f, 0.0f)).x;
        int lit = 0;
        for (int y = 0; y < window.height; ++y)
        {
            for (int x = 0; x < window.width; ++x)
            {
                if (static_cast<float>(x) + 1.0f > left - 1.0f && static_cast<float>(x) < right + 1.0f)
                {
                    continue;
                }
                const uint8_t* p = &m_Frame[(static_cast<size_t>(y) * static_cast<size_t>(window.width) +
                                             static_cast<size_t>(x)) *
                                            4];
                lit += p[0] + p[1] + p[2] != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, 0) << what << ": pixels drawn on the bands left of " << left << " and right of "
                          << right;
    }

    // The pause button's row on the band left of the picture: a click there is nobody's.
    void ExpectTapOnTheBandPausesNothing(ui::CBaseWidget* scene, ui::CWindowWidget* pause)
    {
        const Vector button = PixelOf(test::CentreOf(scene->GetChildByTag(BUTTON_PAUSE, true)));
        TapPixel(Vector(2.0f, button.y, 0.0f));
        this->Frames(20);
        EXPECT_FALSE(pause != nullptr && pause->IsOpen()) << "a click on the band paused the game";
    }

    // The pause button at its place opens the pause window, which lies on the picture too; its resume closes
    // it.
    void PauseAndResume(ui::CBaseWidget* scene, ui::CWindowWidget* (*pauseWindow)())
    {
        Tap(scene, BUTTON_PAUSE);
        ASSERT_TRUE(
            this->FramesUntil([&]() { return pauseWindow() != nullptr && pauseWindow()->IsOpen(); }, 60))
            << "the pause button does not pause";
        this->Frames(20);
        ExpectOnThePicture(pauseWindow(), "pause window", {BUTTON_RESUME});
        Tap(pauseWindow(), BUTTON_RESUME);
        ASSERT_TRUE(this->FramesUntil([&]() { return !pauseWindow()->IsOpen(); }, 60));
    }

    // From the title's Play through the choosers to the first level, with the start comics closed.
    void PlayFirstLevelFromTheTitle(bool chooseMode, const std::function<bool()>& sceneIsCurrent)
    {
        ExpectOnThePicture(g_SceneTitle, "title", {CSceneTitle::BUTTON_PLAY, CSceneTitle::BUTTON_EXIT});
        Tap(g_SceneTitle, CSceneTitle::BUTTON_PLAY);
        if (chooseMode)
        {
            ASSERT_TRUE(this->FramesUntil(
                []() { return g_GameModeWindow != nullptr && g_GameModeWindow->IsOpen(); }, 60));
            this->Frames(15);
            ExpectOnThePicture(g_GameModeWindow, "mode window", {CGameModeWindow::BUTTON_NORMAL});
            Tap(g_GameModeWindow, CGameModeWindow::BUTTON_NORMAL);
        }
        ASSERT_TRUE(this->FramesUntil(
            []() { return g_SelectPackWindow != nullptr && g_SelectPackWindow->IsOpen(); }, 60));
        this->Frames(15);
        ExpectOnThePicture(g_SelectPackWindow, "pack chooser", {});
        Tap(g_SelectPackWindow, CChooserWindow::FIRST_AREA);
        ASSERT_TRUE(this->FramesUntil([]() { return g_SelectLevelWindow->IsOpen(); }, 60));
        this->Frames(15);
        ExpectOnThePicture(g_SelectLevelWindow, "level chooser", {});
        Tap(g_SelectLevelWindow, CChooserWindow::FIRST_AREA);
        ASSERT_TRUE(
            this->FramesUntil([&]() { return sceneIsCurrent() || ComicsOfTheTitle() != nullptr; }, 100));
        if (CComics* comics = ComicsOfTheTitle())
        {
            this->Frames(40);
            ExpectOnThePicture(comics, "start comics", {});
            Tap(comics, CComics::TAG_CLOSE);
            ASSERT_TRUE(this->FramesUntil(sceneIsCurrent, 100));
        }
    }

    // The lesson's question of the first levels, answered no.
    void DeclineTheLesson()
    {
        ASSERT_TRUE(
            this->FramesUntil([]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 600));
        this->Frames(15);
        ExpectOnThePicture(g_ConfirmWindow, "lesson question", {CConfirmWindow::BUTTON_NO});
        Tap(g_ConfirmWindow, CConfirmWindow::BUTTON_NO);
        ASSERT_TRUE(this->FramesUntil([]() { return !g_ConfirmWindow->IsOpen(); }, 100));
        this->Frames(30);
    }

    static CComics* ComicsOfTheTitle() { return test::ComicsOf(g_SceneTitle); }

    // Read back inside the screen mask, before the cursor.
    std::vector<uint8_t> m_Frame;
    std::vector<uint8_t> m_Whole;
};

ui::CWindowWidget* MahjongPause()
{
    return g_PauseWindow;
}

ui::CWindowWidget* NonogramsPause()
{
    return g_NonogramsPauseWindow;
}

using WideMahjong = CWideWindowPlay<test::CMahjongFromTitle>;

TEST_P(WideMahjong, EveryButtonLiesOnThePictureAndAnswersItsClick)
{
    OpenTitle();
    Resize();
    PlayFirstLevelFromTheTitle(true, [this]() { return Scene() != nullptr; });
    ASSERT_NE(Scene(), nullptr);
    ui::CWindowWidget* goals = Scene()->IsRelaxed() ? static_cast<ui::CWindowWidget*>(GetRelaxedGoalsWindow())
                                                    : static_cast<ui::CWindowWidget*>(GetNormalGoalsWindow());
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(15);
    ExpectOnThePicture(goals, "goals window", {100});
    Tap(goals, 100);
    DeclineTheLesson();

    // Pause, shuffle and darken, the steps medal and the gold counter.
    ExpectOnThePicture(Scene(), "board", {BUTTON_PAUSE, 101, 102}, {202, 203});
    ExpectTapOnTheBandPausesNothing(Scene(), g_PauseWindow);
    PauseAndResume(Scene(), MahjongPause);
}

// The arrow of a fresh profile, moved by the player onto the band left of the picture and then across the
// picture's left edge.
TEST_P(WideMahjong, TheCursorIsDrawnWholeOverTheBandsWhereAClickReachesNothing)
{
    OpenTitle();
    Resize();
    ASSERT_TRUE(App().GetPlayersManager().GetCurrentPlayer()->m_CustomCursor) << "a fresh profile's cursor";
    const SWideCase& window = GetParam();
    const ui::CCursorWidget* cursor = fulcrum::managers::GetScenesManager()->GetCursorWidget();
    const float scale = App().GetEnvironment().GetScale().x;
    // The arrow's box from the pointer, its hot spot, and the picture's columns.
    const int boxWidth = static_cast<int>(cursor->GetSize().x * cursor->GetScale().x * scale) + 1;
    const int boxHeight = static_cast<int>(cursor->GetSize().y * cursor->GetScale().y * scale) + 1;
    const int pictureLeft = static_cast<int>(PixelOf(Vector(-PICTURE_HALF_WIDTH, 0.0f, 0.0f)).x);
    const Vector play = PixelOf(test::CentreOf(g_SceneTitle->GetChildByTag(CSceneTitle::BUTTON_PLAY, true)));
    const int row = static_cast<int>(play.y);

    const int bandX = pictureLeft / 2 - boxWidth / 2;
    MovePointer(bandX, row);
    int litNearThePointer = 0;
    int litElsewhere = 0;
    for (int y = 0; y < window.height; ++y)
    {
        for (int x = 0; x < pictureLeft - 1; ++x)
        {
            const bool near = x >= bandX && x < bandX + boxWidth && y >= row && y < row + boxHeight;
            (near ? litNearThePointer : litElsewhere) += Lit(WholeAt(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(litNearThePointer, boxWidth * boxHeight / 8) << "the arrow on the band";
    EXPECT_EQ(litElsewhere, 0) << "the band beside the arrow";
    std::vector<uint8_t> onTheBand;
    for (int y = row; y < row + boxHeight; ++y)
    {
        for (int x = bandX; x < bandX + boxWidth; ++x)
        {
            onTheBand.insert(onTheBand.end(), WholeAt(x, y), WholeAt(x, y) + 3);
        }
    }

    // A click under the arrow, on the Play button's row, is nobody's.
    TapPixel(Vector(static_cast<float>(bandX), play.y, 0.0f));
    Frames(20);
    EXPECT_FALSE(g_GameModeWindow != nullptr && g_GameModeWindow->IsOpen()) << "a click on the band played";
    EXPECT_EQ(fulcrum::managers::GetScenesManager()->GetCurrentScene(), g_SceneTitle);

    // Half the arrow over the picture's first columns: the half on the band is drawn as on the band alone.
    const int edgeX = pictureLeft - boxWidth / 2;
    MovePointer(edgeX, row);
    int litOnTheBand = 0;
    int differing = 0;
    for (int y = row; y < row + boxHeight; ++y)
    {
        for (int x = edgeX; x < pictureLeft - 1; ++x)
        {
            const uint8_t* alone = &onTheBand[(static_cast<size_t>(y - row) * static_cast<size_t>(boxWidth) +
                                               static_cast<size_t>(x - edgeX)) *
                                              3];
            const uint8_t* p = WholeAt(x, y);
            litOnTheBand += Lit(p) ? 1 : 0;
            differing +=
                std::abs(p[0] - alone[0]) + std::abs(p[1] - alone[1]) + std::abs(p[2] - alone[2]) > 24 ? 1
                                                                                                       : 0;
        }
    }
    EXPECT_GT(litOnTheBand, 0) << "the arrow's half beside the picture's edge";
    EXPECT_EQ(differing, 0) << "pixels of the arrow's half on the band unlike the arrow on the band alone";
    ExpectBlackBands("title under the arrow");
}

INSTANTIATE_TEST_SUITE_P(WiderThanSixteenByNine, WideMahjong, WIDE_WINDOWS, NameOf);

class WideNonogramsBase : public test::CGamePlayTest
{
protected:
    void SetUp() override
    {
        test::LinkShippedEdition(m_App, "nonograms");
        OpenGame(m_App.ResourceDir());
    }

    CSceneNonograms* Scene()
    {
        return dynamic_cast<CSceneNonograms*>(fulcrum::managers::GetScenesManager()->GetCurrentScene());
    }
};

using WideNonograms = CWideWindowPlay<WideNonogramsBase>;

TEST_P(WideNonograms, EveryButtonLiesOnThePictureAndAnswersItsClick)
{
    OpenTitle();
    Resize();
    PlayFirstLevelFromTheTitle(false, [this]() { return Scene() != nullptr; });
    ASSERT_NE(Scene(), nullptr);
    DeclineTheLesson();

    // Pause, the colours and the hint, and the lives.
    ExpectOnThePicture(Scene(), "board", {BUTTON_PAUSE, 101, 110}, {400, 401, 402});
    ExpectTapOnTheBandPausesNothing(Scene(), g_NonogramsPauseWindow);
    PauseAndResume(Scene(), NonogramsPause);
}

INSTANTIATE_TEST_SUITE_P(WiderThanSixteenByNine, WideNonograms, WIDE_WINDOWS, NameOf);

} // namespace
