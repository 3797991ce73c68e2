// Every picture, sound, particle file and skeleton the game's code names must be in assets/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The numbers each "%d" pattern is used with.
struct NumberedName {
    // Compared as a whole with the quoted name, so it must match the literal in the game's code
    // exactly.
    const char* pattern;
    int first, last;
    // Numbers inside first to last that need no file.
    std::vector<int> unused;
};
// Both ends of a range count: "dust_%d.png" runs from 2 to 28 without 7 and 24, so 25 files must
// exist. A new pattern in the game's code needs a row here, or the test reports it as missing.
const NumberedName kNumberedNames[] = {
    {"paperTool%d.png", 0, 3, {}},
    {"Bottle_Tool%d.png", 0, 5, {}},
    {"makeupTool%d.png", 0, 2, {}},
    {"Floor_Dust%d.png", 0, 5, {}},
    {"room_dust_%d.png", 1, 4, {}},
    {"RedDust_Tool%d.png", 1, 4, {}},
    {"PinkDust_Tool%d.png", 1, 3, {}},
    {"BlueDust_Tool%d.png", 1, 3, {}},
    {"Sweeper_Tool%d.png", 1, 5, {}},
    {"Towel_Tool%d.png", 1, 4, {}},
    {"dust_%d.png", 2, 28, {7, 24}},
    {"plate_%d.png", 1, 5, {}},
    {"water_%d.png", 1, 10, {}},
    {"colorcloth_dirty_%d.png", 1, 8, {}},
    {"blacknwhite_dirty_%d.png", 1, 8, {}},
    {"thumb_clr_cth_dirty_%d.png", 1, 8, {}},
    {"thumb_cth_dirty_%d.png", 1, 8, {}},
    {"thumb_clr_cth_%d.png", 1, 8, {}},
    {"thumb_cth_%d.png", 1, 8, {}},
    {"dirtywmcloth_wht_%d.png", 1, 8, {}},
    {"dirtywmcloth_clr_%d.png", 1, 8, {}},
    {"wm_white_%d.png", 1, 8, {}},
    {"wm_clr_%d.png", 1, 8, {}},
    {"DV_clip_clothes_%d.png", 1, 5, {}},
    {"DV_basket_cloth_%d.png", 1, 5, {}},
    {"water_animation_%d.png", 1, 19, {}},
    {"kabat_creas_cloth_%d.png", 1, 6, {}},
    {"creas_cloth_%d.png", 1, 6, {}},
    {"small_cloth_%d.png", 1, 6, {}},
    {"complete_cloth_%d.png", 1, 6, {}},
};

// Written by the game, never shipped.
const std::set<std::string> kWrittenByTheGame = {"Image_Save.png"};

// A file that can't be opened yields an empty string, and so no names.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills in the first "%d": "plate_%d.png" with 3 becomes "plate_3.png". The pattern must contain
// one, or replace throws out_of_range.
std::string format(const std::string& pattern, int n) {
    std::string out = pattern;
    out.replace(out.find("%d"), 2, std::to_string(n));
    return out;
}

// Quoted asset names in the game's sources, with the file they appear in.
std::vector<std::pair<std::string, std::string>> quotedAssetNames() {
    // Group 1 is the whole name without its quotes. Literals containing a backslash are passed
    // over. The raw string needs its own delimiter because the pattern itself contains a
    // parenthesis followed by a quote.
    static const std::regex literal(R"re("([^"\\\n]*\.(png|mp3|plist|json|atlas))")re");
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& entry : fs::directory_iterator(fs::path(VELLOMAR_SOURCE_DIR) / "Classes")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        // The regex iterators point into this string, so it has to outlive the loop below.
        const std::string text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator();
             ++it)
            names.emplace_back((*it)[1].str(), entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(AssetNames, EveryNameTheGameQuotesHasAFile) {
    const fs::path assets = fs::path(VELLOMAR_SOURCE_DIR) / "assets";
    const auto names = quotedAssetNames();
    // Guards against a moved folder or a broken regex, which would otherwise leave nothing to
    // check and pass.
    ASSERT_FALSE(names.empty()) << "no asset names found in Classes/";
    // Collects every gap before failing, so one run lists them all. The set sorts the entries and
    // merges a name quoted several times in one source file.
    std::set<std::string> missing;
    for (const auto& [name, source] : names) {
        if (kWrittenByTheGame.count(name)) continue;
        // A name without a percent sign is a plain file name; the others are expanded through the
        // table.
        if (name.find('%') == std::string::npos) {
            if (!fs::is_regular_file(assets / name)) missing.insert(name + " (" + source + ")");
            continue;
        }
        const NumberedName* numbered = nullptr;
        for (const auto& n : kNumberedNames)
            if (name == n.pattern) numbered = &n;
        // An unknown pattern counts as a failure, since skipping it would leave its files
        // unchecked.
        if (!numbered) {
            missing.insert(name + " (" + source + "): pattern without a number range in this test");
            continue;
        }
        for (int i = numbered->first; i <= numbered->last; ++i) {
            if (std::find(numbered->unused.begin(), numbered->unused.end(), i) != numbered->unused.end())
                continue;
            const std::string file = format(name, i);
            if (!fs::is_regular_file(assets / file)) missing.insert(file + " (" + source + ")");
        }
    }
    std::string list;
    for (const auto& m : missing)
        list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "quoted in Classes/ but not in assets/:" << list;
}

// The name is exempt from the check above, so a shipped file called that would go unnoticed
// without this test.
TEST(AssetNames, NothingShipsUnderTheNameTheGameWrites) {
    for (const auto& name : kWrittenByTheGame)
        EXPECT_FALSE(fs::exists(fs::path(VELLOMAR_SOURCE_DIR) / "assets" / name)) << name;
}
