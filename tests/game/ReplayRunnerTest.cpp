/*
 * Covers a replay's way from text to trace: parsing lines into events, writing events back as
 * lines, running them headless, and reading the command line that sets up a run. The parser tests
 * compare events, or the line and reason of an error. The runner tests write a replay into a
 * temporary folder, call runHeadless and judge the run by its exit status, its trace and the files
 * it leaves. Status 0 means the run went through, 2 that its input or trace could not be used, and
 * 1 that it ran but shots were refused.
 */
#include "platform/CommandLine.h"
#include "platform/HeadlessRunner.h"
#include "platform/Replay.h"

#include <gtest/gtest.h>

#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

TEST(ReplayParser, ReadsEveryKindOfEvent) {
    const std::string text = "# a comment\n"
                             "\n"
                             "0.50 touch began 538 203\n"
                             "0.52 touch moved 540.5 205.25   # trailing comment\r\n"
                             "0.55 touch ended 540 205\n"
                             "3 key back\n"
                             "4.00 background\n"
                             "4.50 foreground\n"
                             "5.00 shot splash.png\n"
                             "9.00 quit\n";
    std::vector<ReplayEvent> events;
    ReplayError error;
    ASSERT_TRUE(parseReplay(text, events, error)) << error.line << ": " << error.reason;
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, ReplayEvent::Kind::TouchBegan);
    EXPECT_EQ(events[1].kind, ReplayEvent::Kind::TouchMoved);
    EXPECT_FLOAT_EQ(events[1].x, 540.5f);
    EXPECT_FLOAT_EQ(events[1].y, 205.25f);
    EXPECT_EQ(events[1].line, 4);
    EXPECT_EQ(events[3].kind, ReplayEvent::Kind::KeyBack);
    EXPECT_DOUBLE_EQ(events[3].time, 3.0);
    EXPECT_EQ(events[4].kind, ReplayEvent::Kind::Background);
    EXPECT_EQ(events[5].kind, ReplayEvent::Kind::Foreground);
    EXPECT_EQ(events[6].file, "splash.png");
    EXPECT_EQ(events[7].kind, ReplayEvent::Kind::Quit);
    // What the recorder writes reads back the same.
    for (const ReplayEvent& e : events) {
        // The formatted event carries no added newline here, so this also needs a last line
        // without one to parse.
        std::vector<ReplayEvent> again;
        ASSERT_TRUE(parseReplay(formatReplayEvent(e), again, error));
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].kind, e.kind);
        EXPECT_NEAR(again[0].time, e.time, 1e-3);
    }
}

// Each text must fail as a whole. The reason is matched as a part of the message, so wording
// around it may change.
TEST(ReplayParser, MalformedLinesGiveTheirNumberAndAReason) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"abc touch began 1 2", 1, "expected a time"},
        {"1.0", 1, "missing event"},
        {"1.0 jump", 1, "unknown event"},
        {"1.0 touch", 1, "began, moved or ended"},
        {"1.0 touch pressed 1 2", 1, "unknown touch phase"},
        {"1.0 touch began 1", 1, "needs x and y"},
        {"1.0 touch began 1 2 3", 1, "needs x and y"},
        {"1.0 touch began x 2", 1, "not numbers"},
        {"1.0 touch began nan 2", 1, "not numbers"},
        {"1.0 key home", 1, "key needs"},
        {"1.0 shot", 1, "shot needs"},
        {"1.0 quit now", 1, "takes no arguments"},
        {"-1 quit", 1, "negative"},
        {"# ok\n2.0 background\n1.0 foreground", 3, "backwards"},
        {"1e3 quit", 1, "expected a time"},
        {"86400.5 quit", 1, "one simulated day"},
        {"100000000 quit", 1, "one simulated day"},
        {"1.0 touch began 1234567890123456789012345678901234567890 2", 1, "beyond a million"},
        {"1.0 touch began 1 -2000000", 1, "beyond a million"},
        {"1.0 touch began 1 2 id", 1, "needs x and y"},
        {"1.0 touch began 1 2 finger 3", 1, "touch id"},
        {"1.0 touch began 1 2 id -1", 1, "touch id"},
        {"1.0 touch began 1 2 id 2.5", 1, "touch id"},
        {"1.0 touch began 1 2 id 1001", 1, "touch id"},
        {"1.0 shot a\tb.png", 1, "shot needs"},
        {"1.0 shot /tmp/x.png", 1, "relative to the current folder"},
        {"1.0 shot ../x.png", 1, "climbs out"},
        {"1.0 shot a/../../x.png", 1, "climbs out"},
        {"1.0 shot a/..", 1, "climbs out"},
        {"1.0 shot shots/", 1, "names a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ReplayEvent> events;
        ReplayError error;
        EXPECT_FALSE(parseReplay(c.text, events, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

// The first name is built with its length of 7, because a string made from the bare literal would
// end at the zero byte and hold just "a".
TEST(ReplayParser, ControlCharactersInAShotNameAreRefused) {
    for (const std::string& name :
         {std::string("a\0b.png", 7), std::string("a\x01.png"), std::string("x\x7f.png")}) {
        std::vector<ReplayEvent> events;
        ReplayError error;
        EXPECT_FALSE(parseReplay("1.0 shot " + name + "\n", events, error));
        EXPECT_NE(error.reason.find("control character"), std::string::npos) << error.reason;
    }
}

// A touch without an id is finger 0, and two events may share one time. Ids up to 1000 are
// accepted.
TEST(ReplayParser, FingersHaveIdsAndRecordedLinesAlwaysReadBack) {
    std::vector<ReplayEvent> events;
    ReplayError error;
    ASSERT_TRUE(parseReplay(
        "0.5 touch began 10 20 id 1\n0.5 touch began 30 40\n0.6 touch ended 10 20 id 1000\n", events, error))
        << error.reason;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_EQ(events[1].id, 0);
    EXPECT_EQ(events[2].id, 1000);

    ReplayEvent wild;
    wild.kind = ReplayEvent::Kind::TouchMoved;
    wild.time = 2;
    wild.id = 3;
    // The parser refuses nan and anything beyond a million, so the formatter has to turn such
    // values into numbers it accepts. What they become is left open here; the finger id has to
    // survive.
    for (float v : {1e30f, -1e30f, INFINITY, NAN, 512.25f}) {
        wild.x = v;
        wild.y = -v;
        const std::string line = formatReplayEvent(wild);
        // The vector still holds events from the parse before. Finding id 3 at the front, where id
        // 1 stood at first, shows that parseReplay replaces the contents rather than appending.
        ASSERT_TRUE(parseReplay(line, events, error)) << line << ": " << error.reason;
        EXPECT_EQ(events[0].id, 3);
    }
}

// The replays of the tests and the fuzzer's findings under tests/fixtures/replay: everything the parser
// reads, written as the recorder writes it, reads back as the same events.
TEST(ReplayParser, RecordedLinesOfEveryReplayReadBackTheSame) {
    int files = 0;
    for (const char* folder : {"/tests/replays", "/tests/fixtures/replay"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(VELLOMAR_SOURCE_DIR) + folder)) {
            if (entry.path().extension() != ".replay") continue;
            ++files;
            SCOPED_TRACE(entry.path().string());
            std::vector<ReplayEvent> events, again;
            ReplayError error;
            ASSERT_TRUE(loadReplay(entry.path().string(), events, error))
                << error.line << ": " << error.reason;
            std::string recorded;
            for (const ReplayEvent& e : events)
                recorded += formatReplayEvent(e) + "\n";
            ASSERT_TRUE(parseReplay(recorded, again, error)) << error.line << ": " << error.reason;
            ASSERT_EQ(again.size(), events.size());
            for (size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(again[i].kind, events[i].kind) << i;
                // Times are compared to half a millisecond, the largest error of rounding to three
                // decimals. The 0.051 for coordinates is likewise half of a tenth, with a little
                // room for float error.
                EXPECT_NEAR(again[i].time, events[i].time, 5e-4) << i;
                EXPECT_NEAR(again[i].x, events[i].x, 0.051) << i; // one decimal
                EXPECT_NEAR(again[i].y, events[i].y, 0.051) << i;
                EXPECT_EQ(again[i].id, events[i].id) << i;
                EXPECT_EQ(again[i].file, events[i].file) << i;
            }
        }
    }
    // Without a minimum, folders holding no replay files would let the test pass with nothing
    // compared.
    EXPECT_GE(files, 2);
}

// The mark is a literal of its own because a hex escape takes in all hex digits that follow:
// joined to the text, \xBF would swallow the 0 of "0.5".
TEST(ReplayParser, AByteOrderMarkIsNoPartOfTheFirstTime) {
    std::vector<ReplayEvent> events;
    ReplayError error;
    ASSERT_TRUE(parseReplay("\xEF\xBB\xBF"
                            "0.5 key back\n1.0 quit\n",
                            events, error))
        << error.reason;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_DOUBLE_EQ(events[0].time, 0.5);
    // Only at the very start of the text.
    EXPECT_FALSE(parseReplay("0.5 key back\n\xEF\xBB\xBF"
                             "1.0 quit\n",
                             events, error));
    EXPECT_EQ(error.line, 2);
}

// A time between two frames goes to the later one: 0.51 s is 30.6 frames and becomes 31. A time
// exactly on a frame stays there, so 1/60 s must give 1 and not be pushed to 2 by rounding error.
TEST(ReplayParser, FramesStartEverySixtiethOfASecond) {
    EXPECT_EQ(frameAtOrAfter(0), 0);
    EXPECT_EQ(frameAtOrAfter(0.5), 30);
    EXPECT_EQ(frameAtOrAfter(0.51), 31);
    EXPECT_EQ(frameAtOrAfter(1.0 / 60), 1);
}

// Gives each test a temporary folder for its replays, trace and store, and removes it with
// everything inside afterwards. Only the assets come from the source tree.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = engine::FileUtils::createTemporaryDirectory("vellomar_runner_");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a run opens it.
        std::ofstream(path) << text;
        return path;
    }
    // A missing file reads as an empty string, so a check that some text is absent would pass on
    // it. Tests therefore check the run's status first or look for text that must be there.
    std::string read(const std::string& name) {
        std::ifstream in(dir + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    RunnerOptions options(const std::string& replay) {
        RunnerOptions o;
        o.replay = replay;
        o.trace = dir + "/trace.txt";
        o.launch.assets = VELLOMAR_SOURCE_DIR "/assets";
        o.launch.data = dir + "/data";
        return o;
    }
    std::string dir;
};

// The first line is good and the second is not. That no trace file exists shows the whole replay
// is parsed before the trace is opened.
TEST_F(RunnerTest, MalformedReplayStopsBeforeTheFirstFrame) {
    EXPECT_EQ(runHeadless(options(write("bad.replay", "0.5 touch began 1 2\n0.6 wiggle\n"))), 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/trace.txt"));
    EXPECT_EQ(runHeadless(options(dir + "/none.replay")), 2);
}

TEST_F(RunnerTest, AFolderAnEndlessFileOrAnUnwritableTraceIsAnError) {
    std::filesystem::create_directories(dir + "/folder.replay");
    EXPECT_EQ(runHeadless(options(dir + "/folder.replay")), 2);
    std::vector<ReplayEvent> events;
    ReplayError error;
    // Reading this device to its end would never finish, so it has to be refused by its type
    // before any content is read.
    EXPECT_FALSE(loadReplay("/dev/zero", events, error));
    EXPECT_NE(error.reason.find("not a regular file"), std::string::npos) << error.reason;
    // A FIFO with no writer would block a plain open for ever.
    const std::string fifo = dir + "/fifo.replay";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(loadReplay(fifo, events, error));
    EXPECT_NE(error.reason.find("not a regular file"), std::string::npos) << error.reason;
    EXPECT_EQ(runHeadless(options(fifo)), 2);

    // /dev/full refuses every write; a plain file there (a container without devices) would not.
    struct stat st {};
    // Skipping ends the test here, so the checks that do not need the device come first.
    if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        GTEST_SKIP() << "/dev/full is not a character device";
    RunnerOptions o = options(write("ok.replay", "0.5 quit\n"));
    o.trace = "/dev/full";
    EXPECT_EQ(runHeadless(o), 2);
}

// The store breaks off in the middle of a tag. The run must still finish with status 0 and leave a
// note in the trace.
TEST_F(RunnerTest, ADamagedStoreShowsInTheTrace) {
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/UserDefault.xml") << "<UserDefault><int key=";
    ASSERT_EQ(runHeadless(options(write("ok.replay", "0.5 quit\n"))), 0);
    EXPECT_NE(read("trace.txt").find("log store: "), std::string::npos) << read("trace.txt");
}

TEST_F(RunnerTest, MissingAssetFolderIsAClearError) {
    RunnerOptions o = options(write("ok.replay", "0.1 quit\n"));
    o.launch.assets = dir + "/no-assets";
    EXPECT_EQ(runHeadless(o), 2);
    // The good folder is put back so that the second failure can only come from the unknown start
    // screen.
    o.launch.assets = VELLOMAR_SOURCE_DIR "/assets";
    o.launch.start = "NoSuchScreen";
    EXPECT_EQ(runHeadless(o), 2);
}

// The splash scene is still created at time 0 but never entered. LevelScreen takes over on the
// next frame, at 1/60 s, which the trace rounds to 0.017.
TEST_F(RunnerTest, StartScreenReplacesTheSplashAndTheRunEndsAfterTheLastEvent) {
    RunnerOptions o = options(write("level.replay", "0.5 key back\n"));
    o.launch.start = "LevelScreen";
    ASSERT_EQ(runHeadless(o), 0);
    const std::string trace = read("trace.txt");
    EXPECT_NE(trace.find("scene SplashScreen 0"), std::string::npos);
    EXPECT_NE(trace.find("0.017 enter LevelScreen"), std::string::npos);
    EXPECT_EQ(trace.find("enter SplashScreen"), std::string::npos);
    // The back key in the first 2 s does nothing; the run stops 1 s after it, before the key
    // listener would have come on.
    EXPECT_EQ(trace.find("scene MainScreen"), std::string::npos);
    EXPECT_NE(trace.find("1.017 host showInterstitialAd"), std::string::npos);
    // The search starts before the final newline, so it finds the one that ends the line before
    // the last. The last line begins with its time, which atof reads up to the space. The limit is
    // the key at 0.5 s plus the 1 s the run goes on.
    const size_t lastLine = trace.rfind('\n', trace.size() - 2);
    EXPECT_LE(std::atof(trace.c_str() + lastLine + 1), 1.5);
}

TEST_F(RunnerTest, SameSeedSameTrace) {
    const std::string replay = write("main.replay", "4.0 touch began 708.8 198\n4.1 touch ended 708.8 198\n");
    RunnerOptions o = options(replay);
    o.launch.start = "MainScreen";
    o.seed = 7;
    // Effect ids count on within one process, so they are left out of the comparison.
    auto withoutIds = [](std::string text) {
        // Removes the digits after each "id=" but keeps the label, so "id=12" and "id=15" both
        // become "id=". Searching on from behind the label keeps the loop from finding the same
        // one again.
        for (size_t at = text.find("id="); at != std::string::npos; at = text.find("id=", at + 3))
            text.erase(at + 3, text.find_first_not_of("0123456789", at + 3) - (at + 3));
        return text;
    };
    ASSERT_EQ(runHeadless(o), 0);
    // Must be read now, because the second run writes to the same trace file.
    const std::string first = withoutIds(read("trace.txt"));
    // A fresh data folder keeps anything the first run saved from changing the second.
    o.launch.data = dir + "/data2";
    ASSERT_EQ(runHeadless(o), 0);
    EXPECT_EQ(withoutIds(read("trace.txt")), first);
    // Shows that the tap had an effect. Two runs in which nothing happened would match as well.
    EXPECT_NE(first.find("scene LevelScreen 0.5"), std::string::npos);
}

TEST_F(RunnerTest, AShotDueWithTheQuitIsStillTakenRelativeToTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is set back before the first check,
    // since a failing ASSERT returns at once and would leave later tests in a folder that TearDown
    // deletes.
    std::filesystem::current_path(dir);
    const int status =
        runHeadless(options(write("shot.replay", "0.5 shot early.png\n1.0 shot last.png\n1.0 quit\n")));
    std::filesystem::current_path(before);
    ASSERT_EQ(status, 0);
    const std::string trace = read("trace.txt");
    EXPECT_NE(trace.find(" shot early.png"), std::string::npos);
    EXPECT_NE(trace.find(" shot last.png"), std::string::npos);
    for (const char* name : {"early.png", "last.png"}) {
        SCOPED_TRACE(name);
        const std::string png = read(name);
        // A PNG starts with 8 signature bytes, then the header chunk's length and type, 4 bytes
        // each. The width is therefore at byte 16 and the height at byte 20, both with the high
        // byte first.
        ASSERT_GT(png.size(), 24u);
        auto be32 = [&png](size_t at) {
            uint32_t v = 0;
            for (size_t i = 0; i < 4; ++i)
                v = v << 8 | static_cast<uint8_t>(png[at + i]);
            return v;
        };
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(be32(16), 1024u);
        EXPECT_EQ(be32(20), 768u);
    }
    // Nothing runs after the quit: the last line is the shot, at 1 s.
    const size_t lastLine = trace.rfind('\n', trace.size() - 2);
    EXPECT_EQ(trace.substr(lastLine + 1), "1.000 shot last.png\n");
}

TEST_F(RunnerTest, EveryRunStartsFromTheInitialSwitches) {
    // The first run turns the music off on the main screen; the second must start with it on.
    const std::string replay =
        write("music.replay", "3.5 touch began 123.2 710\n3.6 touch ended 123.2 710\n");
    // The same options serve both runs, data folder included, so neither the store nor state left
    // in the process may carry the switch over.
    RunnerOptions o = options(replay);
    o.launch.start = "MainScreen";
    ASSERT_EQ(runHeadless(o), 0);
    ASSERT_NE(read("trace.txt").find("music volume 0"), std::string::npos);
    o.launch.start = "LevelScreen";
    o.replay = write("idle.replay", "0.5 quit\n");
    ASSERT_EQ(runHeadless(o), 0);
    const std::string trace = read("trace.txt");
    EXPECT_EQ(trace.find("music volume 0"), std::string::npos);
    EXPECT_NE(trace.find("music volume 1"), std::string::npos);
}

// The same CommandLine is parsed into twice: headless is true after the first call and false after
// the second, so each call has to start from the defaults.
TEST(CommandLineTest, OptionsAndMistakes) {
    CommandLine c;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--headless", "--replay", "r", "--trace", "-", "--seed", "42", "--start",
                                  "MainScreen", "--assets", "a", "--data", "d"},
                                 c, error));
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.runner.replay, "r");
    EXPECT_EQ(c.runner.trace, "-");
    EXPECT_EQ(c.runner.seed, 42u);
    EXPECT_EQ(c.runner.launch.start, "MainScreen");
    EXPECT_EQ(c.runner.launch.assets, "a");
    EXPECT_EQ(c.runner.launch.data, "d");
    ASSERT_TRUE(parseCommandLine({"--record", "out.replay"}, c, error));
    EXPECT_FALSE(c.headless);
    EXPECT_EQ(c.player.record, "out.replay");
    // A headless run needs a replay, a replay needs a headless run, and recording goes with
    // neither. A seed is plain digits that fit 32 bits: 4294967296 is one too many, and a sign or
    // a space on either side is refused.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--headless"},
                                               {"--headless", "--replay"},
                                               {"--replay", "r"},
                                               {"--headless", "--replay", "r", "--seed", "-1"},
                                               {"--headless", "--replay", "r", "--seed", "4294967296"},
                                               {"--headless", "--replay", "r", "--seed", " 5"},
                                               {"--headless", "--replay", "r", "--seed", "+5"},
                                               {"--headless", "--replay", "r", "--seed", "5 "},
                                               {"--headless", "--replay", "r", "--record", "x"},
                                               {"--frobnicate"}}) {
        EXPECT_FALSE(parseCommandLine(bad, c, error)) << bad.back();
        EXPECT_FALSE(error.empty());
    }
}

// Messages may end up on a terminal, which would obey a raw escape byte. The reason has to spell
// it out as the four characters \x1B instead.
TEST(ReplayParser, ReasonsShowControlBytesEscaped) {
    std::vector<ReplayEvent> events;
    ReplayError error;
    EXPECT_FALSE(parseReplay("1.0 \x1b]0;owned\x07\x1b[2J\n", events, error));
    EXPECT_EQ(error.reason.find('\x1b'), std::string::npos) << error.reason;
    EXPECT_NE(error.reason.find("\\x1B]0;owned\\x07"), std::string::npos) << error.reason;
    CommandLine c;
    std::string text;
    EXPECT_FALSE(parseCommandLine({"--\x1b[2J"}, c, text));
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

// The targets are the store itself, a link to a device, a path through a linked folder and a FIFO.
// Each must be left as it was, and opening the FIFO to write could block the run.
TEST_F(RunnerTest, AShotNeverReplacesADeviceALinkOrTheStore) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    fs::create_directories("data");
    fs::create_directories("shots");
    std::ofstream("data/UserDefault.xml") << "<UserDefault><int key=\"k\" value=\"1\" /></UserDefault>";
    fs::create_symlink("/dev/null", "null.png");
    fs::create_symlink(fs::temp_directory_path(), "out");
    ASSERT_EQ(::mkfifo("fifo.png", 0600), 0);
    // The one good shot comes last, so finding its file shows that a refused shot does not end the
    // run. The refusals still show in the status, which is 1.
    const int status = runHeadless(options(write(
        "shots.replay", "0.5 shot data/UserDefault.xml\n0.5 shot null.png\n0.5 shot out/vellomar_escape.png\n"
                        "0.5 shot fifo.png\n0.5 shot shots/fine.png\n0.6 quit\n")));
    fs::current_path(before);
    EXPECT_EQ(status, 1);
    EXPECT_NE(read("data/UserDefault.xml").find("<int key=\"k\" value=\"1\" />"), std::string::npos);
    EXPECT_EQ(read("data/UserDefault.xml").find("PNG"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir + "/null.png"));
    EXPECT_TRUE(fs::is_fifo(dir + "/fifo.png"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "vellomar_escape.png"));
    EXPECT_TRUE(fs::is_regular_file(dir + "/shots/fine.png"));
}

TEST_F(RunnerTest, BackgroundLinesInOneFrameSaveTheStoreOnce) {
    // 20,000 trips at one moment: one synced save for the frame, not one each.
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "0.5 background\n0.5 foreground\n";
    RunnerOptions o = options(write("trips.replay", text + "0.6 quit\n"));
    o.launch.start = "LevelScreen";
    // The counter belongs to an instance shared by the whole process and may include saves of
    // earlier tests, so only the difference counts.
    const uint64_t before = engine::UserDefault::getInstance().savesWritten();
    ASSERT_EQ(runHeadless(o), 0);
    EXPECT_LT(engine::UserDefault::getInstance().savesWritten() - before, 20u);
    // The limit above would also hold if nothing were saved, so this checks that the store was
    // written to.
    EXPECT_NE(read("trace.txt").find("store isResumeOnLangChange=true"), std::string::npos);
}

} // namespace
