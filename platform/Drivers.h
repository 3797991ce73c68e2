#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class AudioBackend;
class TextBackend;
} // namespace engine

// The platform services' drivers: one small table per service, a real driver first and a silent one
// last, tried in order. Nothing above platform/ names a driver; another platform swaps the table.
struct AudioDriver {
    const char* name;
    std::unique_ptr<engine::AudioBackend> (*open)(std::string* reason);
};
struct TextDriver {
    const char* name;
    engine::TextBackend* (*start)(std::string* reason);
};

std::span<const AudioDriver> audioDrivers();
std::span<const TextDriver> textDrivers();

// The first audio driver that opens, from the one named `first` on (the window player starts at
// "sdl_mixer", the headless runs at "null"). Falling back to silence is logged once:
// "audio: no device (REASON), running without sound".
std::unique_ptr<engine::AudioBackend> openAudio(std::string_view first);

// Installs the text driver (the first that starts, tried when the first label is laid out) and the
// maker of offscreen render targets, once.
void installDrivers();

// The folder of the running program: the build puts the game's fonts/ beside it.
std::string executableDirectory();
