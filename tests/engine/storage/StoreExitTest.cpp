// A process that ends with unsaved values: the store saves them on the way out, into the writable
// folder, even when it was made before the file utilities it asks for that folder.
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(StoreExitTest, ValuesPendingAtExitAreSavedIntoTheWritableFolder) {
    const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_store_exit_");
    ASSERT_FALSE(dir.empty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order a host library gives them: the store first (its trace listener is set at load
        // time), the file utilities only when the game is created.
        auto& store = engine::UserDefault::getInstance();
        engine::FileUtils::instance().setWritablePath(dir + "/a folder with a long name for the heap");
        store.setIntegerForKey("unsaved", 7);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(dir + "/a folder with a long name for the heap/UserDefault.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("key=\"unsaved\" value=\"7\""), std::string::npos) << text;
}

} // namespace
