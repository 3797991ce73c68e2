// The activity frame on a small probe scene that takes any row of the per-scene table.
#include "GameTestSupport.h"

#include "ActivitySceneFrame.h"
#include "HintAnimation.h"
#include "SceneTable.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <vector>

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
    // The probe's one idle step: this thing, while it is set.
    Sprite* nextThing = nullptr;

private:
    void createLayout() override {
        createBackButton();
        createToolParticle();
    }
    void idleSteps(std::vector<IdleStep>& out) const override {
        if (nextThing) out.push_back({nextThing});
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

// Each scene's frame values as the game defines them, written out here (not read from the table).
struct SceneExpect {
    const char* name;
    const char* startLog; // null: none
    bool setsVolumes;
    const char* background; // null: none
    const char* startVoice;
    bool startByPlayVocal;
    float praiseGuard, rejectionGuard; // rejection < 0: none
    Vec2 backButton;
    int backButtonZ;
    bool toolParticle;
    int toolParticleZ;
    float toolParticleScale;
    bool hintOverlay;
    bool hidesMore;
};
// The kitchen's button stands at x 972 + 132 (one left of 973 keeps it inside the window); the
// ironing button sits at z 1 so that the photo frame does not cover it.
const SceneExpect kExpected[] = {
    {"Bath_View",
     "BATH VIEW",
     true,
     "backgraund.png",
     "bathroom is so messy let's clean it.mp3",
     false,
     0.4f,
     0.5f,
     {53 - 132, 710},
     0,
     true,
     100,
     1.0f,
     false,
     false},
    {"KitchenCleanUp",
     "KITCHEN VIEW",
     true,
     "backgraund_kitchen1.png",
     "kitchen should be clean let's put all the things proper.mp3",
     true,
     1.0f,
     1.0f,
     {972 + 132, 710},
     0,
     true,
     1000,
     0.5f,
     false,
     true},
    {"LaundryCleanUp",
     nullptr,
     true,
     "backgraund_laundry.png",
     "Oh! These clothes are very dirty,help her to wash the clothes.mp3",
     true,
     2.0f,
     2.0f,
     {53 - 132, 710},
     1,
     true,
     1000,
     0.5f,
     true,
     true},
    {"ClothDryingView",
     nullptr,
     true,
     nullptr,
     "Hang these cloths on the thread.mp3",
     false,
     1.0f,
     -1.0f,
     {53 - 132, 710},
     2,
     false,
     0,
     0,
     true,
     true},
    {"IroningView",
     nullptr,
     true,
     "Iron_view_bg.png",
     "Its time to iron the cloths.mp3",
     false,
     1.0f,
     -1.0f,
     {53 - 132, 710},
     1,
     true,
     1000,
     0.5f,
     true,
     true},
    {"RoomCleanUp",
     nullptr,
     false,
     "room_bg.png",
     "Oh!! It's always difficult to stay in a dirty room. So, let start the cleaning.mp3",
     false,
     0.5f,
     0.5f,
     {53 - 132, 710},
     0,
     true,
     1000,
     0.5f,
     false,
     false},
};
const char* const kPraise[] = {"Good Job.mp3",  "great.mp3",     "Perfect.mp3",  "Too Good.mp3",
                               "Very good.mp3", "Well Done.mp3", "Wonderful.mp3"};
const char* const kRejection[] = {"Oppppsss.mp3", "ow not there.mp3", "That's Not a right one.mp3",
                                  "THAT'S NOT RIGHT.mp3", "Try again.mp3"};

TEST_F(FrameTest, SetUpFollowsEachScenesValues) {
    for (const SceneExpect& row : kExpected) {
        const char* name = row.name;
        SCOPED_TRACE(name);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        const size_t from = mark();
        FrameProbe* probe = start(name);
        ASSERT_NE(probe, nullptr);

        EXPECT_TRUE(traced(std::string("host sendScreen Vellomar : ") + name, from));
        if (row.startLog) {
            EXPECT_TRUE(traced(std::string("log ") + row.startLog, from));
        } else {
            EXPECT_FALSE(traced(" VIEW", from));
        }
        EXPECT_EQ(traced("music volume", from), row.setsVolumes);
        EXPECT_EQ(traced("host hideMore", from), row.hidesMore);

        EXPECT_FLOAT_EQ(probe->getScaleX(), 0.8f);
        EXPECT_EQ(I5_Width, 132);
        ASSERT_EQ(probe->getBackground() != nullptr, row.background != nullptr);
        if (Sprite* bg = probe->getBackground()) {
            EXPECT_EQ(bg->getFileName(), row.background);
            EXPECT_FLOAT_EQ(bg->getScaleX(), 1.3f);
            EXPECT_FLOAT_EQ(bg->getScaleY(), 1.0f);
        }

        Sprite* back = probe->getBackButton();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getPosition(), row.backButton);
        EXPECT_EQ(back->getLocalZOrder(), row.backButtonZ);

        ASSERT_EQ(probe->getToolParticle() != nullptr, row.toolParticle);
        if (auto* particle = probe->getToolParticle()) {
            EXPECT_EQ(particle->getPosition(), kParkedPosition);
            EXPECT_FALSE(particle->isActive());
            EXPECT_EQ(particle->getLocalZOrder(), row.toolParticleZ);
            EXPECT_FLOAT_EQ(particle->getScale(), row.toolParticleScale);
        }
        ASSERT_EQ(probe->getHintOverlay() != nullptr, row.hintOverlay);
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
        EXPECT_NEAR(voiceAt - created, 1.0, row.startByPlayVocal ? 0.04 : 0.02);
        // Only a voice started through playVocal is kept, to be stopped by the next praise.
        EXPECT_EQ(probe->getVoiceSoundId() != 0, row.startByPlayVocal);
    }
}

TEST_F(FrameTest, PraiseAndRejectionGuardsLastTheScenesTime) {
    for (const SceneExpect& row : kExpected) {
        const char* name = row.name;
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

// Over many guarded calls the praise and the rejection play every clip of their own list, in the
// random draw's order (n mod 7, n mod 5), and nothing else.
TEST_F(FrameTest, PraiseAndRejectionPlayOnlyTheirOwnClips) {
    FrameProbe* probe = start("RoomCleanUp");
    struct List {
        void (ActivitySceneFrame::*call)();
        const char* const* clips;
        size_t count;
    };
    for (const List& list :
         {List{&ActivitySceneFrame::Appriciation, kPraise, std::size(kPraise)},
          List{&ActivitySceneFrame::wrongAppriciation, kRejection, std::size(kRejection)}}) {
        std::vector<int> heard(list.count, 0);
        for (int i = 0; i < 200; ++i) {
            const size_t from = mark();
            engine::random::seed(static_cast<uint32_t>(i) + 11);
            uint32_t first = engine::random::next();
            uint32_t second = engine::random::next();
            engine::random::seed(static_cast<uint32_t>(i) + 11);
            (probe->*list.call)();
            const auto plays = linesWith("effect play", from);
            if (first % 2 == 0) {
                EXPECT_TRUE(plays.empty());
            } else {
                ASSERT_EQ(plays.size(), 1u);
                const char* want = list.clips[second % list.count];
                EXPECT_NE(plays[0].find(want), std::string::npos) << plays[0] << " wanted " << want;
                ++heard[second % list.count];
            }
            stepSeconds(0.55);
        }
        for (size_t k = 0; k < list.count; ++k)
            EXPECT_GT(heard[k], 0) << list.clips[k];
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
            for (const char* clip : kPraise)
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

// A praise followed one frame later by a put sound through the same slot is heard to its end; the
// put plays beside it.
TEST_F(FrameTest, APraiseIsHeardToItsEndThroughAPutSound) {
    FrameProbe* probe = start("LaundryCleanUp");
    stepSeconds(6.0); // past the start voice
    unsigned praise = 0;
    for (int attempt = 0; attempt < 40 && praise == 0; ++attempt) {
        const unsigned before = probe->getVoiceSoundId();
        probe->Appriciation();
        if (probe->getVoiceSoundId() != before)
            praise = probe->getVoiceSoundId();
        else
            stepSeconds(2.05);
    }
    ASSERT_NE(praise, 0u);
    const auto plays = linesWith("effect play");
    const std::string line = plays.back();
    const std::string clip =
        line.substr(line.find("effect play ") + 12, line.find(" id=") - line.find("effect play ") - 12);
    const double startedAt = now();
    step();
    probe->playVocal("object Put.mp3", 0);
    stepSeconds(0.1);
    EXPECT_TRUE(traced("effect play object Put.mp3"));
    EXPECT_EQ(probe->getVoiceSoundId(), praise); // the put did not take the slot
    const double length = audio->clipLength(engine::FileUtils::instance().fullPathForFilename(clip));
    ASSERT_GT(length, 0.3);
    EXPECT_TRUE(audio->isAudible(clip, startedAt + length - 0.05)) << clip;
    EXPECT_TRUE(audio->isAudible("object Put.mp3", now() - 0.05));
}

// A spoken clip replaces the spoken clip before it at once; a sound before it is left alone.
TEST_F(FrameTest, ASpokenClipReplacesASpokenClip) {
    FrameProbe* probe = start("IroningView");
    stepSeconds(4.0);
    probe->playVocal("Tap Button.mp3", 0);
    probe->playVocal("One more.mp3", 0);
    stepSeconds(0.2);
    const unsigned first = probe->getVoiceSoundId();
    const size_t from = mark();
    probe->playVocal("Take another.mp3", 0);
    stepSeconds(0.1);
    char stop[32];
    std::snprintf(stop, sizeof stop, "effect stop id=%u", first);
    EXPECT_TRUE(traced(stop, from)) << dumpTrace(from);
    EXPECT_EQ(count("effect stop", from), 1u);
    EXPECT_FALSE(audio->isAudible("One more.mp3", now()));
    EXPECT_TRUE(audio->isAudible("Take another.mp3", now()));
    EXPECT_NE(probe->getVoiceSoundId(), first);
}

// Which clips speak is one list: the praise, the rejections, the start voices and the rooms' voices.
TEST_F(FrameTest, SpokenClipsAreTheVoicesAndNotTheSounds) {
    for (const char* clip : kPraise)
        EXPECT_TRUE(isSpokenClip(clip)) << clip;
    for (const char* clip : kRejection)
        EXPECT_TRUE(isSpokenClip(clip)) << clip;
    for (const SceneExpect& row : kExpected)
        EXPECT_TRUE(isSpokenClip(row.startVoice)) << row.startVoice;
    for (const char* clip : {"leave it for some time.mp3", "Washing machine On.mp3", "Fold this one.mp3",
                             "Take the dress for iron.mp3", "Put the white cloths into the machine.mp3"})
        EXPECT_TRUE(isSpokenClip(clip)) << clip;
    for (const char* sound : {"object Put.mp3", "Tap Button.mp3", "sparkel.mp3", "put in dust bin.mp3",
                              "glass and jar pick.mp3", "stove on off.mp3", "level screen.mp3", ""})
        EXPECT_FALSE(isSpokenClip(sound)) << sound;
}

// The music is lowered while a voice speaks and comes back when it ends or is stopped; a music
// switched off stays silent.
TEST_F(FrameTest, MusicDucksWhileAVoiceSpeaks) {
    auto& engine = engine::AudioEngine::getInstance();
    FrameProbe* probe = start("KitchenCleanUp");
    step();
    const size_t from = mark();
    stepSeconds(1.1); // the start voice
    const double length =
        audio->clipLength(engine::FileUtils::instance().fullPathForFilename(kExpected[1].startVoice));
    ASSERT_GT(length, 1.0);
    EXPECT_TRUE(traced("music volume duck 0.4", from)) << dumpTrace(from);
    EXPECT_TRUE(engine.isMusicDucked());
    EXPECT_FLOAT_EQ(engine.getBackgroundMusicVolume(), 1.0f); // the switch's value stays
    const auto& calls = audio->calls();
    ASSERT_FALSE(calls.empty());
    stepSeconds(length - 0.3);
    EXPECT_TRUE(engine.isMusicDucked());
    stepSeconds(0.4);
    EXPECT_FALSE(engine.isMusicDucked());
    EXPECT_TRUE(traced("music volume restore 1", from));
    float last = -1;
    for (const auto& c : audio->calls())
        if (c.op == engine::RecordingAudioBackend::Op::MusicVolume) last = c.volume;
    EXPECT_FLOAT_EQ(last, 1.0f);

    // A stopped voice gives the music back at once; a silenced music is never raised.
    probe->playVocal("One more.mp3", 0);
    stepSeconds(0.1);
    EXPECT_TRUE(engine.isMusicDucked());
    engine.stopAllEffects();
    EXPECT_FALSE(engine.isMusicDucked());
    engine.setBackgroundMusicVolume(0);
    probe->playVocal("Take another.mp3", 0);
    stepSeconds(2.0);
    for (const auto& c : audio->calls())
        if (c.op == engine::RecordingAudioBackend::Op::MusicVolume) last = c.volume;
    EXPECT_FLOAT_EQ(last, 0.0f);

    // A spoken clip in a sound action ducks until the action cuts it; a sound does not.
    engine.setBackgroundMusicVolume(1);
    stepSeconds(3.0);
    ASSERT_FALSE(engine.isMusicDucked());
    probe->runAction(SoundAction::create("sparkel.mp3", 0.5f, 0));
    step();
    EXPECT_FALSE(engine.isMusicDucked());
    probe->runAction(SoundAction::create("Bring these cloths out.mp3", 0.5f, 0));
    step();
    EXPECT_TRUE(engine.isMusicDucked());
    stepSeconds(0.55);
    EXPECT_FALSE(engine.isMusicDucked());
}

// After 8 s without a change of the next steps an arrow points at the next thing, with a reminder
// voice at most every 30 s; a touch hides it.
TEST_F(FrameTest, IdleHintAfterEightSecondsHidesOnATouchAndItsVoiceIsRateLimited) {
    FrameProbe* probe = start("RoomCleanUp");
    Sprite* thing = Sprite::create("Menu.png");
    thing->setPosition(500, 300);
    probe->addChild(thing);
    probe->nextThing = thing;
    Sprite* arrow = probe->getIdleArrow();
    ASSERT_NE(arrow, nullptr);

    stepSeconds(7.9);
    EXPECT_FALSE(probe->isIdleHintShown());
    EXPECT_EQ(arrow->getPosition(), kParkedPosition);
    size_t from = mark();
    stepSeconds(0.2);
    ASSERT_TRUE(probe->isIdleHintShown());
    // Above the thing, pointing down at it.
    EXPECT_NEAR(arrow->getPosition().x, 500, 1.0f);
    EXPECT_GT(arrow->getPosition().y, thing->getBoundingBox().getMaxY());
    EXPECT_EQ(count("effect play Look here.mp3", from), 1u);

    // A touch that changes nothing hides it; it comes back 2 s later, silent within the 30 s.
    from = mark();
    tap({900, 100});
    EXPECT_FALSE(probe->isIdleHintShown());
    EXPECT_EQ(arrow->getPosition(), kParkedPosition);
    stepSeconds(1.9);
    EXPECT_FALSE(probe->isIdleHintShown());
    stepSeconds(0.2);
    EXPECT_TRUE(probe->isIdleHintShown());
    EXPECT_FALSE(traced("Look here.mp3", from));

    // A change of the next step starts the 8 s again.
    thing->setPosition(400, 300);
    step();
    EXPECT_FALSE(probe->isIdleHintShown());
    stepSeconds(7.9);
    EXPECT_FALSE(probe->isIdleHintShown());
    stepSeconds(0.2);
    EXPECT_TRUE(probe->isIdleHintShown());
    EXPECT_FALSE(traced("Look here.mp3", from)); // 18 s after the first reminder
    // Past 30 s the reminder is spoken again, at the next showing.
    const double firstAt = timeOf("effect play Look here.mp3");
    while (now() < firstAt + 29.5) {
        tap({900, 100});
        stepSeconds(2.5);
    }
    EXPECT_FALSE(traced("Look here.mp3", from));
    while (now() < firstAt + 34) {
        tap({900, 100});
        stepSeconds(2.5);
    }
    EXPECT_EQ(count("effect play Look here.mp3", from), 1u) << dumpTrace(from);
    EXPECT_GE(timeOf("effect play Look here.mp3", from) - firstAt, 30.0);
    // No steps, no hint.
    probe->nextThing = nullptr;
    step();
    EXPECT_FALSE(probe->isIdleHintShown());
    stepSeconds(9.0);
    EXPECT_FALSE(probe->isIdleHintShown());
}

// A missing back button picture still leaves a touchable way out where the button stands.
TEST_F(FrameTest, BackButtonWithoutItsPictureStillLeads) {
    namespace fs = std::filesystem;
    const fs::path damaged = fs::path(writableDir) / "assets";
    fs::create_directories(damaged);
    for (const auto& entry : fs::directory_iterator(VELLOMAR_SOURCE_DIR "/assets"))
        if (entry.path().filename() != "Menu.png")
            fs::create_symlink(entry.path(), damaged / entry.path().filename());
    engine::FileUtils::instance().setSearchPaths({damaged.string()});
    for (const char* scene : {"RoomCleanUp", "KitchenCleanUp"}) {
        SCOPED_TRACE(scene);
        FrameProbe* probe = start(scene);
        step(3);
        Sprite* back = probe->getBackButton();
        EXPECT_EQ(back->getContentSize(), engine::Size(96, 96));
        const size_t from = mark();
        tap(centreOf(back));
        stepSeconds(0.6);
        EXPECT_TRUE(traced("effect play Other button.mp3", from));
        EXPECT_TRUE(traced("scene LevelScreen 1", from)) << dumpTrace(from);
        stepSeconds(1.2);
    }
}

// Every room offers a next step at its start: 8 s after entering, its arrow points inside the window
// and its reminder is spoken once; a touch hides it.
TEST_F(FrameTest, EveryRoomShowsItsIdleHintAtTheStart) {
    struct Case {
        const char* scene;
        const char* reminder;
    };
    const Case cases[] = {
        {"Bath_View", "Look here.mp3"},
        {"KitchenCleanUp", "Look here.mp3"},
        {"LaundryCleanUp", "Put these cloths in the correct basket according to their color.mp3"},
        {"ClothDryingView", "Hang these cloths on the thread.mp3"},
        {"IroningView", "Take the dress for iron.mp3"},
        {"RoomCleanUp", "Look here.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        gametest::GameTest::TearDown();
        gametest::GameTest::SetUp();
        run(createSceneOfClass(c.scene));
        auto* room = runningLayer<ActivitySceneFrame>();
        ASSERT_NE(room, nullptr);
        stepSeconds(7.8);
        EXPECT_FALSE(room->isIdleHintShown());
        const size_t from = mark();
        stepSeconds(0.3);
        ASSERT_TRUE(room->isIdleHintShown());
        const engine::Rect box = room->getIdleArrow()->getBoundingBox();
        const Vec2 low = room->convertToWorldSpace({box.getMinX(), box.getMinY()});
        const Vec2 high = room->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= 1024 && high.y <= 768)
            << low.x << "," << low.y << " " << high.x << "," << high.y;
        EXPECT_EQ(count(std::string("effect play ") + c.reminder, from), 1u) << dumpTrace(from);
        tap({1000, 5});
        EXPECT_FALSE(room->isIdleHintShown());
    }
}

} // namespace
