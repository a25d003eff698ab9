// The game profiles: their defaults, the game block of the profile file, and the mode names.
#include "shell/MahjongPlayer.h"
#include "Config.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "TestApp.h"
#include "shell/NonogramsPlayer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEL;

namespace
{

// Three trophy definitions written out of id order, so that the save test can show the profile
// sorts them. Their needs (40, 5 and 20) are the values later checks expect Reset and Load to take
// from here.
constexpr const char* TROPHIES = R"(<trophies>
  <trophy id="trophy_2" need="40"/>
  <trophy id="trophy_10" need="5"/>
  <trophy id="trophy_1" need="20"/>
</trophies>)";

// Each test gets a fresh test app. A levels_count of 100 and the trophy definitions are in place
// before any profile is reset or loaded, so a profile's star list has 101 entries, one for each
// level id from 0 to 100.
class GameProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pugi::xml_document config;
        ASSERT_TRUE(config.load_string(
            R"(<elements><element id="levels_count" type="int" value="100"/></elements>)"));
        m_App.App().GetConfig().Parse(config.child("elements"));
        m_App.WriteResource("xml/config/trophies.xml", TROPHIES);
    }

    // Save writes into the document root, and the text uses pugixml's default formatting. Two
    // profiles therefore give equal strings only when they write the same nodes and attributes in
    // the same order.
    static std::string SaveText(const CBasePlayer& player)
    {
        pugi::xml_document document;
        pugi::xml_node root = document;
        player.Save(root);
        std::ostringstream text;
        document.save(text);
        return text.str();
    }
    // A failed ASSERT here returns only from this helper, so the calling test goes on with a
    // profile that was never loaded. Load gets the whole document, so it sees the top-level system
    // and mahjong blocks.
    static void LoadText(CBasePlayer& player, const std::string& text)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        player.Load(document);
    }

    test::CTestApp m_App;
};

TEST_F(GameProfileTest, NewMahjongProfileStartsRelaxedWithTheGamesDefaults)
{
    CMahjongPlayer player;
    EXPECT_EQ(player.GetCurrentMode(), GAME_MODE_RELAXED);
    EXPECT_EQ(player.m_Name, L"Player");
    EXPECT_TRUE(player.m_Trophies[0].empty());
    // Before Reset the trophy map is empty. Reset fills it from the definitions file, and
    // m_MaxTrophies becomes 3, the number of definitions.
    player.Reset();
    EXPECT_EQ(player.GetCurrentMode(), GAME_MODE_RELAXED);
    EXPECT_TRUE(player.m_InUse);
    EXPECT_TRUE(player.m_Fullscreen);
    EXPECT_TRUE(player.m_CustomCursor);
    EXPECT_EQ(player.GetCurrentSet(), 1);
    EXPECT_TRUE(player.GetFirstStart());
    EXPECT_EQ(player.m_MaxTrophies, 3);
    EXPECT_EQ(player.m_Trophies[1].at("trophy_2").need, 40);
    EXPECT_EQ(player.m_Stars[0].size(), 101u);
}

TEST_F(GameProfileTest, Save_WritesEveryLevelOfBothModesAndTrophiesInIdOrder)
{
    CMahjongPlayer player;
    player.Reset();
    // Relaxed mode is index 1 (GameModeToName(1) is "relaxed"). Level 100 is its last level, so
    // the last written level node must carry these 3 stars.
    player.m_Stars[1][100] = 3;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(SaveText(player).c_str()));
    pugi::xml_node block = document.child("mahjong");
    ASSERT_TRUE(document.first_child() == document.child("system")) << "the system block comes first";
    for (const char* mode : {"normal_mode", "relaxed_mode"})
    {
        int count = 0;
        int lastId = -1;
        for (pugi::xml_node level : block.child(mode).children("level"))
        {
            // Ids must run without gaps from 0, one node for each level whether or not it has
            // stars.
            EXPECT_EQ(level.attribute("id").as_int(), lastId + 1);
            lastId = level.attribute("id").as_int();
            ++count;
        }
        EXPECT_EQ(count, 101) << mode;
    }
    EXPECT_EQ(block.child("relaxed_mode").last_child().attribute("stars").as_int(), 3);
    std::string ids;
    for (pugi::xml_node trophy : block.child("trophies").child("normal_mode").children("trophy"))
    {
        ids += std::string(trophy.attribute("id").as_string()) + " ";
    }
    // The map orders ids by byte, not by number. "trophy_1" is a prefix of "trophy_10" and sorts
    // first, and '1' before '2' puts "trophy_10" before "trophy_2".
    EXPECT_EQ(ids, "trophy_1 trophy_10 trophy_2 ") << "byte order of the ids";
    EXPECT_STREQ(block.child("config").attribute("max_trophies").as_string(), "3");
}

TEST_F(GameProfileTest, Load_RoundTripsAndKeepsTrophiesTheDefinitionsDoNotName)
{
    CMahjongPlayer saved;
    saved.Reset();
    saved.SetCurrentMode(GAME_MODE_NORMAL);
    saved.SetCurrentSet(4);
    saved.SetFirstComicsShowed(true);
    saved.SetFirstStart(false);
    saved.m_Stars[0][7] = 2;
    // An id the definitions do not name, with a count of 2. Load must keep it rather than drop it.
    saved.m_Trophies[1]["trophy_99"] = STrophy{"trophy_99", 3, 2, false};
    saved.m_Trophies[0]["trophy_1"].count = 11;
    const std::string text = SaveText(saved);

    CMahjongPlayer loaded;
    LoadText(loaded, text);
    EXPECT_EQ(loaded.GetCurrentMode(), GAME_MODE_NORMAL);
    EXPECT_EQ(loaded.GetCurrentSet(), 4);
    EXPECT_TRUE(loaded.GetFirstComicsShowed());
    EXPECT_FALSE(loaded.GetFirstStart());
    EXPECT_EQ(loaded.m_Stars[0][7], 2);
    EXPECT_EQ(loaded.m_Trophies[0].at("trophy_1").count, 11);
    ASSERT_EQ(loaded.m_Trophies[1].count("trophy_99"), 1u);
    EXPECT_EQ(loaded.m_Trophies[1].at("trophy_99").count, 2);
    // Saving the loaded profile must give the same text byte for byte, so Load keeps everything
    // Save writes.
    EXPECT_EQ(SaveText(loaded), text);
}

TEST_F(GameProfileTest, Load_TrophyDefinedAfterTheProfileWasSavedKeepsItsNeed)
{
    CMahjongPlayer player;
    // The file names only trophy_1. trophy_10 comes from the definitions with their need of 5,
    // while trophy_1 keeps the saved count.
    LoadText(player,
             "<system/><mahjong><trophies><normal_mode>"
             "<trophy id=\"trophy_1\" count=\"5\" need=\"20\" done=\"false\"/></normal_mode></trophies>"
             "</mahjong>");
    EXPECT_EQ(player.m_Trophies[0].at("trophy_10").need, 5) << "a need of 0 would complete at once";
    EXPECT_EQ(player.m_Trophies[0].at("trophy_1").count, 5);
}

TEST_F(GameProfileTest, Load_HandEditedValuesStayInRange)
{
    CMahjongPlayer player;
    test::CConsoleCapture console;
    // Level ids run from 0 to 100, so 101 is out of range and is reported on the console. "0x10"
    // reads as level 16, and its 1000 stars clamp to 3. The -4 stars clamp to 0, and the
    // current_set of 0 falls back to set 1.
    LoadText(
        player,
        "<system/><mahjong><config current_set=\"0\"/><normal_mode>"
        "<level id=\"-1\" stars=\"3\"/><level id=\"101\" stars=\"3\"/><level id=\"0x10\" stars=\"1000\"/>"
        "<level id=\"5\" stars=\"-4\"/></normal_mode></mahjong>");
    EXPECT_EQ(player.GetCurrentSet(), 1) << "0 is no tile set";
    EXPECT_EQ(player.m_Stars[0][16], 3) << "hexadecimal id, stars clamped";
    EXPECT_EQ(player.m_Stars[0][5], 0);
    EXPECT_EQ(player.m_Stars[0].size(), 101u);
    EXPECT_TRUE(console.Contains("101"));
}

TEST_F(GameProfileTest, Load_MalformedOrOutOfRangeNumbersSayWhatTheyWereInBothGames)
{
    struct SCase
    {
        const char* level;
        int stars;          // what level 7 of the normal mode then holds; it held 1
        const char* logged; // nullptr: read without a word
    };
    // Traced outcomes. 1000000000 clamps to 3, and -1 clamps to 0, each with an error. "1e9",
    // "2.5" and 99999999999, which does not fit an int, are rejected and leave the earlier 1.
    // "7e0" is not a valid id, so level 7 stays at 1. " 0x7 " reads as level 7 and "-0" as 0, both
    // silently.
    const SCase cases[] = {
        {R"(<level id="7" stars="1000000000"/>)", 3, "stars=1000000000"},
        {R"(<level id="7" stars="1e9"/>)", 1, "stars=1e9"},
        {R"(<level id="7" stars="99999999999"/>)", 1, "stars=99999999999"},
        {R"(<level id="7" stars="-1"/>)", 0, "stars=-1"},
        {R"(<level id="7" stars="2.5"/>)", 1, "stars=2.5"},
        {R"(<level id="7e0" stars="2"/>)", 1, "id=7e0"},
        {R"(<level id=" 0x7 " stars="2"/>)", 2, nullptr},
        {R"(<level id="7" stars="-0"/>)", 0, nullptr},
    };
    // Both profile classes read the same mahjong block text, so each parsing rule is checked for
    // both.
    for (const bool mahjong : {true, false})
    {
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(mahjong ? "mahjong " : "nonograms ") + c.level);
            std::unique_ptr<CBasePlayer> player;
            if (mahjong)
            {
                player = std::make_unique<CMahjongPlayer>();
            }
            else
            {
                player = std::make_unique<CNonogramsPlayer>();
            }
            // A first load sets level 7 to 1, so every case starts from a known value. The console
            // capture begins only after it, so only the second load's lines are checked.
            LoadText(*player,
                     R"(<system/><mahjong><normal_mode><level id="7" stars="1"/></normal_mode></mahjong>)");
            test::CConsoleCapture console;
            LoadText(*player,
                     std::string("<system/><mahjong><normal_mode>") + c.level + "</normal_mode></mahjong>");
            const std::vector<int>& stars = mahjong ? static_cast<CMahjongPlayer&>(*player).m_Stars[0]
                                                    : static_cast<CNonogramsPlayer&>(*player).m_Stars[0];
            EXPECT_EQ(stars[7], c.stars);
            if (c.logged == nullptr)
            {
                // EXPECT_TRUE builds its message only on failure, when lines holds at least one
                // entry for front() to return.
                EXPECT_TRUE(console.lines.empty()) << console.lines.front().second;
            }
            else
            {
                EXPECT_TRUE(console.Contains("ERROR: ")) << "an error line";
                EXPECT_TRUE(console.Contains(c.logged));
            }
        }
    }

    // The other numbers of the game block.
    CNonogramsPlayer player;
    test::CConsoleCapture console;
    // max_trophies "1e9" is rejected, so the count of definitions (3) stays. current_set -3 falls
    // back to 1. The count of 99999999999 for trophy_2 is rejected and leaves 0, as is the count
    // of -5 for trophy_1. trophy_10's count of 4 is within range and is taken.
    LoadText(
        player,
        R"(<system/><mahjong><config max_trophies="1e9" current_set="-3"/><trophies><normal_mode>)"
        R"(<trophy id="trophy_2" count="99999999999" need="40" done="false"/>)"
        R"(<trophy id="trophy_1" count="-5" need="20" done="false"/>)"
        R"(<trophy id="trophy_10" count="4" need="5" done="false"/></normal_mode></trophies></mahjong>)");
    EXPECT_EQ(player.GetCurrentSet(), 1);
    EXPECT_EQ(player.m_MaxTrophies, 3) << "the definitions' count stays";
    EXPECT_EQ(player.m_Trophies[0].at("trophy_2").count, 0) << "the defined trophy stays as it was";
    EXPECT_EQ(player.m_Trophies[0].at("trophy_1").count, 0);
    EXPECT_EQ(player.m_Trophies[0].at("trophy_10").count, 4);
    for (const char* logged : {"max_trophies=1e9", "current_set=-3", "count=99999999999", "count=-5"})
    {
        EXPECT_TRUE(console.Contains(logged)) << logged;
    }
}

TEST_F(GameProfileTest, Load_ModeComesFromTheFileOnlyInMahjong)
{
    // A new mahjong profile starts relaxed, but a loaded file without current_mode reads as
    // normal. The nonograms profile ignores the element and stays relaxed.
    const std::string normal = "<system/><mahjong><current_mode value=\"normal\"/></mahjong>";
    CMahjongPlayer mahjong;
    LoadText(mahjong, normal);
    EXPECT_EQ(mahjong.GetCurrentMode(), GAME_MODE_NORMAL);
    CMahjongPlayer missing;
    LoadText(missing, "<system/>");
    EXPECT_EQ(missing.GetCurrentMode(), GAME_MODE_NORMAL) << "no mode reads as normal";
    CNonogramsPlayer nonograms;
    LoadText(nonograms, normal);
    EXPECT_EQ(nonograms.GetCurrentMode(), GAME_MODE_RELAXED);
}

TEST(GameMode, NamesBothWays)
{
    // Any index other than 0 or 1, on either side, gives "undefined mode". Reading a name is
    // case-sensitive, and any unknown or empty name reads as 0, the normal mode.
    EXPECT_EQ(GameModeToName(0), "normal");
    EXPECT_EQ(GameModeToName(1), "relaxed");
    EXPECT_EQ(GameModeToName(2), "undefined mode");
    EXPECT_EQ(GameModeToName(-1), "undefined mode");
    EXPECT_EQ(GameModeFromName("relaxed"), 1);
    EXPECT_EQ(GameModeFromName("Relaxed"), 0);
    EXPECT_EQ(GameModeFromName(""), 0);
    EXPECT_EQ(GameModeFromName("normal"), 0);
}

TEST_F(GameProfileTest, CreatePlayer_InADeletedProfilesSlotHasNoStarsOfIt)
{
    // The old value is kept so it can be restored at the end. Meanwhile, profile files go under
    // this test's own root.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string previous = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
    m_App.App().GetOS().SetPlatformWindow(std::make_unique<test::CFakeWindow>());
    CPlayersManager& players = m_App.App().GetPlayersManager();
    players.InitMahjongPlayers();
    players.SetSaveDirectory("Studio", "Game", "");
    ASSERT_TRUE(players.CreatePlayer(L"A"));
    ASSERT_TRUE(players.CreatePlayer(L"B"));
    auto* deleted = dynamic_cast<CMahjongPlayer*>(players.GetCurrentPlayer());
    ASSERT_NE(deleted, nullptr);
    // The current profile gets stars on relaxed level 3 and the normal mode, so that leftovers of
    // it would show in a profile created later.
    deleted->m_Stars[1][3] = 3;
    deleted->SetCurrentMode(GAME_MODE_NORMAL);
    players.DeletePlayer(1);

    ASSERT_TRUE(players.CreatePlayer(L"C"));
    auto* created = dynamic_cast<CMahjongPlayer*>(players.GetCurrentPlayer());
    ASSERT_NE(created, nullptr);
    // The new profile must have neither the deleted one's stars nor its mode. It has the relaxed
    // default of a new profile.
    EXPECT_EQ(created->m_Stars[1][3], 0);
    EXPECT_EQ(created->GetCurrentMode(), GAME_MODE_RELAXED);
    if (old != nullptr)
    {
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    }
    else
    {
        unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
