// Profile slots, the current profile, and the files they live in.
#include "PlayersManager.h"
#include "BasePlayer.h"
#include "Config.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "StringUtils.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace ZEL;
namespace fs = std::filesystem;

namespace
{

// Reads the whole file in binary mode, so the bytes compare exactly with what the manager wrote
// and no newlines are translated.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Takes its argument by value and flips every byte with the manager's scramble byte. XOR with one
// byte undoes itself, so the same helper scrambles plain XML for planting and unscrambles a saved
// file for searching.
std::string Xor(std::string bytes)
{
    for (char& c : bytes)
    {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ CPlayersManager::SCRAMBLE_BYTE);
    }
    return bytes;
}

// Builds the four-byte length record kept beside each profile, least significant byte first: byte
// i holds bits 8i to 8i+7. For a length of 300 (0x012C) the record is 0x2C, 0x01, 0, 0, and any
// bits above the 32nd are dropped.
std::string SizeRecord(size_t length)
{
    std::string record(4, '\0');
    for (int i = 0; i < 4; ++i)
    {
        record[static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return record;
}

std::string ProfileXml(const std::string& name, float sound)
{
    return "<?xml version=\"1.0\"?>\n<system><name value=\"" + name +
           "\"/><created value=\"true\"/><fullscreen value=\"false\"/><sound_volume value=\"" +
           std::to_string(sound) +
           "\"/><music_volume value=\"20\"/><custom_cursor value=\"yes\"/></system>\n";
}

// Points XDG_DATA_HOME at the test app's own root for each test, so every profile file lands under
// Root()/data/Studio/Game as Folder() expects, and puts the variable back afterwards.
class PlayersManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether the variable existed is kept apart from its text, so TearDown can unset it
        // instead of leaving an empty value behind.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_OldDataHome = old != nullptr ? old : "";
        m_HadDataHome = old != nullptr;
        // Set before SetSaveDirectory below, which the path helpers expect to resolve under this
        // root.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        // A fake window receives the cursor and full-screen settings that a loaded profile
        // applies.
        m_App.App().GetOS().SetPlatformWindow(std::make_unique<test::CFakeWindow>());
        Players().SetSaveDirectory("Studio", "Game", "");
    }
    void TearDown() override
    {
        if (m_HadDataHome)
        {
            setenv("XDG_DATA_HOME", m_OldDataHome.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_DATA_HOME");
        }
    }

    CPlayersManager& Players() { return m_App.App().GetPlayersManager(); }
    // Mirrors the folder that SetSaveDirectory("Studio", "Game", "") gives under the data root set
    // in SetUp.
    fs::path Folder() const { return m_App.Root() / "data" / "Studio" / "Game"; }
    fs::path File(const std::string& name) const { return Folder() / name; }
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
    }
    // The files as the next start finds them, read by a manager of their own.
    std::unique_ptr<CPlayersManager> Reload()
    {
        // A separate manager shares no memory with the fixture's, so whatever it reports came from
        // the files alone. Its folder is set before LoadPlayers reads it.
        auto fresh = std::make_unique<CPlayersManager>();
        fresh->SetSaveDirectory("Studio", "Game", "");
        fresh->LoadPlayers();
        return fresh;
    }
    void MakeProfiles(const std::vector<std::wstring>& names)
    {
        for (const std::wstring& name : names)
        {
            // A fatal failure here ends only this helper, so the remaining names are skipped while
            // the calling test goes on. Each successful CreatePlayer makes the new profile current
            // and writes its file.
            ASSERT_TRUE(Players().CreatePlayer(name));
        }
    }

    test::CTestApp m_App;
    std::string m_OldDataHome;
    bool m_HadDataHome = false;
};

// Files ---------------------------------------------------------------------------------------------------

TEST_F(PlayersManagerTest, SavePlayers_ScrambledFileRoundTripsWithItsSizeRecord)
{
    // The second name mixes Cyrillic with a space, so it must survive conversion to the file's
    // text and back.
    MakeProfiles({L"Ann", L"Ёлка Борис"});
    CBasePlayer* boris = Players().GetPlayer(1);
    boris->m_SoundVolume = 12.5f;
    boris->m_MusicVolume = 0.1f;
    boris->m_Fullscreen = true;
    boris->m_CustomCursor = true;
    // Writes every profile in use, plus the list whose current_player names slot 1, the profile
    // created last.
    Players().SavePlayers();

    const std::string bytes = ReadBytes(File("player_1.dat"));
    EXPECT_NE(bytes.substr(0, 5), "<?xml") << "written scrambled";
    EXPECT_EQ(Xor(bytes).substr(0, 5), "<?xml");
    EXPECT_NE(Xor(bytes).find("<sound_volume value=\"12.5\""), std::string::npos);
    // 0.1f has no exact binary form; nine significant digits are what let it read back as the same
    // float.
    EXPECT_NE(Xor(bytes).find("<music_volume value=\"0.100000001\""), std::string::npos) << "%.9g";
    // The record holds the length of the file as stored, scrambled, not the length of its plain
    // text.
    EXPECT_EQ(ReadBytes(File("player_1.dat.size")), SizeRecord(bytes.size()));
    EXPECT_NE(ReadBytes(File("players.dat")).find("current_player=\"1\""), std::string::npos);
    // A save writes .tmp files and renames them into place, so none may remain after a complete
    // save.
    EXPECT_FALSE(fs::exists(File("player_1.dat.tmp")));
    EXPECT_FALSE(fs::exists(File("player_1.dat.size.tmp")));

    auto loaded = Reload();
    EXPECT_EQ(loaded->GetCurrentIndex(), 1);
    const CBasePlayer* again = loaded->GetPlayer(1);
    EXPECT_TRUE(again->m_InUse);
    EXPECT_FALSE(again->m_Corrupted);
    EXPECT_EQ(again->m_Name, L"Ёлка Борис");
    EXPECT_FLOAT_EQ(again->m_SoundVolume, 12.5f);
    EXPECT_FLOAT_EQ(again->m_MusicVolume, 0.1f);
    EXPECT_TRUE(again->m_Fullscreen);
    EXPECT_TRUE(again->m_CustomCursor);
    EXPECT_EQ(loaded->GetPlayer(0)->m_Name, L"Ann");
    // Slot 2 was never created, so it loads as not in use.
    EXPECT_FALSE(loaded->GetPlayer(2)->m_InUse);
}

TEST_F(PlayersManagerTest, LoadPlayers_PlainXmlWithMatchingSizeLoadsUnscrambled)
{
    const std::string plain = ProfileXml("Hand", 33.0f);
    WriteFile("player_0.dat", plain);
    WriteFile("player_0.dat.size", SizeRecord(plain.size()));

    // The fixture's manager starts with current index -1, and no players.dat exists here.
    Players().LoadPlayers();

    const CBasePlayer* player = Players().GetPlayer(0);
    EXPECT_FALSE(player->m_Corrupted);
    EXPECT_EQ(player->m_Name, L"Hand");
    EXPECT_FLOAT_EQ(player->m_SoundVolume, 33.0f);
    EXPECT_TRUE(player->m_CustomCursor) << "'y' reads as true";
    EXPECT_EQ(Players().GetCurrentIndex(), -1) << "no list: the index stays as it was";
}

TEST_F(PlayersManagerTest, LoadPlayers_VolumesOutOfRangeAreClampedWithAnErrorLineAndSavedClamped)
{
    struct SCase
    {
        const char* text;
        float volume;
        // What the saved file says.
        const char* saved;
        bool error;
    };
    // "1e9" and "100.5" read as 100 and "-40" and "-0.25" read as 0, each with an error line
    // naming the clamped value, the element and the original text. 100, 0 and 62.5 lie in range
    // and pass without a line.
    const std::vector<SCase> cases = {
        {"1e9", 100.0f, "100", true},   {"-40", 0.0f, "0", true},      {"100.5", 100.0f, "100", true},
        {"-0.25", 0.0f, "0", true},     {"100", 100.0f, "100", false}, {"0", 0.0f, "0", false},
        {"62.5", 62.5f, "62.5", false},
    };
    for (const SCase& c : cases)
    {
        for (const char* name : {"sound_volume", "music_volume"})
        {
            SCOPED_TRACE(std::string(name) + "=" + c.text);
            const bool sound = std::string(name) == "sound_volume";
            // The other volume is fixed at 30, so a clamp applied to the wrong field would show up
            // in the second check.
            const std::string plain = std::string("<?xml version=\"1.0\"?>\n<system><name value=\"Vol\"/>") +
                                      "<created value=\"true\"/><" + name + " value=\"" + c.text + "\"/>" +
                                      "<" + (sound ? "music_volume" : "sound_volume") +
                                      " value=\"30\"/></system>\n";
            // On the first pass the folder may not exist yet, and WriteFile does not create it.
            fs::create_directories(Folder());
            WriteFile("player_0.dat", plain);
            WriteFile("player_0.dat.size", SizeRecord(plain.size()));

            test::CConsoleCapture console;
            // A new manager for each case, so no value loaded by an earlier case carries over.
            CPlayersManager players;
            players.SetSaveDirectory("Studio", "Game", "");
            players.LoadPlayers();
            const CBasePlayer* player = players.GetPlayer(0);
            EXPECT_FLOAT_EQ(sound ? player->m_SoundVolume : player->m_MusicVolume, c.volume);
            EXPECT_FLOAT_EQ(sound ? player->m_MusicVolume : player->m_SoundVolume, 30.0f);
            EXPECT_EQ(console.Contains(std::string("Profile volume out of range, clamped to ") + c.saved +
                                       " - " + name + "=" + c.text),
                      c.error);

            // SaveCurrentPlayer writes only the current slot, and nothing is current here until
            // the index is set.
            ASSERT_TRUE(players.SetCurrentIndex(0));
            players.SaveCurrentPlayer();
            // The saved file is scrambled, so it is unscrambled before searching for the clamped
            // text.
            EXPECT_NE(Xor(ReadBytes(File("player_0.dat")))
                          .find(std::string("<") + name + " value=\"" + c.saved + "\""),
                      std::string::npos);
        }
    }
}

// One damaged player_0.dat: the bytes written, its size record, and the name expected to survive
// the damage.
struct SBrokenCase
{
    const char* what;
    std::string bytes;
    // Empty: no size record at all.
    std::string record;
    const wchar_t* salvagedName;
};

// A file that fails any check is reset and flagged, keeps what can be read of its name, and its bytes are
// kept beside it; the other profiles load normally.
TEST_F(PlayersManagerTest, LoadPlayers_BrokenProfileIsResetFlaggedNamedAndCopiedAside)
{
    const std::string good = ProfileXml("Anna", 10.0f);
    // Dropping the last 40 bytes cuts the XML before its end while the name element, written
    // first, stays whole. The record matches the cut length, so only reading the XML can reveal
    // the damage.
    const std::string cut = Xor(good.substr(0, good.size() - 40));
    // Plain XML is accepted, as the previous test shows, so the last case fails only on its
    // missing system block. Its record of 29 is the literal's exact length, and the two-byte
    // record is shorter than the four bytes a record has.
    const SBrokenCase cases[] = {
        {"size mismatch", Xor(good), SizeRecord(good.size() + 1), L"Anna"},
        {"missing size record", Xor(good), "", L"Anna"},
        {"short size record", Xor(good), std::string("\x01\x02", 2), L"Anna"},
        {"cut short, size matching", cut, SizeRecord(cut.size()), L"Anna"},
        {"not XML at all", std::string(64, 'x'), SizeRecord(64), L"Player"},
        {"XML without the system block", "<?xml version=\"1.0\"?><other/>", SizeRecord(29), L"Player"},
    };
    for (const SBrokenCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so no .bad copy or file left by the case before
        // can satisfy the checks.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteFile("player_0.dat", c.bytes);
        if (!c.record.empty())
        {
            WriteFile("player_0.dat.size", c.record);
        }
        // A sound profile in slot 1 shows that one broken slot does not stop the others from
        // loading.
        const std::string other = ProfileXml("Other", 70.0f);
        WriteFile("player_1.dat", Xor(other));
        WriteFile("player_1.dat.size", SizeRecord(other.size()));

        test::CConsoleCapture console;
        auto loaded = Reload();
        const CBasePlayer* broken = loaded->GetPlayer(0);
        EXPECT_TRUE(console.Contains("File is corrupted! " + File("player_0.dat").string()));
        EXPECT_TRUE(broken->m_Corrupted);
        EXPECT_TRUE(broken->m_InUse) << "kept in use, so it is not deleted at the next save";
        EXPECT_EQ(broken->m_Name, c.salvagedName);
        // 50 is also the default a new profile gets, showing the slot was reset rather than partly
        // read.
        EXPECT_FLOAT_EQ(broken->m_SoundVolume, 50.0f);
        // The copy set aside holds the damaged bytes exactly as they were found.
        EXPECT_EQ(ReadBytes(File("player_0.dat.bad")), c.bytes);
        EXPECT_FALSE(loaded->GetPlayer(1)->m_Corrupted);
        EXPECT_FLOAT_EQ(loaded->GetPlayer(1)->m_SoundVolume, 70.0f);

        loaded->SavePlayers();
        EXPECT_EQ(ReadBytes(File("player_0.dat.bad")), c.bytes) << "the copy outlives the next save";
        // The profile stayed in use, so the save rewrites player_0.dat from its reset state.
        EXPECT_TRUE(fs::exists(File("player_0.dat")));
    }
}

// Something other than a readable file where a profile belongs: the player had a profile, so this is no first
// start. It is set aside, kept, and its slot starts over flagged.
TEST_F(PlayersManagerTest, LoadPlayers_UnreadableProfilePathIsLoggedAndSetAside)
{
    struct SCase
    {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // A folder and a named pipe both exist at the profile's path, yet neither can be read as a
    // profile file.
    const SCase cases[] = {
        {"a folder", [](const fs::path& path) { fs::create_directories(path / "inside"); }},
        {"a named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        c.make(File("player_0.dat"));
        // The list names slot 0, which marks this as a start after a profile had existed.
        WriteFile("players.dat", "<config current_player=\"0\"/>");

        test::CConsoleCapture console;
        auto loaded = Reload();

        EXPECT_TRUE(console.Contains("Cannot read the profile - " + File("player_0.dat").string()));
        EXPECT_EQ(loaded->GetCurrentIndex(), 0);
        EXPECT_TRUE(loaded->GetPlayer(0)->m_InUse);
        EXPECT_TRUE(loaded->GetPlayer(0)->m_Corrupted);
        // symlink_status checks the moved entry itself, a folder or a pipe, without requiring it
        // to be a regular file.
        EXPECT_TRUE(fs::exists(fs::symlink_status(File("player_0.dat.bad"))));
        loaded->SavePlayers();
        // With the old entry moved aside, the save can place a regular file at the path, and a
        // fresh load then reads it without the flag.
        EXPECT_TRUE(fs::is_regular_file(File("player_0.dat")));
        EXPECT_FALSE(Reload()->GetPlayer(0)->m_Corrupted);
    }
}

// A save stopped after its temporaries were written, at each point before its last rename.
TEST_F(PlayersManagerTest, LoadPlayers_SaveStoppedBeforeItsRenamesLeavesAReadableProfile)
{
    MakeProfiles({L"Old"});
    const std::string oldBytes = ReadBytes(File("player_0.dat"));
    Players().GetPlayer(0)->SetName(L"A much longer new name");
    // ProfileFileBytes gives exactly what a save would put in player_0.dat, scrambled, so it can
    // be planted by hand.
    const std::string newBytes = CPlayersManager::ProfileFileBytes(*Players().GetPlayer(0));
    // The new name changes the length, so an old record and a new file cannot match by chance.
    ASSERT_NE(newBytes.size(), oldBytes.size());

    // Stopped before either rename: the old profile.
    WriteFile("player_0.dat.tmp", newBytes.substr(0, newBytes.size() / 2));
    // The record temporary names the full new length while the data temporary holds only half of
    // it, so a load that trusted the temporaries would find a mismatch.
    WriteFile("player_0.dat.size.tmp", SizeRecord(newBytes.size()));
    {
        auto loaded = Reload();
        EXPECT_FALSE(loaded->GetPlayer(0)->m_Corrupted);
        EXPECT_EQ(loaded->GetPlayer(0)->m_Name, L"Old");
    }
    // Stopped between the data rename and the record's: the new profile, its record completed.
    WriteFile("player_0.dat", newBytes);
    fs::remove(File("player_0.dat.tmp"));
    {
        auto loaded = Reload();
        EXPECT_FALSE(loaded->GetPlayer(0)->m_Corrupted);
        EXPECT_EQ(loaded->GetPlayer(0)->m_Name, L"A much longer new name");
        // The load completes the pending rename: the record now equals the new length and its
        // temporary is gone.
        EXPECT_EQ(ReadBytes(File("player_0.dat.size")), SizeRecord(newBytes.size()));
        EXPECT_FALSE(fs::exists(File("player_0.dat.size.tmp")));
    }
    // Neither stop point counted as damage, so no copy was set aside.
    EXPECT_FALSE(fs::exists(File("player_0.dat.bad")));
}

TEST_F(PlayersManagerTest, SaveCurrentPlayer_WriteFailureLogsAndKeepsTheOldFile)
{
    MakeProfiles({L"Kept"});
    const std::string before = ReadBytes(File("player_0.dat"));
    // A folder where the temporary goes makes the write fail, also for root.
    fs::create_directories(File("player_0.dat.tmp"));
    Players().GetPlayer(0)->SetName(L"Lost");

    test::CConsoleCapture console;
    // Slot 0 is current because MakeProfiles made it so.
    Players().SaveCurrentPlayer();

    EXPECT_TRUE(console.Contains("player_0.dat")) << "an error line names the file";
    // The failed write leaves the old file unchanged byte for byte.
    EXPECT_EQ(ReadBytes(File("player_0.dat")), before);
    // The blocking folder is removed before reloading, so the load sees only the kept file.
    fs::remove_all(File("player_0.dat.tmp"));
    auto loaded = Reload();
    EXPECT_EQ(loaded->GetPlayer(0)->m_Name, L"Kept");
    EXPECT_FALSE(loaded->GetPlayer(0)->m_Corrupted);
}

TEST_F(PlayersManagerTest, LoadPlayersList_CurrentIndexIsRangeChecked)
{
    struct SCase
    {
        const char* list;
        int expected;
    };
    // Indexes 2 and -1 load as written, -1 meaning no current profile. A missing attribute, 9,
    // which no slot has, -2, and a value too large for an int all give 0.
    const SCase cases[] = {
        {"<config current_player=\"2\"/>", 2},
        {"<config current_player=\"-1\"/>", -1},
        {"<config/>", 0},
        {"<config current_player=\"9\"/>", 0},
        {"<config current_player=\"-2\"/>", 0},
        {"<config current_player=\"99999999999\"/>", 0},
    };
    MakeProfiles({L"A", L"B", L"C"});
    for (const SCase& c : cases)
    {
        WriteFile("players.dat", c.list);
        auto loaded = Reload();
        EXPECT_EQ(loaded->GetCurrentIndex(), c.expected) << c.list;
        // Even at -1 the current player is not null; the first-start case below shows it is then
        // the default profile.
        EXPECT_NE(loaded->GetCurrentPlayer(), nullptr);
    }
}

// First start and the default profile ------------------------------------------------------------------

TEST_F(PlayersManagerTest, LoadPlayers_FirstStartWithoutDefaultPlayerWritesNothing)
{
    pugi::xml_document config;
    // use_default_player is turned off, and the option is parsed before LoadPlayers reads it.
    ASSERT_TRUE(config.load_string(
        R"(<elements><element id="use_default_player" type="bool" value="false"/></elements>)"));
    m_App.App().GetConfig().Parse(config.child("elements"));

    Players().LoadPlayers();

    EXPECT_EQ(Players().GetCurrentIndex(), -1);
    EXPECT_EQ(Players().GetCurrentPlayer(), Players().GetDefaultPlayer());
    EXPECT_EQ(Players().GetCurrentPlayer()->m_Name, L"");
    // Nothing is written, so the save folder stays empty.
    EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(PlayersManagerTest, LoadPlayers_FirstStartGetsAProfileWhenTheConfigurationIsSilent)
{
    // With the option absent from the configuration, a first start creates a profile in slot 0 and
    // makes it current.
    Players().LoadPlayers();
    EXPECT_EQ(Players().GetCurrentIndex(), 0);
    EXPECT_TRUE(Players().GetPlayer(0)->m_InUse);
}

TEST_F(PlayersManagerTest, SaveCurrentPlayer_DefaultProfileProgressMovesIntoSlotZero)
{
    // The default profile is current while no slot is in use, and it carries changes made before
    // any profile exists.
    CBasePlayer* standIn = Players().GetDefaultPlayer();
    standIn->m_SoundVolume = 7.0f;
    standIn->m_CustomCursor = true;

    // Saving it stores its state in slot 0 and keeps the same object current, while a different
    // object becomes the default profile.
    Players().SaveCurrentPlayer();

    EXPECT_EQ(Players().GetCurrentIndex(), 0);
    // The same object goes on as the current profile: a chain of changes that saved half-way keeps working
    // on what is saved next.
    EXPECT_EQ(Players().GetCurrentPlayer(), standIn);
    EXPECT_NE(Players().GetDefaultPlayer(), standIn);
    auto loaded = Reload();
    EXPECT_EQ(loaded->GetCurrentIndex(), 0) << "the list names the profile that was written";
    EXPECT_TRUE(loaded->GetPlayer(0)->m_InUse);
    EXPECT_FLOAT_EQ(loaded->GetPlayer(0)->m_SoundVolume, 7.0f);
    EXPECT_TRUE(loaded->GetPlayer(0)->m_CustomCursor);
}

// Creating and deleting ------------------------------------------------------------------------------------

TEST_F(PlayersManagerTest, CreatePlayer_FromTheDefaultProfileGetsDefaultsOtherwiseCopiesSettings)
{
    // Changes made to the default profile are not copied: the first real profile gets 50 for both
    // volumes and a window.
    CBasePlayer* standIn = Players().GetDefaultPlayer();
    standIn->m_SoundVolume = 5.0f;
    standIn->m_Fullscreen = true;
    ASSERT_TRUE(Players().CreatePlayer(L"First"));
    EXPECT_FLOAT_EQ(Players().GetCurrentPlayer()->m_SoundVolume, 50.0f);
    EXPECT_FLOAT_EQ(Players().GetCurrentPlayer()->m_MusicVolume, 50.0f);
    EXPECT_FALSE(Players().GetCurrentPlayer()->m_Fullscreen);

    Players().GetCurrentPlayer()->m_MusicVolume = 80.0f;
    Players().GetCurrentPlayer()->m_CustomCursor = true;
    // A profile created while a real profile is current copies that profile's settings, here
    // First's music volume of 80 and its custom cursor.
    ASSERT_TRUE(Players().CreatePlayer(L"Second"));
    EXPECT_EQ(Players().GetCurrentIndex(), 1);
    EXPECT_EQ(Players().GetCurrentPlayer()->m_Name, L"Second");
    EXPECT_FLOAT_EQ(Players().GetCurrentPlayer()->m_MusicVolume, 80.0f);
    EXPECT_TRUE(Players().GetCurrentPlayer()->m_CustomCursor);
}

TEST_F(PlayersManagerTest, CreatePlayer_TakesTheFirstFreeSlotAndRefusesAnEighth)
{
    MakeProfiles({L"A", L"B", L"C"});
    // A hole left by a lost file: the count of profiles in use would name slot 2, which is taken.
    Players().GetPlayer(1)->m_InUse = false;
    // D goes to slot 1, the first slot not in use, and C in slot 2 is left alone.
    ASSERT_TRUE(Players().CreatePlayer(L"D"));
    EXPECT_EQ(Players().GetCurrentIndex(), 1);
    EXPECT_EQ(Players().GetPlayer(2)->m_Name, L"C");

    // Slots 0 to 6 are now all in use, seven in all, so an eighth is refused and the current index
    // stays on the last profile created.
    MakeProfiles({L"E", L"F", L"G", L"H"});
    EXPECT_EQ(Players().GetInUseCount(), 7);
    EXPECT_FALSE(Players().CreatePlayer(L"I"));
    EXPECT_EQ(Players().GetCurrentIndex(), 6);
}

TEST_F(PlayersManagerTest, DeletePlayer_RenumbersSlotsAndTheCurrentIndex)
{
    MakeProfiles({L"A", L"B", L"C"});
    ASSERT_EQ(Players().GetCurrentIndex(), 2);

    // Deleting slot 1 while slot 2 is current moves C down to slot 1, and the current index moves
    // with it.
    Players().DeletePlayer(1);

    EXPECT_EQ(Players().GetCurrentIndex(), 1);
    EXPECT_EQ(Players().GetPlayer(1)->m_Name, L"C");
    EXPECT_EQ(Players().GetPlayer(1)->m_Index, 1);
    // Every slot's m_Index is renumbered to its position, including the unused slots at the end.
    EXPECT_EQ(Players().GetPlayer(6)->m_Index, 6);
    EXPECT_TRUE(fs::exists(File("player_0.dat")));
    EXPECT_TRUE(fs::exists(File("player_1.dat")));
    // The last slot's file and size record are removed because C now lives in player_1.dat.
    EXPECT_FALSE(fs::exists(File("player_2.dat")));
    EXPECT_FALSE(fs::exists(File("player_2.dat.size")));
    auto loaded = Reload();
    EXPECT_EQ(loaded->GetPlayer(1)->m_Name, L"C");
    EXPECT_EQ(loaded->GetCurrentIndex(), 1);
}

TEST_F(PlayersManagerTest, DeletePlayer_LastCurrentMovesBackNeverBelowZero)
{
    MakeProfiles({L"A", L"B"});
    // Deleting the current profile when it is last moves the current index back one, to 0.
    Players().DeletePlayer(1);
    EXPECT_EQ(Players().GetCurrentIndex(), 0);
    // Deleting the only profile left keeps the index at 0.
    Players().DeletePlayer(0);
    EXPECT_EQ(Players().GetCurrentIndex(), 0);
    EXPECT_EQ(Players().GetInUseCount(), 0);
    // Indexes outside the slots are ignored and change nothing.
    for (int index : {-1, 7, 1000})
    {
        Players().DeletePlayer(index);
    }
    EXPECT_EQ(Players().GetCurrentIndex(), 0);
}

// Slots written as files, one character a slot: a letter is the profile's name, '_' a slot without a file.
struct SDeleteCase
{
    // The slots as files before the delete, the current index read from players.dat, the slot
    // deleted, and the layout afterwards.
    const char* slots;
    int current;
    int deleted;
    const char* after;
    // 0: no profile is left.
    char currentName;
};

TEST_F(PlayersManagerTest, DeletePlayer_CurrentNamesTheSameProfileAlsoAcrossGaps)
{
    // Every slot after the deleted one moves down one, gaps included, and the current index
    // follows the profile it named. For example, in "AB_D" with 3 current, deleting 1 moves the
    // gap to slot 1 and D to slot 2, so the index becomes 2. Deleting the current profile hands
    // the current to C in "ABC" but back to A when it was last.
    const SDeleteCase cases[] = {
        {"ABC", 2, 1, "AC", 'C'}, {"ABC", 1, 1, "AC", 'C'}, {"AB", 1, 1, "A", 'A'},
        {"A_C", 2, 0, "_C", 'C'}, {"A_C", 0, 2, "A", 'A'},  {"AB_D", 3, 1, "A_D", 'D'},
        {"A_C", 0, 0, "_C", 'C'}, {"A_C", 2, 2, "A", 'A'},  {"_B", 1, 1, "", 0},
    };
    // Turns the slots into one string of names and trims trailing '_'. For "A______",
    // find_last_not_of gives 0 and the result is "A". With no slot in use it gives npos, which
    // wraps to 0 when one is added, so the result is empty.
    auto layout = [](CPlayersManager& players)
    {
        std::string slots;
        for (int i = 0; i < CPlayersManager::SLOT_COUNT; ++i)
        {
            const CBasePlayer* slot = players.GetPlayer(i);
            slots += slot->m_InUse ? WideToUtf8(slot->m_Name) : "_";
        }
        return slots.substr(0, slots.find_last_not_of('_') + 1);
    };
    for (const SDeleteCase& c : cases)
    {
        const std::string what = std::string(c.slots) + " current " + std::to_string(c.current) +
                                 " deleting " + std::to_string(c.deleted);
        SCOPED_TRACE(what);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        // Each letter gets a plain file with a matching record, and each '_' writes nothing,
        // leaving a gap.
        for (size_t i = 0; c.slots[i] != '\0'; ++i)
        {
            if (c.slots[i] != '_')
            {
                const std::string plain = ProfileXml(std::string(1, c.slots[i]), 50.0f);
                WriteFile("player_" + std::to_string(i) + ".dat", plain);
                WriteFile("player_" + std::to_string(i) + ".dat.size", SizeRecord(plain.size()));
            }
        }
        WriteFile("players.dat", "<config current_player=\"" + std::to_string(c.current) + "\"/>");
        auto players = Reload();
        // The index must load as written, so each case starts from the state it describes.
        ASSERT_EQ(players->GetCurrentIndex(), c.current);

        players->DeletePlayer(c.deleted);

        EXPECT_EQ(layout(*players), c.after);
        const CBasePlayer* current = players->GetCurrentPlayer();
        if (c.currentName == 0)
        {
            // With no profile left there is no name to compare, so only the index is checked.
            EXPECT_EQ(players->GetCurrentIndex(), 0);
            continue;
        }
        EXPECT_TRUE(current->m_InUse);
        EXPECT_EQ(current->m_Name, std::wstring(1, static_cast<wchar_t>(c.currentName)));
        // Reloading confirms that the files were renamed to match, not just the slots in memory.
        auto again = Reload();
        EXPECT_EQ(layout(*again), c.after) << "the files as the next start finds them";
        EXPECT_EQ(again->GetCurrentIndex(), players->GetCurrentIndex());
    }
}

TEST_F(PlayersManagerTest, DeletePlayer_FailedWriteKeepsTheMovedProfilesOldFile)
{
    MakeProfiles({L"A", L"B", L"C"});
    // C moves into slot 1, whose write fails: its old file is then its only copy.
    fs::create_directories(File("player_1.dat.tmp"));
    {
        test::CConsoleCapture quiet;
        Players().DeletePlayer(1);
    }
    // C's old file is kept because its copy into slot 1 failed to write.
    EXPECT_TRUE(fs::exists(File("player_2.dat")));
    fs::remove_all(File("player_1.dat.tmp"));
    // Once the block is removed, a reload still finds C whole in slot 2.
    auto loaded = Reload();
    EXPECT_EQ(loaded->GetPlayer(2)->m_Name, L"C");
    EXPECT_FALSE(loaded->GetPlayer(2)->m_Corrupted);
}

TEST_F(PlayersManagerTest, CreatePlayer_InAFreedSlotStartsWithoutTheDeletedProfilesState)
{
    MakeProfiles({L"A", L"B"});
    Players().GetPlayer(1)->m_SoundVolume = 3.0f;
    Players().GetPlayer(0)->m_SoundVolume = 60.0f;
    // Deleting current slot 1 leaves A current, with its volume of 60, and discards B.
    Players().DeletePlayer(1);
    // C takes the freed slot 1 and copies A's settings, not the state B left there.
    ASSERT_TRUE(Players().CreatePlayer(L"C"));
    EXPECT_EQ(Players().GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(Players().GetCurrentPlayer()->m_SoundVolume, 60.0f) << "copied from the current one";
    EXPECT_FALSE(Players().GetCurrentPlayer()->m_Corrupted);
}

// Names ----------------------------------------------------------------------------------------------------

TEST_F(PlayersManagerTest, NameExists_MatchesLatinAndCyrillicCaseButNotYo)
{
    // ёж is created last, so it is the current profile that skipCurrent leaves out.
    MakeProfiles({L"ALICE", L"иван", L"ёж"});
    struct SCase
    {
        bool skipCurrent;
        const wchar_t* name;
        bool exists;
    };
    // Matching ignores case for Latin letters and for Cyrillic А to Я, so ИВАН and Иван match
    // иван. Ё lies outside that range, so Ёж does not match ёж. A trailing space makes a different
    // name, and skipping the current profile hides only ёж.
    const SCase cases[] = {
        {false, L"alice", true}, {false, L"ИВАН", true}, {false, L"Иван", true},
        {false, L"ivan", false}, {false, L"Ёж", false},  {false, L"ёж", true},
        {true, L"ёж", false},    {true, L"Alice", true}, {false, L"alice ", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Players().NameExists(c.skipCurrent, c.name), c.exists) << WideToUtf8(c.name);
    }
}

TEST(LowerCyrillic, RaisesOnlyTheCapitalsAToYa)
{
    // Only the capitals U+0410 to U+042F are lowered; Ё (U+0401), U+040F, the Latin Z and letters
    // already in lower case stay as they are.
    std::wstring text = L"АБЯЁ Zя\u040F\u0430";
    LowerCyrillic(text);
    EXPECT_EQ(text, L"абяЁ Zя\u040F\u0430");
}

// The profile applies its display settings -----------------------------------------------------------------

TEST_F(PlayersManagerTest, LoadPlayers_CurrentProfileSetsCursorAndFullScreen)
{
    // The fixture's window is replaced by one whose pointer the test keeps, so it can read what
    // the load applied.
    auto window = std::make_unique<test::CFakeWindow>();
    test::CFakeWindow* fake = window.get();
    m_App.App().GetOS().SetPlatformWindow(std::move(window));
    const std::string plain = ProfileXml("Hand", 33.0f);
    WriteFile("player_0.dat", plain);
    WriteFile("player_0.dat.size", SizeRecord(plain.size()));
    // The list makes slot 0 current, and loading the current profile applies its cursor and
    // full-screen settings.
    WriteFile("players.dat", "<config current_player=\"0\"/>");

    Players().LoadPlayers();

    EXPECT_FALSE(fake->cursorShown) << "the game draws its own cursor";
    EXPECT_FALSE(m_App.App().IsFullscreen());
}

} // namespace
