// Random touch storms on every scene: fingers (several at once) pressing, dragging and lifting over
// what the scene shows and anywhere else, back keys, trips to the background. The scene must
// survive, keep its node count bounded, and still answer the back key afterwards.
// VELLOMAR_STORM_SECONDS (default 20) and VELLOMAR_STORM_SEED set the length and the seed; a failure
// names the seed so that it can be played again. scripts/storm runs ten minutes a scene under the
// sanitizers.
#include "GameTestSupport.h"
#include "MovableThings.h"
#include "SceneTable.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

double stormSeconds() {
    const char* text = std::getenv("VELLOMAR_STORM_SECONDS");
    const double seconds = text ? std::atof(text) : 0;
    return seconds > 0 ? seconds : 20;
}

unsigned stormSeed(size_t sceneIndex) {
    const char* text = std::getenv("VELLOMAR_STORM_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10))
                : 1000u + static_cast<unsigned>(sceneIndex);
}

size_t countNodes(const engine::Node* node) {
    size_t n = 1;
    for (const engine::Node* child : node->getChildren())
        n += countNodes(child);
    return n;
}

struct Weather {
    bool keysAndBackground = true; // back keys and trips to the background
    double offWindow = 0.02;       // chance that a move jumps anywhere, often well outside the window
};

class StormTest : public gametest::GameTest {
protected:
    // Centres of everything visible: buttons, items, dirt, bins.
    std::vector<Vec2> targets() const {
        std::vector<Vec2> points;
        std::vector<const engine::Node*> toVisit = {engine::Director::getInstance()->getRunningScene()};
        while (!toVisit.empty()) {
            const engine::Node* n = toVisit.back();
            toVisit.pop_back();
            if (!n || !n->isVisible()) continue;
            if (n->getParent()) {
                const Vec2 c = centreOf(n);
                if (c.x >= 0 && c.x <= 1024 && c.y >= 0 && c.y <= 768) points.push_back(c);
            }
            for (const engine::Node* child : n->getChildren())
                toVisit.push_back(child);
        }
        return points;
    }

    struct Finger {
        int id;
        Vec2 at;
    };

    // One storm; returns false (with the reason) when a check fails.
    void storm(unsigned seed, double seconds, Weather weather = Weather()) {
        std::mt19937 random(seed);
        auto chance = [&random](double p) {
            return std::uniform_real_distribution<double>(0, 1)(random) < p;
        };
        auto anywhere = [&random, &weather] {
            // Hosts deliver points off the view for a finger that slid off it.
            const float margin = weather.offWindow > 0.02 ? 400.0f : 20.0f;
            return Vec2(std::uniform_real_distribution<float>(-margin, 1024 + margin)(random),
                        std::uniform_real_distribution<float>(-margin, 768 + margin)(random));
        };
        std::vector<Finger> fingers;
        double backgroundUntil = -1;
        const int frames = static_cast<int>(seconds * 60);
        for (int frame = 0; frame < frames; ++frame) {
            if (backgroundUntil >= 0) {
                if (now() >= backgroundUntil) {
                    app->applicationWillEnterForeground();
                    backgroundUntil = -1;
                }
            } else if (weather.keysAndBackground && chance(0.002)) {
                for (const Finger& f : fingers)
                    touchEnded(f.at, f.id);
                fingers.clear();
                app->applicationDidEnterBackground();
                backgroundUntil = now() + std::uniform_real_distribution<double>(0.2, 2.0)(random);
            } else {
                if (weather.keysAndBackground && chance(0.0005))
                    keyBack(); // rare: each screen is stormed a while
                const bool anotherFinger = !fingers.empty() && fingers.size() < 3 && chance(0.01);
                if ((fingers.empty() && chance(0.08)) || anotherFinger) {
                    const std::vector<Vec2> points = targets();
                    Vec2 at = anywhere();
                    if (!points.empty() && chance(0.75))
                        at = points[std::uniform_int_distribution<size_t>(0, points.size() - 1)(random)];
                    int id = 0;
                    while (std::any_of(fingers.begin(), fingers.end(),
                                       [id](const Finger& f) { return f.id == id; }))
                        ++id;
                    fingers.push_back({id, at});
                    touchBegan(at, id);
                }
                for (size_t i = 0; i < fingers.size();) {
                    Finger& f = fingers[i];
                    if (chance(0.08)) {
                        touchEnded(f.at, f.id);
                        fingers.erase(fingers.begin() + static_cast<long>(i));
                        continue;
                    }
                    if (chance(0.7)) {
                        f.at = f.at + Vec2(std::uniform_real_distribution<float>(-40, 40)(random),
                                           std::uniform_real_distribution<float>(-40, 40)(random));
                        if (chance(weather.offWindow)) f.at = anywhere();
                        // A finger that left the window comes back onto something.
                        const bool outside = f.at.x < 0 || f.at.x > 1024 || f.at.y < 0 || f.at.y > 768;
                        if (outside && chance(0.2)) {
                            const std::vector<Vec2> points = targets();
                            if (!points.empty())
                                f.at = points[std::uniform_int_distribution<size_t>(0, points.size() -
                                                                                           1)(random)];
                        }
                        touchMoved(f.at, f.id);
                    }
                    ++i;
                }
            }
            step();
            if (frame % 60 == 0) {
                engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
                ASSERT_NE(scene, nullptr);
                ASSERT_LT(countNodes(scene), 20000u) << "nodes pile up in " << runningClass();
            }
        }
        for (const Finger& f : fingers)
            touchEnded(f.at, f.id);
        if (backgroundUntil >= 0) app->applicationWillEnterForeground();
    }

    // The back key still does what the running screen does with it.
    void expectTheBackKeyAnswers() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            stepSeconds(attempt == 0 ? 3.0 : 20.0); // past key gates, fades and a wash cycle
            const std::string before = runningClass();
            const size_t from = mark();
            keyBack();
            stepSeconds(3.5);
            const std::string after = runningClass();
            if (before == "SplashScreen" || before == "MainScreen") {
                if (traced(" host ", from) || after != before) return;
            } else if (before == "LevelScreen") {
                if (after == "MainScreen") return;
            } else if (after == "LevelScreen") {
                return;
            }
        }
        ADD_FAILURE() << "the back key no longer answers on " << runningClass()
                      << dumpTrace(mark() > 40 ? mark() - 40 : 0);
    }
};

TEST_F(StormTest, EveryScreenSurvivesAStormAndStillAnswers) {
    const double seconds = stormSeconds();
    const auto table = sceneTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const unsigned seed = stormSeed(i);
        SCOPED_TRACE(std::string(table[i].className) +
                     ": replay with VELLOMAR_STORM_SEED=" + std::to_string(seed));
        GameTest::TearDown();
        GameTest::SetUp();
        run(table[i].create());
        storm(seed, seconds);
        if (HasFatalFailure()) return;
        expectTheBackKeyAnswers();
    }
}

// Fingers that leave the window, let go out there and come back: afterwards no tool or item a
// finger carries rests outside the window in any room.
TEST_F(StormTest, FingersThatLeaveTheWindowLeaveEveryToolAndItemInsideIt) {
    const double seconds = std::min(stormSeconds(), 20.0);
    const auto table = sceneTable();
    for (size_t i = 0; i < table.size(); ++i) {
        for (unsigned round = 0; round < 4; ++round) {
            const unsigned seed = stormSeed(i) + 7919u * (round + 1);
            SCOPED_TRACE(std::string(table[i].className) +
                         ": replay with VELLOMAR_STORM_SEED=" + std::to_string(seed));
            GameTest::TearDown();
            GameTest::SetUp();
            run(table[i].create());
            auto* layer = runningLayer<engine::Layer>();
            if (gametest::movableThings(layer).empty()) break; // a menu: nothing to carry
            storm(seed, seconds, Weather{false, 0.25});
            if (HasFatalFailure()) return;
            stepSeconds(3.0);                                   // what goes home has arrived
            if (runningClass() != table[i].className) continue; // finished or left: nothing to check
            for (const auto& thing : gametest::movableThings(runningLayer<engine::Layer>())) {
                const engine::Rect box = windowBoxOf(thing.node);
                EXPECT_FALSE(gametest::restsOutsideTheWindow(thing.node))
                    << thing.name << " rests at (" << box.getMinX() << ", " << box.getMinY() << ") size "
                    << box.size.width << " x " << box.size.height;
            }
        }
    }
}

} // namespace
