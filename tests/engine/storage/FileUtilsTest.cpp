#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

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
        EXPECT_EQ(fs::path(dir).filename().string().rfind("vellomar_fileutils_", 0), 0u) << dir;
        fs::remove_all(dir);
    }
}
