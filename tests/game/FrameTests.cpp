// The activity frame on a small probe scene that takes any row of the per-scene table.
#include "GameTestSupport.h"

#include "ActivitySceneFrame.h"
#include "HintAnimation.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <new>
#include <string>

using namespace engine;

namespace {

// The frame with nothing of its own but a back button, toolParticle and touch counters.
class FrameProbe : public ActivitySceneFrame {
public:
    explicit FrameProbe(const ActivitySceneValues& row) : ActivitySceneFrame(row) {}

    static Scene* createScene(const char* className) {
        const ActivitySceneValues* row = activitySceneValues(className);
        if (!row) return nullptr;
        auto* probe = new (std::nothrow) FrameProbe(*row);
        if (!probe || !probe->init()) {
            delete probe;
            return nullptr;
        }
        probe->autorelease();
        auto* scene = Scene::create();
        scene->addChild(probe);
        return scene;
    }

    bool onTouchBegan(Touch* touch, Event*) override {
        ++began;
        return !backTapUnclaimed(backButtonTouched(touchToLayer(touch)));
    }
    void onTouchMoved(Touch*, Event*) override { ++moved; }
    void onTouchEnded(Touch*, Event*) override { ++ended; }

    int began = 0, moved = 0, ended = 0;

private:
    void createLayout() override {
        createBackButton();
        createToolParticle();
    }
};

class FrameTest : public gametest::GameTest {
protected:
    FrameProbe* start(const char* className) {
        run(FrameProbe::createScene(className));
        return runningLayer<FrameProbe>();
    }
    // Window point of a point in the probe's own coordinates.
    static Vec2 windowOf(const Node* layer, Vec2 local) { return layer->convertToWorldSpace(local); }
};

const char* const kAllRows[] = {"Bath_View",       "KitchenCleanUp", "LaundryCleanUp",
                                "ClothDryingView", "IroningView",    "RoomCleanUp"};

TEST_F(FrameTest, SetUpFollowsEachRow) {
    for (const char* name : kAllRows) {
        SCOPED_TRACE(name);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        const ActivitySceneValues& row = *activitySceneValues(name);
        const size_t from = mark();
        FrameProbe* probe = start(name);
        ASSERT_NE(probe, nullptr);

        EXPECT_TRUE(traced(std::string("host sendScreen Vellomar : ") + name, from));
        if (row.startLogLine) {
            EXPECT_TRUE(traced(std::string("log ") + row.startLogLine, from));
        } else {
            EXPECT_FALSE(traced(" VIEW", from));
        }
        EXPECT_EQ(traced("music volume", from), row.setsVolumes);
        EXPECT_EQ(traced("host hideMore", from), row.hidesMoreButton);

        EXPECT_FLOAT_EQ(probe->getScaleX(), 0.8f);
        EXPECT_EQ(I5_Width, 132);
        ASSERT_EQ(probe->getBackground() != nullptr, row.backgroundFile != nullptr);
        if (Sprite* bg = probe->getBackground()) {
            EXPECT_EQ(bg->getFileName(), row.backgroundFile);
            EXPECT_FLOAT_EQ(bg->getScaleX(), 1.3f);
            EXPECT_FLOAT_EQ(bg->getScaleY(), 1.0f);
        }

        Sprite* back = probe->getBackButton();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getPosition(), Vec2(row.backButtonX + row.backButtonOffsetSign * 132.0f, 710));
        EXPECT_EQ(back->getLocalZOrder(), row.backButtonZ);

        ASSERT_EQ(probe->getToolParticle() != nullptr, row.hasToolParticle);
        if (auto* particle = probe->getToolParticle()) {
            EXPECT_EQ(particle->getPosition(), kParkedPosition);
            EXPECT_FALSE(particle->isActive());
            EXPECT_EQ(particle->getLocalZOrder(), row.toolParticleZ);
            EXPECT_FLOAT_EQ(particle->getScale(), row.toolParticleScale > 0 ? 0.5f : 1.0f);
        }
        ASSERT_EQ(probe->getHintOverlay() != nullptr, row.hintOverlay != HintOverlayAt::None);
        if (HintAnimation* hints = probe->getHintOverlay()) {
            EXPECT_EQ(hints->getLocalZOrder(), 100);
        }

        // Music on the next frame, the start voice 1.0 s after creation.
        step();
        EXPECT_TRUE(traced("music play level screen.mp3 loop=1", from));
        const double created = timeOf("host sendScreen", from);
        const size_t beforeVoice = mark();
        stepSeconds(1.05);
        const double voiceAt = timeOf(std::string("effect play ") + row.startVoice, beforeVoice);
        // playVocal's zero wait is an action, which starts on the following frames.
        EXPECT_NEAR(voiceAt - created, 1.0, row.startVoiceBy == StartVoiceBy::PlayVocal ? 0.04 : 0.02);
        // Only a voice started through playVocal is kept, to be stopped by the next praise.
        EXPECT_EQ(probe->getVoiceSoundId() != 0, row.startVoiceBy == StartVoiceBy::PlayVocal);
    }
}

TEST_F(FrameTest, PraiseAndRejectionGuardsLastTheRowsTime) {
    for (const char* name : kAllRows) {
        const ActivitySceneValues& row = *activitySceneValues(name);
        struct Voice {
            const char* what;
            float guard;
            void (ActivitySceneFrame::*call)();
        };
        const Voice voices[] = {{"praise", row.praiseGuard, &ActivitySceneFrame::Appriciation},
                                {"rejection", row.rejectionGuard, &ActivitySceneFrame::wrongAppriciation}};
        for (const Voice& voice : voices) {
            SCOPED_TRACE(std::string(name) + " " + voice.what);
            gametest::GameTest::TearDown();
            gametest::GameTest::SetUp();
            FrameProbe* probe = start(name);
            (probe->*voice.call)();
            if (voice.guard < 0) { // the scene has no rejection voice
                EXPECT_FALSE(probe->getIsPlaying());
                continue;
            }
            EXPECT_TRUE(probe->getIsPlaying());
            // A second call inside the guard changes nothing, not even the last voice.
            stepSeconds(0.1);
            const size_t from = mark();
            (probe->*voice.call)();
            EXPECT_FALSE(traced("effect", from)) << dumpTrace(from);
            stepSeconds(voice.guard - 0.1 - 2 * gametest::kFrame);
            EXPECT_TRUE(probe->getIsPlaying());
            stepSeconds(3 * gametest::kFrame);
            EXPECT_FALSE(probe->getIsPlaying());
        }
    }
}

TEST_F(FrameTest, PraiseThatPlaysNothingStillStopsTheLastVoice) {
    FrameProbe* probe = start("KitchenCleanUp");
    stepSeconds(1.1); // the start voice, through playVocal
    const unsigned startVoice = probe->getVoiceSoundId();
    ASSERT_NE(startVoice, 0u);
    // Seek a praise call that plays nothing: the start voice is stopped all the same.
    bool silentSeen = false, clipSeen = false;
    for (int attempt = 0; attempt < 40 && !(silentSeen && clipSeen); ++attempt) {
        const unsigned before = probe->getVoiceSoundId();
        const size_t from = mark();
        probe->Appriciation();
        char stop[32];
        std::snprintf(stop, sizeof stop, "effect stop id=%u", before);
        EXPECT_TRUE(traced(stop, from)) << dumpTrace(from);
        if (probe->getVoiceSoundId() == before) {
            silentSeen = true;
            EXPECT_FALSE(traced("effect play", from));
        } else {
            clipSeen = true;
            const auto plays = linesWith("effect play", from);
            ASSERT_EQ(plays.size(), 1u);
            bool known = false;
            for (const char* clip : ActivitySceneFrame::kPraiseClips)
                known = known || plays[0].find(clip) != std::string::npos;
            EXPECT_TRUE(known) << plays[0];
        }
        stepSeconds(1.05);
    }
    EXPECT_TRUE(silentSeen);
    EXPECT_TRUE(clipSeen);
}

TEST_F(FrameTest, BackButtonTapIsNeverClaimedAndLeavesAfterTheRowsWait) {
    struct Case {
        const char* scene;
        double wait;
        const char* change;
        int delivered; // moves and ends the scene's handler gets for two taps
    };
    // The bathroom goes on with the first tap's touch; the second, on the wobbling button, is
    // unclaimed everywhere.
    const Case cases[] = {
        {"RoomCleanUp", 0.5, "scene LevelScreen 1", 0},
        {"KitchenCleanUp", 0.5, "scene LevelScreen 1", 0},
        {"Bath_View", 0.6, "scene LevelScreen 0.5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        FrameProbe* probe = start(c.scene);
        step(10);
        const Vec2 button = centreOf(probe->getBackButton());
        ASSERT_TRUE(button.x >= 0 && button.x <= 1024 && button.y >= 0 && button.y <= 768);
        const size_t from = mark();
        const double tapAt = now();
        touchBegan(button);
        touchMoved(button + Vec2(2, 0));
        touchEnded(button);
        EXPECT_TRUE(traced("effect stopall", from));
        EXPECT_EQ(count("effect play Other button.mp3", from), 1u);
        // A second tap while the button wobbles changes nothing.
        step(6);
        const size_t second = mark();
        tap(button);
        EXPECT_FALSE(traced("effect", second));
        EXPECT_EQ(probe->ended, c.delivered);
        EXPECT_EQ(probe->moved, c.delivered);

        stepSeconds(c.wait + 0.1);
        const auto changes = linesWith("scene LevelScreen", from);
        ASSERT_EQ(changes.size(), 1u) << dumpTrace(from);
        EXPECT_NE(changes[0].find(c.change), std::string::npos) << changes[0];
        EXPECT_NEAR(timeOf("scene LevelScreen", from) - tapAt, c.wait, 0.02);
        EXPECT_FALSE(traced("music stop", from)); // the music goes on
        stepSeconds(1.2);
        EXPECT_EQ(runningClass(), "LevelScreen");
    }
}

TEST_F(FrameTest, BackKeyWaitsTwoSecondsThenStopsEverySound) {
    FrameProbe* probe = start("RoomCleanUp");
    stepSeconds(1.9);
    size_t from = mark();
    keyBack();
    step();
    EXPECT_FALSE(traced("scene", from));
    EXPECT_FALSE(probe->getKeyListener()->isEnabled());

    stepSeconds(0.2);
    from = mark();
    keyBack();
    EXPECT_TRUE(traced("effect stopall", from));
    EXPECT_TRUE(traced("music stop", from));
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
    stepSeconds(1.1);
    EXPECT_EQ(runningClass(), "LevelScreen");
}

TEST_F(FrameTest, BackKeyInTheDryingSceneFirstIdlesItsClock) {
    struct Case {
        const char* scene;
        bool clockIdled; // its actions swapped for a 10 s idle and the back key disabled
    };
    for (const Case& c : {Case{"ClothDryingView", true}, Case{"IroningView", false}}) {
        SCOPED_TRACE(c.scene);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        FrameProbe* probe = start(c.scene);
        auto* clock = Sprite::create("DV_clock.png");
        probe->addChild(clock);
        auto* ticking = RepeatForever::create(RotateBy::create(1.0f, 360));
        clock->runAction(ticking);
        stepSeconds(2.1);
        const size_t from = mark();
        keyBack();
        EXPECT_TRUE(traced("scene LevelScreen 1", from));
        EXPECT_EQ(probe->getKeyListener()->isEnabled(), !c.clockIdled);
        // The old scene still runs while it fades out: the clock stands still there or ticks on.
        const float angle = clock->getRotation();
        stepSeconds(0.3);
        EXPECT_EQ(clock->getRotation() == angle, c.clockIdled);
        EXPECT_EQ(clock->getNumberOfRunningActions(), 1u);
    }
}

TEST_F(FrameTest, OtherKeysAreIgnored) {
    start("RoomCleanUp");
    stepSeconds(2.1);
    const size_t from = mark();
    EventDispatcher::instance().dispatchKey(KeyCode::KEY_SPACE, true);
    EventDispatcher::instance().dispatchKey(KeyCode::KEY_SPACE, false);
    step();
    EXPECT_FALSE(traced("scene", from));
}

TEST_F(FrameTest, TouchDisableBlocksTheBackKeyUntilTouchEnable) {
    FrameProbe* probe = start("KitchenCleanUp");
    stepSeconds(2.1);
    probe->Touch_Disable();
    size_t from = mark();
    keyBack();
    tap(centreOf(probe->getBackButton()));
    step();
    EXPECT_FALSE(traced("scene", from));
    EXPECT_EQ(probe->began, 0);

    probe->Touch_Enable();
    from = mark();
    keyBack();
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
}

TEST_F(FrameTest, PlayVocalStopsTheLastVoiceWhenItFires) {
    FrameProbe* probe = start("LaundryCleanUp");
    probe->playVocal("One more.mp3", 0.5f);
    probe->playVocal("Take another.mp3", 0.2f);
    stepSeconds(0.3);
    EXPECT_TRUE(traced("effect play Take another.mp3"));
    const unsigned b = probe->getVoiceSoundId();
    const size_t from = mark();
    stepSeconds(0.3);
    char stop[32];
    std::snprintf(stop, sizeof stop, "effect stop id=%u", b);
    EXPECT_TRUE(traced(stop, from));
    EXPECT_TRUE(traced("effect play One more.mp3", from));
    // A pending voice is dropped with the layer's actions.
    probe->playVocal("Fold this one.mp3", 0.5f);
    probe->completednredirect();
    stepSeconds(0.6);
    EXPECT_FALSE(traced("effect play Fold this one.mp3"));
}

TEST_F(FrameTest, CompleteParticleSparklesPraisesAndBursts) {
    struct Case {
        const char* scene;
        double sparkleAt;
    };
    for (const Case& c : {Case{"KitchenCleanUp", 0.3}, Case{"LaundryCleanUp", 0.2}}) {
        SCOPED_TRACE(c.scene);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        FrameProbe* probe = start(c.scene);
        stepSeconds(1.1);
        ParticleSystemQuad* particle = probe->getToolParticle();
        particle->setPosition(300, 300);
        const size_t from = mark();
        const double t0 = now();
        probe->completeParticle();
        stepSeconds(0.55);
        EXPECT_NEAR(timeOf("effect play sparkel.mp3", from) - t0, c.sparkleAt, 0.03);
        EXPECT_TRUE(particle->isActive());
        EXPECT_TRUE(probe->getIsPlaying()); // the praise was asked for
        stepSeconds(1.0);
        EXPECT_EQ(particle->getPosition(), kParkedPosition);
        EXPECT_FALSE(particle->isActive());
    }
}

TEST_F(FrameTest, HintArrowBobsAfterItsDelayTowardsItsDirection) {
    struct Case {
        float rotation, delay;
        int direction;
        Vec2 bob; // the arrow's offset half a second after the delay
    };
    const Case cases[] = {{90, 0, 2, {15, 0}}, {0, 1.0f, 0, {0, -15}}, {0, 0, 9, {0, 0}}};
    const Vec2 p(400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        FrameProbe* probe = start("LaundryCleanUp");
        HintAnimation* hints = probe->getHintOverlay();
        Sprite* arrow = hints->getHintArrow();
        hints->HideArrowHint();
        EXPECT_EQ(arrow->getOpacity(), HintAnimation::kHiddenOpacity);
        hints->ShowArrowHint(p, c.rotation, c.delay, c.direction);
        EXPECT_EQ(arrow->getOpacity(), HintAnimation::kShownOpacity);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation);
        if (c.delay > 0) {
            stepSeconds(c.delay - 0.05);
            EXPECT_EQ(arrow->getPosition(), HintAnimation::kParked);
            stepSeconds(0.05 + gametest::kFrame);
        } else {
            step();
        }
        const double shownAt = now();
        stepSeconds(0.5 - (now() - shownAt));
        EXPECT_NEAR(arrow->getPosition().x, p.x + c.bob.x, 1.0f);
        EXPECT_NEAR(arrow->getPosition().y, p.y + c.bob.y, 1.0f);
        stepSeconds(0.5);
        EXPECT_NEAR(arrow->getPosition().distance(p), 0.0f, 1.0f);
        hints->HideHint();
        EXPECT_EQ(arrow->getPosition(), HintAnimation::kParked);
        EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(FrameTest, CompletednredirectStopsEffectsButNotTheMusic) {
    FrameProbe* probe = start("KitchenCleanUp");
    stepSeconds(0.5);
    const size_t from = mark();
    probe->completednredirect();
    EXPECT_TRUE(traced("effect stopall", from));
    EXPECT_FALSE(traced("music stop", from));
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
    // Its start voice was cancelled with the scheduled callbacks.
    stepSeconds(1.0);
    EXPECT_FALSE(traced("kitchen should be clean", from));
}

} // namespace
