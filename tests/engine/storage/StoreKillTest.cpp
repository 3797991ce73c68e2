// A writer process killed at random moments while it saves: the store must always read back whole,
// with every key from one and the same save.
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Enough keys that a file mixed from two saves would show up as differing values.
constexpr int kKeys = 20;
constexpr int kKills = 200;

// Runs in the child until SIGKILL ends it. Each round gives every key the same generation number
// before one flush, so a complete file holds a single generation throughout.
[[noreturn]] void writeForEver(int start) {
    auto& store = engine::UserDefault::getInstance();
    for (int generation = start;; ++generation) {
        for (int k = 0; k < kKeys; ++k)
            store.setStringForKey("key" + std::to_string(k),
                                  std::to_string(generation) + std::string(64, 'x'));
        store.flush();
    }
}

TEST(StoreKillTest, EveryKillLeavesTheOldOrTheNewFileNeverADamagedOne) {
    const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_store_kill_");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/UserDefault.xml";
    std::vector<std::string> logs;
    engine::setLogSink([&logs](const std::string& line) { logs.push_back(line); });
    auto& store = engine::UserDefault::getInstance();

    // The fixed seed repeats the same sequence of delays from run to run, though where a kill
    // lands still depends on scheduling.
    std::mt19937 random(42);
    int lastGeneration = -1;
    for (int kill = 0; kill < kKills; ++kill) {
        store.setFilePath(path);
        store.reload();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Each child counts from its own base, 100000 for the first and 20000000 for the last, so
        // its values differ from those of earlier children.
        if (child == 0) writeForEver((kill + 1) * 100000);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        logs.clear();
        // Setting the path again makes the parent read what the child left on disk, not the values
        // it held before the fork.
        store.setFilePath(path);
        const std::string first = store.getStringForKey("key0", "none");
        for (const std::string& line : logs)
            EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
        // A missing key is acceptable only until the first save has been seen; later, some
        // complete file must exist.
        if (first == "none") {
            EXPECT_EQ(lastGeneration, -1) << "a saved file went missing after kill " << kill;
            continue;
        }
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(store.getStringForKey("key" + std::to_string(k)), first)
                << "kill " << kill << ", key " << k;
        // stoi stops at the first x, so "100000xxx" gives 100000.
        lastGeneration = std::stoi(first);
    }
    // Without this, a run in which no child ever finished a save would pass with nothing compared.
    EXPECT_NE(lastGeneration, -1) << "no save finished in any run";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos);
    // The sink refers to the local logs vector, so it is removed before that goes out of scope.
    engine::setLogSink(nullptr);
    store.setFilePath(dir + "/unused.xml");
    fs::remove_all(dir);
}

} // namespace
