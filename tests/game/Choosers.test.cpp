// The pack and level choosers on the shipped screens, fonts, strings and art, over a plain scene and driven
// by pointer walks: what a profile has opened and its stars, the pages and their arrows, the hand-over
// between the two choosers and back, a pick from the title, and the cheat unlock.
#include "shell/SceneTitle.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"

#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Render.h"
#include "ResourceManager.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "shell/LevelStart.h"
#include "shell/MahjongPlayer.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// One frame at 60 frames a second. Run steps the scene by this amount, so 0.3 s of waiting is 18
// updates.
constexpr float FRAME = 1.0f / 60.0f;
// The key code that OnKeyUp receives in the cheat test. 83 is the ASCII code of 'S'.
constexpr int KEY_S = 83;

using ZEL::test::CentreOf;

std::wstring TextOf(CBaseWidget* widget)
{
    auto* text = dynamic_cast<ui::CTextWidget*>(widget);
    return text != nullptr ? text->GetShownText() : L"<none>";
}

// A level chooser of the given slots over the given pages, in the shipped file's shape.
std::string LevelScreen(int slots, int pages)
{
    // The tag scheme the tests rely on: 100 is the back button, 101 and 102 are the previous and
    // next arrows, 250+n is the marker of page n, and 300+n is the container for page n. Slot k
    // owns 1000+k (the open picture), 1100+k (the locked picture) and 110+k (the highlight).
    std::string xml = R"(<select_level is_modal="1" width="1024" height="768">
  <object type="button" tag="100" texture="images/ui/buttons/generic/" y="248"/>
  <object type="button" tag="101" texture="images/ui/buttons/arrow_left/" x="-410"/>
  <object type="button" tag="102" texture="images/ui/buttons/arrow_right/" x="410"/>)";
    for (int n = 0; n < pages; ++n)
    {
        xml += "<object type=\"button\" tag=\"" + std::to_string(250 + n) +
               "\" texture=\"images/ui/buttons/page_marker/\" x=\"" + std::to_string(n * 40) +
               "\" y=\"180\"/>";
    }
    // Integer division. 20 slots over 2 pages gives 10 per page, and 15 over 3 gives 5. Any
    // remainder left over from an uneven split gets no slot.
    const int perPage = slots / pages;
    for (int n = 0; n < pages; ++n)
    {
        xml += "<object type=\"container\" tag=\"" + std::to_string(300 + n) +
               "\" touch=\"1\" width=\"1024\" height=\"768\">";
        for (int i = 0; i < perPage; ++i)
        {
            // k numbers the slots straight across pages. Positions repeat on every page: five
            // columns 134 apart centred on x = 0, and rows 140 apart from y = -100. Slot i = 7
            // lands at x = 0, y = 40.
            const int k = n * perPage + i;
            const std::string at = " x=\"" + std::to_string((i % 5 - 2) * 134) + "\" y=\"" +
                                   std::to_string(i / 5 * 140 - 100) + "\"";
            // The open picture carries the level number as text tag 1. Lit stars are tags 2 to 4
            // and their empty counterparts are 12 to 14; StarsShown reads these.
            xml += "<object type=\"image\" tag=\"" + std::to_string(1000 + k) +
                   "\" texture=\"images/ui/choosers/level_open.png\"" + at +
                   "><object type=\"text\" tag=\"1\" font=\"main\" text=\"0\"/>"
                   "<object type=\"image\" tag=\"2\"/><object type=\"image\" tag=\"3\"/><object "
                   "type=\"image\" tag=\"4\"/>"
                   "<object type=\"image\" tag=\"12\"/><object type=\"image\" tag=\"13\"/><object "
                   "type=\"image\" tag=\"14\"/></object>";
            // The locked picture sits at the same spot and carries only the number.
            xml += "<object type=\"image\" tag=\"" + std::to_string(1100 + k) +
                   "\" texture=\"images/ui/choosers/level_locked.png\"" + at +
                   "><object type=\"text\" tag=\"1\" font=\"main\" text=\"0\"/></object>";
            // The highlight is added last, so it lies over both pictures. Opened reads its touch
            // flag and the hover test reads its alpha.
            xml += "<object type=\"image\" tag=\"" + std::to_string(110 + k) +
                   "\" texture=\"images/ui/choosers/level_highlight.png\"" + at + "/>";
        }
        xml += "</object>";
    }
    return xml + "</select_level>";
}

// Records what reaches the registered level start. started gets {pack, level, relaxed} and changed
// gets {pack, level}.
struct SPicks
{
    std::vector<std::vector<int>> started;
    std::vector<std::vector<int>> changed;
};

class ChoosersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the XDG data directory into the test's own root. TearDown unsets it again.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::OpenFakeScreen(App(), 1024, 768);
        // The shipped common screens include the level chooser. Some tests overwrite that file
        // with LevelScreen output.
        test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml"},
                          {"fonts", "atlases", "xml/screens/common"});
        m_App.WriteResource("localization/en/README", "en");
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        // 20 levels per pack out of 120 gives the six packs the first test counts.
        SetConfig("20", false);
        // ASSERT_TRUE inside SetUp stops the test before any of its steps run if no profile
        // starts.
        ASSERT_TRUE(test::StartFirstPlayer(App()));
        Player().SetCurrentMode(GAME_MODE_NORMAL);
        // The name matches the game_type that SetConfig writes, so the choosers hand their picks
        // to these two recorders.
        RegisterLevelStart("probe", SLevelStart{[this](int pack, int level, bool relaxed) {
                                                    m_Picks.started.push_back({pack, level, relaxed});
                                                },
                                                [this](int pack, int level) {
                                                    m_Picks.changed.push_back({pack, level});
                                                }});
        // A bare widget stands in as the scene. The choosers are attached to it by OpenPacks.
        m_Scene = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
    }

    void TearDown() override
    {
        // Clears the shared choosers, which the looping tests also do between cases so each case
        // builds them afresh.
        test::DestroyMahjongShared();
        unsetenv("XDG_DATA_HOME");
    }

    // Every configuration goes to a file of its own: the resource cache keeps what it read under a path.
    void SetConfig(const std::string& levelsInPack, bool cheats, int levelsCount = 120)
    {
        // The counter yields xml/config_1.xml, xml/config_2.xml and so on. levelsInPack stays a
        // string so that values such as "0" and "-4" are written exactly as given.
        const std::string path = "xml/config_" + std::to_string(++m_Configs) + ".xml";
        m_App.WriteResource(path, R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value="probe"/>
  <element id="cheats" type="bool" value=")" +
                                      std::string(cheats ? "true" : "false") + R"("/>
  <element id="levels_in_pack" type="int" value=")" +
                                      levelsInPack + R"("/>
  <element id="levels_count" type="int" value=")" +
                                      std::to_string(levelsCount) + R"("/>
</elements>)");
        App().GetConfig().Load(path);
    }

    CGameApplication& App() { return m_App.App(); }
    CMahjongPlayer& Player()
    {
        // The current profile as the game's player type. The tests read and write its star table
        // directly through this.
        return *dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }

    // Straight into the profile: the results' own path saves the profile at every level.
    void StarsUpTo(int last, int stars)
    {
        // Stars are indexed by level number in normal mode, so level 1 is entry 1. StarsUpTo(19,
        // 2) writes entries 1 to 19.
        for (int level = 1; level <= last; ++level)
        {
            Player().m_Stars[GAME_MODE_NORMAL][static_cast<size_t>(level)] = stars;
        }
    }

    void Run(float seconds)
    {
        // The 1e-4 margin absorbs float drift in the running sum. 0.3 s then runs 18 frames, even
        // if eighteen additions of FRAME land just under 0.3.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // Update, then attach or detach pending children, then delete the widgets queued for
            // deletion. This follows the order of a frame loop.
            m_Scene->Update(FRAME);
            m_Scene->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // Both shared choosers must be in the scene before the pack chooser shows. The 0.3 s of frames
    // lets the showing settle before the test reads alpha or visibility.
    CSelectPackWindow* OpenPacks()
    {
        CSelectPackWindow* packs = GetSelectPackWindow();
        m_Scene->AddChild(packs);
        m_Scene->AddChild(GetSelectLevelWindow());
        packs->Show();
        Run(0.3f);
        return packs;
    }

    // The move comes first so hover state follows the pointer. The frames afterwards let whatever
    // transition the click starts finish.
    void ClickAt(const Vector& at)
    {
        m_Scene->OnMouseMove(at);
        m_Scene->OnMouseDown(at, 0);
        m_Scene->OnMouseUp(at, 0);
        Run(0.3f);
    }

    void Click(CBaseWidget* window, int tag)
    {
        CBaseWidget* widget = window->GetChildByTag(tag, true);
        ASSERT_NE(widget, nullptr) << tag;
        ClickAt(CentreOf(widget));
    }

    // An entry counts as open only when all three hold: its highlight takes touches, its open
    // picture shows and its locked picture is hidden. Both choosers use the same 110, 1000 and
    // 1100 tag bases.
    static bool Opened(CBaseWidget* window, int entry)
    {
        return window->GetChildByTag(110 + entry, true)->IsCatchTouch() &&
               window->GetChildByTag(1000 + entry, true)->IsVisible() &&
               !window->GetChildByTag(1100 + entry, true)->IsVisible();
    }

    // Used for the arrows and for the page markers. The current page's marker shows disabled.
    static bool ArrowDisabled(CBaseWidget* window, int tag)
    {
        return dynamic_cast<ui::CButtonWidget*>(window->GetChildByTag(tag, true))->IsShowingDisabled();
    }

    // The stars shown on an open level slot: lit ones counted, and the empty ones checked against them.
    static int StarsShown(CBaseWidget* levels, int slot)
    {
        // For star i, picture tag 2+i is lit and tag 12+i is empty. The EXPECT_NE requires exactly
        // one of each pair to show. The result runs from 0 to 3.
        CBaseWidget* picture = levels->GetChildByTag(1000 + slot, true);
        int lit = 0;
        for (int i = 0; i < 3; ++i)
        {
            const bool on = picture->GetChildByTag(2 + i, false)->IsVisible();
            EXPECT_NE(on, picture->GetChildByTag(12 + i, false)->IsVisible()) << slot << " star " << i;
            lit += on;
        }
        return lit;
    }

    // m_Scene is replaced by the tests that rebuild the scene per case. m_Configs numbers the
    // config files.
    test::CTestApp m_App;
    CBaseWidget* m_Scene = nullptr;
    SPicks m_Picks;
    int m_Configs = 0;
};

TEST_F(ChoosersTest, NewProfile_OpensPackZeroAndItsFirstLevelOnly)
{
    CSelectPackWindow* packs = OpenPacks();
    // Six packs: 120 levels divided by 20 levels per pack.
    ASSERT_EQ(packs->GetEntryCount(), 6);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(Opened(packs, k), k == 0) << k;
        // Tag k+1 shows only on the opened pack and tag k+11 only on the locked ones.
        EXPECT_EQ(packs->GetChildByTag(k + 1, true)->IsVisible(), k == 0) << k;
        EXPECT_EQ(packs->GetChildByTag(k + 11, true)->IsVisible(), k != 0) << k;
        // 60 is the most a pack can earn: 20 levels times 3 stars.
        EXPECT_EQ(TextOf(packs->GetChildByTag(k + 21, true)), L"0/60") << k;
    }

    // The pointer over pack 0 lights it; off it, it goes out.
    CBaseWidget* area = packs->GetChildByTag(110, true);
    m_Scene->OnMouseMove(CentreOf(area));
    // Hover lights the highlight additively at alpha 90. The move to (0, -330) lands off every
    // entry and puts it back to alpha 0 with normal blending.
    EXPECT_EQ(area->GetColor().a, 90);
    EXPECT_EQ(area->GetBlendMode(), BLEND_ADD);
    m_Scene->OnMouseMove(Vector(0.0f, -330.0f, 0.0f));
    EXPECT_EQ(area->GetColor().a, 0);
    EXPECT_EQ(area->GetBlendMode(), BLEND_NORMAL);

    // A locked pack takes no click.
    Click(packs, 111);
    EXPECT_TRUE(packs->IsOpen());

    Click(packs, 110);
    // The shared level chooser is reached through this global once the pack chooser hands over.
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->IsOpen());
    EXPECT_EQ(levels->GetColor().a, 255) << "shown at once";
    EXPECT_FALSE(packs->IsOpen());
    EXPECT_EQ(packs->GetParent(), m_Scene) << "the pack chooser waits for the way back";
    // One slot per level in the pack, taken from levels_in_pack.
    ASSERT_EQ(levels->GetEntryCount(), 20);
    for (int c = 0; c < 20; ++c)
    {
        EXPECT_EQ(Opened(levels, c), c == 0) << c;
        // Both the open and the locked picture carry the 1-based level number, so slot 0 reads
        // "1".
        EXPECT_EQ(TextOf(levels->GetChildByTag(1000 + c, true)->GetChildByTag(1, false)),
                  std::to_wstring(c + 1));
        EXPECT_EQ(TextOf(levels->GetChildByTag(1100 + c, true)->GetChildByTag(1, false)),
                  std::to_wstring(c + 1));
    }
    EXPECT_EQ(StarsShown(levels, 0), 0);
}

TEST_F(ChoosersTest, CompletingTheLastLevelOfAPack_OpensTheNextPackAndItsFirstLevel)
{
    StarsUpTo(19, 2);
    // Pack 0 totals 19 × 2 + 3 = 41. Winning level 20, the pack's last, opens pack 1.
    Player().SetLevelStars(20, 3);
    CSelectPackWindow* packs = OpenPacks();
    EXPECT_TRUE(Opened(packs, 0));
    EXPECT_TRUE(Opened(packs, 1));
    EXPECT_FALSE(Opened(packs, 2));
    EXPECT_EQ(TextOf(packs->GetChildByTag(21, true)), L"41/60");
    EXPECT_EQ(TextOf(packs->GetChildByTag(22, true)), L"0/60");

    Click(packs, 111);
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    ASSERT_TRUE(levels != nullptr && levels->IsOpen());
    EXPECT_EQ(levels->GetPack(), 1);
    // Pack 1 starts at level 1 × 20 + 1 = 21.
    EXPECT_EQ(TextOf(levels->GetChildByTag(1000, true)->GetChildByTag(1, false)), L"21");
    EXPECT_TRUE(Opened(levels, 0));
    EXPECT_FALSE(Opened(levels, 1));

    // Back in pack 0 every level is open with its stars; a level won since the last showing shows its own.
    Click(levels, 100);
    // The win lands while the pack chooser is showing. Only the next showing of pack 1 reflects
    // it.
    Player().SetLevelStars(21, 1);
    Click(packs, 110);
    for (int c = 0; c < 20; ++c)
    {
        EXPECT_TRUE(Opened(levels, c)) << c;
        // Slot 19 is level 20, which alone has 3 stars.
        EXPECT_EQ(StarsShown(levels, c), c == 19 ? 3 : 2) << c;
    }
    Click(levels, 100);
    Click(packs, 111);
    EXPECT_TRUE(Opened(levels, 1)) << "level 22 opened by the win of level 21";
    EXPECT_EQ(StarsShown(levels, 0), 1);
}

TEST_F(ChoosersTest, Arrows_FollowThePagesAndDisabledOnesDoNothing)
{
    struct SCase
    {
        int pages;
        // After each click on next: the page, and whether previous and next show disabled.
        std::vector<int> pageAfterNext;
    };
    // With four pages, three clicks reach page 3 and the fourth leaves it there. With one page
    // both clicks stay on page 0.
    const SCase cases[] = {{1, {0, 0}}, {2, {1, 1}}, {4, {1, 2, 3, 3}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pages);
        // Each case drops the shared choosers and makes a new scene, so the level chooser is
        // rebuilt from the rewritten screen file.
        test::DestroyMahjongShared();
        m_Scene = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
        m_App.WriteResource("xml/screens/common/select_level.xml", LevelScreen(20, c.pages));
        // Drops the cached copy of the screen so the file written just before is the one read.
        App().GetResourceManager().ReleaseUnused();
        StarsUpTo(120, 1);
        // The level chooser is shown alone here, with no pack chooser before it.
        CSelectLevelWindow* levels = GetSelectLevelWindow();
        m_Scene->AddChild(levels);
        levels->Show();
        Run(0.3f);
        ASSERT_EQ(levels->GetPageCount(), c.pages);
        EXPECT_EQ(levels->GetCurrentPage(), 0);
        // On page 0 the previous arrow always shows disabled.
        EXPECT_TRUE(ArrowDisabled(levels, 101));
        EXPECT_EQ(ArrowDisabled(levels, 102), c.pages == 1);
        for (const int page : c.pageAfterNext)
        {
            Click(levels, 102);
            EXPECT_EQ(levels->GetCurrentPage(), page);
            EXPECT_EQ(ArrowDisabled(levels, 101), page == 0);
            EXPECT_EQ(ArrowDisabled(levels, 102), page == c.pages - 1);
            EXPECT_TRUE(ArrowDisabled(levels, 250 + page)) << "the current page's marker";
            EXPECT_TRUE(levels->GetChildByTag(300 + page, true)->IsVisible());
        }
        // A marker goes straight to its page; the previous arrow steps back.
        Click(levels, 250);
        EXPECT_EQ(levels->GetCurrentPage(), 0);
        // The last page's marker shows disabled only when it is also page 0, that is with one
        // page.
        EXPECT_EQ(ArrowDisabled(levels, 250 + c.pages - 1), c.pages == 1);
        // On page 0 the previous arrow changes nothing.
        Click(levels, 101);
        EXPECT_EQ(levels->GetCurrentPage(), 0);
        // Ignored pages: outside those there are.
        levels->SetPage(c.pages);
        levels->SetPage(-1);
        EXPECT_EQ(levels->GetCurrentPage(), 0);
    }
}

TEST_F(ChoosersTest, BackFromTheLevels_ReturnsToThePackPageAndBackAgainDetachesBoth)
{
    // Packs 0 to 2 complete with full stars, which opens pack 3.
    StarsUpTo(60, 3);
    CSelectPackWindow* packs = OpenPacks();
    // Pack 3 sits on the pack chooser's second page, reached with the next arrow.
    Click(packs, 102);
    ASSERT_EQ(packs->GetCurrentPage(), 1);
    Click(packs, 113);
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    ASSERT_TRUE(levels->IsOpen());
    // Pack numbers are 0-based. Pack 3 holds levels 61 to 80, which is why the first slot reads 3
    // × 20 + 1 = 61.
    EXPECT_EQ(levels->GetPack(), 3);
    EXPECT_EQ(levels->GetCurrentPage(), 0);
    EXPECT_EQ(TextOf(levels->GetChildByTag(1000, true)->GetChildByTag(1, false)), L"61");

    Click(levels, 100);
    EXPECT_TRUE(packs->IsOpen());
    EXPECT_FALSE(levels->IsOpen());
    EXPECT_EQ(packs->GetCurrentPage(), 1);
    // Containers 300 and 301 are the pack chooser's pages; only the current one shows.
    EXPECT_TRUE(packs->GetChildByTag(301, true)->IsVisible());
    EXPECT_FALSE(packs->GetChildByTag(300, true)->IsVisible());
    EXPECT_EQ(packs->GetColor().a, 255);

    // Back from the pack chooser closes it and also detaches the level chooser that waited beside
    // it.
    Click(packs, 100);
    EXPECT_FALSE(packs->IsOpen());
    EXPECT_EQ(packs->GetParent(), nullptr);
    EXPECT_EQ(levels->GetParent(), nullptr);

    // Shown again from the title, the pack chooser starts on its first page.
    packs = OpenPacks();
    EXPECT_EQ(packs->GetCurrentPage(), 0);
}

TEST_F(ChoosersTest, LevelsInPack_NumbersTheSlotsAndTheStarTotals)
{
    struct SCase
    {
        const char* levelsInPack;
        int slots, pages;
        int pack;
        const wchar_t* firstNumber;
        const wchar_t* packText;
        bool errorLine;
    };
    // In the "15" case 120 / 15 gives eight packs, three pages of 5 slots, and a pack total of 15
    // × 3 = 45. Pack 2 opens once levels 1 to 30 are won, and its first level is 31.
    const SCase cases[] = {
        {"15", 15, 3, 2, L"31", L"0/45", false},
        // Not a size at all: the default, and the player is told.
        {"0", 20, 2, 1, L"21", L"0/60", true},
        {"-4", 20, 2, 1, L"21", L"0/60", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.levelsInPack);
        test::DestroyMahjongShared();
        m_Scene = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
        SetConfig(c.levelsInPack, false);
        m_App.WriteResource("xml/screens/common/select_level.xml", LevelScreen(c.slots, c.pages));
        App().GetResourceManager().ReleaseUnused();
        // The profile outlives DestroyMahjongShared. The whole star table is therefore zeroed so
        // one case's stars do not carry into the next.
        std::vector<int>& stars = Player().m_Stars[GAME_MODE_NORMAL];
        stars.assign(stars.size(), 0);
        StarsUpTo(c.pack * c.slots, 1);
        // The capture starts just before OpenPacks, so the levels_in_pack message is looked for
        // only in what opening the choosers prints.
        test::CConsoleCapture console;
        CSelectPackWindow* packs = OpenPacks();
        EXPECT_EQ(console.Contains("levels_in_pack"), c.errorLine);
        EXPECT_TRUE(Opened(packs, c.pack));
        EXPECT_FALSE(Opened(packs, c.pack + 1));
        EXPECT_EQ(TextOf(packs->GetChildByTag(c.pack + 21, true)), c.packText);
        // Pack 3 and later lie on the pack chooser's second page.
        if (c.pack >= 3)
        {
            Click(packs, 102);
        }
        Click(packs, 110 + c.pack);
        CSelectLevelWindow* levels = g_SelectLevelWindow;
        ASSERT_TRUE(levels->IsOpen());
        EXPECT_EQ(TextOf(levels->GetChildByTag(1000, true)->GetChildByTag(1, false)), c.firstNumber);
        // The last slot shows the pack's last level. In the "15" case that is slot 14, showing 3 ×
        // 15 = 45.
        EXPECT_EQ(TextOf(levels->GetChildByTag(1000 + c.slots - 1, true)->GetChildByTag(1, false)),
                  std::to_wstring((c.pack + 1) * c.slots));
        EXPECT_TRUE(Opened(levels, 0));
        EXPECT_FALSE(Opened(levels, 1));
    }
}

TEST_F(ChoosersTest, StarsPastTheProfilesLevels_CountAsNone)
{
    // 100 levels in six packs of 20: the last pack lies past the profile's star list.
    SetConfig("20", false, 100);
    // 101 entries cover levels 0 to 100, so levels 101 to 120 fall outside the list.
    Player().m_Stars[GAME_MODE_NORMAL].assign(101, 0);
    Player().m_StarsCount = 101;
    Player().m_Stars[GAME_MODE_NORMAL][100] = 3;
    CSelectPackWindow* packs = OpenPacks();
    // Pack 5 opens from level 100 alone, while its total counts the stars of levels outside the
    // list as none.
    EXPECT_TRUE(Opened(packs, 5));
    EXPECT_EQ(TextOf(packs->GetChildByTag(26, true)), L"0/60");
    Click(packs, 102);
    // After the next arrow, tag 115 is pack 5's highlight.
    Click(packs, 115);
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    ASSERT_TRUE(levels->IsOpen());
    EXPECT_EQ(levels->GetPack(), 5);
    EXPECT_TRUE(Opened(levels, 0)) << "level 101 follows the last level won";
    EXPECT_EQ(StarsShown(levels, 0), 0);
    EXPECT_FALSE(Opened(levels, 1));
}

TEST_F(ChoosersTest, PickFromTheTitle_HandsThePackAndLevelToTheTitlesStart)
{
    test::CopyShipped(m_App, {"xml/screens/title/title.xml"});
    // A real title scene replaces the plain one, so the level pick goes to the title instead of
    // the probe's callbacks.
    m_Scene = CreateSceneTitle();
    fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
    // Levels 1 to 25 won leaves levels 21 to 26 open in pack 1.
    StarsUpTo(25, 2);
    CSelectPackWindow* packs = OpenPacks();
    Click(packs, 111);
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    // Slot 4 of pack 1 is level 25. The title keeps it as pack 2, level 5: both counted from 1,
    // the level within its pack.
    Click(levels, 114);
    EXPECT_EQ(g_SceneTitle->GetPackToStart(), 2);
    EXPECT_EQ(g_SceneTitle->GetLevelToStart(), 5);
    EXPECT_TRUE(m_Picks.changed.empty());
    EXPECT_FALSE(levels->IsOpen());

    // A locked slot and a second click while closing start nothing else.
    m_Scene->OnMouseDown(CentreOf(levels->GetChildByTag(117, true)), 0);
    m_Scene->OnMouseUp(CentreOf(levels->GetChildByTag(117, true)), 0);
    EXPECT_EQ(g_SceneTitle->GetLevelToStart(), 5);
    EXPECT_TRUE(m_Picks.changed.empty());
}

TEST_F(ChoosersTest, Hover_APointerJumpingBetweenEntriesLightsOnlyTheOneUnderIt)
{
    // Levels 1 to 20 won opens every slot of pack 0, so each highlight can light.
    StarsUpTo(20, 2);
    CSelectPackWindow* packs = OpenPacks();
    Click(packs, 110);
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    // Only the first ten slots are checked, and a slot counts as lit when its highlight alpha is
    // above zero.
    const auto lit = [levels]()
    {
        std::vector<int> found;
        for (int k = 0; k < 10; ++k)
        {
            if (levels->GetChildByTag(110 + k, true)->GetColor().a > 0)
            {
                found.push_back(k);
            }
        }
        return found;
    };
    // Both ways round: the later entry is walked first.
    for (const auto& [from, to] : {std::pair{2, 8}, {8, 2}, {0, 9}})
    {
        // The pointer goes straight from one entry's centre to another's, with no move off the
        // entries in between.
        m_Scene->OnMouseMove(CentreOf(levels->GetChildByTag(110 + from, true)));
        m_Scene->OnMouseMove(CentreOf(levels->GetChildByTag(110 + to, true)));
        EXPECT_EQ(lit(), std::vector<int>{to}) << from << " to " << to;
    }
}

TEST_F(ChoosersTest, CheatKey_OpensEveryEntryWithoutTouchingTheProfile)
{
    for (const bool cheats : {false, true})
    {
        SCOPED_TRACE(cheats);
        // A fresh config file per round switches the cheats flag without rebuilding the shared
        // choosers.
        SetConfig("20", cheats);
        CSelectPackWindow* packs = OpenPacks();
        // Only a key release is sent. With cheats off, the packs stay as the empty profile leaves
        // them.
        packs->OnKeyUp(KEY_S);
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(Opened(packs, k), cheats || k == 0) << k;
        }
        Click(packs, 110);
        CSelectLevelWindow* levels = g_SelectLevelWindow;
        levels->OnKeyUp(KEY_S);
        // Slot 19 is level 20, the last in pack 0. It takes touches and shows 3 stars only through
        // the cheat.
        EXPECT_EQ(levels->GetChildByTag(119, true)->IsCatchTouch(), cheats);
        if (cheats)
        {
            EXPECT_EQ(StarsShown(levels, 19), 3);
        }
        // The unlock leaves the profile's progress at zero.
        EXPECT_EQ(Player().GetLastCompletedLevel(), 0);
        // Back twice closes and detaches both choosers, so the next round's OpenPacks starts them
        // from the title state.
        Click(levels, 100);
        Click(packs, 100);
    }
}

// ---- Both choosers drawn in a real offscreen window

class ChoosersOnScreen : public ::testing::Test
{
protected:
    void Frame()
    {
        // Advances the fake clock by 20 before each update and draw, so time passes only through
        // Frame.
        m_Clock->now += 20.0;
        App().Update();
        App().Draw();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
        }
    }

    // The average brightness of a 9 x 9 square around the design point.
    int BrightnessAt(const Vector& design) const
    {
        // Design coordinates have the origin at the window centre. Adding half the window size
        // turns (0, 0) into pixel (512, 384). Each pixel is four bytes, and its brightness is the
        // integer mean of the first three. The point must lie at least 4 pixels inside the window.
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
        {
            for (int dx = -4; dx <= 4; ++dx)
            {
                const auto x = static_cast<size_t>(static_cast<int>(design.x) + WINDOW_W / 2 + dx);
                const auto y = static_cast<size_t>(static_cast<int>(design.y) + WINDOW_H / 2 + dy);
                const uint8_t* p = &m_Pixels[(y * WINDOW_W + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3;
            }
        }
        // Integer division over the 81 pixels of the 9 x 9 square.
        return sum / 81;
    }

    CGameApplication& App() { return m_App.App(); }

    static constexpr int WINDOW_W = 1024;
    static constexpr int WINDOW_H = 768;
    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    // One RGBA frame of the window. The draw callback refills it after every draw.
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

TEST_F(ChoosersOnScreen, BothChoosersShowTheProfilesStars)
{
    CGameApplication& app = App();
    setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
    test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml", "images/game/backgrounds/1.jpg"},
                      {"fonts", "atlases", "xml/screens/common"});
    m_App.WriteResource("xml/sounds.xml", "<sounds/>");
    m_App.WriteResource("localization/en/README", "en");
    m_App.WriteResource("xml/screens/choosers_test.xml", R"(<scene touch="1">
  <object type="image" texture="images/game/backgrounds/1.jpg"/>
</scene>)");
    m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="choosers_test"/>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value="probe"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="120"/>
</elements>)");
    app.GetConfig().Load("xml/config.xml");
    // The fake clock goes in before the window opens, so every frame's time comes from Frame.
    auto clock = std::make_unique<test::CFakeClock>();
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    app.GetAtlases().LoadAll("atlases");
    ASSERT_TRUE(test::StartFirstPlayer(app));
    auto* player = dynamic_cast<CMahjongPlayer*>(app.GetPlayersManager().GetCurrentPlayer());
    player->SetCurrentMode(GAME_MODE_NORMAL);
    // Level n gets n % 3 + 1 stars: level 1 two, level 2 three, level 3 one. Levels 1 to 26 are
    // won, which opens pack 1.
    for (int level = 1; level <= 26; ++level)
    {
        player->SetLevelStars(level, level % 3 + 1);
    }

    SetGameCallbacks(app);
    // Drawing, flushing and reading back on every frame leaves m_Pixels holding the latest frame.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });
    CBaseWidget* scene = nullptr;
    // The factory hands the created widget back through the captured pointer. OnGameInit builds it
    // because config names choosers_test as the start scene.
    fulcrum::managers::GetScenesManager()->RegisterScene("choosers_test",
                                                         [&scene]()
                                                         {
                                                             scene = ui::CreateBaseWidget();
                                                             scene->LoadFromFile(
                                                                 "xml/screens/choosers_test.xml");
                                                             return scene;
                                                         });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    Frames(2);

    CSelectPackWindow* packs = GetSelectPackWindow();
    scene->AddChild(packs);
    packs->Show();
    Frames(20);
    test::SaveScreenshotIfAsked("select_pack.png", m_Pixels.data(), WINDOW_W, WINDOW_H);
    // The two opened cards are lit, the locked one beside them grey.
    EXPECT_GT(BrightnessAt(Vector(-220.0f, -130.0f, 0.0f)), 90) << "pack 1's well";
    EXPECT_NEAR(BrightnessAt(Vector(220.0f, -135.0f, 0.0f)), 170, 40) << "the locked card's grey well";

    ui::CBaseWidget* area = packs->GetChildByTag(111, true);
    const Vector at = CentreOf(area);
    // The design centre is shifted by half the window into window pixels before it is fed through
    // the input state.
    app.GetInputState().SetMousePosition(at.x + WINDOW_W / 2.0f, at.y + WINDOW_H / 2.0f, true);
    app.OnMouseMove();
    app.OnMouseDown(0);
    app.OnMouseUp(0);
    Frames(20);
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    ASSERT_TRUE(levels != nullptr && levels->IsOpen());
    test::SaveScreenshotIfAsked("select_level.png", m_Pixels.data(), WINDOW_W, WINDOW_H);
    // Level 23's third star is lit on its open tile.
    CBaseWidget* lit = levels->GetChildByTag(1002, true)->GetChildByTag(4, false);
    EXPECT_TRUE(lit->IsVisible());
    EXPECT_GT(BrightnessAt(CentreOf(lit)), 120) << "a lit star";

    test::DestroyMahjongShared();
    test::TearDownGameInit(app);
}

} // namespace
