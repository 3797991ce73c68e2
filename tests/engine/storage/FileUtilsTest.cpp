/*
 * Works on real folders in the temporary area and checks what ends up on disk. The first test
 * makes two folders from one prefix and compares them. The second overwrites one file repeatedly,
 * with and without an UnsyncedWrites object alive, then provokes a failing write and checks that
 * the earlier contents survive.
 */
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using engine::FileUtils;

TEST(FileUtils, TemporaryDirectoriesAreNewEmptyAndDistinct) {
    const std::string a = FileUtils::createTemporaryDirectory("vellomar_fileutils_");
    const std::string b = FileUtils::createTemporaryDirectory("vellomar_fileutils_");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    for (const auto& dir : {a, b}) {
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
        EXPECT_TRUE(fs::is_empty(dir)) << dir;
        // A search from the back that may start no later than index 0 matches at the very front or
        // not at all, so this is a prefix test.
        EXPECT_EQ(fs::path(dir).filename().string().rfind("vellomar_fileutils_", 0), 0u) << dir;
        fs::remove_all(dir);
    }
}

TEST(FileUtils, AtomicWritesReplaceTheFileWholeSyncedOrNot) {
    const std::string dir = FileUtils::createTemporaryDirectory("vellomar_fileutils_");
    ASSERT_FALSE(dir.empty());
    auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    const std::string path = dir + "/shot.png";
    for (bool synced : {true, false}) {
        std::optional<FileUtils::UnsyncedWrites> unsynced;
        // The object lives until the end of this pass, so both writes and the failing one happen
        // under it.
        if (!synced) unsynced.emplace();
        ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first", 5));
        ASSERT_TRUE(FileUtils::writeFileAtomically(path, "second", 6)); // over the first
        EXPECT_EQ(contents(path), "second") << synced;
        // A write that cannot be made says why and leaves the file as it was.
        std::string reason;
        EXPECT_FALSE(FileUtils::writeFileAtomically(dir + "/no/such/folder/x", "x", 1, &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(contents(path), "second") << synced;
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
            ++files;
        // Counting entries catches a leftover under whatever name it was given; shot.png itself is
        // the one.
        EXPECT_EQ(files, 1u) << "a temporary file was left behind";
        fs::remove(path);
    }
    fs::remove_all(dir);
}
