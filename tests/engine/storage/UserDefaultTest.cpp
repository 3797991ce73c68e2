/*
 * Drives the one process-wide store against files in a fresh folder for each test. Values go in
 * through the setters and reach disk with flush, and reload or setFilePath then makes the store
 * read the file again, so what a test gets back comes from disk and not from memory. Other tests
 * put damaged, oversized, partial or leftover files in place first, then check the values, the log
 * lines and the files beside the store. Because store, log sink and writable path outlive a test,
 * each must be put back at its end.
 */
#include "engine/storage/UserDefault.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using engine::UserDefault;

// Returns the raw bytes without newline translation. A file that cannot be opened gives an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the text is on disk before the store
// is asked to read it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test its own folder and collects log lines. The store itself is shared, so values are
// separated by path rather than by object.
class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        // A folder of its own, also when another checkout runs the same tests at the same time.
        dir_ = engine::FileUtils::createTemporaryDirectory("vellomar_store_");
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/UserDefault.xml";
        // Set before the path, so that anything logged while switching files is collected too.
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
        store().setFilePath(path_);
    }
    void TearDown() override {
        // A test's listener may capture its local variables, which are gone by now, so it is
        // dropped before the store is touched again.
        store().setTraceListener(nullptr);
        // Points the store away from the test's file before the folder goes, so the next test does
        // not inherit that path.
        store().setFilePath(dir_ + "/unused.xml");
        engine::setLogSink(nullptr);
        fs::remove_all(dir_);
    }
    static UserDefault& store() { return UserDefault::getInstance(); }

    std::string dir_, path_;
    std::vector<std::string> logs_;
};

TEST_F(UserDefaultTest, EveryTypeAndAwkwardTextRoundTrips) {
    // Strings with a nul byte are given an explicit length, since construction from a plain
    // literal would stop at the nul: "nul\0key" is 7 bytes, not 3.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "empty key"},
        {"quotes", "\"double\" and 'single'"},
        {"<markup & such>", "a < b && c > d ]]> &amp; &#10;"},
        {"lines", "one\ntwo\r\nthree\rfour\tfive"},
        {"spaces", "  leading and trailing  "},
        {"unicode ключ ✓", "héllo wörld 日本語 🧹"},
        {"empty value", ""},
        {"control", std::string("bell\x07 nul\0 end", 14)},
        {std::string("nul\0key", 7), "value of a key with a nul"},
        {"1000", "SpineDataFlag_girl"},
    };
    for (const auto& [key, value] : texts)
        store().setStringForKey(key, value);
    store().setBoolForKey("yes", true);
    store().setBoolForKey("no", false);
    store().setIntegerForKey("min", INT_MIN);
    store().setIntegerForKey("max", INT_MAX);
    store().setFloatForKey("tenth", 0.1f);
    store().setFloatForKey("tiny", -3.5e-7f);
    store().setFloatForKey("huge", 1e30f);
    ASSERT_TRUE(store().flush());

    // The file is plain XML that any reader accepts.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path_.c_str()));

    // Drops the values in memory, so the comparisons below see what was parsed from the file.
    store().reload();
    for (const auto& [key, value] : texts)
        EXPECT_EQ(store().getStringForKey(key, "?"), value) << key;
    EXPECT_TRUE(store().getBoolForKey("yes"));
    // The default is the opposite of the stored value, so a lost key would fail here instead of
    // passing by luck.
    EXPECT_FALSE(store().getBoolForKey("no", true));
    EXPECT_EQ(store().getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(store().getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(store().getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(store().getFloatForKey("tiny"), -3.5e-7f);
    EXPECT_EQ(store().getFloatForKey("huge"), 1e30f);
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

// The first group reads keys that were not set, the second reads stored values as another type.
// Text that is a number converts, so "12" gives 12, and 2.75 as an integer is cut to 2. Text that
// does not convert gives the caller's default.
TEST_F(UserDefaultTest, MissingKeysAndMismatchedTypesGiveDefaults) {
    EXPECT_FALSE(store().getBoolForKey("IsLocalAppLanguage"));
    EXPECT_EQ(store().getIntegerForKey("SpineResetData"), 0);
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 0.f);
    EXPECT_EQ(store().getStringForKey("1000"), "");
    EXPECT_EQ(store().getIntegerForKey("absent", 7), 7);

    store().setStringForKey("word", "hello");
    store().setStringForKey("number", "12");
    store().setFloatForKey("float", 2.75f);
    store().setIntegerForKey("int", 3);
    EXPECT_EQ(store().getIntegerForKey("word", -1), -1);
    EXPECT_EQ(store().getIntegerForKey("number"), 12);
    EXPECT_EQ(store().getIntegerForKey("float"), 2);
    EXPECT_FLOAT_EQ(store().getFloatForKey("int"), 3);
    EXPECT_TRUE(store().getBoolForKey("int"));
    // "hello" is not a bool, so the default of true comes back; with a default of false this would
    // look like a plain false.
    EXPECT_TRUE(store().getBoolForKey("word", true));
    EXPECT_EQ(store().getStringForKey("float"), "2.75");
}

TEST_F(UserDefaultTest, ValuesPersistOnlyOnceFlushed) {
    store().setIntegerForKey("SpineIndex", 1);
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("SpineIndex", 2);
    store().reload(); // as after a crash before the flush
    EXPECT_EQ(store().getIntegerForKey("SpineIndex"), 1);
    store().setIntegerForKey("SpineIndex", 3);
    ASSERT_TRUE(store().flush());
    // Changing the path also changes the set of values: the key is absent in the other file and
    // returns with the first one.
    store().setFilePath(dir_ + "/other.xml");
    EXPECT_EQ(store().getIntegerForKey("SpineIndex"), 0);
    store().setFilePath(path_);
    EXPECT_EQ(store().getIntegerForKey("SpineIndex"), 3);
}

// Builds by hand what an interrupted save leaves behind: the old file in place and a temporary
// file beside it. Loading has to use the old file, even when the temporary one is complete and
// newer, and clear the stray away.
TEST_F(UserDefaultTest, CrashBeforeTheRenameKeepsTheOldFile) {
    store().setStringForKey("1000", "old");
    ASSERT_TRUE(store().flush());
    // Two real saves supply the bytes, so both the old and the newer contents are exactly what the
    // store writes.
    const std::string complete = readFile(path_);
    store().setStringForKey("1000", "new");
    ASSERT_TRUE(store().flush());
    const std::string newer = readFile(path_);
    writeFile(path_, complete); // the store as it was before the interrupted save

    // What a save stopped at any moment leaves beside it: a half-written or a complete temp file,
    // named after a process that no longer runs.
    const std::string strays[] = {newer.substr(0, newer.size() / 2), newer, ""};
    for (const std::string& stray : strays) {
        const std::string temp = path_ + ".tmp999999999";
        writeFile(temp, stray);
        store().reload();
        EXPECT_EQ(store().getStringForKey("1000"), "old");
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_EQ(readFile(path_), complete);
    }
    // A temp file of this very process may be a save in progress and is left alone.
    const std::string ours = path_ + ".tmp" + std::to_string(::getpid());
    writeFile(ours, "x");
    store().reload();
    EXPECT_TRUE(fs::exists(ours));
}

TEST_F(UserDefaultTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    store().setIntegerForKey("SpineIndex", 1);
    store().setBoolForKey("Ad_Gravity_Bottom", true);
    ASSERT_TRUE(store().flush());
    const std::string good = readFile(path_);

    // Four kinds of damage: bytes that are not XML (12 of them, counting the nul), XML cut short,
    // well-formed XML under the wrong root, and an empty file.
    const std::string cases[] = {
        std::string("\x89\xff\x00garbage\x13\x37", 12),
        good.substr(0, good.size() - 20), // truncated XML
        "<?xml version=\"1.0\"?><html><int key=\"SpineIndex\" value=\"1\"/></html>",
        "",
    };
    int copy = 1;
    for (const std::string& damaged : cases) {
        writeFile(path_, damaged);
        logs_.clear();
        store().reload();
        // The default of -1 tells an empty store apart from one that salvaged the 1 in the
        // truncated or wrongly rooted file.
        EXPECT_EQ(store().getIntegerForKey("SpineIndex", -1), -1);
        EXPECT_FALSE(store().getBoolForKey("Ad_Gravity_Bottom"));
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(path_), std::string::npos) << logs_[0];
        // The damaged file was moved, not copied, so the save further down starts from an absent
        // file.
        EXPECT_FALSE(fs::exists(path_));
        // Each damaged file gets a copy of its own.
        EXPECT_EQ(readFile(path_ + ".damaged" + (copy == 1 ? "" : "." + std::to_string(copy))), damaged);
        ++copy;

        store().setIntegerForKey("SpineIndex", 5);
        ASSERT_TRUE(store().flush());
        store().reload();
        EXPECT_EQ(store().getIntegerForKey("SpineIndex"), 5);
        fs::remove(path_);
    }
}

TEST_F(UserDefaultTest, BrokenEntriesAreSkippedAndTheRestKept) {
    // Three entries are unusable: an int without a key, an element of unknown type, and a key
    // whose Base64 text does not decode. The good entries stand before and after them, so loading
    // has to go on past each bad one.
    writeFile(path_, "<?xml version=\"1.0\"?><UserDefault>"
                     "<int key=\"a\" value=\"1\"/><int value=\"2\"/><list key=\"b\" value=\"3\"/>"
                     "<string keyBase64=\"@@\" value=\"x\"/><bool key=\"c\" value=\"true\"/></UserDefault>");
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    EXPECT_TRUE(store().getBoolForKey("c"));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("skipped 3"), std::string::npos) << logs_[0];
    // A file that is readable in part stays where it is on load, unlike a wholly damaged one.
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(UserDefaultTest, TraceListenerSeesEveryWrite) {
    std::vector<std::string> lines;
    store().setTraceListener(
        [&](const std::string& key, const std::string& value) { lines.push_back(key + "=" + value); });
    store().setBoolForKey("IsAppOpenFirsTime_Spine", false);
    store().setBoolForKey("Ad_Gravity_Bottom", true);
    store().setIntegerForKey("SpineResetData", 1000);
    store().setFloatForKey("Scale_Ratio", 1.0f);
    store().setFloatForKey("AdScaleRatio", 0.125f);
    store().setStringForKey("1000", "a b");
    // The same value a second time is still reported: the listener hears writes, not changes.
    store().setBoolForKey("Ad_Gravity_Bottom", true);
    // Values arrive as text in the order written, without any flush. A whole float has no
    // decimals, so 1.0f becomes "1".
    const std::vector<std::string> expected = {"IsAppOpenFirsTime_Spine=false",
                                               "Ad_Gravity_Bottom=true",
                                               "SpineResetData=1000",
                                               "Scale_Ratio=1",
                                               "AdScaleRatio=0.125",
                                               "1000=a b",
                                               "Ad_Gravity_Bottom=true"};
    EXPECT_EQ(lines, expected);
}

TEST_F(UserDefaultTest, FailedFlushIsReportedAndDefaultPathIsInTheWritableFolder) {
    store().setFilePath(dir_ + "/no/such/folder/UserDefault.xml");
    store().setIntegerForKey("k", 1);
    EXPECT_FALSE(store().flush());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("no/such/folder"), std::string::npos);

    // The writable path is shared by the process, so it is kept here and restored on the last line
    // of the test.
    const std::string savedWritable = engine::FileUtils::instance().getWritablePath();
    engine::FileUtils::instance().setWritablePath(dir_ + "/data");
    // An empty path selects the default file in the writable folder, which therefore has to be set
    // first.
    store().setFilePath("");
    EXPECT_EQ(store().getFilePath(), dir_ + "/data/UserDefault.xml");
    store().setIntegerForKey("k", 2);
    // The test does not create the data folder itself, yet the save has to succeed there.
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(fs::exists(dir_ + "/data/UserDefault.xml"));
    engine::FileUtils::instance().setWritablePath(savedWritable);
}

// Loading a partly readable file leaves it alone, but the next save would lose the entry that was
// skipped. The original text is therefore expected in a copy once flush has run.
TEST_F(UserDefaultTest, AFileReadInPartIsKeptAndCopiesNeverOverwriteEachOther) {
    const std::string partly = "<?xml version=\"1.0\"?><UserDefault>"
                               "<int key=\"a\" value=\"1\"/><int value=\"2\"/></UserDefault>";
    writeFile(path_, partly);
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(readFile(path_ + ".damaged"), partly) << "the entry the save dropped is kept";

    // More damaged files than copies: the newest is always kept, the count stays bounded.
    for (int i = 0; i < UserDefault::kDamagedCopies + 3; ++i) {
        // A different text in each round makes it possible to tell the newest copy from the older
        // ones.
        const std::string damaged = "garbage " + std::to_string(i);
        writeFile(path_, damaged);
        store().reload();
        bool kept = false;
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().find(".damaged") == std::string::npos) continue;
            ++copies;
            kept = kept || readFile(entry.path().string()) == damaged;
        }
        EXPECT_TRUE(kept) << i;
        EXPECT_LE(copies, UserDefault::kDamagedCopies);
    }
}

TEST_F(UserDefaultTest, TextXmlCannotCarryIsSavedSoThatAStrictReaderTakesTheFile) {
    // Bytes that XML or UTF-8 does not allow: stray 0xff and 0xfe, a three-byte sequence missing
    // its last byte, control characters, an encoded surrogate, and a code point above U+10FFFF.
    // The last pair is valid two-, three- and four-byte text for contrast. Explicit lengths match
    // the byte counts, such as 7 for "half " plus two bytes.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {std::string("bad \xff\xfe key", 10), "value"},
        {"key", std::string("half \xe2\x82", 7)},
        {"controls", "bell \x07 escape \x1b"},
        {std::string("\xed\xa0\x80 surrogate", 13), std::string("over \xf4\x90\x80\x80", 9)},
        {"fine", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
    };
    for (const auto& [key, value] : texts)
        store().setStringForKey(key, value);
    ASSERT_TRUE(store().flush());

    pugi::xml_document doc;
    const std::string saved = readFile(path_);
    // The encoding is named so that the parser does not guess it from the bytes.
    ASSERT_TRUE(doc.load_buffer(saved.data(), saved.size(), pugi::parse_default, pugi::encoding_utf8));
    // Looks at the parsed values, so a forbidden byte hidden behind a character reference would be
    // found as well as a raw one.
    for (const pugi::xml_node node : doc.document_element().children())
        for (const pugi::xml_attribute a : node.attributes())
            EXPECT_FALSE(std::string(a.value()).find_first_of("\x07\x1b\xff") != std::string::npos)
                << a.value();
    EXPECT_NE(saved.find("caf\xc3\xa9"), std::string::npos) << "good UTF-8 stays readable text";

    logs_.clear();
    store().reload();
    EXPECT_TRUE(logs_.empty());
    // The awkward text has to return byte for byte, so replacing or dropping bad bytes on save
    // would fail here.
    for (const auto& [key, value] : texts)
        EXPECT_EQ(store().getStringForKey(key, "missing"), value);
}

TEST_F(UserDefaultTest, FailedSavesGiveTheReasonOnceThenACountAndTheOldFileStays) {
    store().setIntegerForKey("k", 1);
    ASSERT_TRUE(store().flush());
    const std::string before = readFile(path_);

    // A folder in the way of the temporary file makes every save fail, even for root.
    const std::string blocker = path_ + ".tmp" + std::to_string(::getpid());
    fs::create_directories(blocker + "/inside");
    logs_.clear();
    for (int i = 0; i < 3; ++i) {
        store().setIntegerForKey("k", 2 + i);
        EXPECT_FALSE(store().flush());
    }
    // Three failures give one line with the reason, so a game that saves often does not flood the
    // log.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("cannot save " + path_ + " ("), std::string::npos) << logs_[0];
    EXPECT_EQ(readFile(path_), before);
    // The loop sets 2, 3 and 4. A failed save keeps the last of them in memory and still pending.
    EXPECT_EQ(store().getIntegerForKey("k"), 4) << "the game goes on with the value it set";

    fs::remove_all(blocker);
    logs_.clear();
    // No setter is called after the blocker goes, so success here means the pending value is
    // written by a plain flush. The line it logs carries the number of failures that went
    // unreported.
    EXPECT_TRUE(store().flush());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("again after 3 failed saves"), std::string::npos) << logs_[0];
}

TEST_F(UserDefaultTest, ABatchMakesItsFlushesOneAtTheOutermostEnd) {
    store().setIntegerForKey("k", 1);
    ASSERT_TRUE(store().flush());
    // Batches nest, and two begins need two ends before anything is written.
    store().beginBatch();
    store().beginBatch();
    for (int i = 0; i < 100; ++i) {
        store().setIntegerForKey("k" + std::to_string(i), i);
        // Inside a batch flush reports success although the file has not been touched yet.
        EXPECT_TRUE(store().flush());
    }
    store().endBatch();
    EXPECT_EQ(readFile(path_).find("k99"), std::string::npos) << "still inside the outer batch";
    store().endBatch();
    // Reading from disk shows that the outer end did the writing, with no further flush by the
    // caller.
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("k99"), 99);
    store().endBatch(); // an unmatched end changes nothing
    EXPECT_EQ(store().getIntegerForKey("k99"), 99);
}

TEST_F(UserDefaultTest, AnOversizedFileIsKeptAsideAndTheDamageIsToldToALateListener) {
    writeFile(path_, "<?xml version=\"1.0\"?><UserDefault>");
    // Growing the file pads it with zero bytes to one byte over the limit, without building that
    // much text in memory.
    fs::resize_file(path_, UserDefault::kMaxFileBytes + 1);
    // With no sink, a line logged while the path is being set would be lost, which is the
    // situation under test.
    engine::setLogSink(nullptr);
    store().setFilePath(path_);
    // Attached after the path is set, as the trace is at launch.
    engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    // Discards anything logged while attaching, so the line counted below has to come with the
    // first read.
    logs_.clear();
    EXPECT_EQ(store().getIntegerForKey("k", 7), 7);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("more than a store file may hold"), std::string::npos) << logs_[0];
    // The size shows that the whole file was put aside, not a shortened copy.
    EXPECT_EQ(fs::file_size(path_ + ".damaged"), UserDefault::kMaxFileBytes + 1);
}

} // namespace

namespace {

TEST_F(UserDefaultTest, ASaveThatTheNextLoadWouldRefuseIsNotWritten) {
    // A file read whole just under the limit, which a save of one more key would take over it.
    const std::string big(UserDefault::kMaxFileBytes - 200, 'x');
    writeFile(path_, "<?xml version=\"1.0\"?>\n<UserDefault>\n  <string key=\"big\" value=\"" + big +
                         "\" />\n  <int key=\"kept\" value=\"5\" />\n</UserDefault>\n");
    ASSERT_LE(fs::file_size(path_), UserDefault::kMaxFileBytes);
    const std::string before = readFile(path_);
    store().setFilePath(path_);
    ASSERT_EQ(store().getIntegerForKey("kept"), 5);
    logs_.clear();
    store().setStringForKey("more", std::string(400, 'y'));
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(readFile(path_), before);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("more than a store file may hold"), std::string::npos) << logs_[0];
    // The refused value is gone, the file's are all there, and the file still loads.
    EXPECT_EQ(store().getStringForKey("more", "none"), "none");
    EXPECT_EQ(store().getIntegerForKey("kept"), 5);
    store().setFilePath(path_);
    EXPECT_EQ(store().getStringForKey("big").size(), big.size());
    // Refusing the save must not count as damage, so no copy is put aside.
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

TEST_F(UserDefaultTest, ASymlinkedStoreIsWrittenThroughTheLink) {
    fs::create_directories(dir_ + "/real");
    // A relative target is resolved from the folder of the link, not from the working directory.
    // It does not exist yet, so the first save has to create it.
    fs::create_symlink("real/store.xml", path_);
    store().setFilePath(path_);
    store().setIntegerForKey("k", 3);
    ASSERT_TRUE(store().flush());
    // Renaming a temporary file onto the link's own path would replace the link with a regular
    // file and leave the real folder empty.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_TRUE(fs::is_regular_file(dir_ + "/real/store.xml"));
    store().setFilePath(path_);
    EXPECT_EQ(store().getIntegerForKey("k"), 3);
}

} // namespace
