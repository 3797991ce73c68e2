/*
 * Sends message boxes down both routes, first to the log and then to an installed handler, and
 * counts the lines in each to see which route was taken.
 */
#include "engine/storage/MessageBox.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageBox, LogsByDefaultAndGoesToAnInstalledHandler) {
    std::vector<std::string> logs, shown;
    engine::setLogSink([&](const std::string& line) { logs.push_back(line); });
    engine::messageBox("Could not save the picture", "Share");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Share"), std::string::npos);
    EXPECT_NE(logs[0].find("Could not save the picture"), std::string::npos);

    engine::setMessageBoxHandler(
        [&](const std::string& text, const std::string& title) { shown.push_back(title + "|" + text); });
    engine::messageBox("text", "title");
    EXPECT_EQ(shown, std::vector<std::string>{"title|text"});
    // Still one line from the first box: a handler takes the message instead of the log, not in
    // addition to it.
    EXPECT_EQ(logs.size(), 1u);

    // A null handler brings the log route back.
    engine::setMessageBoxHandler(nullptr);
    engine::messageBox("again", "title");
    EXPECT_EQ(logs.size(), 2u);
    engine::setLogSink(nullptr);
}
