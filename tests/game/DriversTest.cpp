/*
 * Checks the order of the audio and text driver lists and what openAudio returns when a device is
 * missing or silence is requested. The audio tests swap in a log sink that collects lines, open a
 * backend, restore the old sink, and then inspect the backend's type and the lines.
 */
#include "platform/Drivers.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Drivers, EachServiceHasARealDriverFirstAndASilentOneLast) {
    // Two entries at least, so front and back exist and are different drivers.
    ASSERT_GE(audioDrivers().size(), 2u);
    EXPECT_STREQ(audioDrivers().front().name, "sdl_mixer");
    EXPECT_STREQ(audioDrivers().back().name, "null");
    ASSERT_GE(textDrivers().size(), 2u);
    EXPECT_STREQ(textDrivers().front().name, "sdl_ttf");
    EXPECT_STREQ(textDrivers().back().name, "null");
}

TEST(Drivers, AudioFallsBackToSilenceWithoutADeviceAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> logs;
    // The sink holds a reference to the local vector, so the previous one must be restored before
    // this test returns.
    auto previous = engine::setLogSink([&](const std::string& line) { logs.push_back(line); });
    auto backend = openAudio("sdl_mixer");
    // The second open fails the same way, yet only one line is expected in total.
    openAudio("sdl_mixer");
    engine::setLogSink(previous);
    // The environment belongs to the whole process, so a usable driver name is set for whatever
    // opens audio next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    ASSERT_TRUE(backend);
    EXPECT_EQ(dynamic_cast<engine::SdlMixerAudioBackend*>(backend.get()), nullptr);
    ASSERT_EQ(logs.size(), 1u);
    // Searching backwards from position 0 can match only at the start, making this a prefix check.
    EXPECT_EQ(logs[0].rfind("audio: no device (", 0), 0u) << logs[0];
    EXPECT_NE(logs[0].find("), running without sound"), std::string::npos);
    // The fallback accepts a play request for a real clip but never reports it as playing.
    backend->playEffect(1, {"x.mp3", VELLOMAR_SOURCE_DIR "/tests/fixtures/audio/tone_0_5s.mp3"}, false, 1, 0,
                        1);
    EXPECT_FALSE(backend->isEffectPlaying(1));
}

TEST(Drivers, HeadlessAudioIsTheSilentDriverWithNoLogLine) {
    std::vector<std::string> logs;
    auto previous = engine::setLogSink([&](const std::string& line) { logs.push_back(line); });
    auto backend = openAudio("null");
    engine::setLogSink(previous);
    ASSERT_TRUE(backend);
    EXPECT_EQ(dynamic_cast<engine::SdlMixerAudioBackend*>(backend.get()), nullptr);
    EXPECT_TRUE(logs.empty());
}

} // namespace
