#include "engine/skeleton/AnimationState.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::skeleton;

namespace {

constexpr float kFrame = 1.0f / 60;

// Bone "b" (setup x 5) is keyed by a0..a11: ak holds x = 5 + 10k and rotation k for 0.1 (k + 1) s.
// "over" keys only b's x (100); "walk" moves b's x from +0 to +10 in 1 s. Bone "free" is never keyed.
std::shared_ptr<SkeletonData> trackData() {
    std::string anims;
    for (int k = 0; k < 12; ++k) {
        const std::string d = std::to_string(0.1 * (k + 1)), x = std::to_string(10 * k),
                          r = std::to_string(k);
        anims += "\"a" + std::to_string(k) + "\": {\"bones\": {\"b\": {\"translate\": [{\"x\": " + x +
                 "}, {\"time\": " + d + ", \"x\": " + x + "}], \"rotate\": [{\"value\": " + r +
                 "}, {\"time\": " + d + ", \"value\": " + r + "}]}}},";
    }
    anims += R"("over": {"bones": {"b": {"translate": [{"x": 95}]}}},)";
    anims += R"("walk": {"bones": {"b": {"translate": [{"x": 0}, {"time": 1, "x": 10}]}}})";
    const std::string json = R"({"skeleton": {"spine": "4.1"}, "bones": [{"name": "root"},
        {"name": "b", "parent": "root", "x": 5}, {"name": "free", "parent": "root", "x": 7}],
        "animations": {)" + anims +
                             "}}";
    std::string error;
    auto data = SkeletonData::parseJson(json, Atlas::parse("p.png\nsize: 1,1\n", nullptr), 1, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

struct Rig {
    std::shared_ptr<SkeletonData> data = trackData();
    Skeleton skeleton{data};
    AnimationState state{data};
    float time = 0;
    void step(float dt = kFrame) {
        state.update(dt);
        state.apply(skeleton);
        time += dt;
    }
    const Bone& b() { return *skeleton.findBone("b"); }
    static std::string name(const TrackEntry* e) { return e ? e->getAnimation()->getName() : "-"; }
};

} // namespace

TEST(SkeletonTracks, AQueuedEntrysDelayCountsFromThePreviousOnesStart) {
    Rig rig;
    TrackEntry* first = rig.state.setAnimation(1, "a2", false); // 0.3 s
    TrackEntry* second = rig.state.addAnimation(1, "a5", false, 0.5f);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getNext(), second);
    EXPECT_EQ(rig.state.getCurrent(1), first);
    while (rig.time < 2) {
        rig.step();
        const float t = rig.time;
        if (std::fabs(t - 0.5f) < 1.5f * kFrame) continue;
        if (t < 0.5f) {
            // Ended at 0.3 s: holds its last pose and stays current until 0.5 s.
            ASSERT_EQ(rig.state.getCurrent(1), first) << t;
            EXPECT_FLOAT_EQ(rig.b().x, 25) << t;
            if (std::fabs(t - 0.3f) > kFrame / 2) {
                EXPECT_EQ(first->isComplete(), t > 0.3f) << t;
            }
        } else {
            ASSERT_EQ(rig.state.getCurrent(1), second) << t;
            EXPECT_NEAR(second->getTrackTime(), t - 0.5f, 1e-3f);
            EXPECT_FLOAT_EQ(rig.b().x, 55) << t;
        }
    }
    // A non-looping entry with nothing after it stays current for good.
    EXPECT_EQ(rig.state.getCurrent(1), second);
    EXPECT_EQ(second->getNext(), nullptr);
}

TEST(SkeletonTracks, WithoutADelayAQueuedEntryWaitsForThePreviousOnesLoopToEnd) {
    {
        Rig rig; // queued early: after the first loop of 0.3 s
        rig.state.setAnimation(0, "a2", true);
        TrackEntry* next = rig.state.addAnimation(0, "a0", false, 0);
        EXPECT_NEAR(next->getDelay(), 0.3f, 1e-6f);
        while (rig.time < 0.3f - 1.5f * kFrame)
            rig.step();
        EXPECT_EQ(Rig::name(rig.state.getCurrent(0)), "a2");
        rig.step();
        rig.step();
        rig.step();
        EXPECT_EQ(rig.state.getCurrent(0), next);
    }
    {
        Rig rig; // queued 1 s in, during the fourth loop: at its end, 1.2 s in
        rig.state.setAnimation(0, "a2", true);
        while (rig.time < 1)
            rig.step();
        TrackEntry* next = rig.state.addAnimation(0, "walk", false, 0);
        EXPECT_NEAR(next->getDelay(), 1.2f, 1e-4f);
        while (rig.time < 1.2f - 1.5f * kFrame)
            rig.step();
        EXPECT_EQ(Rig::name(rig.state.getCurrent(0)), "a2");
        rig.step();
        rig.step();
        EXPECT_EQ(rig.state.getCurrent(0), next);
        EXPECT_LE(next->getTrackTime(), 2 * kFrame + 1e-5f);
    }
}

TEST(SkeletonTracks, EntryOnAnEmptyTrackIsCurrentAtOnceAndPlaysAfterItsDelay) {
    Rig rig;
    TrackEntry* e = rig.state.addAnimation(2, "walk", false, 0.5f);
    EXPECT_EQ(rig.state.getCurrent(2), e);
    while (rig.time < 0.5f - 1.5f * kFrame) {
        rig.step();
        EXPECT_FLOAT_EQ(rig.b().x, 5) << "still waiting at " << rig.time;
    }
    while (rig.time < 0.75f)
        rig.step();
    EXPECT_NEAR(e->getTrackTime(), rig.time - 0.5f, 1e-3f);
    EXPECT_NEAR(rig.b().x, 5 + 10 * (rig.time - 0.5f), 1e-3f);
}

TEST(SkeletonTracks, QueueOfTwelvePlaysThroughAndIsRefilledWhenItsLastIsPlaying) {
    Rig rig;
    rig.state.setAnimation(1, "a0", false);
    std::vector<std::pair<std::string, float>> starts{{"a0", 0}};
    const TrackEntry* shown = rig.state.getCurrent(1);
    int refills = 0;
    while (refills < 3) {
        TrackEntry* cur = rig.state.getCurrent(1);
        if (!cur || !cur->getNext()) {
            ++refills;
            for (int k = 0; k < 12; ++k)
                ASSERT_TRUE(rig.state.addAnimation(1, "a" + std::to_string(k), false, 0));
        }
        rig.step();
        cur = rig.state.getCurrent(1);
        ASSERT_TRUE(cur);
        if (cur != shown) {
            starts.emplace_back(Rig::name(cur), rig.time - cur->getTrackTime());
            shown = cur;
        }
        const int k = std::stoi(Rig::name(cur).substr(1));
        EXPECT_FLOAT_EQ(rig.b().x, 5 + 10.0f * k);
        if (k < 11 && starts.size() > 1) {
            EXPECT_EQ(Rig::name(cur->getNext()), "a" + std::to_string(k + 1));
        }
    }
    // a0 first, then a0..a11 twice, each starting when the one before has played its duration.
    ASSERT_GE(starts.size(), 25u);
    float expected = 0.1f;
    for (size_t i = 1; i < 25; ++i) {
        const int k = int((i - 1) % 12);
        EXPECT_EQ(starts[i].first, "a" + std::to_string(k)) << i;
        EXPECT_NEAR(starts[i].second, expected, 2e-3f) << i;
        expected += 0.1f * (k + 1);
    }
}

TEST(SkeletonTracks, HigherTracksOverrideWhatLowerOnesKey) {
    Rig rig;
    rig.state.setAnimation(1, "over", true); // set first: the order of calls does not matter
    rig.state.setAnimation(0, "a3", true);
    rig.step();
    EXPECT_FLOAT_EQ(rig.b().x, 100);      // track 1 wins on x
    EXPECT_FLOAT_EQ(rig.b().rotation, 3); // track 0 still keys the rotation
    EXPECT_FLOAT_EQ(rig.skeleton.findBone("free")->x, 7);

    rig.state.clearTrack(1);
    EXPECT_EQ(rig.state.getCurrent(1), nullptr);
    rig.step();
    EXPECT_FLOAT_EQ(rig.b().x, 35);
    rig.state.clearTracks();
    EXPECT_EQ(rig.state.getCurrent(0), nullptr);
    rig.step();
    EXPECT_FLOAT_EQ(rig.b().x, 5);
    EXPECT_FLOAT_EQ(rig.b().rotation, 0);
}

TEST(SkeletonTracks, SetReplacesTheQueueAndBadCallsAreRefused) {
    Rig rig;
    rig.state.setAnimation(0, "a1", false);
    rig.state.addAnimation(0, "a2", false, 0);
    TrackEntry* e = rig.state.setAnimation(0, "a3", true);
    EXPECT_EQ(rig.state.getCurrent(0), e);
    EXPECT_EQ(e->getNext(), nullptr);
    EXPECT_TRUE(e->getLoop());
    rig.step(); // snaps at once
    EXPECT_FLOAT_EQ(rig.b().x, 35);

    rig.state.setTimeScale(2);
    rig.step(0.1f);
    EXPECT_NEAR(e->getTrackTime(), kFrame + 0.2f, 1e-5f);

    std::vector<std::string> lines;
    auto previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(rig.state.setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(rig.state.addAnimation(0, "nope", true, 0), nullptr);
    EXPECT_EQ(rig.state.setAnimation(-1, "a1", true), nullptr);
    EXPECT_EQ(rig.state.addAnimation(AnimationState::kMaxTracks, "a1", true, 0), nullptr);
    setLogSink(previous);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("nope"), std::string::npos);
    EXPECT_EQ(rig.state.getCurrent(0), e);
    EXPECT_EQ(rig.state.getCurrent(-3), nullptr);
}

namespace {

// "low" keys b's x at 0 and c's rotation at 40 and shows A; "high" keys b's x at 100 and shows B;
// "r350" and "r10" turn b; "ev" fires "step" at 0.5 s and 1 s. Each lasts 1 s.
std::shared_ptr<SkeletonData> mixData() {
    const std::string json = R"({"skeleton": {"spine": "4.1"},
        "bones": [{"name": "root"}, {"name": "b", "parent": "root"}, {"name": "c", "parent": "root"}],
        "slots": [{"name": "s", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"s": {"A": {"type": "point"}, "B": {"type": "point"}}}}],
        "events": {"step": {"int": 3, "string": "left"}},
        "animations": {
          "low": {"bones": {"b": {"translate": [{"x": 0}, {"time": 1, "x": 0}]}, "c": {"rotate": [{"value": 40}]}},
                  "slots": {"s": {"attachment": [{"name": "A"}]}}},
          "high": {"bones": {"b": {"translate": [{"x": 100}, {"time": 1, "x": 100}]}},
                   "slots": {"s": {"attachment": [{"name": "B"}]}}},
          "r350": {"bones": {"b": {"rotate": [{"value": 350}, {"time": 1, "value": 350}]}}},
          "r10": {"bones": {"b": {"rotate": [{"value": 10}, {"time": 1, "value": 10}]}}},
          "ev": {"bones": {"b": {"translate": [{"x": 0}, {"time": 1, "x": 0}]}},
                 "events": [{"time": 0.5, "name": "step"}, {"time": 1, "name": "step", "int": 7}]}
        }})";
    std::string error;
    auto data = SkeletonData::parseJson(json, Atlas::parse("p.png\nsize: 1,1\n", nullptr), 1, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

struct MixRig {
    std::shared_ptr<SkeletonData> data = mixData();
    Skeleton skeleton{data};
    AnimationState state{data};
    void step(float dt) {
        state.update(dt);
        state.apply(skeleton);
    }
    Bone& bone(const char* name) { return *skeleton.findBone(name); }
    std::string shown() {
        const Slot& s = *skeleton.findSlot("s");
        return s.attachment ? s.attachment->name : "-";
    }
};

} // namespace

TEST(SkeletonMixing, CrossFadesOverThePairsDurationAndFadesWhatOnlyTheOldOneKeys) {
    MixRig rig;
    rig.state.setMix("low", "high", 0.4f);
    rig.state.setAnimation(0, "low", true);
    rig.step(kFrame);
    EXPECT_FLOAT_EQ(rig.bone("c").rotation, 40);
    TrackEntry* high = rig.state.setAnimation(0, "high", true);
    EXPECT_FLOAT_EQ(high->getMixDuration(), 0.4f);
    rig.step(0.2f);
    // Halfway: x halfway between the two keys; c, keyed by the old entry only, halfway back to setup;
    // the attachment is the new entry's from the start.
    EXPECT_NEAR(rig.bone("b").x, 50, 1e-3f);
    EXPECT_NEAR(rig.bone("c").rotation, 20, 1e-3f);
    EXPECT_EQ(rig.shown(), "B");
    ASSERT_TRUE(high->getMixingFrom());
    rig.step(0.25f);
    EXPECT_EQ(high->getMixingFrom(), nullptr);
    EXPECT_NEAR(rig.bone("b").x, 100, 1e-3f);
    EXPECT_NEAR(rig.bone("c").rotation, 0, 1e-3f);

    // Another pair uses the default (0 unless set): a snap.
    rig.state.setAnimation(0, "low", true);
    rig.step(kFrame);
    EXPECT_NEAR(rig.bone("b").x, 0, 1e-3f);
    EXPECT_EQ(rig.shown(), "A");
}

TEST(SkeletonMixing, RotationsTakeTheShortArcAndAttachmentsSwitchAtTheThreshold) {
    MixRig rig;
    rig.state.setDefaultMix(1);
    rig.state.setAnimation(0, "r350", true);
    rig.step(kFrame);
    rig.state.setAnimation(0, "r10", true);
    rig.step(0.5f);
    // From 350 to 10 the short way passes 0, not 180.
    rig.skeleton.updateWorldTransform();
    EXPECT_NEAR(rig.bone("b").world.a, 1, 1e-4f);
    EXPECT_NEAR(rig.bone("b").world.b, 0, 1e-4f);

    MixRig t;
    t.state.setDefaultMix(1);
    t.state.setAnimation(0, "low", true);
    t.step(kFrame);
    t.state.setAnimation(0, "high", true)->setAttachmentThreshold(0.5f);
    t.step(0.25f);
    EXPECT_EQ(t.shown(), "A");
    t.step(0.5f);
    EXPECT_EQ(t.shown(), "B");
}

TEST(SkeletonMixing, AQueuedEntryWithoutDelayEndsItsMixAsThePreviousOneEnds) {
    MixRig rig;
    rig.state.setMix("low", "high", 0.4f);
    rig.state.setAnimation(0, "low", false);
    TrackEntry* high = rig.state.addAnimation(0, "high", false, 0);
    EXPECT_FLOAT_EQ(high->getMixDuration(), 0.4f);
    EXPECT_FLOAT_EQ(high->getDelay(), 0.6f); // low's 1 s less the mix
    rig.step(0.5f);
    EXPECT_NEAR(rig.bone("b").x, 0, 1e-3f);
    rig.step(0.2f); // 0.1 s into high: a quarter mixed
    EXPECT_EQ(rig.state.getCurrent(0), high);
    EXPECT_NEAR(rig.bone("b").x, 25, 1e-2f);
    rig.step(0.3f); // low's end: the mix is done
    EXPECT_NEAR(rig.bone("b").x, 100, 1e-3f);
    // A positive delay counts from the previous entry's start instead.
    TrackEntry* low = rig.state.addAnimation(0, "low", false, 0.25f);
    EXPECT_FLOAT_EQ(low->getDelay(), 0.25f);
}

TEST(SkeletonMixing, ListenersHearStartEventsCompleteInterruptAndEnd) {
    MixRig rig;
    std::vector<std::string> heard, ownHeard;
    rig.state.setListener([&](TrackEntry* e, TrackEventType type, const Event* ev) {
        static const char* kNames[] = {"start", "interrupt", "end", "complete", "event"};
        std::string line = e->getAnimation()->getName() + " " + kNames[int(type)];
        if (ev) line += " " + ev->getName() + " " + std::to_string(ev->intValue) + " " + ev->stringValue;
        heard.push_back(line);
    });
    TrackEntry* ev = rig.state.setAnimation(0, "ev", false);
    ev->setListener([&](TrackEntry*, TrackEventType type, const Event*) {
        ownHeard.push_back(std::to_string(int(type)));
    });
    rig.step(0.6f);
    rig.step(0.6f);
    rig.state.setAnimation(0, "low", false);
    const std::vector<std::string> want = {
        "ev start", "ev event step 3 left", "ev complete", "ev event step 7 left", "ev interrupt", "ev end",
        "low start"};
    EXPECT_EQ(heard, want);
    // The entry's own listener hears the rest of its life: its start went out before it was set.
    EXPECT_EQ(ownHeard.size(), 5u);

    // A listener may set animations; what it sets is told too, after it.
    rig.state.setListener([&](TrackEntry* e, TrackEventType type, const Event*) {
        if (type == TrackEventType::Complete && e->getAnimation()->getName() == "low")
            rig.state.setAnimation(0, "high", false);
    });
    rig.step(1.1f);
    ASSERT_TRUE(rig.state.getCurrent(0));
    EXPECT_EQ(rig.state.getCurrent(0)->getAnimation()->getName(), "high");
    rig.state.clearTracks();
}

TEST(SkeletonMixing, InterruptingAMixCarriesOnFromWhereTheMixWas) {
    MixRig rig;
    rig.state.setDefaultMix(1);
    rig.state.setAnimation(0, "low", true);
    rig.step(kFrame);
    rig.state.setAnimation(0, "high", true);
    rig.step(0.5f);
    EXPECT_NEAR(rig.bone("b").x, 50, 1e-3f);
    // Back to low halfway: the old mix goes on underneath, so the pose does not jump.
    TrackEntry* back = rig.state.setAnimation(0, "low", true);
    rig.step(1e-4f);
    EXPECT_NEAR(rig.bone("b").x, 50, 0.1f);
    EXPECT_TRUE(back->getMixingFrom() && back->getMixingFrom()->getMixingFrom());
    rig.step(1.1f);
    EXPECT_EQ(back->getMixingFrom(), nullptr);
    EXPECT_NEAR(rig.bone("b").x, 0, 1e-3f);
}

TEST(SkeletonMixing, AHigherTrackKeepsItsAttachmentWhileALowerOneLoopsOverItsKeys) {
    MixRig rig;
    rig.state.setAnimation(0, "low", true);   // shows A, its key passed again every loop
    rig.state.setAnimation(1, "high", false); // shows B, then holds its last pose
    for (int i = 0; i < 200; ++i) {
        rig.step(kFrame);
        ASSERT_EQ(rig.shown(), "B") << i;
    }
    rig.state.clearTrack(1);
    rig.step(kFrame);
    EXPECT_EQ(rig.shown(), "A");
}

namespace {

// A keys b's x at 100 and c's at 40; B keys b's x at 200 and d's rotation at 90; C keys b's x at 0;
// D keys c's x at 20.
struct ThreeRig {
    std::shared_ptr<SkeletonData> data = SkeletonData::createFromFiles(
        std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/mixing.json",
        std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/two_bone.atlas", 1);
    Skeleton skeleton{data};
    AnimationState state{data};
    void step(float dt) {
        state.update(dt);
        state.apply(skeleton);
    }
    float x(const char* bone) { return skeleton.findBone(bone)->x; }
};

} // namespace

TEST(SkeletonMixing, AnInterruptedMixHoldsWhatTheNewerEntriesKeyAndFadesTheRest) {
    ThreeRig rig;
    rig.state.setMix("A", "B", 0.4f);
    rig.state.setMix("B", "C", 0.5f);
    rig.state.setAnimation(0, "A", true);
    rig.step(0.1f);
    rig.state.setAnimation(0, "B", true);
    rig.step(0.2f); // B half mixed in
    TrackEntry* c = rig.state.setAnimation(0, "C", true);
    rig.step(0.1f);
    // B is at 0.75 of its mix from A, C at 0.2 of its mix from B, which it interrupted at 0.5.
    // A holds b's x (newer entries key it) at full weight: 100; c's x, keyed by A alone, fades to
    // setup by B's mix: 40 x 0.25 = 10. B weighs the interrupted fraction times what is left of C's
    // mix, 0.5 x 0.8 = 0.4, over that: b's x 100 + 0.4 x (200 - 100) = 140, d's rotation, keyed by B
    // alone, 0.4 x 90 = 36. C blends b's x at its own 0.2: 140 + 0.2 x (0 - 140) = 112.
    EXPECT_NEAR(rig.x("b"), 112, 1e-3f);
    EXPECT_NEAR(rig.x("c"), 10, 1e-3f);
    EXPECT_NEAR(rig.skeleton.findBone("d")->rotation, 36, 1e-3f);
    ASSERT_TRUE(c->getMixingFrom() && c->getMixingFrom()->getMixingFrom());
    EXPECT_EQ(c->getMixingFrom()->getMixingTo(), c);
    // Once C's mix is done only C is left: setup everywhere but b's x, which it keys at 0.
    rig.step(0.5f);
    EXPECT_EQ(c->getMixingFrom(), nullptr);
    EXPECT_NEAR(rig.x("b"), 0, 1e-3f);
    EXPECT_NEAR(rig.x("c"), 0, 1e-3f);
    EXPECT_NEAR(rig.skeleton.findBone("d")->rotation, 0, 1e-3f);
}

TEST(SkeletonMixing, AHeldValueFadesWithTheMixOfANewerEntryThatDoesNotKeyIt) {
    ThreeRig rig;
    rig.state.setMix("A", "B", 0.4f);
    rig.state.setMix("B", "D", 0.5f);
    rig.state.setAnimation(0, "A", true);
    rig.step(0.1f);
    rig.state.setAnimation(0, "B", true);
    rig.step(0.2f);
    rig.state.setAnimation(0, "D", true); // B interrupted at half its mix
    rig.step(0.1f);
    // A holds b's x for B, but D, which does not key it, fades the hold by what is left of its own
    // mix (0.8): 100 x 0.8 = 80. c's x: A's 40 fading with B's mix, 40 x 0.25 = 10. B over that at
    // 0.5 x 0.8 = 0.4: b's x 80 + 0.4 x (200 - 80) = 128, d's rotation 36. D at 0.2: c's x
    // 10 + 0.2 x (20 - 10) = 12.
    EXPECT_NEAR(rig.x("b"), 128, 1e-3f);
    EXPECT_NEAR(rig.x("c"), 12, 1e-3f);
    EXPECT_NEAR(rig.skeleton.findBone("d")->rotation, 36, 1e-3f);
}

TEST(SkeletonMixing, AHigherTracksAlphaBlendsOverTheLowerTrackAndFromSetupWhereNoneKeys) {
    ThreeRig rig;
    rig.state.setAnimation(0, "A", true);
    rig.state.setAnimation(1, "B", true)->setAlpha(0.5f);
    rig.step(0.1f);
    // b's x: halfway from A's 100 to B's 200; d's rotation, which no lower track keys, half of 90.
    EXPECT_NEAR(rig.x("b"), 150, 1e-3f);
    EXPECT_NEAR(rig.skeleton.findBone("d")->rotation, 45, 1e-3f);
    EXPECT_NEAR(rig.x("c"), 40, 1e-3f);
}
