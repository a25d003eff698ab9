// The shell as a player meets it in both shipped editions, in a real offscreen window, through the
// application's frame loop, pointer callbacks and the window's key events only: the choosers' way in and out
// from the title and from a left level, a name typed while the "No Name" dialog is up, the titles and move
// goals of the mahjong windows, and each edition's trophy and credits texts.
#include "Application.h"
#include "Config.h"
#include "GamePlay.h"
#include "InputState.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "StringUtils.h"
#include "mahjong/GameTile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramsWindows.h"
#include "nonograms/SceneNonograms.h"
#include "platform/PlatformWindow.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ChooserWindow.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/GameMode.h"
#include "shell/GameModeWindow.h"
#include "shell/MahjongPlayer.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/SceneTitle.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophiesWindow.h"
#include "ui/BaseWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/TextWidget.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;
using ZEL::platform::SPlatformEvent;
using ZEL::test::CentreOf;

namespace
{

constexpr int KEY_ESCAPE = 27;
constexpr int KEY_U = 85;
constexpr const char* MAHJONG = "desktop_paid";
constexpr const char* NONOGRAMS = "nonograms";

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::wstring ShownText(ui::CBaseWidget* root, int tag)
{
    auto* text = dynamic_cast<ui::CTextWidget*>(root != nullptr ? root->GetChildByTag(tag, true) : nullptr);
    return text != nullptr ? text->GetShownText() : L"<none>";
}

bool Shown(ui::CBaseWidget* root, int tag)
{
    ui::CBaseWidget* widget = root->GetChildByTag(tag, true);
    return widget != nullptr && widget->IsVisible();
}

bool IsOpen(const ui::CWindowWidget* window)
{
    return window != nullptr && window->IsOpen();
}

class ShellPlay : public test::CGamePlayTest
{
protected:
    // A copy of the shipped resources, so that a test may add a level file, with the edition and "cheats" as
    // the test says; then the application up to its game init.
    void OpenEdition(const std::string& edition, bool cheats = false)
    {
        const std::filesystem::path target = m_App.ResourceDir();
        std::error_code error;
        std::filesystem::create_directories(target, error);
        ASSERT_FALSE(error) << error.message();
        std::filesystem::copy(test::ShippedResources(), target,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              error);
        ASSERT_FALSE(error) << error.message();
        m_App.WriteResource("edition.xml", "<elements><element id=\"edition\" type=\"string\" value=\"" +
                                               edition + "\"/></elements>");
        if (cheats)
        {
            const std::string config =
                edition == NONOGRAMS ? "xml/editions/nonograms/config.xml" : "xml/config.xml";
            std::string text = test::ReadBytes(target / config);
            const std::string off = R"(id="cheats" type="bool" value="false")";
            const size_t at = text.find(off);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, off.size(), R"(id="cheats" type="bool" value="true")");
            m_App.WriteResource(config, text);
        }
        OpenGame(target);
    }

    managers::CScenesManager& Manager() { return *managers::GetScenesManager(); }
    bool IsMahjong() { return App().GetConfig().ReadString("game_type", "") == "mahjong"; }

    // Waits for the window, lets its show animation end, and clicks the widget of the tag.
    void ClickWhenOpen(ui::CWindowWidget* const& window, int tag)
    {
        ASSERT_TRUE(FramesUntil([&]() { return IsOpen(window); }, 100)) << "window for tag " << tag;
        Frames(15);
        ClickButton(window, tag);
    }

    // Play on the title: the mode first in mahjong (normal), then the pack chooser.
    void OpenPackChooser()
    {
        ClickButton(g_SceneTitle, CSceneTitle::BUTTON_PLAY);
        if (IsMahjong())
        {
            ClickWhenOpen(g_GameModeWindow, CGameModeWindow::BUTTON_NORMAL);
        }
        ASSERT_TRUE(FramesUntil([]() { return IsOpen(g_SelectPackWindow); }, 100));
        Frames(10);
    }

    // From the title's Play through both choosers into level 1-1, past the start comics, the goals and the
    // lesson's question (no).
    void PlayFirstLevel()
    {
        OpenPackChooser();
        ClickButton(g_SelectPackWindow, CChooserWindow::FIRST_AREA);
        ClickWhenOpen(g_SelectLevelWindow, CChooserWindow::FIRST_AREA);
        ASSERT_TRUE(FramesUntil([&]() { return !TitleIsCurrent() || Comics() != nullptr; }, 100));
        if (Comics() != nullptr)
        {
            Frames(40);
            ClickButton(Comics(), CComics::TAG_CLOSE);
        }
        ASSERT_TRUE(FramesUntil([&]() { return !TitleIsCurrent(); }, 100));
        if (IsMahjong())
        {
            ui::CWindowWidget* goals = GetNormalGoalsWindow();
            ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
            Frames(10);
            ClickButton(goals, 100);
        }
        ClickWhenOpen(g_ConfirmWindow, CConfirmWindow::BUTTON_NO);
        ASSERT_TRUE(FramesUntil([]() { return !g_ConfirmWindow->IsOpen(); }, 60));
        Frames(10);
    }

    ui::CWindowWidget* PauseWindow()
    {
        return IsMahjong() ? static_cast<ui::CWindowWidget*>(g_PauseWindow)
                           : static_cast<ui::CWindowWidget*>(g_NonogramsPauseWindow);
    }

    // Esc in the level, then a button of the pause window and yes in its dialog.
    void PauseAndConfirm(int button)
    {
        PressKey(KEY_ESCAPE);
        ASSERT_TRUE(FramesUntil([&]() { return IsOpen(PauseWindow()); }, 60));
        Frames(10);
        ClickButton(PauseWindow(), button);
        ClickWhenOpen(g_ConfirmWindow, CConfirmWindow::BUTTON_YES);
    }

    static CComics* Comics() { return test::ComicsOf(g_SceneTitle); }

    // One key as the window reports it: its character with its key-down, Shift held for capitals and the
    // symbols above the digits.
    void TypeKey(wchar_t c)
    {
        static const std::wstring SHIFTED_DIGITS = L")!@#$%^&*(";
        int key = static_cast<int>(std::towupper(c));
        bool shift = std::iswupper(c) != 0;
        if (const size_t digit = SHIFTED_DIGITS.find(c); digit != std::wstring::npos)
        {
            key = '0' + static_cast<int>(digit);
            shift = true;
        }
        if (shift)
        {
            Send(SPlatformEvent::KEY_DOWN, VK_SHIFT, 0);
        }
        Send(SPlatformEvent::KEY_DOWN, key, c);
        Send(SPlatformEvent::KEY_UP, key, 0);
        if (shift)
        {
            Send(SPlatformEvent::KEY_UP, VK_SHIFT, 0);
        }
        Frame();
    }

    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
        {
            TypeKey(c);
        }
    }

    void Send(SPlatformEvent::EType type, int key, wchar_t c)
    {
        SPlatformEvent event{type};
        event.virtualKey = key;
        event.hasChar = c != 0;
        event.typedChar = c;
        App().GetOS().HandleEvent(event);
    }

    // Clicks the pairs the hint would show until the result window is open.
    bool PlayToResult(ui::CWindowWidget* result)
    {
        for (int move = 0; move < 200 && !result->IsOpen(); ++move)
        {
            auto* game = dynamic_cast<CSceneMahjong*>(Manager().GetCurrentScene());
            if (game == nullptr)
            {
                return false;
            }
            if (IsOpen(g_ConfirmWindow))
            {
                // No pair left: take the offered shuffle and play on.
                Frames(20);
                ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_OK);
                Frames(80);
                continue;
            }
            const std::pair<int, int> pair = GetPathBuilder().FindHintPair(game->GetBoard());
            if (game->IsLevelOver() || game->IsShuffling() || pair.first < 0)
            {
                Frame();
                continue;
            }
            ClickAt(CentreOf(game->GetTiles()[static_cast<size_t>(pair.first)]));
            ClickAt(CentreOf(game->GetTiles()[static_cast<size_t>(pair.second)]));
            Frames(2);
        }
        return FramesUntil([&]() { return result->IsOpen(); }, 300);
    }
};

// ---- The choosers

TEST_F(ShellPlay, PackChooser_AfterALevelPickedFromTheTitleItsBackClosesItAnimatedAndTakesBothChoosersAway)
{
    OpenEdition(MAHJONG);
    OpenTitle();
    PlayFirstLevel();
    PauseAndConfirm(104);
    ASSERT_TRUE(FramesUntil([&]() { return TitleIsCurrent(); }, 100));
    ASSERT_TRUE(FramesUntil([]() { return !g_SceneTitle->GetCover()->IsCatchTouch(); }, 100));

    OpenPackChooser();
    ClickButton(g_SelectPackWindow, CChooserWindow::BUTTON_BACK);
    Frame();
    EXPECT_GT(g_SelectPackWindow->GetColor().a, 0) << "the pack chooser hides with its animation";
    EXPECT_TRUE(FramesUntil(
        []()
        { return g_SelectPackWindow->GetParent() == nullptr && g_SelectLevelWindow->GetParent() == nullptr; },
        30))
        << "both choosers stay on the title";
    EXPECT_FALSE(g_SelectPackWindow->IsOpen());
}

class ShellPlayEditions : public ShellPlay, public ::testing::WithParamInterface<const char*>
{
};

// "Leave Level? ... Your progress in this level will be lost": out of both choosers the player lands on the
// title, as Back from the pack chooser does on the title, never on the board left behind.
TEST_P(ShellPlayEditions, LeaveLevel_BackOutOfBothChoosersGoesToTheTitle)
{
    OpenEdition(GetParam());
    OpenTitle();
    PlayFirstLevel();
    PauseAndConfirm(100);
    ClickWhenOpen(g_SelectLevelWindow, CChooserWindow::BUTTON_BACK);
    ClickWhenOpen(g_SelectPackWindow, CChooserWindow::BUTTON_BACK);
    ASSERT_TRUE(FramesUntil([&]() { return TitleIsCurrent(); }, 100)) << "the left level goes on";
    Frames(20);
    EXPECT_FALSE(IsOpen(g_SelectPackWindow));
    EXPECT_FALSE(IsOpen(g_SelectLevelWindow));

    // The choosers opened from the title afterwards go back to it and start a level from it.
    OpenPackChooser();
    ClickButton(g_SelectPackWindow, CChooserWindow::FIRST_AREA);
    ClickWhenOpen(g_SelectLevelWindow, CChooserWindow::FIRST_AREA);
    EXPECT_TRUE(FramesUntil([&]() { return !TitleIsCurrent(); }, 100));
}

// ---- Each edition's texts

// Trophies and credits speak of the edition's own game only.
TEST_P(ShellPlayEditions, TrophiesAndCredits_SpeakOfTheEditionsOwnGame)
{
    OpenEdition(GetParam());
    OpenTitle();
    const bool mahjong = IsMahjong();
    const std::vector<std::wstring> otherGame =
        mahjong ? std::vector<std::wstring>{L"picture", L"cell", L"hint", L"nonogram", L"puzzle"}
                : std::vector<std::wstring>{L"tile", L"pair", L"shuffle", L"mahjong", L"gold"};
    const auto check = [&](const std::wstring& text, const std::string& where)
    {
        for (const std::wstring& word : otherGame)
        {
            EXPECT_TRUE(Lower(text).find(word) == std::wstring::npos)
                << where << " speaks of \"" << WideToUtf8(word) << "\": " << WideToUtf8(text);
        }
    };

    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_TROPHIES);
    ASSERT_TRUE(FramesUntil([]() { return IsOpen(g_TrophiesWindow); }, 60));
    int listed = 0;
    for (int k = 0;
         ui::CBaseWidget* item = g_TrophiesWindow->GetChildByTag(CTrophiesWindow::FIRST_ITEM + k, true); ++k)
    {
        if (item->IsVisible())
        {
            ++listed;
            check(ShownText(item, CTrophiesWindow::ITEM_DESCRIPTION), "trophy " + std::to_string(k + 1));
        }
    }
    EXPECT_EQ(listed, mahjong ? 18 : 15);
    ClickWhenOpen(g_TrophiesWindow, CTrophiesWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return g_TrophiesWindow->GetParent() == nullptr; }, 60));

    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_OPTIONS);
    ClickWhenOpen(g_OptionsWindow, COptionsWindow::BUTTON_CREDITS);
    ASSERT_TRUE(FramesUntil([]() { return IsOpen(g_CreditsWindow); }, 60));
    ui::CBaseWidget* content = g_CreditsWindow->GetChildByTag(CCreditsWindow::CONTENT, true);
    ASSERT_NE(content, nullptr);
    std::wstring credits;
    for (ui::CBaseWidget* child : content->GetChildren())
    {
        if (auto* text = dynamic_cast<ui::CTextWidget*>(child))
        {
            check(text->GetShownText(), "credits");
            credits += Lower(text->GetShownText()) + L"\n";
        }
    }
    EXPECT_NE(credits.find(mahjong ? L"mahjong" : L"nonograms"), std::wstring::npos) << WideToUtf8(credits);
}

INSTANTIATE_TEST_SUITE_P(Editions, ShellPlayEditions, ::testing::Values(MAHJONG, NONOGRAMS),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param == MAHJONG ? "Mahjong" : "Nonograms"); });

// ---- The add-player window

TEST_F(ShellPlay, NoNameDialog_KeysTypedWhileItIsUpNeverReachTheField)
{
    OpenEdition(MAHJONG);
    OpenTitle();
    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_PLAYERS);
    ClickWhenOpen(g_PlayersWindow, CPlayersWindow::BUTTON_ADD);
    ClickWhenOpen(g_AddPlayerWindow, CAddPlayerWindow::BUTTON_OK);
    ASSERT_TRUE(FramesUntil([]() { return IsOpen(g_ConfirmWindow); }, 60));
    Frames(10);
    ASSERT_EQ(ShownText(g_ConfirmWindow, CConfirmWindow::TEXT_TITLE),
              App().GetLocalization().GetText("dialog_empty_name_title"));
    auto* field = dynamic_cast<ui::CInputTextWidget*>(
        g_AddPlayerWindow->GetChildByTag(CAddPlayerWindow::INPUT_NAME, true));
    ASSERT_NE(field, nullptr);

    const std::wstring typed = L"Bob Smith!@#Longname123";
    Type(typed);
    EXPECT_EQ(field->GetText(), L"");
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_OK);
    ASSERT_TRUE(FramesUntil([]() { return g_ConfirmWindow->GetParent() == nullptr; }, 60));
    Frames(5);
    Type(typed);

    // What the field takes of it, typed once.
    std::wstring taken;
    for (const wchar_t c : typed)
    {
        if (field->GetAllowedChars().find(c) != std::wstring::npos &&
            static_cast<int>(taken.size()) < field->GetMaxSymbols())
        {
            taken += c;
        }
    }
    EXPECT_EQ(field->GetText(), taken);
}

// ---- The mahjong windows' titles and move goals

struct SLevelTitle
{
    int pack;
    int level;
    const wchar_t* goals;
    const wchar_t* result;
};

void PrintTo(const SLevelTitle& c, std::ostream* out)
{
    *out << c.pack << "-" << c.level;
}

class ShellPlayLevelTitles : public ShellPlay, public ::testing::WithParamInterface<SLevelTitle>
{
};

// The number after "Level" is the one the level chooser shows, wherever the level lies in its pack.
TEST_P(ShellPlayLevelTitles, GoalsAndResultNameTheLevelAsTheChooserNumbersIt)
{
    const SLevelTitle& c = GetParam();
    OpenEdition(MAHJONG, true);
    OpenTitle();
    dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer())
        ->SetCurrentMode(GAME_MODE_NORMAL);
    g_SceneTitle->StartLevel(c.pack, c.level);
    if (FramesUntil([&]() { return Comics() != nullptr; }, 30))
    {
        Frames(40);
        ClickButton(Comics(), CComics::TAG_CLOSE);
    }
    ui::CWindowWidget* goals = GetNormalGoalsWindow();
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 900));
    EXPECT_EQ(ShownText(goals, 450), c.goals);
    Frames(10);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 60));
    // The developer's win key: the result window the level's win shows.
    PressKey(KEY_U);
    ASSERT_TRUE(FramesUntil([&]() { return IsOpen(GetNormalWinWindow()); }, 600));
    EXPECT_EQ(ShownText(GetNormalWinWindow(), 450), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ShellPlayLevelTitles,
    ::testing::Values(SLevelTitle{2, 4, L"Level 24 (Pack 2)", L"Level 24 (Pack 2) Complete!"},
                      SLevelTitle{6, 20, L"Level 120 (Pack 6)", L"Level 120 (Pack 6) Complete!"}),
    [](const ::testing::TestParamInfo<SLevelTitle>& info)
    { return "Pack" + std::to_string(info.param.pack) + "Level" + std::to_string(info.param.level); });

class ShellPlayScratchLevel : public ShellPlay, public ::testing::WithParamInterface<int>
{
};

// The editor's scratch level with its Min and Max steps as an empty field saves them (0 or -1): no pack, no
// level number and no move goal that no play can meet.
TEST_P(ShellPlayScratchLevel, PlayedFromTheEditorItShowsNoNegativeNumberAndNoGoalNoPlayCanMeet)
{
    const int steps = GetParam();
    OpenEdition(MAHJONG);
    std::string level = test::ReadBytes(m_App.ResourceDir() / "xml/levels/1/2.xml");
    const size_t start = level.find("<tiles");
    const size_t end = level.find('>', start);
    level.replace(start, end - start,
                  "<tiles pack=\"-1\" level=\"-1\" distance=\"0\" min_step_task=\"" + std::to_string(steps) +
                      "\" max_step_task=\"" + std::to_string(steps) + "\"");
    m_App.WriteResource("xml/levels/temp.xml", level);
    OpenTitle();

    // As the editor plays it: a new mahjong scene, current, at the scratch level.
    CSceneMahjong* scene = CreateSceneMahjong();
    Manager().SetScene(scene);
    scene->LoadLevel(-1, -1, false);
    ui::CWindowWidget* goals = GetNormalGoalsWindow();
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 900));
    const std::wstring title = ShownText(goals, 450);
    EXPECT_EQ(title.find(L'-'), std::wstring::npos) << WideToUtf8(title);
    EXPECT_EQ(title, App().GetLocalization().GetText("goals_title_unnumbered"));
    EXPECT_TRUE(Shown(goals, 400)) << "the gold goal";
    EXPECT_FALSE(Shown(goals, 401)) << WideToUtf8(ShownText(goals, 401));
    EXPECT_FALSE(Shown(goals, 402)) << WideToUtf8(ShownText(goals, 402));
    Frames(10);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 60));

    ui::CWindowWidget* result = GetNormalWinWindow();
    ASSERT_TRUE(PlayToResult(result));
    Frames(10);
    const std::wstring done = ShownText(result, 450);
    EXPECT_EQ(done.find(L'-'), std::wstring::npos) << WideToUtf8(done);
    EXPECT_EQ(done, App().GetLocalization().GetText("win_title_unnumbered"));
    EXPECT_TRUE(Shown(result, 400)) << "the gold removed";
    EXPECT_FALSE(Shown(result, 401)) << WideToUtf8(ShownText(result, 401));
    EXPECT_FALSE(Shown(result, 402)) << WideToUtf8(ShownText(result, 402));

    // A level of the packs shows its goals again.
    result->Hide();
    ASSERT_TRUE(FramesUntil([&]() { return !result->IsOpen(); }, 60));
    Frames(10);
    CSceneMahjong* shipped = CreateSceneMahjong();
    Manager().SetScene(shipped);
    shipped->LoadLevel(1, 2, false);
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 900));
    EXPECT_TRUE(Shown(goals, 401));
    EXPECT_TRUE(Shown(goals, 402));
    EXPECT_EQ(ShownText(goals, 450), L"Level 2 (Pack 1)");
}

INSTANTIATE_TEST_SUITE_P(EmptyStepsFields, ShellPlayScratchLevel, ::testing::Values(-1, 0),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return std::string(info.param < 0 ? "MinusOne" : "Zero"); });

} // namespace
