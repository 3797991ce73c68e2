// Where labels take their font from: the game's files, through the file lookup.
#include "../EngineTestSupport.h"
#include "engine/render/TextBackend.h"
#include "engine/scene/Label.h"
#include "engine/storage/FileUtils.h"

#include <unistd.h>

using namespace engine;

namespace {

// Keeps the search paths as they were and puts them back, because FileUtils is shared and these
// tests replace its list.
class LabelFontTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = FileUtils::instance().getSearchPaths();
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(saved_);
        EngineTest::TearDown();
    }
    std::vector<std::string> saved_;
};

TEST_F(LabelFontTest, TheGameFontIsFoundAmongTheGameFiles) {
    FileUtils::instance().setSearchPaths({VELLOMAR_BINARY_DIR});
    Label* label = Label::createWithSystemFont("tidy", "font-from-the-build", 20);
    // The requested name matches no font called that; the label ends up with DejaVuSans.ttf under
    // the search path.
    EXPECT_EQ(label->getFontFile(), VELLOMAR_BINARY_DIR "/fonts/DejaVuSans.ttf");
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST_F(LabelFontTest, AMissingFontIsOneLogLineAndEmptyLabels) {
    // Nothing on the lookup, and a current folder without fonts/.
    FileUtils::instance().setSearchPaths({});
    // The current folder belongs to the whole process, so it is restored right after the labels
    // are made, before the checks on them.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    Label* first = Label::createWithSystemFont("tidy", "font-nowhere", 20);
    Label* second = Label::createWithSystemFont("the room", "font-nowhere", 30, Size(100, 40));
    ASSERT_EQ(chdir(cwd), 0);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFontFile(), "");
    EXPECT_EQ(first->getTexture(), nullptr);
    EXPECT_EQ(first->getContentSize().width, 0);
    // The dimensions still size it.
    EXPECT_EQ(second->getTexture(), nullptr);
    EXPECT_EQ(second->getContentSize().width, 100);
    EXPECT_EQ(second->getContentSize().height, 40);
    int lines = 0;
    for (const std::string& line : logLines)
        if (line.find("label: no font for \"font-nowhere\"") != std::string::npos) ++lines;
    // Two labels of different sizes ask for the same font name, yet the message may appear only
    // once.
    EXPECT_EQ(lines, 1);
}

TEST_F(LabelFontTest, TheNullTextBackendLeavesLabelsEmpty) {
    NullTextBackend none;
    // The address of the installed backend is kept so it can go back in before the checks. The
    // null one lives on this test's stack and must not stay installed after it returns.
    TextBackend* installed = &textBackend();
    setTextBackend(&none);
    Label* label = Label::createWithSystemFont("tidy", "arial", 20);
    setTextBackend(installed);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize().width, 0);
}

} // namespace
