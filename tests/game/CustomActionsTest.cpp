/*
 * Drives custom actions and scene helpers through simulated time and checks what they leave
 * behind. Each test puts a node under the fixture's layer, runs an action or helper on it,
 * advances the clock with step or stepSeconds, then reads node state, audibility at a given
 * moment, or trace lines. Sample times sit just before and just after an expected change, so a
 * shifted duration fails one side. Where earlier trace output could confuse a check, mark() is
 * taken first and only later lines are searched.
 */
#include "GameTestSupport.h"
#include "ImageChange.h"
#include "SceneHelpers.h"
#include "SoundAction.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

using gametest::GameTest;

namespace {

const std::string kLongClip = VELLOMAR_SOURCE_DIR "/tests/fixtures/audio/tone_2s.mp3";
const std::string kShortClip = VELLOMAR_SOURCE_DIR "/tests/fixtures/audio/tone_0_5s.mp3";

class CustomActionsTest : public GameTest {
protected:
    // The layer joins the scene before a test runs, so an action started on it, or on a sprite
    // added to it, advances when the clock is stepped.
    void SetUp() override {
        GameTest::SetUp();
        scene = run(engine::Scene::create());
        layer = engine::Layer::create();
        scene->addChild(layer);
    }
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};

TEST_F(CustomActionsTest, SoundActionCutsALongClipAtItsEnd) {
    auto* sound = SoundAction::create(kLongClip, 0.5f, 0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getFileName(), kLongClip);
    EXPECT_EQ(sound->getID(), 0u);
    EXPECT_EQ(sound->getIDD(), 0);
    // The extra reference keeps the action readable after it has finished, since getID() is called
    // again once a full second has passed. The release at the end balances it.
    sound->retain();
    const double start = now();
    layer->runAction(sound);
    step();
    // The ID is 0 until the action starts playing, and is later needed to match the stop line to
    // this sound.
    EXPECT_NE(sound->getID(), 0u);
    stepSeconds(1.0);
    // With an end of 0.5 s, the probes at 0.4 and 0.6 s bracket the cut.
    EXPECT_TRUE(audio->isAudible(kLongClip, start + 0.4));
    EXPECT_FALSE(audio->isAudible(kLongClip, start + 0.6));
    EXPECT_TRUE(traced("effect stop id=" + std::to_string(sound->getID())));
    sound->release();
}

TEST_F(CustomActionsTest, LoopingSoundActionRepeatsUntilItsEnd) {
    const double start = now();
    // The 0.5 s clip has to play twice to fill the 1.0 s end: sound at 0.8 s proves the repeat,
    // silence at 1.2 s proves the end.
    layer->runAction(SoundAction::create(kShortClip, 1.0f, 1));
    stepSeconds(1.5);
    EXPECT_TRUE(audio->isAudible(kShortClip, start + 0.8)); // past the clip's own 0.5 s
    EXPECT_FALSE(audio->isAudible(kShortClip, start + 1.2));
    EXPECT_TRUE(traced("loop=1"));
}

TEST_F(CustomActionsTest, SoundActionInASequencePlaysAtItsMomentAndStopsEarlyWithIt) {
    auto* sequence =
        engine::Sequence::create(engine::DelayTime::create(0.3f), SoundAction::create(kLongClip, 0.5f, 0));
    const size_t from = mark();
    layer->runAction(sequence);
    stepSeconds(0.25);
    EXPECT_FALSE(traced("effect play", from));
    // Total time is now 0.35 s, just past the 0.3 s delay. The sound would run to about 0.8 s by
    // itself, so the stop line checked below can only come from stopAllActions().
    stepSeconds(0.1);
    EXPECT_TRUE(traced("effect play", from));
    // Stopping the sequence ends the sound with it.
    layer->stopAllActions();
    EXPECT_TRUE(traced("effect stop id=", from));
    EXPECT_FALSE(audio->isAudible(kLongClip, now() + 0.01));
}

TEST_F(CustomActionsTest, ImageChangeAtTheHeadShowsThePictureAndKeepsIt) {
    auto* sprite = engine::Sprite::create("Home.png");
    layer->addChild(sprite);
    sprite->runAction(
        engine::Sequence::create(ImageChange::create("Share.png"), engine::DelayTime::create(0.2f)));
    // Running the sequence swaps nothing by itself; the picture changes only once time is stepped.
    EXPECT_EQ(sprite->getFileName(), "Home.png");
    step(2);
    EXPECT_EQ(sprite->getFileName(), "Share.png");
    stepSeconds(1.0);
    EXPECT_EQ(sprite->getFileName(), "Share.png");
    // The 0.2 s sequence is long over, so the new picture does not depend on a running action.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(CustomActionsTest, ImageChangeSurvivesItsSequenceButNotTheTargetsStop) {
    auto* sprite = engine::Sprite::create("Home.png");
    layer->addChild(sprite);
    // The swap is due at 2.0 s, but the sequence is stopped at 1.0 s. The picture is still the old
    // one at 1.9 s and the new one at 2.1 s, so the wait outlives the sequence that began it.
    auto* change = ImageChange::create("Share.png", 2.0f);
    EXPECT_EQ(change->getFileName(), "Share.png");
    engine::Action* held =
        sprite->runAction(engine::Sequence::create(change, engine::DelayTime::create(1.0f)));
    stepSeconds(1.0);
    sprite->stopAction(held);
    stepSeconds(0.9);
    EXPECT_EQ(sprite->getFileName(), "Home.png");
    stepSeconds(0.2);
    EXPECT_EQ(sprite->getFileName(), "Share.png");

    // Stopping the sprite's own actions drops a swap that is still waiting.
    auto* other = engine::Sprite::create("Home.png");
    layer->addChild(other);
    other->runAction(ImageChange::create("Share.png", 0.5f));
    // These steps let the action start, so that a swap is already waiting when everything is
    // stopped.
    step(2);
    other->stopAllActions();
    stepSeconds(1.0);
    EXPECT_EQ(other->getFileName(), "Home.png");
}

TEST_F(CustomActionsTest, ImageChangeBetweenStepsSwapsWhenTheNextStepStarts) {
    auto* sprite = engine::Sprite::create("Home.png");
    layer->addChild(sprite);
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                               ImageChange::create("Share.png", 0.5f),
                                               engine::DelayTime::create(1.0f)));
    // The 0.5 s delay plus the 0.5 s given to the change puts the swap at 1.0 s, between the
    // samples at 0.95 and 1.05 s.
    stepSeconds(0.95);
    EXPECT_EQ(sprite->getFileName(), "Home.png");
    stepSeconds(0.1);
    EXPECT_EQ(sprite->getFileName(), "Share.png");
}

TEST_F(CustomActionsTest, CreateSpriteScalesOnlyOnALayer) {
    auto* onLayer = createSprite(layer, "Home.png", {100, 200});
    ASSERT_NE(onLayer, nullptr);
    EXPECT_EQ(onLayer->getParent(), layer);
    EXPECT_EQ(onLayer->getPosition(), engine::Vec2(100, 200));
    EXPECT_FLOAT_EQ(onLayer->getScaleX(), POSX);
    EXPECT_FLOAT_EQ(onLayer->getScaleY(), POSY);
    EXPECT_EQ(onLayer->getLocalZOrder(), 0);

    // On a stretched design window the factors show; under a sprite nothing is scaled.
    engine::Director::getInstance()->setDesignResolutionSize(2048, 768, engine::ResolutionPolicy::EXACT_FIT);
    auto* wide = createSprite(layer, "Home.png", {1, 2}, 7);
    auto* child = createSprite(onLayer, "Share.png", {5, 6}, 3);
    // The normal size is put back before the checks because the Director is shared. The sprites
    // keep the scale they got at creation: 2048 / 1024 = 2 across and 768 / 768 = 1 down.
    engine::Director::getInstance()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(wide->getScaleY(), 1.0f);
    EXPECT_EQ(wide->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(child->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(child->getScaleY(), 1.0f);
    EXPECT_EQ(child->getParent(), onLayer);
    EXPECT_EQ(child->getLocalZOrder(), 3);
}

TEST_F(CustomActionsTest, ScaleInOutPulsesOncePerSecond) {
    auto* node = engine::Sprite::create("Home.png");
    layer->addChild(node);
    ScaleInOutEffect(node);
    // Samples at 0.5, 1.0 and 1.5 s should read peak, rest, peak, which shows both the one-second
    // period and the repeat.
    stepSeconds(0.5);
    EXPECT_NEAR(node->getScale(), 1.1f, 0.01f);
    stepSeconds(0.5);
    EXPECT_NEAR(node->getScale(), 1.0f, 0.01f);
    stepSeconds(0.5);
    EXPECT_NEAR(node->getScale(), 1.1f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    ScaleInOutEffect(node);
    // A second call adds another action instead of replacing the first, so repeated calls on one
    // node stack up.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

TEST_F(CustomActionsTest, TapSoundPlaysTheTapClipOnce) {
    TapSound();
    EXPECT_TRUE(traced("effect play Tap Button.mp3 id="));
    EXPECT_TRUE(traced("loop=0"));
}

TEST_F(CustomActionsTest, SlotHelpersChangeOnlyAlpha) {
    auto* girl = engine::SkeletonAnimation::createWithJsonFile("girl.json", "girl.atlas", 1.0f);
    ASSERT_NE(girl, nullptr);
    layer->addChild(girl);
    const std::string slotName = girl->getSkeleton().getSlots().front().getName();
    engine::skeleton::Slot* slot = girl->findSlot(slotName);
    // Three different colour values expose a change to any channel. Starting alpha at 0.5 shows
    // that ShowSlot sets full opacity and does not bring back the earlier value.
    slot->color = engine::Color4F(0.2f, 0.4f, 0.6f, 0.5f);
    const auto* attachment = slot->attachment;
    HideSlot(girl, slotName);
    EXPECT_FLOAT_EQ(slot->color.a, 0.0f);
    ShowSlot(girl, slotName);
    EXPECT_EQ(slot->color, engine::Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    // The same attachment pointer proves that hiding works through alpha and does not detach the
    // picture.
    EXPECT_EQ(slot->attachment, attachment);
    // Unknown slots and a missing skeleton are ignored.
    HideSlot(girl, "no such slot");
    ShowSlot(nullptr, slotName);
    EXPECT_FLOAT_EQ(slot->color.a, 1.0f);
}

TEST_F(CustomActionsTest, PrintAllAnimationLogsNameAndDuration) {
    auto* girl = engine::SkeletonAnimation::createWithJsonFile("girl.json", "girl.atlas", 1.0f);
    ASSERT_NE(girl, nullptr);
    // Marking after the skeleton is loaded keeps any log lines from loading out of the count.
    const size_t from = mark();
    PrintAllAnimation(girl);
    const auto& animations = girl->getSkeletonData()->getAnimations();
    const auto lines = linesWith(" log ", from);
    // Equal sizes are asserted because the loop indexes both lists with the same i.
    ASSERT_EQ(lines.size(), animations.size());
    for (size_t i = 0; i < animations.size(); ++i) {
        char expected[256];
        // %f prints six decimals, so a duration of 1.5 is expected as 1.500000.
        std::snprintf(expected, sizeof expected, "log %s,%f", animations[i].getName().c_str(),
                      animations[i].getDuration());
        EXPECT_NE(lines[i].find(expected), std::string::npos) << lines[i];
    }
}

TEST_F(CustomActionsTest, ButtonWobbleEndsAtTheMeanScaleWithinOneSecond) {
    auto* button = engine::Sprite::create("Home.png");
    layer->addChild(button);
    auto* wobble = createButtonWobble();
    const double duration = wobble->getDuration();
    // The duration may fall anywhere from 0.5 to 1.0 s, with a small tolerance for float rounding.
    // Stepping 1.05 s therefore outlasts even the longest wobble.
    EXPECT_GE(duration, 0.5 - 1e-6);
    EXPECT_LE(duration, 1.0 + 1e-6);
    button->runAction(wobble);
    stepSeconds(1.05);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(button->getScaleX(), POS_MEAN);
    EXPECT_FLOAT_EQ(button->getScaleY(), POS_MEAN);
}

} // namespace
