#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kFixtures = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/audio/";

// Waits (real time: the dummy driver consumes audio at the device rate) until done() or timeout.
template <typename F> bool waitFor(F done, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done()) return true;
        SDL_Delay(20);
    }
    return done();
}

TEST(SdlMixerAudioBackend, PlaysMp3OnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    auto backend = engine::SdlMixerAudioBackend::open(&reason);
    ASSERT_TRUE(backend) << reason;
    EXPECT_GE(backend->channelCount(), 32);

    const engine::SoundFile shortClip{"tone_0_5s.mp3", kFixtures + "tone_0_5s.mp3"};
    const engine::SoundFile longClip{"tone_2s.mp3", kFixtures + "tone_2s.mp3"};

    // A short clip ends by itself; a stale id must not stop the sound that reuses its channel.
    backend->playEffect(1, shortClip, false, 1, 0, 1);
    EXPECT_TRUE(backend->isEffectPlaying(1));
    EXPECT_TRUE(waitFor([&] { return !backend->isEffectPlaying(1); }, 3000));
    backend->playEffect(2, shortClip, true, 1, 0.5f, 0.8f);
    backend->stopEffect(1);
    backend->stopEffect(0);
    SDL_Delay(700); // longer than the clip: a looping effect goes on
    EXPECT_TRUE(backend->isEffectPlaying(2));

    // Many effects overlap, with pitch and pan.
    for (unsigned id = 10; id < 50; ++id)
        backend->playEffect(id, longClip, false, id % 2 ? 1.5f : 0.75f, -1, 1);
    for (unsigned id = 10; id < 50; ++id)
        EXPECT_TRUE(backend->isEffectPlaying(id)) << id;
    EXPECT_TRUE(backend->isEffectPlaying(2));

    backend->pauseAllEffects();
    SDL_Delay(100);
    EXPECT_TRUE(backend->isEffectPlaying(2)); // paused is not ended
    backend->resumeAllEffects();
    backend->stopEffect(2);
    EXPECT_FALSE(backend->isEffectPlaying(2));
    backend->stopAllEffects();
    for (unsigned id = 10; id < 50; ++id)
        EXPECT_FALSE(backend->isEffectPlaying(id));

    backend->playMusic(longClip, false);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->setMusicVolume(0.5f);
    backend->stopMusic(true);
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->playMusic(shortClip, false);
    EXPECT_TRUE(waitFor([&] { return !backend->isMusicPlaying(); }, 3000));
}

} // namespace
