#pragma once
#include <memory>
#include <string>

namespace engine {
class AudioBackend;
class OffscreenBackend;
class TextBackend;
} // namespace engine
struct PlayerOptions;

// What of the platform runs on SDL, in three tables: the video side (the software renderer for shots
// and render targets, the window player), SDL_ttf's text and SDL_mixer's audio. The test programs link
// them in. The program loads each from a module beside it ("libvellomar_sdl.so",
// "libvellomar_text.so", "libvellomar_mixer.so") when it is first needed, so that a run pays for
// loading SDL and its many libraries only once it draws, lays out text, opens a window or plays sound.
struct SdlVideo {
    std::unique_ptr<engine::OffscreenBackend> (*makeOffscreen)(int width, int height);
    // An offscreen backend of makeOffscreen's as a PNG file: RGB without alpha, RGBA with.
    bool (*savePng)(engine::OffscreenBackend& offscreen, const std::string& path, bool withAlpha);
    int (*runWindow)(const PlayerOptions& options);
};
struct SdlText {
    engine::TextBackend* (*startText)(std::string* reason);
};
struct SdlAudio {
    std::unique_ptr<engine::AudioBackend> (*openMixer)(std::string* reason);
};

// The tables; null, with the reason, when a module cannot be loaded (said once on stderr). The first
// call loads the module, or waits for the load that preloadSdlVideo started.
const SdlVideo* sdlVideo(std::string* reason = nullptr);
const SdlText* sdlText(std::string* reason = nullptr);
const SdlAudio* sdlAudio(std::string* reason = nullptr);
// Starts loading the video side on a thread of its own, for a run that is going to draw.
void preloadSdlVideo();

// The tables of the code linked in (the modules', or the test programs').
const SdlVideo& linkedSdlVideo();
const SdlText& linkedSdlText();
const SdlAudio& linkedSdlAudio();
