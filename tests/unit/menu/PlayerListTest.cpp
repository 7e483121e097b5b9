#include "menu/PlayerList.h"

#include "core/debug/TestFlags.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "engine/sound/Sound.h"
#include "game/FullScreenRequest.h"
#include "menu/ScreenFlow.h"
#include "support/ErrorLog.h"
#include "support/RenameWatch.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// A working folder with a game.ini and an empty save folder of its own; the installation's list,
// the switch and the screen request that the tests touch start and end cleared.
class Players : public ::testing::Test {
protected:
    void SetUp() override
    {
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        setenv("GAME_SAVE_ROOT", root_.Path().c_str(), 1);
        WriteWholeFile(work_.File("game.ini"), "[main]\r\nname=Test Game\r\n");
        Restart();
        sndInitHeadless(false);
        ClearGlobals();
    }
    void TearDown() override
    {
        ClearGlobals();
        sndDone();
        iniFreeCache();
        cwd_.reset();
    }
    static void ClearGlobals()
    {
        ::Players() = PlayerList();
        GetTestFlag(Game_Open_All_Levels) = 0;
        Game::FullScreenToggleRequested = false;
    }
    // What a new run of the program sees: nothing cached.
    void Restart()
    {
        iniFreeCache();
        profInit();
    }
    std::string SaveFile(const char* name) { return (root_.Path() / "Test Game" / name).string(); }

    TempDir work_;
    TempDir root_;
    std::unique_ptr<ScopedCwd> cwd_;
};

TEST_F(Players, AddRefusesWhatTheNameRulesForbid)
{
    PlayerList list;
    const char16_t* eight[] = {u"Anna", u"Bert", u"Cleo", u"Dan", u"Eve", u"Finn", u"Gus", u"Hanna"};
    struct Row {
        const char16_t* name;
        bool added;
    } rows[] = {
        {u"Anna", true}, {u"Anna", false}, // same name
        {u"anna", true}, // letter case differs: another player
        {u"", false}, {u"Abcdefgh", true}, // 8 characters
        {u"Abcdefghi", false}, // 9
    };
    for (const Row& r : rows) {
        const int before = list.Count();
        list.Add(r.name);
        EXPECT_EQ(list.Count() - before, r.added ? 1 : 0);
    }
    EXPECT_EQ(list.Find(u"Abcdefghi"), -1);
    EXPECT_EQ(list.Find(u""), -1);
    EXPECT_EQ(list.Find(u"anna"), 1);
    for (const char16_t* n : eight) {
        list.Add(n);
    }
    EXPECT_EQ(list.Count(), PlayerList::kMaxPlayers); // Bert .. Gus filled it; Hanna is the ninth
    EXPECT_EQ(list.Find(u"Hanna"), -1);
    EXPECT_EQ(std::u16string(list.GetName(8)), u"");
    EXPECT_EQ(std::u16string(list.GetName(-1)), u"");
}

TEST_F(Players, RecordComesBackAfterARestart)
{
    PlayerRecord saved;
    saved.expert = 1;
    saved.level = 7;
    saved.levelMax = 9;
    saved.scores[0] = 0;
    saved.scores[30] = 123456;
    saved.perfect[2] = 1;
    saved.times[0] = 301;
    saved.times[29] = 42;
    saved.achievements[0] = 5;
    saved.achievements[22] = -17;
    saved.tipsShown[4] = 1;
    saved.musicVolume = 0.25f;
    saved.soundVolume = 0.5f;
    saved.isMusic = 0;
    saved.tips = 0;
    saved.Save("Anna");
    Restart();

    PlayerRecord loaded;
    loaded.Load("Anna");
    EXPECT_EQ(loaded.expert, 1);
    EXPECT_EQ(loaded.level, 7);
    EXPECT_EQ(loaded.levelMax, 9);
    EXPECT_EQ(loaded.scores[30], 123456);
    EXPECT_EQ(loaded.perfect[2], 1);
    EXPECT_EQ(loaded.perfect[3], 0);
    EXPECT_EQ(loaded.times[0], 301);
    EXPECT_EQ(loaded.times[29], 42);
    EXPECT_EQ(loaded.achievements[0], 5);
    EXPECT_EQ(loaded.achievements[22], -17);
    EXPECT_EQ(loaded.tipsShown[4], 1);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(loaded.soundVolume, 0.5f);
    EXPECT_EQ(loaded.isMusic, 0);
    EXPECT_EQ(loaded.isSound, 1);
    EXPECT_EQ(loaded.tips, 0);

    // The keys carry the player's name and the numbering starts at 1 (0 for the achievements).
    const std::string file = ReadWholeFile(SaveFile("profile.ini"));
    for (const char* key : {"Anna_time_level1=301", "Anna_time_level30=42", "Anna_scores_level31=123456",
             "Anna_achiv0=5", "Anna_achiv22=-17", "Anna_tips5=1", "Anna_perfect_level3=1"}) {
        EXPECT_NE(file.find(key), std::string::npos) << key;
    }
}

TEST_F(Players, MissingAndOutOfRangeKeysReadAsDefaults)
{
    WriteWholeFile(SaveFile("profile.ini"),
        "[Anna]\r\nAnna_main_name=Anna\r\nAnna_level=31\r\nAnna_levelMax=0\r\nAnna_music=1.5\r\n"
        "Anna_expert=7\r\nAnna_perfect_level3=5\r\nAnna_isSound=2\r\nAnna_time_level1=2000000\r\n");
    Restart();
    PlayerRecord r;
    r.level = 12;
    r.musicVolume = 0.1f;
    r.soundVolume = 0.1f;
    r.Load("Anna");
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.levelMax, 1);
    EXPECT_FLOAT_EQ(r.musicVolume, 0.7f); // the key's default, not the field's
    EXPECT_FLOAT_EQ(r.soundVolume, 1.0f);
    EXPECT_EQ(r.expert, 1); // not 0 means 1
    EXPECT_EQ(r.perfect[2], 1);
    EXPECT_EQ(r.isSound, 1);
    EXPECT_EQ(r.times[0], 0); // beyond 1048575
}

TEST_F(Players, AStoredVersionOtherThanZeroStartsAFreshRecord)
{
    WriteWholeFile(SaveFile("profile.ini"),
        "[Anna]\r\nAnna_main_name=Anna\r\nAnna_version=3\r\nAnna_level=5\r\nAnna_levelMax=5\r\n");
    Restart();
    PlayerRecord r;
    r.Load("Anna");
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.levelMax, 1);
    Restart();
    PlayerRecord again;
    again.Load("Anna");
    EXPECT_EQ(again.level, 1);
    EXPECT_NE(ReadWholeFile(SaveFile("profile.ini")).find("Anna_version=0"), std::string::npos);
}

TEST_F(Players, EmptyNameLoadsAndSavesNothing)
{
    PlayerRecord r;
    r.level = 4;
    r.Save("");
    r.Save(nullptr);
    r.Load("");
    EXPECT_EQ(r.level, 4);
    EXPECT_FALSE(std::filesystem::exists(SaveFile("profile.ini")));
}

TEST_F(Players, MusicSwitchedOffAndOnPlaysAtTheDefaultVolume)
{
    struct Row {
        bool music;
        float before, expected;
    } rows[] = {{true, 0.3f, 0.7f}, {false, 0.3f, 1.0f}, {true, 1.0f, 0.7f}};
    for (const Row& row : rows) {
        PlayerRecord r;
        float& volume = row.music ? r.musicVolume : r.soundVolume;
        const int channel = row.music ? 1 : 0;
        volume = row.before;
        row.music ? r.SetMusicOn(false) : r.SetSoundOn(false);
        EXPECT_FLOAT_EQ(volume, 0.0f);
        EXPECT_FLOAT_EQ(sndGetChannelVolume(channel), 0.0f);
        row.music ? r.SetMusicOn(true) : r.SetSoundOn(true);
        EXPECT_FLOAT_EQ(volume, row.expected);
        EXPECT_FLOAT_EQ(sndGetChannelVolume(channel), row.expected);
        // Switching on what is already on keeps the volume.
        volume = 0.4f;
        row.music ? r.SetMusicOn(true) : r.SetSoundOn(true);
        EXPECT_FLOAT_EQ(volume, 0.4f);
    }
}

TEST_F(Players, ApplySetsChannelsAsksForTheScreenModeAndOpensLevels)
{
    PlayerRecord r;
    r.musicVolume = 0.5f;
    r.soundVolume = 0.25f;
    r.fullscreen = 1; // the headless screen is windowed
    r.levelMax = 3;
    GetTestFlag(Game_Open_All_Levels) = 1;
    Game::FullScreenToggleRequested = false;
    r.Apply();
    EXPECT_FLOAT_EQ(sndGetChannelVolume(1), 0.5f);
    EXPECT_FLOAT_EQ(sndGetChannelVolume(0), 0.25f);
    EXPECT_TRUE(Game::FullScreenToggleRequested);
    EXPECT_NE(ReadWholeFile(SaveFile("profgame.ini")).find("fullscreen=1"), std::string::npos);
    EXPECT_EQ(r.levelMax, 30);

    GetTestFlag(Game_Open_All_Levels) = 0;
    Game::FullScreenToggleRequested = false;
    PlayerRecord windowed;
    windowed.Apply();
    EXPECT_FALSE(Game::FullScreenToggleRequested);
    EXPECT_EQ(windowed.levelMax, 1);
}

TEST_F(Players, ExpertModeClearsProgressAndKeepsSettings)
{
    PlayerRecord r;
    r.level = 30;
    r.levelMax = 30;
    r.scores[5] = 100;
    r.perfect[1] = 1;
    r.times[1] = 60;
    r.achievements[3] = 9;
    r.tipsShown[0] = 1;
    r.tips = 0;
    r.musicVolume = 0.2f;
    r.isSound = 0;
    r.StartExpertMode();
    EXPECT_EQ(r.expert, 1);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.levelMax, 1);
    EXPECT_EQ(r.scores[5], 0);
    EXPECT_EQ(r.perfect[1], 0);
    EXPECT_EQ(r.times[1], 0);
    EXPECT_EQ(r.achievements[3], 0);
    EXPECT_EQ(r.tipsShown[0], 1);
    EXPECT_EQ(r.tips, 0);
    EXPECT_FLOAT_EQ(r.musicVolume, 0.2f);
    EXPECT_EQ(r.isSound, 0);
}

TEST_F(Players, SelectingAnotherPlayerSavesTheFirstOnesRecord)
{
    PlayerList list;
    list.Add(u"Anna");
    list.Add(u"Bert");
    list.Select(0);
    list.record.level = 6;
    list.Select(1);
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(list.record.level, 1); // Bert's own
    list.Select(0);
    EXPECT_EQ(list.record.level, 6);
}

TEST_F(Players, RemovingAnEarlierPlayerReselectsTheCurrentOne)
{
    PlayerList list;
    for (const char16_t* n : {u"Anna", u"Bert", u"Cleo"}) {
        list.Add(n);
    }
    list.Select(2);
    list.record.level = 8;
    list.Remove(0);
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(std::u16string(list.GetName(1)), u"Cleo");
    EXPECT_EQ(list.record.level, 8); // saved and read back

    // A removed player's section stays: the same name created again finds its progress.
    list.Select(0);
    list.record.level = 4;
    list.Select(1);
    list.Remove(0);
    EXPECT_EQ(list.Current(), 0);
    list.Add(u"Bert");
    list.SelectByName(u"Bert");
    EXPECT_EQ(list.record.level, 4);
}

TEST_F(Players, RemovingTheCurrentPlayerNeverSavesItsRecordUnderAnotherName)
{
    PlayerList list;
    list.Add(u"Anna");
    list.Add(u"Bert");
    list.Select(0);
    list.record.level = 3;
    list.Select(1);
    list.record.level = 9;
    list.Remove(1);
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(list.record.level, 3); // Anna's own, not Bert's 9 written over it
    list.Remove(0);
    EXPECT_EQ(list.Current(), -1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(Players, ListSurvivesARestartWithNamesNarrowedToBytes)
{
    {
        PlayerList list;
        list.Add(u"Anna");
        list.Add(u"\u0141ukas"); // stored as its low byte, 0x41
        list.Select(1);
        list.record.times[0] = 77;
        list.Save();
    }
    const std::string game = ReadWholeFile(SaveFile("profgame.ini"));
    EXPECT_NE(game.find("amount=2"), std::string::npos);
    EXPECT_NE(game.find("player1=Anna"), std::string::npos);
    EXPECT_NE(game.find("player2=Aukas"), std::string::npos);
    EXPECT_NE(game.find("current=1"), std::string::npos);
    Restart();

    PlayerList list;
    ReadPlayerList(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(std::u16string(list.GetName(1)), u"Aukas");
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(list.record.times[0], 77);
}

// A new key goes in right below its section's header, so a section lists its keys last written
// first; every line ends with CR LF.
TEST_F(Players, CreatingAPlayerAndQuittingWritesBothFilesExactly)
{
    ::Players().Add(u"Anna");
    ::Players().Select(0);
    ShutdownGame();

    EXPECT_EQ(
        ReadWholeFile(SaveFile("profgame.ini")), "[Players]\r\ncurrent=0\r\nplayer1=Anna\r\namount=1\r\n");

    // The record in its write order: a new player's defaults, the music volume read as 0.7 from
    // the missing key, windowed.
    std::vector<std::string> written = {"expert=0", "music=0.700000", "sound=1.000000", "isSound=1",
        "isMusic=1", "tips=1", "fullscreen=0", "level=1", "levelMax=1"};
    auto numbered = [&](const char* prefix, int first, int last) {
        for (int i = first; i <= last; ++i) {
            written.push_back(std::string(prefix) + std::to_string(i) + "=0");
        }
    };
    numbered("scores_level", 1, 31);
    numbered("perfect_level", 1, 30);
    numbered("time_level", 1, 30);
    numbered("achiv", 0, 22);
    numbered("tips", 1, 30);
    std::string expected = "[Anna]\r\n";
    for (auto key = written.rbegin(); key != written.rend(); ++key) {
        expected += "Anna_" + *key + "\r\n";
    }
    // Selecting the player wrote the name first, then the profile version.
    expected += "Anna_version=0\r\nmain_name=Anna\r\n";
    EXPECT_EQ(ReadWholeFile(SaveFile("profile.ini")), expected);
}

// A shutdown that comes before the start-up has read the list (the window closed during the
// loading screen) leaves the saved players as they are, and says why once; a list the player has
// changed, even to nothing, is saved.
TEST_F(Players, ShutdownBeforeTheListIsReadLeavesTheSavedListAlone)
{
    const std::string saved = "[Players]\r\namount=1\r\nplayer1=Anna\r\ncurrent=0\r\n";
    std::filesystem::create_directories(root_.Path() / "Test Game");
    WriteWholeFile(SaveFile("profgame.ini"), saved);
    WriteWholeFile(SaveFile("profile.ini"), "[Anna]\r\nmain_name=Anna\r\nAnna_levelMax=7\r\n");
    Restart();

    ShutdownGame();
    ::Players().Save();
    EXPECT_EQ(ReadWholeFile(SaveFile("profgame.ini")), saved);
    EXPECT_EQ(ReadWholeFile(SaveFile("profile.ini")), "[Anna]\r\nmain_name=Anna\r\nAnna_levelMax=7\r\n");
    const std::string log = ErrorLogText();
    const std::string told = "the player list was never read; it is not saved";
    ASSERT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(log.find(told), log.rfind(told)) << "said more than once: " << log;

    Restart();
    PlayerList list;
    ReadPlayerList(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.record.levelMax, 7);
    list.Remove(0);
    list.Save();
    EXPECT_NE(ReadWholeFile(SaveFile("profgame.ini")).find("amount=0"), std::string::npos);
}

// Each file of a save reaches the disk in one write: the list, then the current player's record.
TEST_F(Players, SavingWritesEachFileOnce)
{
    ::Players().Add(u"Anna");
    ::Players().Add(u"Bert");
    ::Players().Select(1);
    ::Players().record.level = 4;
    testing_support::RenameWatch watch((root_.Path() / "Test Game").string());
    ::Players().Save();
    EXPECT_EQ(watch.SavesOf("profgame.ini"), 1);
    EXPECT_EQ(watch.SavesOf("profile.ini"), 1);
    Restart();
    PlayerList list;
    ReadPlayerList(list);
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(list.record.level, 4);
}

TEST_F(Players, HandEditedListsAreReadSafely)
{
    WriteWholeFile(SaveFile("profgame.ini"),
        "[Players]\r\namount=2000000000\r\nplayer1=Averyveryverylongname\r\nplayer2=Bert\r\nplayer3=Bert\r\n"
        "player4=\r\ncurrent=7\r\n");
    Restart();
    PlayerList list;
    ReadPlayerList(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(std::u16string(list.GetName(0)), u"Bert");
    EXPECT_EQ(list.Current(), 0); // index 7 names nobody: the first is selected
}

// A damaged "current" never leaves the listed players without a current one: the key it names is
// followed to its name (past refused entries), else the first player is selected, and the saved
// progress of the one selected is loaded and written back.
TEST_F(Players, ADamagedCurrentSelectsAListedPlayerAndKeepsItsProgress)
{
    const struct {
        const char* players;
        const char* current;
        int selected;
        const char16_t* name;
    } cases[] = {
        {"player1=Anna\r\nplayer2=Bert\r\n", "current=1\r\n", 1, u"Bert"},
        {"player1=Anna\r\nplayer2=Bert\r\n", "current=-1\r\n", 0, u"Anna"},
        {"player1=Anna\r\nplayer2=Bert\r\n", "current=5\r\n", 0, u"Anna"},
        {"player1=Anna\r\nplayer2=Bert\r\n", "current=-7\r\n", 0, u"Anna"},
        {"player1=Anna\r\nplayer2=Bert\r\n", "", 0, u"Anna"},
        // A refused name before the current one shifts the list; "current" still names Bert.
        {"player1=Averyverylongname\r\nplayer2=Anna\r\nplayer3=Bert\r\n", "current=2\r\n", 1, u"Bert"},
        // "current" names the refused entry itself.
        {"player1=Anna\r\nplayer2=\r\nplayer3=Bert\r\n", "current=1\r\n", 0, u"Anna"},
    };
    for (const auto& c : cases) {
        iniFreeCache();
        WriteWholeFile(SaveFile("profile.ini"),
            "[Anna]\r\nmain_name=Anna\r\nAnna_level=3\r\n"
            "[Bert]\r\nmain_name=Bert\r\nBert_level=5\r\nBert_levelMax=5\r\n");
        WriteWholeFile(
            SaveFile("profgame.ini"), std::string("[Players]\r\namount=3\r\n") + c.players + c.current);
        Restart();
        PlayerList list;
        ReadPlayerList(list);
        ASSERT_EQ(list.Current(), c.selected) << c.players << c.current;
        EXPECT_EQ(std::u16string(list.GetName(list.Current())), c.name);
        EXPECT_EQ(list.record.level, c.name[0] == u'B' ? 5 : 3);
        list.Save();
        Restart();
        PlayerList again;
        ReadPlayerList(again);
        EXPECT_EQ(again.Current(), c.selected);
        EXPECT_EQ(again.record.level, c.name[0] == u'B' ? 5 : 3);
    }
}

// The profile store finds sections without letter case, so "anna" after "Anna" would share Anna's
// record: the later one is dropped as the name dialog would refuse it, and a "current" naming it
// selects the player whose record it is.
TEST_F(Players, NamesDifferingOnlyInCaseKeepTheFirst)
{
    WriteWholeFile(SaveFile("profgame.ini"),
        "[Players]\r\namount=4\r\nplayer1=Anna\r\nplayer2=ANNA\r\nplayer3=Bert\r\nplayer4=anna\r\n"
        "current=3\r\n");
    dbgCloseLog();
    Restart();
    PlayerList list;
    ReadPlayerList(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(std::u16string(list.GetName(0)), u"Anna");
    EXPECT_EQ(std::u16string(list.GetName(1)), u"Bert");
    EXPECT_EQ(list.Current(), 0);
    const std::string log = ErrorLogText(work_.Path());
    EXPECT_NE(log.find("player2 = ANNA"), std::string::npos) << log;
    EXPECT_NE(log.find("player4 = anna"), std::string::npos) << log;
}

} // namespace
