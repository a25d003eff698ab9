// The shipped game in a real offscreen window, run through its own frame loop and pointer callbacks: a won
// level recorded by the input recorder and played back on a fresh deal of the same seed reaches the same
// result, and the script global "g_Scene" follows the scenes the player goes through.
#include "LuaRun.h"
#include "MahjongFromTitle.h"
#include "PlayersManager.h"
#include "Random.h"
#include "ReplayHelper.h"
#include "SceneFixture.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "platform/LuaKit.h"
#include "script/ScriptManager.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameMode.h"
#include "shell/LevelStart.h"
#include "shell/MahjongPlayer.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"
#include "ui/TextWidget.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;
using fulcrum::helpers::CReplayHelper;
using fulcrum::helpers::SReplayEvent;
using ZEL::test::CentreOf;

namespace
{

constexpr int KEY_ESCAPE = 27;
constexpr uint32_t DEAL_SEED = 20240607u;

class CShippedGame : public test::CMahjongFromTitle
{
protected:
    void TearDown() override
    {
        // The recorder outlives the test; a playback left running would click into the next one.
        CReplayHelper::GetInstance()->StartRecording();
        CReplayHelper::GetInstance()->StopRecording();
        if (m_Unseeded.startLevel)
        {
            RegisterLevelStart("mahjong", m_Unseeded);
        }
        test::CGamePlayTest::TearDown();
    }

    // The game seeds its generator once from the clock, and the particles and the loading thread draw from
    // it all along; the deal is the same only when the seed is set just before it. The game's own level
    // start, which the title calls after its cover and comics, is wrapped to do that.
    void SeedEveryLevelStart()
    {
        const SLevelStart* entry = FindLevelStart("mahjong");
        ASSERT_NE(entry, nullptr);
        m_Unseeded = *entry;
        SLevelStart seeded = m_Unseeded;
        seeded.startLevel = [start = m_Unseeded.startLevel](int pack, int level, bool relaxed)
        {
            SeedRandom(DEAL_SEED);
            start(pack, level, relaxed);
        };
        RegisterLevelStart("mahjong", seeded);
    }

    // The tiles have flown in and the goals ask to be closed.
    void WaitForBoard()
    {
        ASSERT_TRUE(FramesUntil([]() { return GetNormalGoalsWindow()->IsOpen(); }, 600));
    }

    // A click as a mouse delivers it at this frame rate: the move, the press and the release each after its
    // own frame. The recorder plays back at most one event per update, so a click sent all at once would
    // come back spread over three frames, later than the board saw it.
    void PacedClickAt(const Vector& point)
    {
        MoveTo(point);
        Frame();
        App().OnMouseDown(0);
        Frame();
        App().OnMouseUp(0);
        Frame();
    }

    void PacedClick(ui::CBaseWidget* widget)
    {
        if (widget == nullptr)
        {
            ADD_FAILURE() << "nothing to click";
            return;
        }
        PacedClickAt(CentreOf(widget));
    }

    // Through the pointer only: the goals closed, a tile taken and let go again beside the board, then the
    // pairs the hint would show until the result window is open. False when it never came.
    bool PlayToResult()
    {
        Frames(15);
        PacedClick(GetNormalGoalsWindow()->GetChildByTag(100, true));
        if (!FramesUntil([]() { return !GetNormalGoalsWindow()->IsOpen(); }, 100))
        {
            return false;
        }
        const std::pair<int, int> first = GetPathBuilder().FindHintPair(Scene()->GetBoard());
        if (first.first >= 0)
        {
            PacedClick(Scene()->GetTiles()[static_cast<size_t>(first.first)]);
            PacedClickAt(Vector(0.0f, DESIGN_H / 2.0f - 10.0f, 0.0f));
        }
        for (int move = 0; move < 400 && !GetNormalWinWindow()->IsOpen(); ++move)
        {
            CSceneMahjong* scene = Scene();
            if (scene == nullptr)
            {
                return false;
            }
            if (g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen())
            {
                // No pair left: the offered shuffle (or restart), and on.
                Frames(20);
                PacedClick(g_ConfirmWindow->GetChildByTag(CConfirmWindow::BUTTON_OK, true));
                Frames(80);
                continue;
            }
            const std::pair<int, int> pair = GetPathBuilder().FindHintPair(scene->GetBoard());
            if (scene->IsLevelOver() || scene->IsShuffling() || pair.first < 0)
            {
                Frame();
                continue;
            }
            PacedClick(scene->GetTiles()[static_cast<size_t>(pair.first)]);
            PacedClick(scene->GetTiles()[static_cast<size_t>(pair.second)]);
        }
        return FramesUntil([]() { return GetNormalWinWindow()->IsOpen(); }, 200);
    }

    // Each tile's face and kind as dealt.
    std::vector<std::pair<int, int>> Deal()
    {
        std::vector<std::pair<int, int>> deal;
        const CBoard& board = Scene()->GetBoard();
        for (int i = 0; i < board.GetTileCount(); ++i)
        {
            deal.emplace_back(board.GetTile(i)->suit, board.GetTile(i)->type);
        }
        return deal;
    }

    SLevelStart m_Unseeded;
};

// The window's own parts in order, whether each shows and the text it shows: the lit and unlit stars are
// parts shown or hidden, the goal lines carry the moves. The choosers it holds while open are left out.
std::string Describe(const ui::CBaseWidget* widget)
{
    std::string out;
    for (const ui::CBaseWidget* child : widget->GetChildren())
    {
        if (dynamic_cast<const ui::CWindowWidget*>(child) != nullptr)
        {
            continue;
        }
        out += std::to_string(child->GetTag()) + (child->IsVisible() ? "+ " : "- ");
        if (const auto* text = dynamic_cast<const ui::CTextWidget*>(child))
        {
            out += '\'';
            out += WideToUtf8(text->GetShownText());
            out += "' ";
            continue;
        }
        const std::string inner = Describe(child);
        if (!inner.empty())
        {
            out += '(';
            out += inner;
            out += ") ";
        }
    }
    return out;
}

struct SLevelResult
{
    int stars = 0;
    int steps = 0;
    int gold = 0;
    // Frames from the board's readiness to the result window.
    int frames = 0;
    std::string window;
};

using Replay = CShippedGame;

TEST_F(Replay, ARecordedWinPlayedBackOnTheSameDealReachesTheSameResult)
{
    OpenTitle();
    SeedEveryLevelStart();
    CReplayHelper* recorder = CReplayHelper::GetInstance();
    const auto result = [&](uint64_t since)
    {
        CSceneMahjong* scene = Scene();
        return SLevelResult{scene->GetStars(), scene->GetSteps(), scene->GetGoldRemoved(),
                            static_cast<int>(App().GetDrawnFrames() - since), Describe(GetNormalWinWindow())};
    };

    Player().SetCurrentMode(GAME_MODE_NORMAL);
    StartFromTitle(1, 2);
    WaitForBoard();
    const std::vector<std::pair<int, int>> firstDeal = Deal();
    recorder->StartRecording();
    uint64_t start = App().GetDrawnFrames();
    ASSERT_TRUE(PlayToResult());
    const SLevelResult recorded = result(start);
    recorder->StopRecording();
    const std::vector<SReplayEvent> recording = recorder->GetRecording();
    ASSERT_GE(recorded.stars, 1);
    ASSERT_FALSE(recording.empty());
    Frames(20);
    Screenshot("replay_recorded_result.png");

    // A fresh scene of the level through the same level start and seed, once the result has closed.
    GetNormalWinWindow()->Hide();
    ASSERT_TRUE(FramesUntil([]() { return !GetNormalWinWindow()->IsOpen(); }, 60));
    Frames(10);
    CSceneMahjong* finished = Scene();
    FindLevelStart("mahjong")->startLevel(1, 2, false);
    ASSERT_NE(Scene(), finished);
    WaitForBoard();
    ASSERT_EQ(Deal(), firstDeal) << "the seed gave another deal";

    // No pointer input from here on: only the recording's.
    test::CConsoleCapture console;
    recorder->StartPlayback(recording);
    start = App().GetDrawnFrames();
    ASSERT_TRUE(FramesUntil([&]() { return console.Contains("End replay"); }, 3000));
    EXPECT_FALSE(recorder->IsPlaying());
    ASSERT_TRUE(FramesUntil([]() { return GetNormalWinWindow()->IsOpen(); }, 300))
        << "the playback did not win the level";
    const SLevelResult played = result(start);
    Frames(20);
    Screenshot("replay_played_result.png");

    EXPECT_EQ(played.stars, recorded.stars);
    EXPECT_EQ(played.steps, recorded.steps);
    EXPECT_EQ(played.gold, recorded.gold);
    EXPECT_EQ(played.window, recorded.window);
    // Every event comes back one update early: the recorder takes each frame time before the widgets do, and
    // a delay is over once the clock reaches it, so the whole play runs one frame ahead of the recording.
    EXPECT_EQ(played.frames + 1, recorded.frames);
}

using ScriptScene = CShippedGame;

TEST_F(ScriptScene, TheSceneGlobalFollowsTheTitleTheLevelAndTheWayBack)
{
    OpenTitle();
    ASSERT_NE(g_ScriptManager, nullptr);
    lua_State* state = g_ScriptManager->GetState();
    ASSERT_NE(state, nullptr);
    // The scene the manager holds, handed to scripts beside the one the game published.
    const auto publishedIsCurrent = [&]()
    {
        slb::SetGlobal(*g_ScriptManager->GetBindings(), "current", Manager().GetCurrentScene());
        return test::RunLua(state, "return g_Scene ~= nil and g_Scene == current");
    };
    EXPECT_EQ(publishedIsCurrent(), "true");
    EXPECT_EQ(test::RunLua(state, "firstTitle = g_Scene return firstTitle:GetParent() ~= nil"), "true");

    Player().SetCurrentMode(GAME_MODE_NORMAL);
    StartFromTitle(1, 2);
    EXPECT_EQ(publishedIsCurrent(), "true");
    EXPECT_EQ(test::RunLua(state, "level = g_Scene return g_Scene ~= firstTitle, level:GetParent() ~= nil"),
              "true, true");
    // The title was deleted once the level came: only a widget's destructor leaves its script values dead.
    Frames(2);
    EXPECT_EQ(test::RunLua(state, "return firstTitle:GetTag()"),
              "error: snippet:1: Invalid object for this method");

    // Back through the pause window's way to the menu, and its question.
    WaitForBoard();
    Frames(15);
    ClickButton(GetNormalGoalsWindow(), 100);
    ASSERT_TRUE(FramesUntil([]() { return !GetNormalGoalsWindow()->IsOpen(); }, 100));
    PressKey(KEY_ESCAPE);
    ASSERT_TRUE(FramesUntil([]() { return GetPauseWindow()->IsOpen(); }, 60));
    Frames(15);
    ClickButton(GetPauseWindow(), 104);
    ASSERT_TRUE(FramesUntil([]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_YES);
    ASSERT_TRUE(FramesUntil([&]() { return TitleIsCurrent(); }, 200));
    EXPECT_EQ(publishedIsCurrent(), "true");
    EXPECT_EQ(test::RunLua(state, "return g_Scene ~= level, g_Scene ~= firstTitle"), "true, true");

    // The level's scene is deleted once the frame is over, with the value kept of it.
    Frames(2);
    EXPECT_EQ(test::RunLua(state, "return level:GetTag()"),
              "error: snippet:1: Invalid object for this method");
    // As an argument it is nil: nothing is added to the title.
    const size_t children = g_SceneTitle->GetChildren().size();
    test::CConsoleCapture console;
    EXPECT_EQ(test::RunLua(state, "g_Scene:AddChild(level) return 'ignored'"), "ignored");
    EXPECT_TRUE(console.Contains("Child is NULL"));
    EXPECT_EQ(g_SceneTitle->GetChildren().size(), children);
}

} // namespace
