/*
 * Builds the world a game test runs in, lets the test drive it and records what happened. Set-up
 * points engine singletons at a temporary folder, a recording audio backend and a recording host.
 * Tests then advance time with step and send touches and keys straight to the event dispatcher
 * between frames. Results land in the trace as text lines, which the query helpers filter by
 * substring from a starting index. The singletons outlive a test, so tear-down must take back the
 * pointers and paths that set-up gave them.
 */
#include "GameTestSupport.h"

#include "platform/Drivers.h"
#include "platform/SceneNames.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace gametest {

std::vector<std::string> gameSearchPaths() {
    // The build's top folder holds the game's fonts/.
    return {VELLOMAR_SOURCE_DIR "/assets", VELLOMAR_BINARY_DIR};
}

void GameTest::SetUp() {
    installDrivers();
    engine::Director::getInstance()->reset();
    // Frame and design size are equal, so one design unit is one window unit and the touch helpers
    // need no scaling.
    engine::Director::getInstance()->setFrameSize(1024, 768);
    engine::Director::getInstance()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::EXACT_FIT);
    resetGameGlobals();
    engine::random::seed(1);

    writableDir = engine::FileUtils::createTemporaryDirectory("vellomar_game_");
    // A failed assertion leaves SetUp here. GoogleTest then skips the test body but still runs
    // TearDown, with app and audio still null.
    ASSERT_FALSE(writableDir.empty());
    engine::FileUtils::instance().setSearchPaths(gameSearchPaths());
    engine::FileUtils::instance().setWritablePath(writableDir);
    engine::UserDefault::getInstance().setFilePath(writableDir + "/UserDefault.xml");

    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // Taken before the move empties the unique_ptr. The fixture only borrows the backend, so the
    // pointer must not be used once TearDown has replaced it.
    audio = backend.get();
    engine::AudioEngine::getInstance().setBackend(std::move(backend));
    engine::AudioEngine::getInstance().setBackgroundMusicVolume(1);
    engine::AudioEngine::getInstance().setEffectsVolume(1);
    trace.keepLines(true);
    trace.open("");
    trace.attach();
    // Joins a call into one trace line, name first and arguments after it, as in "call_multilang
    // 41".
    host.setListener([this](const RecordingHost::Call& call) {
        std::string detail = call.name;
        for (const auto& a : call.args)
            detail += " " + a;
        trace.write("host", detail);
    });
    // Set before the application is built, so host calls made during its construction would be
    // recorded too.
    HostBridge::setCurrent(&host);
    app = std::make_unique<GameApplication>();
}

void GameTest::TearDown() {
    // Comes first, while host, application, trace and audio backend are still in place for code
    // that runs as scenes go.
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    // The bridge holds a plain pointer to a fixture member, which dies with this test.
    HostBridge::setCurrent(nullptr);
    app.reset();
    trace.detach();
    engine::AudioEngine::getInstance().setBackend(nullptr);
    audio = nullptr;
    engine::UserDefault::getInstance().setFilePath("");
    std::error_code ec;
    // The error_code overload doesn't throw, so a folder that can't be deleted doesn't fail the
    // test.
    std::filesystem::remove_all(writableDir, ec);
    resetGameGlobals();
}

engine::Scene* GameTest::run(engine::Scene* scene) {
    if (!scene) return nullptr;
    engine::Director::getInstance()->replaceScene(scene);
    step();
    return scene;
}

std::string GameTest::runningClass() const {
    return sceneClassName(engine::Director::getInstance()->getRunningScene());
}

void GameTest::step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance()->mainLoop(kFrame);
}

void GameTest::stepSeconds(double seconds) {
    // Rounds to the nearest frame: 0.6 s gives 36.5, cut to 36, while 0.005 s gives 0.8, cut to 0,
    // so no frame runs.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    step(frames);
}

double GameTest::now() { return engine::clock::now(); }

namespace {
// Passes the point twice, with the origin at the bottom left and then at the top left: (100, 700)
// also goes out as (100, 68).
void dispatch(engine::TouchPhase phase, engine::Vec2 p, int id) {
    engine::EventDispatcher::instance().dispatchTouch(phase, id, p, {p.x, 768 - p.y});
}
} // namespace

void GameTest::touchBegan(engine::Vec2 p, int id) { dispatch(engine::TouchPhase::Began, p, id); }
void GameTest::touchMoved(engine::Vec2 p, int id) { dispatch(engine::TouchPhase::Moved, p, id); }
void GameTest::touchEnded(engine::Vec2 p, int id) { dispatch(engine::TouchPhase::Ended, p, id); }

// No frame runs between press and release. A test that needs one must call touchBegan, step and
// touchEnded itself.
void GameTest::tap(engine::Vec2 p, int id) {
    touchBegan(p, id);
    touchEnded(p, id);
}

void GameTest::keyBack() {
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::KEY_BACK, true);
    engine::EventDispatcher::instance().dispatchKey(engine::KeyCode::KEY_BACK, false);
}

engine::Touch GameTest::touchAt(engine::Vec2 p) {
    engine::Touch t;
    t.setTouchInfo(0, p, {p.x, 768 - p.y}, true);
    return t;
}

engine::Vec2 GameTest::centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 local(box.getMidX(), box.getMidY());
    const engine::Node* parent = node->getParent();
    // A bounding box is in the parent's space, so the parent converts it, not the node. Without a
    // parent the box counts as window coordinates.
    return parent ? parent->convertToWorldSpace(local) : local;
}

engine::Rect GameTest::windowBoxOf(const engine::Node* node) {
    return windowRectOf(node->getParent(), node->getBoundingBox());
}

engine::Rect GameTest::windowRectOf(const engine::Node* space, const engine::Rect& box) {
    // Under rotation any corner can become an extreme, so two opposite corners wouldn't do: a 100
    // x 20 box turned by 90 degrees must come out 20 x 100.
    const engine::Vec2 corners[] = {{box.getMinX(), box.getMinY()},
                                    {box.getMaxX(), box.getMinY()},
                                    {box.getMinX(), box.getMaxY()},
                                    {box.getMaxX(), box.getMaxY()}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (engine::Vec2 c : corners) {
        if (space) c = space->convertToWorldSpace(c);
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

engine::Vec2 LayerTouchTest::win(engine::Vec2 local) const {
    const engine::Vec2 w = touchLayer()->convertToWorldSpace(local);
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. A
    // touch off the window fails the test but is still sent.
    EXPECT_TRUE(w.x >= 0 && w.x <= 1024 && w.y >= 0 && w.y <= 768) << "off the window: " << w.x << "," << w.y;
    return w;
}

std::vector<engine::Vec2> LayerTouchTest::walk(const std::vector<engine::Vec2>& corners, float step) {
    std::vector<engine::Vec2> out;
    for (size_t i = 1; i < corners.size(); ++i) {
        const engine::Vec2 a = corners[i - 1], b = corners[i];
        // Cutting to a whole number can stretch the spacing: 20 units at step 8 make 2 pieces of
        // 10. The minimum of 1 avoids dividing by zero and keeps the end corner of a short leg.
        // The first corner isn't in the result.
        const int n = std::max(1, static_cast<int>(a.distance(b) / step));
        for (int k = 1; k <= n; ++k)
            out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)));
    }
    return out;
}

std::vector<engine::Vec2>
LayerTouchTest::clearRoute(engine::Vec2 from, engine::Vec2 goal, float corridor,
                           const std::function<bool(const std::vector<engine::Vec2>&)>& blocked) {
    const std::vector<std::vector<engine::Vec2>> routes = {
        {from, goal},
        {from, {from.x, goal.y}, goal},
        {from, {goal.x, from.y}, goal},
        {from, {from.x, corridor}, {goal.x, corridor}, goal},
    };
    for (const auto& route : routes) {
        // The check sees points about 8 units apart, so something thinner can slip between them.
        std::vector<engine::Vec2> path = walk(route);
        if (!blocked(path)) return path;
    }
    return {};
}

void LayerTouchTest::dragUntil(engine::Vec2 from, const std::vector<engine::Vec2>& path,
                               const std::function<bool()>& done) {
    begin(from);
    engine::Vec2 last = from;
    for (engine::Vec2 p : path) {
        move(p);
        last = p;
        // Checked after each move, so the first point of the path is visited even if the condition
        // already holds.
        if (done()) break;
    }
    end(last);
}

bool GameTest::wholeInWindow(const engine::Node* node) {
    const engine::Rect box = windowBoxOf(node);
    return box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= 1024 && box.getMaxY() <= 768;
}

bool GameTest::traced(const std::string& part, size_t from) const { return count(part, from) > 0; }

size_t GameTest::count(const std::string& part, size_t from) const { return linesWith(part, from).size(); }

std::vector<std::string> GameTest::linesWith(const std::string& part, size_t from) const {
    std::vector<std::string> out;
    const auto& lines = trace.lines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) out.push_back(lines[i]);
    return out;
}

double GameTest::timeOf(const std::string& part, size_t from) const {
    const auto lines = linesWith(part, from);
    // atof reads the leading time and stops at the space after it.
    return lines.empty() ? -1 : std::atof(lines.front().c_str());
}

std::string GameTest::dumpTrace(size_t from) const {
    std::string out;
    const auto& lines = trace.lines();
    for (size_t i = from; i < lines.size(); ++i)
        out += lines[i] + "\n";
    return out;
}

} // namespace gametest
