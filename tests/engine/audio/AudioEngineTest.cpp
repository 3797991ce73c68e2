/*
 * Checks effects, music, voices, trace lines and log lines by giving the audio engine a backend
 * that records its calls and can tell what would be heard at a given time. A test moves the
 * engine's clock by hand, makes calls, and then questions the recording. The engine is a single
 * shared instance, so the fixture sets its volumes, backend, listener and clock anew for each
 * test. The expected times follow from the lengths of two fixture clips, so replacing a clip means
 * recalculating them.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::RecordingAudioBackend;
using Names = std::vector<std::string>;

// Clips: "tone_0_5s_vbr.mp3" lasts exactly 0.5 s, "tone_2s.mp3" about 2.05 s.
constexpr const char* kShort = "tone_0_5s_vbr.mp3";
constexpr const char* kLong = "tone_2s.mp3";

class AudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        savedPaths_ = engine::FileUtils::instance().getSearchPaths();
        engine::FileUtils::instance().setSearchPaths(
            {std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/audio"});
        engine::clock::reset();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Ownership passes to the engine on the next line; this plain pointer is valid only until
        // another backend is set.
        rec_ = backend.get();
        audio().setBackend(std::move(backend));
        // Volumes live in the shared engine and would otherwise carry over from the test before.
        audio().setEffectsVolume(1);
        audio().setBackgroundMusicVolume(1);
        // Drops what the setup itself sent to the backend, so a test finds only its own calls. The
        // trace listener is attached afterwards for the same reason.
        rec_->clear();
        audio().setTraceListener([this](const char* kind, const std::string& detail) {
            trace_.push_back(std::string(kind) + " " + detail);
        });
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        // The listener and the log sink both capture this fixture, so neither may outlive it.
        audio().setTraceListener(nullptr);
        audio().setBackend(nullptr);
        engine::setLogSink(nullptr);
        engine::FileUtils::instance().setSearchPaths(savedPaths_);
        engine::clock::reset();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    // Turns a moment on the test's timeline into a step of the clock: at(11) after at(10) advances
    // it by 1 s. Tests give their times in ascending order.
    static void at(double time) { engine::clock::advance(time - engine::clock::now()); }

    RecordingAudioBackend* rec_ = nullptr;
    std::vector<std::string> trace_;
    std::vector<std::string> logs_;
    std::vector<std::string> savedPaths_;
};

TEST_F(AudioEngineTest, IdsAreNonzeroUniqueAndStoppingStaleIdsIsHarmless) {
    std::set<unsigned> ids;
    for (int i = 0; i < 200; ++i) {
        // Every third call names a missing file, which must still get a nonzero id of its own.
        const unsigned id = audio().playEffect(i % 3 == 2 ? "missing.mp3" : kShort);
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 200u);

    // The clips started at 0 last 0.5 s at most, so all of them are over by now and their ids are
    // stale.
    at(10);
    const unsigned ended = audio().playEffect(kShort);
    const unsigned looping = audio().playEffect(kShort, true);
    at(11); // the first has ended by itself
    EXPECT_FALSE(rec_->isEffectPlaying(ended));
    audio().stopEffect(0);
    audio().stopEffect(ended);
    audio().stopEffect(*ids.begin());
    audio().stopEffect(4000000000u);
    EXPECT_TRUE(rec_->isEffectPlaying(looping));
    // Exactly one name shows that the stale stops left the loop alone and that the ended clip is
    // gone.
    EXPECT_EQ(rec_->audibleAt(11.2), Names{kShort});
    audio().stopEffect(looping);
    EXPECT_FALSE(rec_->isEffectPlaying(looping));
    audio().stopEffect(looping); // twice is harmless too
}

TEST_F(AudioEngineTest, TraceListenerSeesEveryCall) {
    const unsigned a = audio().playEffect(kShort);
    const unsigned b = audio().playEffect("missing.mp3", true, 1.5f, -1, 0.5f);
    audio().stopEffect(a);
    audio().stopEffect(0);
    audio().stopAllEffects();
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().setEffectsVolume(0.25f);
    audio().setEffectsVolume(0);
    audio().playBackgroundMusic(kLong, true);
    audio().playBackgroundMusic(kShort, false);
    audio().setBackgroundMusicVolume(1);
    audio().stopBackgroundMusic(true);
    audio().preloadEffect(kShort);

    // Fourteen calls give thirteen lines, because preloading leaves none. Pitch, pan and gain are
    // not in the text, a missing file is traced like any other, and music that replaces other
    // music adds no stop line.
    const std::vector<std::string> expected = {
        "effect play tone_0_5s_vbr.mp3 id=" + std::to_string(a) + " loop=0",
        "effect play missing.mp3 id=" + std::to_string(b) + " loop=1",
        "effect stop id=" + std::to_string(a),
        "effect stop id=0",
        "effect stopall",
        "effect pauseall",
        "effect resumeall",
        "effect volume 0.25",
        "effect volume 0",
        "music play tone_2s.mp3 loop=1",
        "music play tone_0_5s_vbr.mp3 loop=0",
        "music volume 1",
        "music stop",
    };
    EXPECT_EQ(trace_, expected);
}

TEST_F(AudioEngineTest, MissingFilePlaysNothingAndIsReportedOnce) {
    const unsigned first = audio().playEffect("no such clip.mp3");
    const unsigned second = audio().playEffect("no such clip.mp3");
    audio().playBackgroundMusic("no such music.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Two plays of the same missing clip make one line, and the missing music makes the other.
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[0].find("no such clip.mp3"), std::string::npos);
    EXPECT_NE(logs_[1].find("no such music.mp3"), std::string::npos);
    EXPECT_TRUE(rec_->audibleAt(0).empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The engine must hold a missing file back itself instead of handing it to the backend.
    for (const auto& call : rec_->calls())
        EXPECT_NE(call.op, RecordingAudioBackend::Op::PlayEffect);
}

TEST_F(AudioEngineTest, WhatIsAudibleFollowsTheTimeline) {
    // 0: long clip, cut by its stop at 1.0.
    const unsigned cut = audio().playEffect(kLong);
    at(1.0);
    audio().stopEffect(cut);
    // 2: short clip that ends by itself at 2.5.
    at(2.0);
    audio().playEffect(kShort);
    // 3: looping short clip, stopped at 11.
    at(3.0);
    const unsigned loop = audio().playEffect(kShort, true);
    at(11.0);
    audio().stopEffect(loop);
    // 20: long clip paused from 20.5 to 30: it still has 1.55 s to play after the resume.
    at(20.0);
    audio().playEffect(kLong);
    at(20.5);
    audio().pauseAllEffects();
    at(30.0);
    audio().resumeAllEffects();
    // 40: silenced effects, then music that loops until stopped at 60.
    at(40.0);
    audio().playEffect(kShort);
    // With gain 0 this clip must never show up in the audible lists, not even once the volume is
    // back.
    audio().playEffect(kShort, false, 1, 0, 0); // gain 0
    audio().setEffectsVolume(0);
    at(40.2);
    // The first clip kept running while silenced and lasts until 40.5, so at 40.3 it is heard
    // together with the music.
    audio().setEffectsVolume(1);
    audio().playBackgroundMusic(kShort, true);
    at(60.0);
    audio().stopBackgroundMusic();

    // All cases are asked after the last call, so the recording has to work out past moments. A
    // clip counts from its start up to but not including its end: the one from 2.0 is heard at
    // 2.49 and not at 2.5. The paused clip ends at 30 + 1.55 = 31.55, between the checks at 31.4
    // and 31.7.
    struct Case {
        double time;
        Names audible;
    };
    const Case cases[] = {
        {0.0, {kLong}}, {0.99, {kLong}},          {1.0, {}},
        {1.5, {}},      {2.0, {kShort}},          {2.49, {kShort}},
        {2.5, {}},      {3.0, {kShort}},          {10.9, {kShort}},
        {11.0, {}},     {20.4, {kLong}},          {20.6, {}},
        {29.9, {}},     {31.4, {kLong}},          {31.7, {}},
        {40.1, {}},     {40.3, {kShort, kShort}}, {59.9, {kShort}},
        {60.0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rec_->audibleAt(c.time), c.audible) << "at " << c.time;
    EXPECT_TRUE(rec_->isAudible(kLong, 31.4));
    // The path stored in the call must be accepted as well as the short name.
    EXPECT_TRUE(rec_->isAudible(rec_->calls().front().path, 0.5));
    EXPECT_FALSE(rec_->isAudible(kShort, 31.4));
}

TEST_F(AudioEngineTest, PauseHoldsEffectsAndResumeLetsThemFinish) {
    const unsigned id = audio().playEffect(kShort);
    at(0.25);
    audio().pauseAllEffects();
    at(5);
    EXPECT_TRUE(rec_->isEffectPlaying(id)); // paused still counts as playing
    EXPECT_TRUE(rec_->audibleAt(5).empty());
    const unsigned fresh = audio().playEffect(kShort); // started while the others are paused
    // The clock still stands at 5, so this asks about a moment ahead, assuming no further calls.
    EXPECT_EQ(rec_->audibleAt(5.1), Names{kShort});
    audio().resumeAllEffects();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(rec_->audibleAt(5.2), (Names{kShort, kShort}));
    // The first clip had 0.25 s left when resumed at 5, so it ended at 5.25; the fresh one lasts
    // until 5.5.
    at(5.3);
    EXPECT_FALSE(rec_->isEffectPlaying(id));
    EXPECT_TRUE(rec_->isEffectPlaying(fresh));
}

TEST_F(AudioEngineTest, VolumesAreKeptAndClamped) {
    audio().setEffectsVolume(0.5f);
    audio().setBackgroundMusicVolume(2);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1);
    audio().setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0);
    // A new backend starts with the volumes the game set.
    auto next = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* rec = next.get();
    audio().setBackend(std::move(next));
    // Exactly two calls, music volume first and effects volume second; the indexes below depend on
    // that order. The music value is the clamped 0, not the -1 passed in.
    ASSERT_EQ(rec->calls().size(), 2u);
    EXPECT_FLOAT_EQ(rec->calls()[0].volume, 0);
    EXPECT_FLOAT_EQ(rec->calls()[1].volume, 0.5f);
}

TEST_F(AudioEngineTest, MusicPlaysUntilStoppedOrItsEnd) {
    audio().playBackgroundMusic(kLong, false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    at(3);
    // The clip lasts about 2.05 s and does not loop, so by 3 s it has ended without a stop call.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic(kShort, true);
    at(100);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().setBackgroundMusicVolume(0);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()); // silenced, not stopped
    EXPECT_TRUE(rec_->audibleAt(100).empty());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, NonMp3ClipHasNoLengthAndIsLogged) {
    const std::string path = testing::TempDir() + "vellomar_not_audio.mp3";
    // The file exists and can be read, so this takes a different path from a missing one: only its
    // length can't be found. It is played looping, yet a clip of length 0 must still never be
    // heard.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "plain text", 10));
    audio().playEffect(path, true);
    EXPECT_TRUE(rec_->audibleAt(0).empty());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(path), std::string::npos);
    EXPECT_DOUBLE_EQ(rec_->clipLength(path), 0);
}

// The music volume the backend holds over time: a voice lowers it for its natural length or until it
// is stopped, one voice replacing another keeps it low, and the game's own volume is kept.
TEST_F(AudioEngineTest, AVoiceDucksTheMusicForItsLength) {
    // Returns the volume of the latest music volume call the backend received, or -1 if there was
    // none, which matches no expected value.
    const auto backendMusic = [this] {
        float v = -1;
        for (const auto& c : rec_->calls())
            if (c.op == RecordingAudioBackend::Op::MusicVolume) v = c.volume;
        return v;
    };
    audio().playBackgroundMusic(kLong, true);
    at(1.0);
    const unsigned first = audio().playVoice(kShort);
    EXPECT_FLOAT_EQ(backendMusic(), AudioEngine::kDuckedMusic);
    // The game reads back the volume it set, while the backend holds the lowered one.
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(trace_.back(), "music volume duck 0.4");
    at(1.3);
    // Replaced by a longer voice: no rise between the two.
    const size_t before = trace_.size();
    const unsigned second = audio().replaceVoice(first, kLong);
    EXPECT_EQ(trace_.size(), before + 2) << trace_.back(); // the stop and the play, no volume line
    EXPECT_FALSE(rec_->isEffectPlaying(first));
    // The second voice started at 1.3 and lasts about 2.05 s, so its duck ends near 3.35; the
    // checks at 3.2 and 3.4 lie on either side. Moving the clock runs no frame, so the test calls
    // updateDucking itself.
    at(3.2);
    audio().updateDucking();
    EXPECT_TRUE(audio().isMusicDucked());
    at(3.4);
    audio().updateDucking();
    EXPECT_FALSE(audio().isMusicDucked());
    EXPECT_FLOAT_EQ(backendMusic(), 1.0f);
    EXPECT_EQ(trace_.back(), "music volume restore 1");
    (void)second;

    // A volume set while ducked is kept and lowered; a stop restores it at once.
    const unsigned third = audio().playVoice(kLong);
    audio().setBackgroundMusicVolume(0.5f);
    // The duck is a factor on the game's volume, 0.5 × 0.4 = 0.2 here, so a change made during a
    // voice takes effect at once.
    EXPECT_FLOAT_EQ(backendMusic(), 0.5f * AudioEngine::kDuckedMusic);
    audio().stopEffect(third);
    // No updateDucking call comes between the stop and this check: stopping the voice has to
    // restore the volume by itself.
    EXPECT_FLOAT_EQ(backendMusic(), 0.5f);

    // Silenced music stays silent through a voice; stopping every effect ends every duck.
    audio().setBackgroundMusicVolume(0);
    audio().playVoice(kLong);
    EXPECT_FLOAT_EQ(backendMusic(), 0.0f);
    audio().setBackgroundMusicVolume(1);
    // The voice from the silent stretch is still running, so the new volume arrives already
    // lowered.
    EXPECT_FLOAT_EQ(backendMusic(), AudioEngine::kDuckedMusic);
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isMusicDucked());
    EXPECT_FLOAT_EQ(backendMusic(), 1.0f);

    // A paused voice keeps its place: its duck ends that much later.
    at(10.0);
    audio().playVoice(kShort);
    at(10.2);
    audio().pauseAllEffects();
    at(20.0);
    audio().updateDucking();
    EXPECT_TRUE(audio().isMusicDucked());
    audio().resumeAllEffects();
    // The voice played 0.2 s of its 0.5 s before the pause. The remaining 0.3 s count from the
    // resume at 20, so the duck ends at 20.3, between the checks at 20.25 and 20.35.
    at(20.25);
    audio().updateDucking();
    EXPECT_TRUE(audio().isMusicDucked());
    at(20.35);
    audio().updateDucking();
    EXPECT_FALSE(audio().isMusicDucked());

    // A voice whose file is missing ducks nothing; a plain effect never does.
    audio().playVoice("missing.mp3");
    // The same clip started through playVoice lowered the music above; it is the call that
    // decides, not the file.
    audio().playEffect(kLong);
    EXPECT_FALSE(audio().isMusicDucked());
}

} // namespace
